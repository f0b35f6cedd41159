#include "link/JXMemTrans.h"

TJXMemoryTransfer* JXMemoryTransfer = nullptr;

TJXMemoryTransfer::TJXMemoryTransfer(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Memory transfer", parent, true)
{
    resize(506, 338);
}
