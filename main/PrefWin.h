// The window "Preferences".
#pragma once

#include "app/ToolWindow.h"

class TPreferences : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TPreferences(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TPreferences* Preferences;
