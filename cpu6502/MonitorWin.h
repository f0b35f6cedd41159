// The window "Pixlor - Monitor": the machine-code monitor's screen, thin over MonitorCore. It
// draws the shared MonitorScreen white on blue with a pulsing cursor frame, hands the keys to
// the logic and runs its two timers (cursor and timed listings).
#pragma once

#include <memory>

#include <QString>

#include "cpu6502/MonitorCore.h"
#include "ui/ToolWindow.h"

class QTimer;
class TFocusPaintBox;

namespace pixlor {
class DiskDrives;
}

class TMonitorWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TMonitorWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
    ~TMonitorWnd() override;

    pixlor::MonitorCore& Core() { return *core_; }
    // The drives 8-11 the monitor loads from and saves to (the mount dialog's); until they are
    // given, those devices are not found.
    void SetDrives(pixlor::DiskDrives& drives);

    // Handlers (names as in the form).
    void pbPaint();
    void pbKeyDown(int key, pixlor::ShiftState shift);
    void Timer1Timer();
    void Timer2Timer();
    void FormShow();

    TFocusPaintBox* pb = nullptr;
    QTimer* Timer1 = nullptr; // 100 ms: the cursor frame
    QTimer* Timer2 = nullptr; // timed listings

protected:
    void showEvent(QShowEvent* e) override;

private:
    void DrawCursor();
    // Starts, re-times or stops Timer2 as the listing asks.
    void SyncListingTimer();

    std::unique_ptr<pixlor::QueuedMonitorLink> link_;
    std::unique_ptr<pixlor::MonitorCore> core_;
    std::unique_ptr<pixlor::DiskDrivesForMonitor> drives_;
    QString lastFolder_;
};

extern TMonitorWnd* MonitorWnd;
