// The main window's Transfer menu: "Transfer current picture", the network transfer and
// "Activate interactive updates", over the link session, with the live-update flag and the
// transfer timer that sends the picture shortly after an edit while live updates are on. The
// window table makes one with the main window (app/MainCommands.h), connects the menu's items to
// it and hands it, as the live-update link, to every window that sends live updates.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "link/LinkSession.h"
#include "ui/LiveUpdateLink.h"

class QTimer;
class QWidget;

namespace pixlor {
class MainViewPort;
struct MachineState;
}

class TLinkCommands final : public pixlor::LiveUpdateLink {
public:
    // The links' messages are shown over `window`; the mode sent is the view's chosen mode.
    TLinkCommands(QWidget& window, pixlor::MachineState& m, pixlor::LinkSession& links, pixlor::MainViewPort& view);
    ~TLinkCommands();
    TLinkCommands(const TLinkCommands&) = delete;
    TLinkCommands& operator=(const TLinkCommands&) = delete;

    // Starts the links. The serial worker reads the port and speed through `serialOptions` each
    // time a job opens the port; the network link talks to `address`.
    void Start(std::function<void(std::string& port, std::string& speed)> serialOptions, const std::string& address);
    // Stops the links.
    void Stop();

    // The network link's peer.
    void ApplyNetworkAddress(const std::string& address);
    // The current picture to the real C64 over the serial link or the network link; a pending
    // transfer timer is used up.
    void SendPicture(pixlor::LinkName link);

    // Live updates ("Activate interactive updates"): edits follow on the real C64. The menu's
    // check shows the flag; turning it off also drops a transfer the timer still holds.
    bool LiveUpdatesOn() const { return liveUpdate_; }
    void SetLiveUpdate(bool on);
    // After an edit, while live updates are on, the one-shot timer starts again and the picture
    // goes over the serial link when it fires (400 ms).
    void EditEnded() override;
    void LiveUpdate(Change what) override;
    QTimer& TransferTimer() { return *transferTimer_; }

private:
    QWidget& window_;
    pixlor::MachineState& m_;
    pixlor::LinkSession& links_;
    pixlor::MainViewPort& view_;
    std::unique_ptr<QTimer> transferTimer_;
    bool liveUpdate_ = false;
};
