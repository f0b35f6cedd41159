// The window "Pixlor - Colors".
#pragma once

#include "ui/ToolWindow.h"

class TColorWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TColorWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TColorWnd* ColorWnd;
