// The window "Pixlor - Sprite view".
#pragma once

#include "ui/ToolWindow.h"

class TSpriteViewWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TSpriteViewWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TSpriteViewWnd* SpriteViewWnd;
