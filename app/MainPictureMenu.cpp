// The main window's file items of the picture folder: projects, .prg files and memory ranges,
// Koala, Doodle and raw pictures, the "C64 Image formats" submenu, the executable export and
// "Import PC image...". Each handler runs its command of pictures/PictureCommands.h.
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

    LoadImageFormatFromExt = LoadImageFormats->addAction("Load from file extention");
    LoadImageFormatFromExt->setObjectName("LoadImageFormatFromExt");
    connect(LoadImageFormatFromExt, &QAction::triggered, this, [this] { LoadImageFormatFromExtClick(); });
    LoadImageFormats->addSeparator()->setObjectName("LoadImageMenuSeparator1");
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        QAction* a = LoadImageFormats->addAction(QString::fromLatin1(GetImageFormatName(i)));
        a->setObjectName(QString("ImageFormat%1").arg(i));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, a] { LoadImageFormatClick(a); });
    }

    const std::pair<QAction*, void (TMainWnd::*)()> items[] = {
        {project1, &TMainWnd::project1Click},       {memory1, &TMainWnd::memory1Click},
        {Koalaimage1, &TMainWnd::Koalaimage1Click}, {RawImage1, &TMainWnd::RawImage1Click},
        {saveproject, &TMainWnd::saveprojectClick}, {savecolor, &TMainWnd::savecolorClick},
        {savevideo, &TMainWnd::savevideoClick},     {savebmp, &TMainWnd::savebmpClick},
        {SaveKoala, &TMainWnd::SaveKoalaClick},     {SaveDoodle, &TMainWnd::SaveDoodleClick},
        {savechars, &TMainWnd::savecharsClick},     {Executableprg1, &TMainWnd::Executableprg1Click},
    };
    for (auto [action, click] : items) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, click = click] { (this->*click)(); });
    }
}

void TMainWnd::project1Click() { Pictures->LoadProject(); }
void TMainWnd::saveprojectClick() { Pictures->SaveProject(); }
void TMainWnd::memory1Click() { Pictures->LoadMemory(); }
void TMainWnd::savecolorClick() { Pictures->SaveMemoryRange(ColorRamAddr, 1000); }
void TMainWnd::savevideoClick() { Pictures->SaveMemoryRange(ScreenAddr(m), 1000); }
void TMainWnd::savebmpClick() { Pictures->SaveMemoryRange(BitmapAddr(m), 8192); }
// Always the RAM under the character set, also where the VIC-II sees the character ROM.
void TMainWnd::savecharsClick() { Pictures->SaveMemoryRange(CharsetAddr(m), 2048); }
void TMainWnd::Koalaimage1Click() { Pictures->LoadKoala(); }
void TMainWnd::RawImage1Click() { Pictures->LoadRaw(); }
void TMainWnd::SaveKoalaClick() { Pictures->SaveKoala(); }
void TMainWnd::SaveDoodleClick() { Pictures->SaveDoodle(); }
void TMainWnd::Executableprg1Click() { Pictures->ExportExecutable(ProgramDir()); }
void TMainWnd::LoadImageFormatClick(QAction* item) { Pictures->LoadImageFormat(item->data().toInt()); }
void TMainWnd::LoadImageFormatFromExtClick() { Pictures->LoadImageFormatFromExt(); }

void TMainWnd::InstallImportCommands()
{
    ImportPCimage1->setEnabled(true);
    connect(ImportPCimage1, &QAction::triggered, this, [this] { ImportPCimage1Click(); });
}

void TMainWnd::ImportPCimage1Click() { Pictures->ImportPicture(); }
