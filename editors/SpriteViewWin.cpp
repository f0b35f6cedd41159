#include "editors/SpriteViewWin.h"

TSpriteViewWnd* SpriteViewWnd = nullptr;

TSpriteViewWnd::TSpriteViewWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Sprite view", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
