#include "main/PrefWin.h"

TPreferences* Preferences = nullptr;

TPreferences::TPreferences(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, "Preferences", parent)
{
    resize(400, 300);
}
