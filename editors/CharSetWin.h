// The window "Pixlor - Character Set Window".
#pragma once

#include "ui/ToolWindow.h"

class TCharSetWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TCharSetWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TCharSetWnd* CharSetWnd;
