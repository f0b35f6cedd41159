// The window "Pixlor - Sprite editor".
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class TSpriteEdWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TSpriteEdWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TSpriteEdWnd* SpriteEdWnd;
