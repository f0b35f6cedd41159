// The main window's Transfer menu: "Transfer current picture", the network transfer and
// "Activate interactive updates", over the link session. The main window owns one
// (TMainWnd::LinkCommands) and keeps the handler names, which run these.
#pragma once

class TMainWnd;

namespace pixlor {
class LinkSession;
}

class TLinkCommands {
public:
    TLinkCommands(TMainWnd& w, pixlor::LinkSession& links) : w_(w), links_(links) {}
    TLinkCommands(const TLinkCommands&) = delete;
    TLinkCommands& operator=(const TLinkCommands&) = delete;

    // Starts the two transfer threads, then connects and enables the Transfer menu.
    void Install();
    // Ends the transfer threads.
    void Destroy();

    // The network link's peer from the options.
    void ApplyNetworkAddress();
    // The current picture to the real C64 over the serial link or the network link.
    void SendPicture(bool network);
    // The registers to the live-update link.
    void QueueRegisterUpdate();
    // The background colour to the live-update link while live updates are on.
    void QueueBackgroundUpdate();

private:
    TMainWnd& w_;
    pixlor::LinkSession& links_;
};
