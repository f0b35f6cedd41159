// The window "Pixlor - Character Set Window".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TCharSetWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TCharSetWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TCharSetWnd* CharSetWnd;
