// The main window's Transfer menu: each item runs its command of the link folder.
#include <QAction>

#include "app/MainCommands.h"
#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "main/main.h"

void pixlor::app::ConnectTransferMenu(TMainWnd& window, TLinkCommands& commands)
{
    TLinkCommands* c = &commands;
    QObject::connect(window.Transfercurrent1, &QAction::triggered, &window, [c] { c->SendPicture(LinkName::Serial); });
    QObject::connect(window.CodenetActive, &QAction::triggered, &window, [c] { c->SendPicture(LinkName::Network); });
    // The menu's check shows the live-update flag.
    window.ActivateInteractive->setChecked(c->LiveUpdatesOn());
    QObject::connect(window.ActivateInteractive, &QAction::toggled, &window, [c](bool on) { c->SetLiveUpdate(on); });
    for (QAction* a : {window.Transfercurrent1, window.CodenetActive, window.ActivateInteractive})
        a->setEnabled(true);
}
