#include "cpu6502/GotoAddr.h"

TGotoAddress* GotoAddress = nullptr;

TGotoAddress::TGotoAddress(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Goto address", parent)
{
    resize(400, 300);
}
