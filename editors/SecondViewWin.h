// The window "Pixlor - Second view".
#pragma once

#include "app/ToolWindow.h"

class TSecondViewWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TSecondViewWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TSecondViewWnd* SecondViewWnd;
