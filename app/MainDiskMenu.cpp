// The main window's command of the drives: "Mount disk..." shows the mount dialog modally.
#include <QAction>

#include "disk/MountDiskWin.h"
#include "main/main.h"
#include "ui/Seam.h"

void TMainWnd::InstallDiskCommands()
{
    Mountdisk1->setEnabled(true);
    connect(Mountdisk1, &QAction::triggered, this, [] {
        if (MountDiskDlg)
            pixlor::ui::seam().ShowModal(*MountDiskDlg);
    });
}
