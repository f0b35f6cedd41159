// The window "Mount disk".
#pragma once

#include "ui/ToolWindow.h"

class TMountDiskDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TMountDiskDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TMountDiskDlg* MountDiskDlg;
