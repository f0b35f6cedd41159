/*
 * Has the main window refresh everything, then repaints whichever of the register view, character
 * editor and sprite editor exist and are visible.
 */
#include "cpu6502/MachineRefresh.h"

#include "editors/CharEdWin.h"
#include "editors/NewRegViewWin.h"
#include "editors/SpriteEdWin.h"
#include "main/main.h"

namespace pixlor::cpu {

void RefreshMachineViews()
{
    if (MainWnd)
        MainWnd->RefreshAll();
    for (QWidget* w :
         {static_cast<QWidget*>(NewRegViewWnd), static_cast<QWidget*>(CharEdWnd), static_cast<QWidget*>(SpriteEdWnd)})
        if (w && w->isVisible())
            w->update();
}

} // namespace pixlor::cpu
