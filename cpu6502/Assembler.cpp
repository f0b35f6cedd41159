#include "cpu6502/Assembler.h"

TAssemblerWnd* AssemblerWnd = nullptr;

TAssemblerWnd::TAssemblerWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Quick and dirty - Assembler", parent)
{
    resize(400, 300);
}
