// The window "Pixlor - Monitor": the machine-code monitor's screen, thin over MonitorCore. It
// draws the shared MonitorScreen white on blue with a pulsing cursor frame, hands the keys to
// the logic and runs its two timers (cursor and timed listings). The cursor timer runs only
// while the window is shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "cpu6502/MonitorCore.h"
#include "ui/ToolWindow.h"

class QTimer;
class TFocusPaintBox;

namespace pixlor {
class DiskDrives;
class LinkSession;
}

class TMonitorWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    TMonitorWnd(pixlor::MachineState& m, pixlor::LinkSession& links, QWidget* parent = nullptr);
    ~TMonitorWnd() override;

    pixlor::MonitorCore& Core() { return *core_; }
    // The drives 8-11 the monitor loads from and saves to (the mount dialog's); until they are
    // given, those devices are not found.
    void SetDrives(pixlor::DiskDrives& drives);
    // G: shows the CPU window at an address, not started. Set where the windows are put together.
    std::function<void(uint16_t address)> ShowCpuAt;

    // Handlers (names as in the form).
    void pbPaint();
    void pbKeyDown(int key, pixlor::ShiftState shift);
    void Timer1Timer();
    void Timer2Timer();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    TFocusPaintBox* pb = nullptr; // the monitor's text screen
    QTimer* Timer1 = nullptr; // 100 ms: the cursor frame, while shown
    QTimer* Timer2 = nullptr; // timed listings

    pixlor::LinkSession& links_;
    void DrawCursor();
    // The cursor cell alone: its glyph and the frame.
    void DrawCursorCell();
    // Starts, re-times or stops Timer2 as the listing asks.
    void SyncListingTimer();

    std::unique_ptr<pixlor::QueuedMonitorLink> link_;
    std::unique_ptr<pixlor::MonitorCore> core_;
    std::unique_ptr<pixlor::DiskDrivesForMonitor> drives_;
    QString lastFolder_;
    // What the last full paint drew: a tick that finds the screen or the glyphs changed behind
    // the monitor's back (a project load) paints everything again.
    std::array<uint8_t, 1000> shownScreen_{};
    std::array<uint8_t, 4096> shownGlyphs_{};
    int shownCol_ = -1, shownRow_ = -1;
};
