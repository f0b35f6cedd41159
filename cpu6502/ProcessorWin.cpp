/*
 * The Processor tool window shows a memory listing drawn with ROM glyphs, editable registers,
 * clickable flags, a stack list and buttons to set PC, toggle a breakpoint, step and run. It is a
 * thin Qt layer over view_: keys, clicks and edits go to view_, and the CpuAction it returns tells
 * the window whether to repaint or hide. The window then starts or stops the run timer, redraws,
 * and pushes memory writes out to the other machine views. While a run goes, RunTimer calls
 * RunBatch every 10 ms and refreshes the registers each tick, but refreshes the other views only
 * every RunRefreshTicks ticks. The flags updating_, inBatch_ and showingWrites_ stop re-entry from
 * setText signals, from message-box event loops, and from RefreshMachineViews calling back into
 * RefreshView.
 */
#include "cpu6502/ProcessorWin.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "ui/MachineView.h"
#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "machine/KeyCodes.h"
#include "ui/KeyTranslate.h"
#include "ui/Seam.h"

using namespace pixlor;

namespace {

constexpr const char* RunningCaption = "Pixlor - Processor - Running";
constexpr int CellPixels = 16; // 8 x 8 glyphs at zoom 2
// Each of the eight flag letters gets a cell this wide, which sets the label width at 88 pixels.
constexpr int FlagCharPixels = 11;

QFont Courier(int pixels)
{
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(pixels);
    return f;
}

// The keys that an edit hands to the listing.
bool IsListingKey(int key)
{
    // These keys act on the listing even while a register edit has focus, so a capital G typed in
    // an edit never reaches it.
    switch (key) {
        case vk::Escape:
        case vk::Up:
        case vk::Down:
        case 'G':
        case vk::F5:
        case vk::F6:
        case vk::F7:
        case vk::F9: return true;
        default: return false;
    }
}

} // namespace

TFlagLabel::TFlagLabel(QWidget* parent) : QWidget(parent)
{
    setFont(Courier(19));
    setFixedSize(8 * FlagCharPixels, 24);
}

void TFlagLabel::SetText(const QString& text)
{
    // This skips a repaint when the text is unchanged, since ShowRegisters sets the flags on every
    // run tick.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void TFlagLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // Each character is centred in its own cell, so the values line up under the flag names in the
    // label above.
    for (int i = 0; i < text_.size(); ++i)
        p.drawText(QRect(i * FlagCharPixels, 0, FlagCharPixels, height()), Qt::AlignCenter, QString(text_[i]));
}

void TFlagLabel::mousePressEvent(QMouseEvent* e)
{
    // The x position in widget pixels is passed on, and both labels share the same handler.
    if (OnMouseDown)
        OnMouseDown(int(e->position().x()));
}

