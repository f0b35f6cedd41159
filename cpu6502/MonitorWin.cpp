/*
 * Builds the monitor window: a fixed-size paint box sized to the monitor's text grid, a
 * MonitorCore wired to a queued link and to hooks back into the UI, and two timers. Keys go to the
 * core. Timer2 is then re-timed to the interval the core asks for, and the box is repainted in
 * full. Timer1 pulses the core every 100 ms while the window is shown. It redraws only the cursor
 * cell unless the screen, the glyphs or the cursor position differ from what the last full paint
 * recorded. Each full paint copies MonitorScreen and CharRom into the shown snapshots so that
 * those comparisons can be made.
 */
#include "cpu6502/MonitorWin.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "disk/DiskDrives.h"
#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "ui/KeyTranslate.h"
#include "link/LinkSession.h"
#include "ui/MachineView.h"
#include "ui/Seam.h"

using namespace pixlor;

namespace {

// Side of one text cell in pixels; glyphs are drawn at scale 2 to fill it, and the window is the
// grid times this.
constexpr int CellPixels = 16; // zoom 2
constexpr uint8_t Foreground = 1, Background = 6;

} // namespace

TMonitorWnd::TMonitorWnd(MachineState& m, LinkSession& links, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::MonitorWnd, parent, true), links_(links)
{
    setFixedSize(MonitorColumns * CellPixels, MonitorRows * CellPixels);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pb = new TFocusPaintBox(this);
    pb->setObjectName("pb");
    pb->IgnoreEraseBackground = true;
    layout->addWidget(pb);

    // The link and the hooks must exist before the core, which is built on *link_; link_ is
    // declared before core_, so the core is destroyed first.
    link_ = std::make_unique<QueuedMonitorLink>(links_);
    MonitorHooks hooks;
    hooks.MemoryChanged = ui::RefreshMachineViews;
    // Does nothing until ShowCpuAt has been set by whoever puts the windows together.
    hooks.ShowCpu = [this](uint16_t pc) {
        if (ShowCpuAt)
            ShowCpuAt(pc);
    };
    hooks.Hide = [this] { hide(); };
    // A cancelled dialog returns an empty string to the core and keeps the last folder for the
    // next time.
    hooks.ChooseFolder = [this] {
        const QString folder = ui::seam().FolderName(this, "Select folder", lastFolder_);
        if (!folder.isEmpty())
            lastFolder_ = folder;
        return folder.toStdString();
    };
    core_ = std::make_unique<MonitorCore>(m, *link_, std::move(hooks));
    core_->HostFolder = QCoreApplication::applicationDirPath().toStdString();

    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnKeyDown = ui::OnVirtualKeyDown([this](int key, ShiftState shift) { pbKeyDown(key, shift); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(50);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

TMonitorWnd::~TMonitorWnd() = default;

void TMonitorWnd::SetDrives(DiskDrives& drives)
{
    // The core keeps a raw pointer to this adapter, so drives_ must outlive every use the core
    // makes of Drives.
    drives_ = std::make_unique<DiskDrivesForMonitor>(drives);
    core_->Drives = drives_.get();
}

void TMonitorWnd::pbPaint()
{
    CharGen gen(m);
    const Canvas c = pb->canvas();
    for (int row = 0; row < MonitorRows; ++row)
        for (int col = 0; col < MonitorColumns; ++col)
            gen.DrawRomGlyph(c, Foreground, Background, core_->Cell(col, row), col * CellPixels, row * CellPixels, 2);
    // Snapshots of what was just drawn; Timer1Timer compares against them to decide between a full
    // repaint and a cursor-only one.
    shownScreen_ = m.MonitorScreen;
    shownGlyphs_ = m.CharRom;
    DrawCursor();
}

void TMonitorWnd::DrawCursorCell()
{
    CharGen gen(m);
    const int col = core_->ScreenCursorCol, row = core_->ScreenCursorRow;
    gen.DrawRomGlyph(pb->canvas(), Foreground, Background, core_->Cell(col, row), col * CellPixels, row * CellPixels, 2);
    DrawCursor();
}

void TMonitorWnd::DrawCursor()
{
    const Canvas c = pb->canvas();
    const int x = core_->ScreenCursorCol * CellPixels, y = core_->ScreenCursorRow * CellPixels;
    const uint32_t g = core_->CursorGrey;
    // Opaque grey from one channel value, e.g. g = 0x80 gives 0xFF808080.
    const uint32_t grey = 0xFF000000u | g << 16 | g << 8 | g;
    // Four one-pixel edges of the cell leave the glyph inside visible.
    c.FillRect(x, y, x + CellPixels, y + 1, grey);
    c.FillRect(x, y + CellPixels - 1, x + CellPixels, y + CellPixels, grey);
    c.FillRect(x, y, x + 1, y + CellPixels, grey);
    c.FillRect(x + CellPixels - 1, y, x + CellPixels, y + CellPixels, grey);
    // Pushes just this cell to the screen so a cursor pulse does not repaint the whole box.
    pb->UpdateRectNow(QRect(x, y, CellPixels, CellPixels));
    shownCol_ = core_->ScreenCursorCol;
    shownRow_ = core_->ScreenCursorRow;
}

void TMonitorWnd::pbKeyDown(int key, ShiftState shift)
{
    core_->KeyDown(key, shift);
    SyncListingTimer();
    pb->Invalidate();
}

void TMonitorWnd::Timer1Timer()
{
    core_->Pulse();
    // When hidden or when a full paint is already queued, that paint draws the cursor anyway.
    if (!isVisible() || pb->RepaintPending())
        return;
    // Only the cursor cell pulses; a project load may have replaced the screen or the glyphs,
    // or moved the cursor, and then everything is painted again.
    if (m.MonitorScreen != shownScreen_ || m.CharRom != shownGlyphs_ || core_->ScreenCursorCol != shownCol_ ||
        core_->ScreenCursorRow != shownRow_)
        pb->Invalidate();
    else
        DrawCursorCell();
}

void TMonitorWnd::Timer2Timer()
{
    core_->Tick();
    SyncListingTimer();
    pb->Invalidate();
}

void TMonitorWnd::SyncListingTimer()
{
    const int ms = core_->TimerInterval();
    if (ms == 0)
        Timer2->stop();
    else if (!Timer2->isActive() || Timer2->interval() != ms)
        Timer2->start(ms);
}

void TMonitorWnd::FormShow() { pb->setFocus(); }

void TMonitorWnd::showEvent(QShowEvent* e)
{
    ui::TToolWindow::showEvent(e);
    pb->Invalidate();
    Timer1->start();
    FormShow();
}

void TMonitorWnd::hideEvent(QHideEvent* e)
{
    // Stopped before the base hide so no pulse arrives for a hidden window.
    Timer1->stop();
    ui::TToolWindow::hideEvent(e);
}
