// The window "Quick and dirty - Assembler".
#pragma once

#include "ui/ToolWindow.h"

class TAssemblerWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TAssemblerWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TAssemblerWnd* AssemblerWnd;
