// The main window's commands of the picture folder: projects, .prg files and memory ranges,
// Koala, Doodle and raw pictures, the "C64 Image formats" submenu, the executable export and
// "Import PC image...". The main window owns one (TMainWnd::Pictures) and keeps the handler
// names, which run these; the file dialogs' filters and the names they offer next live here.
#pragma once

#include <QString>
#include <cstdint>

class QAction;
class TMainWnd;

class TPictureCommands {
public:
    explicit TPictureCommands(TMainWnd& w) : w_(w) {}
    TPictureCommands(const TPictureCommands&) = delete;
    TPictureCommands& operator=(const TPictureCommands&) = delete;

    // A file dialog of these commands: the filter in force and the name offered next.
    struct TFileDia {
        QString Filter;
        QString FileName;
    };
    TFileDia SaveDia, OpenDia, SaveDia2, OpenDia2;

    // Builds the "C64 Image formats" submenu, then connects and enables the file items.
    void Install();
    // Connects and enables "Import PC image...".
    void InstallImport();

    void LoadProject();
    void SaveProject();
    void LoadMemory();
    void SaveMemoryRange(uint32_t start, uint32_t length);
    void LoadKoala();
    void LoadRaw();
    void SaveKoala();
    void SaveDoodle();
    // The executable export with the viewer "bmpview.prg" taken from programDir.
    void ExportExecutable(const QString& programDir);
    void LoadImageFormat(QAction* item);
    void LoadImageFormatFromExt();
    // Runs the import dialog on a chosen picture; its palette choice goes through the main
    // window's palette chooser.
    void ImportPicture();

private:
    // Loads a picture file (2-byte load address, then the picture data) as format id.
    void LoadPictureFile(const QString& name, int id);

    TMainWnd& w_;
};
