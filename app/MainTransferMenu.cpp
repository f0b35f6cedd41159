// The main window's Transfer menu handlers: each runs its command of the link folder, over the
// link session the window table handed to the window.
#include <QAction>
#include <QTimer>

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

    connect(Transfercurrent1, &QAction::triggered, this, [this] { Transfercurrent1Click(); });
    connect(CodenetActive, &QAction::triggered, this, [this] { CodenetActiveClick(); });
    // The menu's check shows the session's live-update flag.
    ActivateInteractive->setChecked(Links.LiveUpdate);
    connect(ActivateInteractive, &QAction::toggled, this, [this](bool on) { Links.LiveUpdate = on; });
    // Drawing, typing and the character editor start the one-shot timer after an edit while
    // live updates are on; the picture follows when it fires.
    connect(TransferTimer, &QTimer::timeout, this, [this] { Transfercurrent1Click(); });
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

void TMainWnd::RestartTransferTimer()
{
    if (LiveUpdate())
        TransferTimer->start();
}

void TMainWnd::Transfercurrent1Click()
{
    TransferTimer->stop(); // fires once per start
    LinkCommands->SendPicture(false);
}

void TMainWnd::CodenetActiveClick()
{
    TransferTimer->stop();
    LinkCommands->SendPicture(true);
}

void TMainWnd::QueueRegisterUpdate() { LinkCommands->QueueRegisterUpdate(); }
