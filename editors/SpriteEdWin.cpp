#include "editors/SpriteEdWin.h"

TSpriteEdWnd* SpriteEdWnd = nullptr;

TSpriteEdWnd::TSpriteEdWnd(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Pixlor - Sprite editor", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
