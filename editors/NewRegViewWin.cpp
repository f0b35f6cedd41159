#include "editors/NewRegViewWin.h"

TNewRegViewWnd* NewRegViewWnd = nullptr;

TNewRegViewWnd::TNewRegViewWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Register view", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
