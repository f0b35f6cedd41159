#include "editors/SecondViewWin.h"

TSecondViewWnd* SecondViewWnd = nullptr;

TSecondViewWnd::TSecondViewWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Second view", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
