#include "main/ClearDia.h"

TClearDlg* ClearDlg = nullptr;

TClearDlg::TClearDlg(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Clear memory", parent)
{
    resize(400, 300);
}
