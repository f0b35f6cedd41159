// The window "Load D64": opens a D64 image of its own, lists its directory on a C64 character
// screen and loads the clicked program file at its own load address. Nothing in the program
// shows it; the mount dialog and the monitor have taken its place.
#pragma once

#include <utility>

#include "disk/D64.h"
#include "disk/D64LoadScreen.h"
#include "ui/ToolWindow.h"

class QLabel;
class QPushButton;
class QScrollBar;
class TFocusPaintBox;

class TLoadD64 : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TLoadD64(pixlor::MachineState& m, QWidget* parent = nullptr);

    void Btn_OpenDialogClick();
    void LoadSelectedClick();
    void pbPaint();
    void pbMouseDown(int y);
    void pb_VScrollScroll(int position);

    pixlor::D64LoadScreen Screen;
    // Where the notices of its image (the BAM check) go; without one they are dropped.
    void SetNoticeHandler(pixlor::D64::NoticeHandler notice) { Screen.Disk.OnNotice = std::move(notice); }
    static constexpr int Scale = 1;

private:
    // The form's controls, named as the form gives them (the tests find them by these names).
    TFocusPaintBox* pb = nullptr; // the directory of the D64 image
    QScrollBar* pb_VScroll = nullptr;
    QLabel* FileData = nullptr;
    QPushButton* Btn_OpenDialog = nullptr;
    QPushButton* LoadSelected = nullptr;
    QPushButton* Button1 = nullptr; // "Close"

    int offset_ = 0; // pixels the screen is drawn shifted up
};