TProcessorWnd::TProcessorWnd(MachineState& m, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::ProcessorWnd, parent, true), ui::TMachineView(this), view_(m)
{
    setObjectName("ProcessorWnd");
    resize(844, 512);

    auto* memory = new QGroupBox("Memory", this);
    memory->setGeometry(8, 4, 656, 428);
    pb = new TFocusPaintBox(memory);
    pb->setObjectName("pb");
    pb->setGeometry(8, 20, CpuColumns * CellPixels, CpuRows * CellPixels);
    pb->IgnoreEraseBackground = true;
    pb->OnPaint = [this](TFocusPaintBox*) { DrawListing(); };
    pb->OnKeyDown = ui::OnVirtualKeyDown([this](int key, ShiftState) { pbKeyDown(key); });

    auto* registers = new QGroupBox("Registers", this);
    registers->setGeometry(672, 4, 164, 176);
    const char* names[] = {"PC:", "A:", "X:", "Y:", "SP:"};
    const char* editNames[] = {"epc", "ea", "ex", "ey", "esp"};
    for (int r = 0; r < CpuRegisterCount; ++r) {
        auto* label = new QLabel(names[r], registers);
        label->setFont(Courier(16));
        label->setGeometry(10, 22 + r * 30, 40, 24);
        auto* edit = new QLineEdit(registers);
        edit->setObjectName(editNames[r]);
        edit->setFont(Courier(16));
        edit->setGeometry(54, 22 + r * 30, 96, 26);
        // The filter lets listing keys work from inside an edit.
        edit->installEventFilter(this);
        // textChanged also fires on setText; ShowRegisters sets updating_ so RegisterChange
        // ignores those changes.
        connect(edit, &QLineEdit::textChanged, this, [this, r] { RegisterChange(r); });
        Edits[size_t(r)] = edit;
    }

    auto* flags = new QGroupBox("Flags (click to toggle)", this);
    flags->setGeometry(672, 184, 164, 76);
    Label6 = new TFlagLabel(flags);
    Label6->setObjectName("Label6");
    Label6->move(38, 20);
    Label6->SetText("NV-BDIZC");
    lf = new TFlagLabel(flags);
    lf->setObjectName("lf");
    lf->move(38, 46);
    Label6->OnMouseDown = [this](int x) { Label6MouseDown(x); };
    lf->OnMouseDown = [this](int x) { Label6MouseDown(x); };

    auto* stack = new QGroupBox("Stack", this);
    stack->setGeometry(672, 264, 164, 240);
    StackLB = new QListWidget(stack);
    StackLB->setObjectName("StackLB");
    StackLB->setFont(Courier(13));
    StackLB->setGeometry(8, 20, 148, 212);
    // The list takes no focus, so keys stay with the listing; the buttons below do the same.
    StackLB->setFocusPolicy(Qt::NoFocus);

    auto button = [this](const char* name, const char* text, const char* hint, int x) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setGeometry(x, 444, 72, 32);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "PC", "Set program counter to current position (g)", 16);
    SpeedButton2 = button("SpeedButton2", "BRK", "Toggle breakpoint (F5)", 96);
    SpeedButton3 = button("SpeedButton3", "EXE", "Execute instruction (F7)", 176);
    SpeedButton4 = button("SpeedButton4", "RUN", "Run program until breakpoint (F9)", 256);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });

    RunTimer = new QTimer(this);
    RunTimer->setObjectName("RunTimer");
    RunTimer->setInterval(10);
    connect(RunTimer, &QTimer::timeout, this, [this] { RunTimerTimer(); });

    ShowRegisters();
}

void TProcessorWnd::DrawListing()
{
    CharGen gen(m);
    const Canvas c = pb->canvas();
    for (int row = 0; row < CpuRows; ++row) {
        const RowColors colors = view_.ColorsOfRow(row);
        for (int col = 0; col < CpuColumns; ++col)
            gen.DrawRomGlyph(c, colors.Foreground, colors.Background, view_.CodeAt(col, row), col * CellPixels,
                             row * CellPixels, 2);
    }
}

void TProcessorWnd::pbPaint()
{
    // The stack is rebuilt only when SP has moved since it was last shown.
    if (view_.Cpu.SP != view_.ShownSP)
        ShowStack();
    DrawListing();
    pb->UpdateAll();
    ShowRegisters();
}

void TProcessorWnd::RefreshView()
{
    // The listing of the steps that wrote follows its own rules (redrawn after a step, not
    // during a run).
    if (showingWrites_)
        return;
    // The listing is rebuilt first, so the stack list and the paint both show the current state.
    view_.Relist();
    ListStack();
    pbPaint();
}

void TProcessorWnd::ShowStack()
{
    view_.ShowStack();
    ListStack();
}

void TProcessorWnd::ListStack()
{
    // Storing StackVersion lets the run timer and RegisterChange rebuild the list only when view_
    // has a new one.
    listedStack_ = view_.StackVersion;
    StackLB->clear();
    for (const std::string& line : view_.StackLines)
        StackLB->addItem(QString::fromStdString(line));
}

void TProcessorWnd::ShowRegisters()
{
    updating_ = true;
    const auto texts = view_.RefreshRegisters();
    // Only registers for which RefreshRegisters returns a text are rewritten.
    for (int r = 0; r < CpuRegisterCount; ++r)
        if (texts[size_t(r)])
            Edits[size_t(r)]->setText(QString::fromStdString(*texts[size_t(r)]));
    lf->SetText(QString::fromStdString(view_.Cpu.FlagsText()));
    updating_ = false;
}

void TProcessorWnd::SyncRunState()
{
    // The timer follows view_.Running; the title shows the running state while the timer is
    // active.
    if (view_.Running && !RunTimer->isActive()) {
        // The count restarts, so the first refresh of the other views comes after RunRefreshTicks
        // ticks.
        ticksSinceShown_ = 0;
        RunTimer->start();
        setWindowTitle(RunningCaption);
    } else if (!view_.Running && RunTimer->isActive()) {
        RunTimer->stop();
        setWindowTitle(ui::WindowCaption(ui::WindowId::ProcessorWnd));
    }
}

void TProcessorWnd::StopRun()
{
    view_.Running = false;
    SyncRunState();
    // Stopping a run pushes out any writes the timer had not shown yet.
    ShowWrites();
}

