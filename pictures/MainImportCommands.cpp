#include "pictures/PictureCommands.h"

#include <QAction>
#include <QDialog>

#include "main/main.h"
#include "ui/Seam.h"
#include "pictures/ImportDia.h"

using namespace pixlor;

namespace {
// "Images|*.bmp;*.jpg;*.jpeg|All files|*.*"
const char* const OpenDia3Filter = "Images (*.bmp *.jpg *.jpeg);;All files (*.*)";
} // namespace

void TMainWnd::InstallImportCommands() { Pictures->InstallImport(); }
void TMainWnd::ImportPCimage1Click() { Pictures->ImportPicture(); }

void TPictureCommands::InstallImport()
{
    TMainWnd& w = w_;
    w.ImportPCimage1->setEnabled(true);
    QObject::connect(w.ImportPCimage1, &QAction::triggered, &w, [&w] { w.ImportPCimage1Click(); });
}

void TPictureCommands::ImportPicture()
{
    const QString fileName = ui::seam().OpenFileName(&w_, QString(), QString(), OpenDia3Filter);
    if (fileName.isEmpty() || !ImportPicDlg)
        return;
    ImportPicDlg->PictureFileName = fileName;
    // The dialog starts from the Palette menu's palette and leaves its choice there.
    ImportPicDlg->CheckedPalette = [&w = w_] { return w.CheckedPalette(); };
    ImportPicDlg->ChoosePalette = [&w = w_](int index) { w.ChoosePalette(index); };
    // A picture that cannot be read never reaches the dialog, whose OK would store a blank one.
    const PictureError error = ImportPicDlg->ReadPicture();
    if (error != PictureError::None) {
        ui::ShowMessage(&w_, "Error", PictureErrorText(error), ui::MsgIcon::Error);
        return;
    }
    if (ui::seam().ShowModal(*ImportPicDlg) == QDialog::Accepted) {
        w_.MachineLoaded(GfxModeFromRegisters(w_.m));
    }
}
