// The main window's commands of the picture folder: projects, .prg files and memory ranges,
// Koala, Doodle and raw pictures, the "C64 Image formats" submenu, the executable export and
// "Import PC image...". The window table makes one beside the main window
// (app/MainCommands.h) and connects the menu items to it (app/MainPictureMenu.cpp); the file
// dialogs' filters and the names they offer next live here.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class TImportPicDlg;

namespace pixlor {
class MainViewPort;
struct MachineState;
}

class TPictureCommands {
public:
    // The cruncher's path and whether the executable export runs it: the owner's options,
    // asked at each export.
    using CruncherSource = std::function<void(std::string& path, bool& run)>;

    // The dialogs open over `window`; a load goes through the view (mode box, refresh).
    TPictureCommands(QWidget& window, pixlor::MachineState& m, pixlor::MainViewPort& view, CruncherSource cruncher);
    TPictureCommands(const TPictureCommands&) = delete;
    TPictureCommands& operator=(const TPictureCommands&) = delete;

    // A file dialog of these commands: the filter in force and the name offered next.
    struct TFileDia {
        QString Filter;
        QString FileName;
    };
    TFileDia SaveDia, OpenDia, SaveDia2, OpenDia2;

    void LoadProject();
    void SaveProject();
    void LoadMemory();
    void SaveMemoryRange(uint32_t start, uint32_t length);
    void LoadKoala();
    void LoadRaw();
    void SaveKoala();
    void SaveDoodle();
    // The executable export with the viewer "bmpview.prg" taken from ProgramFolder.
    void ExportExecutable();
    // The program's own folder, which holds the viewer; set where the windows are put together.
    QString ProgramFolder;
    // The "C64 Image formats" submenu's item of format row `row` (see GetImageFormatName).
    void LoadImageFormat(int row);
    void LoadImageFormatFromExt();
    // Runs the import dialog on a chosen picture.
    void ImportPicture();
    // The dialog "Import PC image", made after the main window and handed over where the windows
    // are put together; without it "Import PC image..." does nothing.
    TImportPicDlg* ImportDialog = nullptr;

private:
    // Loads a picture file (2-byte load address, then the picture data) as format id.
    void LoadPictureFile(const QString& name, int id);

    QWidget& window_;
    pixlor::MachineState& m_;
    pixlor::MainViewPort& view_;
    CruncherSource cruncher_;
};
