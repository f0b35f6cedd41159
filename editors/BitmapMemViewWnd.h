// The window "Memory bitmap".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TBitmapMemView : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TBitmapMemView(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TBitmapMemView* BitmapMemView;
