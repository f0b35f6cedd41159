// The Transfer menu's commands: the link session's threads are started with the main window
// and ended with it.
#include <QAction>
#include <QComboBox>
#include <QMetaObject>
#include <QTimer>
#include <QString>
#include <deque>
#include <utility>

#include "ui/Seam.h"
#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "main/main.h"

using namespace pixlor;

namespace {

// Carries the links' messages from their worker threads to the user-interface thread and shows
// them there one box at a time. Neither side waits for the other: a worker goes on with its
// jobs while its message is on screen.
class LinkMessageRelay : public QObject {
public:
    explicit LinkMessageRelay(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName("LinkMessageRelay");
    }

    // Any thread.
    void Post(const std::string& caption, const std::string& text)
    {
        QMetaObject::invokeMethod(
            this, [this, c = QString::fromStdString(caption), t = QString::fromStdString(text)] { Show(c, t); },
            Qt::QueuedConnection);
    }

private:
    void Show(const QString& caption, const QString& text)
    {
        pending_.emplace_back(caption, text);
        if (showing_)
            return; // the loop below is on the stack: it shows this one next
        showing_ = true;
        while (!pending_.empty()) {
            const auto [c, t] = pending_.front();
            pending_.pop_front();
            ui::ShowMessage(window_, c, t, c == "Error" ? ui::MsgIcon::Error : ui::MsgIcon::Information);
        }
        showing_ = false;
    }

    QWidget* window_;
    std::deque<std::pair<QString, QString>> pending_;
    bool showing_ = false;
};

} // namespace

void TLinkCommands::Install()
{
    auto* relay = new LinkMessageRelay(&w_);
    TransferLinkHooks hooks;
    hooks.ShowMessage = [relay](const std::string& caption, const std::string& text) { relay->Post(caption, text); };
    // The worker reads the port and speed of the settings each time a job opens the port.
    links_.Start(
        hooks, [&w = w_](std::string& port, std::string& speed) { w.SerialPortOptions(port, speed); },
        w_.Options.C64NetworkAddress);

    QObject::connect(w_.Transfercurrent1, &QAction::triggered, &w_, [&w = w_] { w.Transfercurrent1Click(); });
    QObject::connect(w_.CodenetActive, &QAction::triggered, &w_, [&w = w_] { w.CodenetActiveClick(); });
    // The menu's check shows the session's live-update flag.
    w_.ActivateInteractive->setChecked(links_.LiveUpdate);
    QObject::connect(w_.ActivateInteractive, &QAction::toggled, &w_,
                     [&links = links_](bool on) { links.LiveUpdate = on; });
    // Drawing, typing and the character editor start the one-shot timer after an edit while
    // live updates are on; the picture follows when it fires.
    QObject::connect(w_.TransferTimer, &QTimer::timeout, &w_, [&w = w_] { w.Transfercurrent1Click(); });
    for (QAction* a : {w_.Transfercurrent1, w_.CodenetActive, w_.ActivateInteractive})
        a->setEnabled(true);
}

void TLinkCommands::Destroy() { links_.Stop(); }

void TLinkCommands::ApplyNetworkAddress() { links_.SetNetworkAddress(w_.Options.C64NetworkAddress); }

void TLinkCommands::SendPicture(bool network)
{
    w_.TransferTimer->stop(); // fires once per start
    if (!links_.SendPicture(w_.m, w_.GfxMode->currentIndex(), network))
        ui::ShowMessage(&w_, QString(), "GfxMode not found", ui::MsgIcon::None);
}

void TLinkCommands::QueueBackgroundUpdate() { links_.QueueBackgroundUpdate(w_.m, w_.GfxMode->currentIndex()); }

void TLinkCommands::QueueRegisterUpdate() { links_.QueueRegisterUpdate(w_.m, w_.GfxMode->currentIndex()); }
