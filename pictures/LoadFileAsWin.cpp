#include "pictures/LoadFileAsWin.h"

TLoadFileAsForm* LoadFileAsForm = nullptr;

TLoadFileAsForm::TLoadFileAsForm(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Load file as", parent)
{
    resize(400, 300);
}
