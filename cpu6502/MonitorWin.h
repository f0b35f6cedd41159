// The window "Pixlor - Monitor".
#pragma once

#include "ui/ToolWindow.h"

class TMonitorWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TMonitorWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TMonitorWnd* MonitorWnd;
