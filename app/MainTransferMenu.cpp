// The main window's Transfer menu: each item runs its command of the link folder, over the
// link session the window table handed to the window.
#include <QAction>

#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "main/main.h"

void TLinkCommandsDeleter::operator()(TLinkCommands* p) const { delete p; }

void TMainWnd::InstallLinkCommands()
{
    LinkCommands.reset(new TLinkCommands(*this, m, Links, *this));
    // The worker reads the port and speed of the settings each time a job opens the port.
    LinkCommands->Start([this](std::string& port, std::string& speed) { SerialPortOptions(port, speed); },
                        Options.C64NetworkAddress);

    TLinkCommands* commands = LinkCommands.get();
    connect(Transfercurrent1, &QAction::triggered, this, [commands] { commands->SendPicture(false); });
    connect(CodenetActive, &QAction::triggered, this, [commands] { commands->SendPicture(true); });
    // The menu's check shows the session's live-update flag.
    ActivateInteractive->setChecked(commands->LiveUpdate());
    connect(ActivateInteractive, &QAction::toggled, this, [commands](bool on) { commands->SetLiveUpdate(on); });
    for (QAction* a : {Transfercurrent1, CodenetActive, ActivateInteractive})
        a->setEnabled(true);
}

void TMainWnd::DestroyLinks()
{
    if (LinkCommands)
        LinkCommands->Destroy();
}

void TMainWnd::ApplyNetworkAddress() { LinkCommands->ApplyNetworkAddress(Options.C64NetworkAddress); }

bool TMainWnd::LiveUpdate() const { return Links.LiveUpdate; }

// Drawing, typing and the character editor restart the transfer timer after an edit.
void TMainWnd::RestartTransferTimer() { LinkCommands->RestartTransferTimer(); }
void TMainWnd::StopTransferTimer() { LinkCommands->StopTransferTimer(); }

void TMainWnd::Transfercurrent1Click() { LinkCommands->SendPicture(false); }

void TMainWnd::QueueRegisterUpdate() { LinkCommands->QueueRegisterUpdate(); }
