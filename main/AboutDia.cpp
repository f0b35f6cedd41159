#include "main/AboutDia.h"

TAboutDlg* AboutDlg = nullptr;

TAboutDlg::TAboutDlg(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "About Pixlor Beta", parent)
{
    resize(400, 300);
}
