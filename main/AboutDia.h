// The window "About Pixlor Beta".
#pragma once

#include "ui/ToolWindow.h"

class TAboutDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TAboutDlg* AboutDlg;
