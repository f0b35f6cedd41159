#include "cpu6502/MonitorWin.h"

TMonitorWnd* MonitorWnd = nullptr;

TMonitorWnd::TMonitorWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Monitor", parent)
{
    resize(400, 300);
}
