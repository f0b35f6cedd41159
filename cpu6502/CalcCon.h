// The window "Calc converter (Alpha)".
#pragma once

#include "ui/ToolWindow.h"

class TCalcConverter : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TCalcConverter(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TCalcConverter* CalcConverter;
