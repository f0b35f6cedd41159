// The main window's file items of the picture folder: projects, .prg files and memory ranges,
// Koala, Doodle and raw pictures, the "C64 Image formats" submenu, the executable export and
// "Import PC image...". Each item runs its command of pictures/PictureCommands.h; the Save items
// of a memory range go through the window's handlers that name the range.
#include <QAction>
#include <QMenu>
#include <QVariant>
#include <utility>

#include "app/MainCommands.h"
#include "main/MainItems.h"
#include "main/main.h"
#include "pictures/PictureCommands.h"

// Connects and enables the file items.
void pixlor::app::ConnectPictureMenu(TMainWnd& w, TPictureCommands& commands)
{
    TPictureCommands* c = &commands;
    const auto run = [&w](QAction& item, auto command) {
        item.setEnabled(true);
        QObject::connect(&item, &QAction::triggered, &w, command);
    };
    // The submenu's items after "Load from file extention" hold their format's row.
    for (QAction* a : w.Submenu(items::LoadImageFormats).actions())
        if (a->data().isValid())
            run(*a, [c, i = a->data().toInt()] { c->LoadImageFormat(i); });

    const std::pair<MenuItemName, void (TPictureCommands::*)()> commandItems[] = {
        {items::LoadImageFormatFromExt, &TPictureCommands::LoadImageFormatFromExt},
        {items::project1, &TPictureCommands::LoadProject},
        {items::memory1, &TPictureCommands::LoadMemory},
        {items::Koalaimage1, &TPictureCommands::LoadKoala},
        {items::RawImage1, &TPictureCommands::LoadRaw},
        {items::saveproject, &TPictureCommands::SaveProject},
        {items::SaveKoala, &TPictureCommands::SaveKoala},
        {items::SaveDoodle, &TPictureCommands::SaveDoodle},
        {items::Executableprg1, &TPictureCommands::ExportExecutable},
        {items::ImportPCimage1, &TPictureCommands::ImportPicture},
    };
    for (auto [name, command] : commandItems)
        run(w.Item(name), [c, command = command] { (c->*command)(); });
    const std::pair<MenuItemName, void (TMainWnd::*)()> rangeItems[] = {
        {items::savecolor, &TMainWnd::savecolorClick},
        {items::savevideo, &TMainWnd::savevideoClick},
        {items::savebmp, &TMainWnd::savebmpClick},
        {items::savechars, &TMainWnd::savecharsClick},
    };
    for (auto [name, click] : rangeItems)
        run(w.Item(name), [&w, click = click] { (w.*click)(); });
    commands.ProgramFolder = w.ProgramDir();
}
