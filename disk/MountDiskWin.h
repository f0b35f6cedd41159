// The window "Mount disk".
#pragma once

#include "disk/DiskDrives.h"
#include "ui/ToolWindow.h"

class TMountDiskDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TMountDiskDlg(pixlor::MachineState& m, QWidget* parent = nullptr);

    // The drives 8-11, for the whole run; the monitor works on the same four.
    pixlor::DiskDrives Drives;
};

extern TMountDiskDlg* MountDiskDlg;
