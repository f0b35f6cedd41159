// The main window's command of the drives: "Mount disk..." shows the mount dialog modally.
#include <QAction>

#include "app/MainCommands.h"
#include "app/Windows.h"
#include "disk/MountDiskWin.h"
#include "main/main.h"
#include "ui/Seam.h"

void pixlor::app::ConnectDiskMenu(TMainWnd& window)
{
    window.Mountdisk1->setEnabled(true);
    QObject::connect(window.Mountdisk1, &QAction::triggered, &window, [] {
        if (MountDiskDlg)
            pixlor::ui::seam().ShowModal(*MountDiskDlg);
    });
}
