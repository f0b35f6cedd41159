// The window "Load file as".
#pragma once

#include "app/ToolWindow.h"

class TLoadFileAsForm : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TLoadFileAsForm(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TLoadFileAsForm* LoadFileAsForm;
