// The window "Color editor".
#pragma once

#include "ui/ToolWindow.h"

class TColorEditorWin : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TColorEditorWin(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TColorEditorWin* ColorEditorWin;
