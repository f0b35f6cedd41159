// The window "Pixlor - Processor".
#pragma once

#include "ui/ToolWindow.h"

class TProcessorWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TProcessorWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TProcessorWnd* ProcessorWnd;
