/*
 * A fixed-size tool window that copies a memory range between this program and the C64 over the
 * current link. The five address fields are kept in step as the user types, with each change going
 * through KeepFieldsInStep. Transfer hands the fields and the direction to a MemoryTransferRun,
 * and a 20 ms timer then polls that run, updating the progress bar, until it ends. While a run is
 * going the Transfer button reads Cancel. When the run ends, its log lines are appended and, if
 * memory was fetched, the machine views are redrawn.
 */
#include "link/JXMemTrans.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "link/MemoryTransfer.h"
#include "link/LinkSession.h"
#include "ui/MachineView.h"

using namespace pixlor;

namespace {

// An edit for an address; an end, the first address after its range, can be $10000, so the end
// fields hold five digits.
QLineEdit* HexEdit(QWidget* parent, const char* name, int x, int y, int digits = 4)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // maxLength caps how many digits can be typed, not the value they make.
    e->setMaxLength(digits);
    e->setGeometry(x, y, 70, 24);
    return e;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, 100, 24);
    return l;
}

std::u16string Text(const QLineEdit* e) { return e->text().toStdU16String(); }

} // namespace

TJXMemoryTransfer::TJXMemoryTransfer(MachineState& m, LinkSession& links, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::JXMemoryTransfer, parent, true), links_(links)
{
    setObjectName("JXMemoryTransfer");
    setFixedSize(506, 338);

    auto* direction = new QGroupBox("Transfer direction", this);
    direction->setGeometry(8, 6, 200, 58);
    CopyDirection = new QComboBox(direction);
    CopyDirection->setObjectName("CopyDirection");
    CopyDirection->addItems({MemDirectionCaptions[0], MemDirectionCaptions[1]});
    CopyDirection->setCurrentIndex(0);
    CopyDirection->setGeometry(10, 24, 180, 24);

    auto* source = new QGroupBox("Source (hex)", this);
    source->setGeometry(8, 70, 200, 112);
    Label(source, "Start address:", 10, 22);
    Label(source, "End address:", 10, 52);
    Label(source, "Length:", 10, 82);
    SourceStartAddr = HexEdit(source, "SourceStartAddr", 118, 22);
    SourceEndAddr = HexEdit(source, "SourceEndAddr", 118, 52, 5);
    Length = HexEdit(source, "Length", 118, 82);

    auto* target = new QGroupBox("Target (hex)", this);
    target->setGeometry(8, 188, 200, 84);
    Label(target, "Start address:", 10, 22);
    Label(target, "End address:", 10, 52);
    TargetStartAddr = HexEdit(target, "TargetStartAddr", 118, 22);
    TargetEndAddr = HexEdit(target, "TargetEndAddr", 118, 52, 5);
    // The target end is never typed by the user; only Sync writes it, from the other fields.
    TargetEndAddr->setReadOnly(true);
    TargetEndAddr->setEnabled(false);

    auto* log = new QGroupBox("Transfer log", this);
    log->setGeometry(216, 6, 282, 266);
    TransferLog = new QPlainTextEdit(log);
    TransferLog->setObjectName("TransferLog");
    TransferLog->setReadOnly(true);
    TransferLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TransferLog->setGeometry(10, 22, 262, 234);

    Button1 = new QPushButton("Transfer", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button1->setGeometry(8, 290, 110, 32);
    Button2 = new QPushButton("Clear log", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(200, 290, 110, 32);
    Button3 = new QPushButton("Close", this);
    Button3->setObjectName("Button3");
    Button3->setGeometry(388, 290, 110, 32);
    TransferProgress = new QProgressBar(this);
    TransferProgress->setObjectName("TransferProgress");
    TransferProgress->setGeometry(8, 276, 490, 10);
    TransferProgress->setTextVisible(false);
    TransferProgress->hide();
    PollTimer = new QTimer(this);
    PollTimer->setObjectName("PollTimer");
    // How often the progress and the end of a run are checked.
    PollTimer->setInterval(20);
    connect(PollTimer, &QTimer::timeout, this, [this] { PollTransfer(); });

    // Milliseconds from the steady clock, which does not jump when the wall clock is changed.
    ClockMs = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    // The run reads the time through ClockMs on every call, so replacing ClockMs later changes the
    // run's clock as well.
    run_ = std::make_unique<MemoryTransferRun>(links_, [this] { return ClockMs(); });
    // The port options are read on each call, so a deadline is worked out from the length and the
    // link speed that is current when it is asked for.
    DeadlineMs = [this](uint32_t length) {
        std::string port, speed;
        links_.PortOptions(port, speed);
        return MemoryTransferDeadlineMs(length, speed);
    };

    connect(SourceStartAddr, &QLineEdit::textChanged, this, [this] { SourceStartAddrChange(); });
    connect(TargetEndAddr, &QLineEdit::textChanged, this, [this] { SourceStartAddrChange(); });
    connect(SourceEndAddr, &QLineEdit::textChanged, this, [this] { SourceEndAddrChange(); });
    connect(Length, &QLineEdit::textChanged, this, [this] { LengthChange(); });
    connect(TargetStartAddr, &QLineEdit::textChanged, this, [this] { TargetStartAddrChange(); });
    // Return in an edit is the default button's click; it never cancels a running transfer.
    for (QLineEdit* e : {SourceStartAddr, SourceEndAddr, Length, TargetStartAddr})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (!Transferring())
                StartTransfer();
        });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TJXMemoryTransfer::Sync(QLineEdit* edit, int field)
{
    if (!edit->hasFocus())
        return; // a field set by another handler sets off nothing
    // The fields are read fresh, including the one just edited, and KeepFieldsInStep is told which
    // field changed.
    MemTransferFields f{Text(SourceStartAddr), Text(SourceEndAddr), Text(Length), Text(TargetStartAddr),
                        Text(TargetEndAddr)};
    KeepFieldsInStep(f, MemField(field));
    const std::pair<QLineEdit*, const std::u16string*> fields[] = {
        {SourceStartAddr, &f.SourceStart}, {SourceEndAddr, &f.SourceEnd}, {Length, &f.Length},
        {TargetStartAddr, &f.TargetStart}, {TargetEndAddr, &f.TargetEnd}};
    // Only fields whose text differs are set, and never the one being typed in, so its cursor
    // stays where it is. Each setText fires textChanged again, but that edit has no focus, so its
    // handler returns at once.
    for (auto [e, text] : fields)
        if (e != edit && e->text().toStdU16String() != *text)
            e->setText(QString::fromStdU16String(*text));
}

void TJXMemoryTransfer::SourceStartAddrChange() { Sync(SourceStartAddr, int(MemField::SourceStart)); }
void TJXMemoryTransfer::SourceEndAddrChange() { Sync(SourceEndAddr, int(MemField::SourceEnd)); }
void TJXMemoryTransfer::LengthChange() { Sync(Length, int(MemField::Length)); }
void TJXMemoryTransfer::TargetStartAddrChange() { Sync(TargetStartAddr, int(MemField::TargetStart)); }

TJXMemoryTransfer::~TJXMemoryTransfer() = default;

bool TJXMemoryTransfer::Transferring() const { return run_->Running(); }

void TJXMemoryTransfer::Button1Click()
{
    if (Transferring())
        run_->Cancel(); // the transfer ends with the next look at it
    else
        StartTransfer();
}

void TJXMemoryTransfer::AppendLog(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        TransferLog->appendPlainText(QString::fromStdString(line));
}

void TJXMemoryTransfer::StartTransfer()
{
    const MemTransferFields f{Text(SourceStartAddr), Text(SourceEndAddr), Text(Length), Text(TargetStartAddr),
                              Text(TargetEndAddr)};
    // Index 1 of the direction box means from the C64; any other index, including no selection,
    // means to it.
    const MemDirection direction = CopyDirection->currentIndex() == 1 ? MemDirection::FromC64 : MemDirection::ToC64;
    std::vector<std::string> lines;
    const bool started = run_->Start(m, f, direction, DeadlineMs, lines);
    // The run's lines are logged even when the run does not start, so the lines from a refused
    // start are shown too.
    AppendLog(lines);
    if (!started)
        return;
    Button1->setText("Cancel");
    // The bar counts up to the run's length, and its value is set from Progress on each poll.
    TransferProgress->setRange(0, int(run_->Length()));
    TransferProgress->setValue(0);
    TransferProgress->show();
    PollTimer->start();
}

void TJXMemoryTransfer::PollTransfer()
{
    std::vector<std::string> lines;
    bool fetched = false;
    const bool ended = run_->Poll(m, lines, fetched);
    // Progress is updated on every poll, before the end check, so the bar moves while the run goes
    // on.
    TransferProgress->setValue(int(run_->Progress()));
    if (!ended)
        return;
    PollTimer->stop();
    TransferProgress->hide();
    Button1->setText("Transfer");
    AppendLog(lines);
    // fetched marks that memory was read in from the C64, so the views that show it are redrawn.
    if (fetched)
        ui::RefreshMachineViews();
    // Focus returns to the window after a run only if the window is still shown; a hidden window
    // stays hidden.
    if (isVisible()) {
        activateWindow();
        setFocus();
    }
}

// Clearing the log has no effect on a running transfer.
void TJXMemoryTransfer::Button2Click() { TransferLog->clear(); }

// Close only hides the window.
void TJXMemoryTransfer::Button3Click() { hide(); }
