#include "disk/EditDirectory.h"

TEditDirectoryWin* EditDirectoryWin = nullptr;

TEditDirectoryWin::TEditDirectoryWin(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Directory", parent)
{
    resize(400, 300);
}
