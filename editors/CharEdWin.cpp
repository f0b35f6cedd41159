#include "editors/CharEdWin.h"

TCharEdWnd* CharEdWnd = nullptr;

TCharEdWnd::TCharEdWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Character Editor", parent)
{
    resize(400, 300);
}
