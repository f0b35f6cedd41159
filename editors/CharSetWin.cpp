#include "editors/CharSetWin.h"

TCharSetWnd* CharSetWnd = nullptr;

TCharSetWnd::TCharSetWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Character Set Window", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
