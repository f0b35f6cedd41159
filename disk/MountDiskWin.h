// The window "Mount disk".
#pragma once

#include "app/ToolWindow.h"

class TMountDiskDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TMountDiskDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TMountDiskDlg* MountDiskDlg;
