#include "editors/BitmapMemViewWnd.h"

TBitmapMemView* BitmapMemView = nullptr;

TBitmapMemView::TBitmapMemView(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Memory bitmap", parent), pixlor::ui::TMachineView(this)
{
    resize(400, 300);
}
