// The window "Memory bitmap".
#pragma once

#include "ui/ToolWindow.h"

class TBitmapMemView : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TBitmapMemView(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TBitmapMemView* BitmapMemView;
