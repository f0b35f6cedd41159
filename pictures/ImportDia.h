// The window "Import PC image".
#pragma once

#include "app/ToolWindow.h"

class TImportPicDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TImportPicDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TImportPicDlg* ImportPicDlg;
