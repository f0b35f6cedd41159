// The window "Pixlor - Second view".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TSecondViewWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TSecondViewWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TSecondViewWnd* SecondViewWnd;
