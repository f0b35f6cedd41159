// The window "Directory".
#pragma once

#include "ui/ToolWindow.h"

class TEditDirectoryWin : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TEditDirectoryWin(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TEditDirectoryWin* EditDirectoryWin;
