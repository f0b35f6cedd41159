// The main window's Transfer menu: each item runs its command of the link folder.
#include <QAction>

#include "app/MainCommands.h"
#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "main/MainItems.h"
#include "main/main.h"

void pixlor::app::ConnectTransferMenu(TMainWnd& window, TLinkCommands& commands)
{
    TLinkCommands* c = &commands;
    QAction& send = window.Item(items::Transfercurrent1);
    QAction& codenet = window.Item(items::CodenetActive);
    QAction& interactive = window.Item(items::ActivateInteractive);
    QObject::connect(&send, &QAction::triggered, &window, [c] { c->SendPicture(LinkName::Serial); });
    QObject::connect(&codenet, &QAction::triggered, &window, [c] { c->SendPicture(LinkName::Network); });
    // The menu's check shows the live-update flag.
    interactive.setChecked(c->LiveUpdatesOn());
    QObject::connect(&interactive, &QAction::toggled, &window, [c](bool on) { c->SetLiveUpdate(on); });
    for (QAction* a : {&send, &codenet, &interactive})
        a->setEnabled(true);
}
