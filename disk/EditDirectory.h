// The window "Edit directory": the disk name, disk ID and directory of one drive in the C64
// font, read-only. The mount dialog opens it modally with the drive of its "Edit directory"
// button; each showing rebuilds the view from that drive.
#pragma once

#include <memory>

#include "ui/ToolWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class TextViewBox;

namespace pixlor {
class MountDiskContainer;
}

class TEditDirectoryWin : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TEditDirectoryWin(pixlor::MachineState& m, QWidget* parent = nullptr);
    ~TEditDirectoryWin() override;

    // The drive shown from the next showing on; null shows nothing.
    void SetDisk(pixlor::MountDiskContainer* drive) { disk_ = drive; }
    pixlor::MountDiskContainer* Disk() const { return disk_; }
    void ShowDirectory();

    // What the window shows: the directory list and the disk name line.
    std::unique_ptr<TextViewBox> DirListView;
    std::unique_ptr<TextViewBox> DiskNameView;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The form's controls, named as the form gives them (the tests find them by these names).
    QGroupBox* GroupBox = nullptr;     // "Disk information"
    QWidget* DiscNamePanel = nullptr;  // the disc name
    QGroupBox* Dir_GroupBox = nullptr; // "Directory"
    QWidget* ListHolder = nullptr;     // the list's paint box fills it
    QScrollBar* ScrollBar = nullptr;
    QPushButton* Button1 = nullptr; // "Cancel"

    pixlor::MountDiskContainer* disk_ = nullptr;
};
