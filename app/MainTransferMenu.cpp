// The main window's Transfer menu handlers: each runs its command of the link folder, over the
// link session the window table handed to the window.
#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "main/main.h"

void TLinkCommandsDeleter::operator()(TLinkCommands* p) const { delete p; }

void TMainWnd::InstallLinkCommands()
{
    LinkCommands.reset(new TLinkCommands(*this, Links));
    LinkCommands->Install();
}

void TMainWnd::DestroyLinks()
{
    if (LinkCommands)
        LinkCommands->Destroy();
}

void TMainWnd::ApplyNetworkAddress() { LinkCommands->ApplyNetworkAddress(); }

bool TMainWnd::LiveUpdate() const { return Links.LiveUpdate; }

void TMainWnd::Transfercurrent1Click() { LinkCommands->SendPicture(false); }

void TMainWnd::CodenetActiveClick() { LinkCommands->SendPicture(true); }

void TMainWnd::QueueBackgroundUpdate() { LinkCommands->QueueBackgroundUpdate(); }

void TMainWnd::QueueRegisterUpdate() { LinkCommands->QueueRegisterUpdate(); }
