// The main window's file items of the picture folder: projects, .prg files and memory ranges,
// Koala, Doodle and raw pictures, the "C64 Image formats" submenu, the executable export and
// "Import PC image...". Each item runs its command of pictures/PictureCommands.h; the Save items
// of a memory range go through the handlers that name the range.
#include <QAction>
#include <QMenu>
#include <utility>

#include "machine/MachineState.h"
#include "main/main.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureCommands.h"

using namespace pixlor;

void TPictureDeleter::operator()(TPictureCommands* p) const { delete p; }

// Builds the "C64 Image formats" submenu, then connects and enables the file items.
void TMainWnd::InstallPictureCommands()
{
    Pictures.reset(new TPictureCommands(*this, m, *this, Options.ExomizerPath, Options.RunExomizer));
    TPictureCommands* commands = Pictures.get();

    LoadImageFormatFromExt = LoadImageFormats->addAction("Load from file extention");
    LoadImageFormatFromExt->setObjectName("LoadImageFormatFromExt");
    connect(LoadImageFormatFromExt, &QAction::triggered, this, [commands] { commands->LoadImageFormatFromExt(); });
    LoadImageFormats->addSeparator()->setObjectName("LoadImageMenuSeparator1");
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        QAction* a = LoadImageFormats->addAction(QString::fromLatin1(GetImageFormatName(i)));
        a->setObjectName(QString("ImageFormat%1").arg(i));
        a->setData(i);
        connect(a, &QAction::triggered, this, [commands, i] { commands->LoadImageFormat(i); });
    }

    const std::pair<QAction*, void (TPictureCommands::*)()> commandItems[] = {
        {project1, &TPictureCommands::LoadProject},    {memory1, &TPictureCommands::LoadMemory},
        {Koalaimage1, &TPictureCommands::LoadKoala},   {RawImage1, &TPictureCommands::LoadRaw},
        {saveproject, &TPictureCommands::SaveProject}, {SaveKoala, &TPictureCommands::SaveKoala},
        {SaveDoodle, &TPictureCommands::SaveDoodle},
    };
    for (auto [action, run] : commandItems) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [commands, run = run] { (commands->*run)(); });
    }
    const std::pair<QAction*, void (TMainWnd::*)()> rangeItems[] = {
        {savecolor, &TMainWnd::savecolorClick},
        {savevideo, &TMainWnd::savevideoClick},
        {savebmp, &TMainWnd::savebmpClick},
        {savechars, &TMainWnd::savecharsClick},
    };
    for (auto [action, click] : rangeItems) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, click = click] { (this->*click)(); });
    }
    Executableprg1->setEnabled(true);
    connect(Executableprg1, &QAction::triggered, this, [this] { Pictures->ExportExecutable(ProgramDir()); });
}

void TMainWnd::memory1Click() { Pictures->LoadMemory(); }
void TMainWnd::savecolorClick() { Pictures->SaveMemoryRange(ColorRamAddr, 1000); }
void TMainWnd::savevideoClick() { Pictures->SaveMemoryRange(ScreenAddr(m), 1000); }
void TMainWnd::savebmpClick() { Pictures->SaveMemoryRange(BitmapAddr(m), 8192); }
// Always the RAM under the character set, also where the VIC-II sees the character ROM.
void TMainWnd::savecharsClick() { Pictures->SaveMemoryRange(CharsetAddr(m), 2048); }

void TMainWnd::InstallImportCommands()
{
    ImportPCimage1->setEnabled(true);
    TPictureCommands* commands = Pictures.get();
    connect(ImportPCimage1, &QAction::triggered, this, [commands] { commands->ImportPicture(); });
}
