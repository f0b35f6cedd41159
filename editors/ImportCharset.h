// The window "Import charset from windows".
#pragma once

#include "ui/ToolWindow.h"

class TImportCharsetDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TImportCharsetDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TImportCharsetDlg* ImportCharsetDlg;
