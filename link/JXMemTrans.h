// The window "Memory transfer".
#pragma once

#include "ui/ToolWindow.h"

class TJXMemoryTransfer : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TJXMemoryTransfer(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TJXMemoryTransfer* JXMemoryTransfer;
