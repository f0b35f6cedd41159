// The window "Goto address".
#pragma once

#include "ui/ToolWindow.h"

class TGotoAddress : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TGotoAddress(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TGotoAddress* GotoAddress;
