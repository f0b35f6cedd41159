// The main window's file items of the picture folder: projects, .prg files and memory ranges,
// Koala, Doodle and raw pictures, the "C64 Image formats" submenu, the executable export and
// "Import PC image...". Each item runs its command of pictures/PictureCommands.h; the Save items
// of a memory range go through the window's handlers that name the range.
#include <QAction>
#include <QMenu>
#include <utility>

#include "app/MainCommands.h"
#include "main/main.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureCommands.h"

// Builds the "C64 Image formats" submenu, then connects and enables the file items.
void pixlor::app::ConnectPictureMenu(TMainWnd& w, TPictureCommands& commands)
{
    TPictureCommands* c = &commands;
    w.LoadImageFormatFromExt = w.LoadImageFormats->addAction("Load from file extention");
    w.LoadImageFormatFromExt->setObjectName("LoadImageFormatFromExt");
    QObject::connect(w.LoadImageFormatFromExt, &QAction::triggered, &w, [c] { c->LoadImageFormatFromExt(); });
    w.LoadImageFormats->addSeparator()->setObjectName("LoadImageMenuSeparator1");
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        QAction* a = w.LoadImageFormats->addAction(QString::fromLatin1(GetImageFormatName(i)));
        a->setObjectName(QString("ImageFormat%1").arg(i));
        a->setData(i);
        QObject::connect(a, &QAction::triggered, &w, [c, i] { c->LoadImageFormat(i); });
    }

    const std::pair<QAction*, void (TPictureCommands::*)()> commandItems[] = {
        {w.project1, &TPictureCommands::LoadProject},    {w.memory1, &TPictureCommands::LoadMemory},
        {w.Koalaimage1, &TPictureCommands::LoadKoala},   {w.RawImage1, &TPictureCommands::LoadRaw},
        {w.saveproject, &TPictureCommands::SaveProject}, {w.SaveKoala, &TPictureCommands::SaveKoala},
        {w.SaveDoodle, &TPictureCommands::SaveDoodle},
    };
    for (auto [action, run] : commandItems) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &w, [c, run = run] { (c->*run)(); });
    }
    const std::pair<QAction*, void (TMainWnd::*)()> rangeItems[] = {
        {w.savecolor, &TMainWnd::savecolorClick},
        {w.savevideo, &TMainWnd::savevideoClick},
        {w.savebmp, &TMainWnd::savebmpClick},
        {w.savechars, &TMainWnd::savecharsClick},
    };
    for (auto [action, click] : rangeItems) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &w, [&w, click = click] { (w.*click)(); });
    }
    commands.ProgramFolder = w.ProgramDir();
    w.Executableprg1->setEnabled(true);
    QObject::connect(w.Executableprg1, &QAction::triggered, &w, [c] { c->ExportExecutable(); });

    w.ImportPCimage1->setEnabled(true);
    QObject::connect(w.ImportPCimage1, &QAction::triggered, &w, [c] { c->ImportPicture(); });
}
