// The window "Pixlor - Register view": the registers $D000-$D02E in C64 text, edited in place.
#pragma once

#include <memory>

#include "editors/RegView.h"
#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QScrollBar;
class QStatusBar;
class QTimer;
class TFocusPaintBox;

namespace pixlor::ui {
class TElidedLabel;
}

namespace pixlor {
class LiveUpdateLink;
class MainViewPort;
class UndoBuffer;
}

class TNewRegViewWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView, private pixlor::RegViewHost {
    Q_OBJECT
public:
    // A typed value goes on the undo stack and, while live updates are on, to the real C64; a
    // mode change shows in the main window's mode box.
    TNewRegViewWnd(pixlor::MachineState& m, pixlor::UndoBuffer& undo, pixlor::LiveUpdateLink& live,
                   pixlor::MainViewPort& mainView, QWidget* parent = nullptr);
    ~TNewRegViewWnd() override;

    // Repaints the view (registers changed elsewhere).
    void RefreshView() override { Repaint(); }

    pixlor::RegView& View() { return *view_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    TFocusPaintBox* pb = nullptr; // the registers
    QScrollBar* ScrollBar = nullptr;
    QStatusBar* sb = nullptr;
    // The status bar's one panel: the selected register's name, ending in "..." where the
    // window is too narrow for it.
    pixlor::ui::TElidedLabel* SbPanel0 = nullptr;
    QTimer* Timer1 = nullptr; // 100 ms: the cursor frame's blink

    void pbPaint();
    void UpdateScrollBar();
    void ScrollBarScroll(int position);
    void Timer1Timer();

    // RegViewHost
    void Repaint() override;
    void RegisterWritten() override;
    void ValueTyped(int mode) override;
    void HideView() override { hide(); }
    void ShowRegisterName(const char* name) override;

    pixlor::LiveUpdateLink& live_;
    pixlor::MainViewPort& mainView_;
    std::unique_ptr<pixlor::RegView> view_;
    bool updating_ = false;
};
