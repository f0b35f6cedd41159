#include "disk/MountDiskWin.h"

TMountDiskDlg* MountDiskDlg = nullptr;

TMountDiskDlg::TMountDiskDlg(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Mount disk", parent)
{
    resize(400, 300);
}
