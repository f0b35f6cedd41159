#include "disk/D64Load.h"

TLoadD64* LoadD64 = nullptr;

TLoadD64::TLoadD64(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Load D64", parent)
{
    resize(400, 300);
}
