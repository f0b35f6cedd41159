// The window "Load D64".
#pragma once

#include "ui/ToolWindow.h"

class TLoadD64 : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TLoadD64(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TLoadD64* LoadD64;
