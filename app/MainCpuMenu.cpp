// The main window's commands of the 6502 tools.
#include <QAction>

#include "app/MainCommands.h"
#include "app/Windows.h"
#include "cpu6502/GotoAddr.h"
#include "main/main.h"
#include "ui/Seam.h"

void pixlor::app::ConnectCpuMenu(TMainWnd& window)
{
    window.Goaddress1->setEnabled(true);
    QObject::connect(window.Goaddress1, &QAction::triggered, &window, [] {
        // GotoAddress stays null until the other windows are made and after they are destroyed, so
        // a trigger then does nothing.
        if (GotoAddress)
            pixlor::ui::seam().ShowModal(*GotoAddress);
    });
}
