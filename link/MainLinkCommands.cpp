// The main window's two transfer threads: made with the window, ended with it.
#include <QAction>
#include <QComboBox>
#include <QMetaObject>
#include <QTimer>
#include <QString>
#include <deque>
#include <utility>

#include "ui/Seam.h"
#include "link/CodenetCom.h"
#include "link/PictureTransfer.h"
#include "link/SerialCom.h"
#include "link/TransferJobs.h"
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

void TMainWnd::InstallLinkCommands()
{
    auto* relay = new LinkMessageRelay(this);
    TransferLinkHooks hooks;
    hooks.ShowMessage = [relay](const std::string& caption, const std::string& text) { relay->Post(caption, text); };

    // The lists exist before the threads that read them start.
    SerialJobs.reset(new TransferJobList());
    SerialStatus.reset(new TransferStatusList());
    // The worker reads the port and speed of the settings each time a job opens the port.
    SerialLink.reset(new SerialThread(SerialJobs.get(), SerialStatus.get(), hooks,
                                      [this](std::string& port, std::string& speed) {
                                          SerialPortOptions(port, speed);
                                      }));
    CodenetJobs.reset(new TransferJobList());
    CodenetStatus.reset(new TransferStatusList());
    CodenetLink.reset(new CodenetThread(CodenetJobs.get(), CodenetStatus.get(), hooks, Options.C64NetworkAddress));

    connect(Transfercurrent1, &QAction::triggered, this, [this] { Transfercurrent1Click(); });
    connect(CodenetActive, &QAction::triggered, this, [this] { CodenetActiveClick(); });
    // Drawing, typing and the character editor start the one-shot timer after an edit while
    // live updates are on; the picture follows when it fires.
    connect(TransferTimer, &QTimer::timeout, this, [this] { Transfercurrent1Click(); });
    for (QAction* a : {Transfercurrent1, CodenetActive, ActivateInteractive})
        a->setEnabled(true);
}

void TMainWnd::ApplyNetworkAddress()
{
    if (CodenetLink)
        CodenetLink->SetPeerAddress(Options.C64NetworkAddress);
}

void TMainWnd::DestroyLinks()
{
    // Each thread ends before the lists it reads go.
    SerialLink.reset();
    SerialJobs.reset();
    SerialStatus.reset();
    CodenetLink.reset();
    CodenetJobs.reset();
    CodenetStatus.reset();
}

namespace {

void SendPicture(TMainWnd& w, TransferJobList* jobs, TransferStatusList* status)
{
    w.TransferTimer->stop(); // fires once per start
    if (!QueueLiveUpdate(w.m, LiveUpdate::Picture, w.GfxMode->currentIndex(), jobs, status))
        ui::ShowMessage(&w, QString(), "GfxMode not found", ui::MsgIcon::None);
}

} // namespace

void TMainWnd::Transfercurrent1Click() { SendPicture(*this, SerialJobs.get(), SerialStatus.get()); }

void TMainWnd::CodenetActiveClick() { SendPicture(*this, CodenetJobs.get(), CodenetStatus.get()); }

void TMainWnd::QueueBackgroundUpdate()
{
    if (ActivateInteractive->isChecked())
        QueueLiveUpdate(m, LiveUpdate::Background, GfxMode->currentIndex(), SerialJobs.get(), SerialStatus.get());
}

void TMainWnd::QueueRegisterUpdate()
{
    QueueLiveUpdate(m, LiveUpdate::Registers, GfxMode->currentIndex(), SerialJobs.get(), SerialStatus.get());
}

void TLinkDeleter::operator()(SerialThread* p) const { delete p; }
void TLinkDeleter::operator()(CodenetThread* p) const { delete p; }
void TLinkDeleter::operator()(TransferJobList* p) const { delete p; }
void TLinkDeleter::operator()(TransferStatusList* p) const { delete p; }
