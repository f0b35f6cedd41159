// The main window's commands of the 6502 tools.
#include <QAction>

#include "cpu6502/GotoAddr.h"
#include "main/main.h"
#include "ui/Seam.h"

void TMainWnd::InstallCpuCommands()
{
    Goaddress1->setEnabled(true);
    connect(Goaddress1, &QAction::triggered, this, [this] {
        if (GotoAddress)
            pixlor::ui::seam().ShowModal(*GotoAddress);
    });
}
