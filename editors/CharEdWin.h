// The window "Pixlor - Character Editor".
#pragma once

#include "ui/ToolWindow.h"

class TCharEdWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TCharEdWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TCharEdWnd* CharEdWnd;
