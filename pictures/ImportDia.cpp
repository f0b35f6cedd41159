#include "pictures/ImportDia.h"

TImportPicDlg* ImportPicDlg = nullptr;

TImportPicDlg::TImportPicDlg(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Import PC image", parent)
{
    resize(400, 300);
}