// Every view shows what the steps wrote to memory and to the VIC-II registers.
void TProcessorWnd::ShowWrites()
{
    ticksSinceShown_ = 0;
    if (!view_.Cpu.MachineWritten)
        return;
    // The flag is cleared before refreshing, so a new write made during the refresh is not lost.
    view_.Cpu.MachineWritten = false;
    // RefreshMachineViews reaches this window's RefreshView, which returns early while this flag
    // is set.
    showingWrites_ = true;
    ui::RefreshMachineViews();
    showingWrites_ = false;
}

// After one or more steps: the machine views follow the writes (while a run goes, the run
// timer has them follow at its own pace), and a stack fault is told once.
void TProcessorWnd::AfterSteps()
{
    if (!view_.Running)
        ShowWrites();
    // TakeFault hands a fault over only once, so the error box is shown a single time.
    if (const auto fault = view_.TakeFault())
        ui::ShowMessage(this, StackFaultCaption, StackFaultText(*fault), ui::MsgIcon::Error);
}

void TProcessorWnd::pbKeyDown(int key)
{
    // Keys arriving from a message box's event loop during a batch are ignored.
    if (inBatch_)
        return;
    const CpuAction action = view_.Key(key);
    SyncRunState();
    if (action == CpuAction::Hide) {
        hide();
        if (ReturnFocus)
            ReturnFocus();
        return;
    }
    if (action == CpuAction::Repaint)
        pbPaint();
    // This runs after every key; it does nothing when there were no writes and no fault.
    AfterSteps();
}

void TProcessorWnd::RunTimerTimer()
{
    // A message box shown from a step runs its own event loop, in which the timer goes on.
    if (inBatch_ || !view_.Running)
        return;
    // The flag stays set through AfterSteps, whose message box can let further ticks arrive.
    inBatch_ = true;
    const bool stopped = view_.RunBatch();
    SyncRunState();
    // A stopped run gets a full paint; a running one updates only the stack, the registers and,
    // now and then, the other views.
    if (stopped) {
        pbPaint();
    } else {
        if (view_.StackVersion != listedStack_)
            ListStack(); // the batch rebuilt the stack list
        ShowRegisters();
        // With the 10 ms interval, the other views follow about every RunRefreshTicks × 10 ms.
        if (++ticksSinceShown_ >= RunRefreshTicks)
            ShowWrites();
    }
    AfterSteps();
    inBatch_ = false;
}

void TProcessorWnd::RegisterChange(int reg)
{
    if (updating_)
        return;
    const CpuAction action = view_.EditRegister(reg, Edits[size_t(reg)]->text().toStdString());
    // Editing SP can give view_ a new stack list.
    if (view_.StackVersion != listedStack_)
        ListStack();
    if (action == CpuAction::Repaint)
        pbPaint();
}

void TProcessorWnd::Label6MouseDown(int x)
{
    view_.FlagClick(x);
    // Only the flag values are redrawn after the click.
    lf->SetText(QString::fromStdString(view_.Cpu.FlagsText()));
}

void TProcessorWnd::FormShow()
{
    view_.Shown();
    pb->setFocus();
    pbPaint();
}

void TProcessorWnd::SetPC(uint16_t pc)
{
    view_.SetPC(pc);
    // A hidden window is not painted; FormShow paints it when it is shown.
    if (isVisible())
        pbPaint();
}

void TProcessorWnd::ShowAt(uint16_t pc)
{
    SetPC(pc);
    show();
    raise();
    activateWindow();
    pb->setFocus();
}

void TProcessorWnd::showEvent(QShowEvent* e)
{
    ui::TToolWindow::showEvent(e);
    // Spontaneous show events come from the window system, so FormShow runs only when the program
    // shows the window.
    if (!e->spontaneous())
        FormShow();
}

void TProcessorWnd::hideEvent(QHideEvent* e)
{
    // Hiding the window from the program stops any run.
    if (!e->spontaneous())
        StopRun();
    ui::TToolWindow::hideEvent(e);
}

bool TProcessorWnd::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        for (QLineEdit* edit : Edits) {
            if (watched != edit)
                continue;
            const auto stroke = ui::TranslateKeyPress(*static_cast<QKeyEvent*>(e));
            if (stroke && IsListingKey(stroke->Key)) {
                pb->setFocus();
                pbKeyDown(stroke->Key);
                // Returning true consumes the key, so the edit never sees it.
                return true;
            }
        }
    }
    return ui::TToolWindow::eventFilter(watched, e);
}
