// The window "Mount disk": attaches D64 images or host folders to the drives 8-11, lists their
// directories in the C64 font and loads files from them into memory, at their own address or
// as a C64 picture of a chosen format. One page per drive; the handlers take the drive's page
// (0-3 for the devices 8-11).
#pragma once

#include <array>
#include <memory>

#include "disk/D64.h"
#include "disk/DiskDrives.h"
#include "ui/ToolWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QWidget;
class TEditDirectoryWin;
class TLoadFileAsForm;
class TextViewBox;

namespace pixlor {
class MainViewPort;
}

class TMountDiskDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    // "Load file as" asks for the format in `loadAs` and loads through `mainView`, whose mode box
    // shows the mode of the load; "Edit directory" opens `directory` on a mounted image.
    TMountDiskDlg(pixlor::MachineState& m, pixlor::MainViewPort& mainView, TEditDirectoryWin& directory,
                  TLoadFileAsForm& loadAs, QWidget* parent = nullptr);
    ~TMountDiskDlg() override;

    // The drives 8-11, for the whole run; the monitor works on the same four.
    pixlor::DiskDrives Drives;
    // Where the notices of the four drives' images (their BAM check) go.
    void SetNoticeHandler(const pixlor::D64::NoticeHandler& notice);

    // What a drive's page shows: its file list and its disk name line.
    const TextViewBox& DirListView(int page) const;
    const TextViewBox& DiskNameView(int page) const;

    pixlor::MountDiskContainer& Drive(int page) { return *Drives.Drive(pixlor::DiskDrives::FirstDevice + page); }

    void BrowseBtn_Click(int page);
    void MountClick(int page);
    void UnmountClick(int page);
    void MountOption_D64Click(int page);
    void MountOption_DirClick(int page);
    void LoadFileClick(int page);
    void LoadFileAsClick(int page);
    void EditDirectoryClick(int page);
    void ScrollBarScroll(int page, int position);
    void ListSelect(int page, int row);
    void ListScroll(int page, int delta);
    // Scrolls a long list just so far that its current entry's row shows whole.
    void KeepCurrentRowInView(int page);
    void UpdateListScrollBar(int page);
    // The disk name line and the file list of a mounted drive as the drive holds them now (the
    // monitor writes to the drives while the dialog is hidden), its current entry marked.
    void ShowDriveContents(int page);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildPage(int page);

    // Each drive's page: its controls, named as the form gives them with the drive's device number
    // (Mount8, Status9, ...: the tests find them by these names), its two text views and the flag
    // that is set while its scroll bar is being adjusted.
    struct TDrivePage {
        QWidget* TabSheet = nullptr;
        QLineEdit* Disk_filename = nullptr;
        QPushButton* BrowseBtn = nullptr;
        QPushButton* Mount = nullptr;
        QPushButton* Unmount = nullptr;
        QRadioButton* MountOption_D64 = nullptr;
        QRadioButton* MountOption_Dir = nullptr;
        QLabel* Status = nullptr;
        QLabel* DiscName = nullptr;
        QWidget* DiscNamePanel = nullptr;
        QGroupBox* Dev_GroupBox = nullptr;
        QWidget* ListHolder = nullptr; // the list's paint box fills it
        QScrollBar* ScrollBar = nullptr;
        QPushButton* LoadFile = nullptr;
        QPushButton* LoadFileTo = nullptr;
        QPushButton* LoadFileAs = nullptr;
        QPushButton* EditDirectory = nullptr;
        std::unique_ptr<TextViewBox> DirListView;
        std::unique_ptr<TextViewBox> DiskNameView;
        bool Updating = false;
    };
    std::array<TDrivePage, pixlor::DiskDrives::Count> Pages;
    QTabWidget* PageControl = nullptr;
    QPushButton* CloseBtn = nullptr;

    pixlor::MainViewPort& mainView_;
    TEditDirectoryWin& directory_;
    TLoadFileAsForm& loadAs_;
};
