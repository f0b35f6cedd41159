#include "editors/NewRegViewWin.h"

TNewRegViewWnd* NewRegViewWnd = nullptr;

TNewRegViewWnd::TNewRegViewWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Register view", parent)
{
    resize(400, 300);
}
