/*
 * Hosts a RegView in a tool window. A focus-taking paint box draws the register lines, a vertical
 * scroll bar appears only when the lines overflow, and a status bar shows the selected register's
 * name. Mouse, key and wheel events from the paint box go straight to the RegView, which calls
 * back through the RegViewHost methods implemented here. Every paint lays the view out again,
 * reloads the edited register and draws it. A 100 ms timer runs only while editing and drives the
 * cursor blink.
 */
#include "editors/NewRegViewWin.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "machine/Chargen.h"
#include "ui/ElidedLabel.h"
#include "ui/FocusPaintBox.h"
#include "ui/KeyTranslate.h"
#include "ui/LiveUpdateLink.h"
#include "ui/MainViewPort.h"
#include "ui/FormFrame.h"
#include "ui/NamedPart.h"

using namespace pixlor;

TNewRegViewWnd::TNewRegViewWnd(MachineState& m, UndoBuffer& undo, LiveUpdateLink& live, MainViewPort& mainView,
                               QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::NewRegViewWnd, parent, true), ui::TMachineView(this), live_(live),
      mainView_(mainView), view_(std::make_unique<RegView>(m, undo, static_cast<RegViewHost&>(*this)))
{
    setObjectName("NewRegViewWnd");
    ui::ResizeToOuterSize(this, 166, 780);
    setMinimumSize(81, 81);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    pb = ui::NamedPart<TFocusPaintBox>("pb", this);
    
    ScrollBar = ui::NamedPart<QScrollBar>("ScrollBar", Qt::Vertical, this);
    // RegView subtracts BarWidth from the box width while the bar is hidden, so the zoom stays the
    // same when the bar appears.
    ScrollBar->setFixedWidth(RegView::BarWidth);
    // Stays hidden until a layout finds the lines taller than the box.
    ScrollBar->hide();
    row->addWidget(pb, 1);
    row->addWidget(ScrollBar);
    column->addLayout(row, 1);
    sb = ui::NamedPart<QStatusBar>("sb", this);
    sb->setSizeGripEnabled(false);
    SbPanel0 = ui::NamedPart<ui::TElidedLabel>("SbPanel0", sb);
    sb->addWidget(SbPanel0, 1);
    column->addWidget(sb);
    Timer1 = ui::NamedPart<QTimer>("Timer1", this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(ScrollBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollBarScroll(v); });

    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        view_->MouseDown(x, y);
    };
    // Keys reach the view as virtual-key codes; the result of KeyDown is not used here.
    pb->OnKeyDown = ui::OnVirtualKeyDown([this](int key, ShiftState) { view_->KeyDown(key); });
    pb->OnMouseWheelDown = [this](TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        // One notch scrolls one line of 8 * zoom pixels, and the event is marked handled.
        view_->Wheel(+1);
        handled = true;
    };
    pb->OnMouseWheelUp = [this](TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        view_->Wheel(-1);
        handled = true;
    };
}

TNewRegViewWnd::~TNewRegViewWnd() = default;

void TNewRegViewWnd::Repaint()
{
    // The timer follows the editing state on every repaint, so ending an edit with any key stops
    // the blink.
    if (view_->Editing())
        Timer1->start();
    else
        Timer1->stop();
    pbPaint();
    pb->UpdateAll();
}

void TNewRegViewWnd::UpdateScrollBar()
{
    view_->UpdateScrollBar(pb->width(), pb->height());
    // updating_ keeps the valueChanged signals from these calls out of ScrollBarScroll, which
    // would move the view and take the focus.
    updating_ = true;
    if (view_->BarVisible()) {
        // The maximum is total minus page: 47 lines at zoom 2 are 752 pixels, so in a 400-pixel
        // box the bar runs from 0 to 352.
        ScrollBar->setRange(0, std::max(0, view_->TotalHeight() - view_->PageHeight()));
        ScrollBar->setPageStep(std::max(1, view_->PageHeight() / 2));
        // An arrow step scrolls one text line, and a page step scrolls half the visible height.
        ScrollBar->setSingleStep(8 * view_->Zoom());
        ScrollBar->setValue(view_->ScrollOffset());
    }
    ScrollBar->setVisible(view_->BarVisible());
    updating_ = false;
}

void TNewRegViewWnd::pbPaint()
{
    UpdateScrollBar();
    view_->Reload(); // registers changed elsewhere show, and only they are written back
    const Canvas c = pb->canvas();
    // The box is cleared to the window colour, with full alpha, before the lines are drawn.
    c.FillRect(0, 0, c.Width, c.Height, 0xFF000000u | QColor(palette().color(QPalette::Window)).rgb());
    // A renderer per pass, so the glyphs always take the current palette.
    CharGen gen(m);
    view_->Draw(gen, c);
}

void TNewRegViewWnd::ScrollBarScroll(int position)
{
    if (updating_)
        return;
    view_->ScrollTo(position);
    // The focus returns to the paint box so that keys keep reaching the view after the bar is
    // dragged.
    pb->setFocus();
}

void TNewRegViewWnd::Timer1Timer()
{
    view_->Tick();
    // Each tick steps the grey and repaints, and the repaint restarts or stops the timer.
    Repaint();
}

void TNewRegViewWnd::resizeEvent(QResizeEvent* e)
{
    ui::TToolWindow::resizeEvent(e);
    UpdateScrollBar();
    // After a resize the cursor line is scrolled back into view, and the whole box is invalidated.
    view_->EnsureCursorVisible();
    pb->Invalidate();
}

void TNewRegViewWnd::hideEvent(QHideEvent* e)
{
    if (view_->Editing())
        view_->KeyDown(0x1B); // editing ends without writing
    // The timer is stopped directly, whatever KeyDown left it in.
    Timer1->stop();
    ui::TToolWindow::hideEvent(e);
}

void TNewRegViewWnd::RegisterWritten() { ui::RefreshMachineViews(); }

void TNewRegViewWnd::ValueTyped(int mode)
{
    // A written value has refreshed every view already; a mode sync may have changed more bits.
    if (mode >= 0)
        mainView_.GfxModeSynced(mode); // the mode box follows and every view refreshes
    else
        live_.LiveUpdate(LiveUpdateLink::Change::Registers); // the real C64 still takes every typed value
    // Activating the window and focusing the box lets typing go on after the other views have
    // refreshed.
    activateWindow();
    pb->setFocus();
}

// The names come from VicRegNames as Latin-1 text.
void TNewRegViewWnd::ShowRegisterName(const char* name) { SbPanel0->setText(QString::fromLatin1(name)); }
