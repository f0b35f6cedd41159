// The window "Clear memory".
#pragma once

#include "ui/ToolWindow.h"

class TClearDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TClearDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TClearDlg* ClearDlg;
