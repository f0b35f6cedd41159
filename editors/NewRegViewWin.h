// The window "Pixlor - Register view".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TNewRegViewWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TNewRegViewWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TNewRegViewWnd* NewRegViewWnd;
