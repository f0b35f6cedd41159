// The window "Directory".
#pragma once

#include "app/ToolWindow.h"

class TEditDirectoryWin : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TEditDirectoryWin(pixlor::MachineState& m, QWidget* parent = nullptr);
};

extern TEditDirectoryWin* EditDirectoryWin;
