#include "editors/ImportCharset.h"

TImportCharsetDlg* ImportCharsetDlg = nullptr;

TImportCharsetDlg::TImportCharsetDlg(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Import charset from windows", parent)
{
    resize(400, 300);
}
