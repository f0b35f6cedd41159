#include "main/main.h"

#include <QAction>
#include <QDialog>

#include "ui/Seam.h"
#include "pictures/ImportDia.h"

using namespace pixlor;

namespace {
// "Images|*.bmp;*.jpg;*.jpeg|All files|*.*"
const char* const OpenDia3Filter = "Images (*.bmp *.jpg *.jpeg);;All files (*.*)";
} // namespace

void TMainWnd::InstallImportCommands()
{
    ImportPCimage1->setEnabled(true);
    connect(ImportPCimage1, &QAction::triggered, this, [this] { ImportPCimage1Click(); });
}

void TMainWnd::ImportPCimage1Click()
{
    const QString fileName = ui::seam().OpenFileName(this, QString(), QString(), OpenDia3Filter);
    if (fileName.isEmpty() || !ImportPicDlg)
        return;
    ImportPicDlg->PictureFileName = fileName;
    // A picture that cannot be read never reaches the dialog, whose OK would store a blank one.
    const PictureError error = ImportPicDlg->ReadPicture();
    if (error != PictureError::None) {
        ui::ShowMessage(this, "Error", PictureErrorText(error), ui::MsgIcon::Error);
        return;
    }
    if (ui::seam().ShowModal(*ImportPicDlg) == QDialog::Accepted) {
        MachineLoaded(GfxModeFromRegisters(m));
    }
}
