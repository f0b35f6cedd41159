// The main window's Transfer menu: "Transfer current picture", the network transfer and
// "Activate interactive updates", over the link session, with the transfer timer that sends the
// picture shortly after an edit while live updates are on. The main window owns one
// (TMainWnd::LinkCommands); its menu items are connected to these where the program is put
// together (app/MainTransferMenu.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

class QTimer;
class QWidget;

namespace pixlor {
class LinkSession;
class MainViewPort;
struct MachineState;
}

class TLinkCommands {
public:
    // The links' messages are shown over `window`; the mode sent is the view's chosen mode.
    TLinkCommands(QWidget& window, pixlor::MachineState& m, pixlor::LinkSession& links, pixlor::MainViewPort& view);
    ~TLinkCommands();
    TLinkCommands(const TLinkCommands&) = delete;
    TLinkCommands& operator=(const TLinkCommands&) = delete;

    // Starts the two transfer threads. The serial worker reads the port and speed through
    // `serialOptions` each time a job opens the port; the network link talks to `address`.
    void Start(std::function<void(std::string& port, std::string& speed)> serialOptions, const std::string& address);
    // Ends the transfer threads.
    void Destroy();

    // The network link's peer.
    void ApplyNetworkAddress(const std::string& address);
    // The current picture to the real C64 over the serial link or the network link; a pending
    // transfer timer is used up.
    void SendPicture(bool network);
    // The registers to the live-update link.
    void QueueRegisterUpdate();

    // The live-update flag of the session ("Activate interactive updates").
    bool LiveUpdate() const;
    void SetLiveUpdate(bool on);
    // After an edit: while live updates are on, the one-shot timer starts again and the picture
    // goes over the serial link when it fires (400 ms).
    void RestartTransferTimer();
    void StopTransferTimer();
    QTimer& TransferTimer() { return *transferTimer_; }

private:
    QWidget& window_;
    pixlor::MachineState& m_;
    pixlor::LinkSession& links_;
    pixlor::MainViewPort& view_;
    std::unique_ptr<QTimer> transferTimer_;
};
