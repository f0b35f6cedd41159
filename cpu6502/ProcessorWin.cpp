#include "cpu6502/ProcessorWin.h"

TProcessorWnd* ProcessorWnd = nullptr;

TProcessorWnd::TProcessorWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Processor", parent, true)
{
    resize(844, 512);
}
