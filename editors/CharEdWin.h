// The window "Pixlor - Character Editor".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TCharEdWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TCharEdWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TCharEdWnd* CharEdWnd;
