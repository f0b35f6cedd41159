// The window "Pixlor - Sprite view".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TSpriteViewWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TSpriteViewWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TSpriteViewWnd* SpriteViewWnd;
