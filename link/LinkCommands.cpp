// The Transfer menu's commands: the link session's links are started with the main window and
// stopped before it goes.
#include "link/LinkCommands.h"

#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <utility>

#include "link/LinkSession.h"
#include "ui/MainViewPort.h"
#include "ui/Seam.h"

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

TLinkCommands::TLinkCommands(QWidget& window, MachineState& m, LinkSession& links, MainViewPort& view)
    : window_(window), m_(m), links_(links), view_(view), transferTimer_(std::make_unique<QTimer>())
{
    transferTimer_->setInterval(400);
    transferTimer_->setSingleShot(true);
    QObject::connect(transferTimer_.get(), &QTimer::timeout, &window_, [this] { SendPicture(LinkName::Serial); });
}

TLinkCommands::~TLinkCommands() { Stop(); }

void TLinkCommands::Start(std::function<void(std::string& port, std::string& speed)> serialOptions,
                          const std::string& address)
{
    auto* relay = new LinkMessageRelay(&window_);
    TransferLinkHooks hooks;
    hooks.ShowMessage = [relay](const std::string& caption, const std::string& text) { relay->Post(caption, text); };
    links_.Start(hooks, std::move(serialOptions), address);
}

void TLinkCommands::Stop() { links_.Stop(); }

void TLinkCommands::ApplyNetworkAddress(const std::string& address) { links_.SetNetworkAddress(address); }

void TLinkCommands::SendPicture(LinkName link)
{
    transferTimer_->stop(); // fires once per start
    if (!links_.SendPicture(m_, view_.SelectedGfxMode(), link))
        ui::ShowMessage(&window_, QString(), "GfxMode not found", ui::MsgIcon::None);
}

void TLinkCommands::SetLiveUpdate(bool on)
{
    liveUpdate_ = on;
    if (!on)
        transferTimer_->stop();
}

void TLinkCommands::EditEnded()
{
    if (liveUpdate_)
        transferTimer_->start();
}

void TLinkCommands::LiveUpdate(Change what)
{
    if (!liveUpdate_)
        return;
    switch (what) {
    case Change::Picture:
        SendPicture(LinkName::Serial);
        break;
    case Change::Registers:
        links_.QueueRegisterUpdate(m_, view_.SelectedGfxMode());
        break;
    case Change::Background:
        // The write goes out on its own; nobody waits for it, so its status entry goes when done.
        links_.QueueBackgroundUpdate(m_, view_.SelectedGfxMode());
        break;
    }
}
