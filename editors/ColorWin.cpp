#include "editors/ColorWin.h"

TColorWnd* ColorWnd = nullptr;

TColorWnd::TColorWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Colors", parent)
{
    resize(400, 300);
}
