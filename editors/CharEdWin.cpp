#include "editors/CharEdWin.h"

TCharEdWnd* CharEdWnd = nullptr;

TCharEdWnd::TCharEdWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Character Editor", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
