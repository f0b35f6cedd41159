#include "cpu6502/CalcCon.h"

TCalcConverter* CalcConverter = nullptr;

TCalcConverter::TCalcConverter(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Calc converter (Alpha)", parent)
{
    resize(400, 300);
}
