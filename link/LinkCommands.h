// The main window's Transfer menu: "Transfer current picture", the network transfer and
// "Activate interactive updates", over the link session. The main window owns one
// (TMainWnd::LinkCommands) and keeps the handler names, which run these.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace pixlor {
class LinkSession;
class MainViewPort;
struct MachineState;
}

class TLinkCommands {
public:
    // The links' messages are shown over `window`; the mode sent is the view's chosen mode.
    TLinkCommands(QWidget& window, pixlor::MachineState& m, pixlor::LinkSession& links, pixlor::MainViewPort& view)
        : window_(window), m_(m), links_(links), view_(view)
    {
    }
    TLinkCommands(const TLinkCommands&) = delete;
    TLinkCommands& operator=(const TLinkCommands&) = delete;

    // Starts the two transfer threads. The serial worker reads the port and speed through
    // `serialOptions` each time a job opens the port; the network link talks to `address`.
    void Start(std::function<void(std::string& port, std::string& speed)> serialOptions, const std::string& address);
    // Ends the transfer threads.
    void Destroy();

    // The network link's peer.
    void ApplyNetworkAddress(const std::string& address);
    // The current picture to the real C64 over the serial link or the network link.
    void SendPicture(bool network);
    // The registers to the live-update link.
    void QueueRegisterUpdate();

private:
    QWidget& window_;
    pixlor::MachineState& m_;
    pixlor::LinkSession& links_;
    pixlor::MainViewPort& view_;
};
