/*
 * Builds the second-view window: a paint box, two scroll bars in side panels and a 100 ms timer,
 * all driving a SecondView that holds the zoom, the offsets and the frame. Zoom changes from the
 * wheel and the keys go through SetZoom, which lays out the bars and sets the caption. The user's
 * scrolling moves the offsets. Both then ask for one full repaint through Repaint. Each timer tick
 * steps the frame's grey and pushes only the frame's changed strips to the screen. Mouse drags
 * turn view points into canvas points that centre the main view. SetMarker repaints in full only
 * when the main view's visible area really changed.
 */
#include "editors/SecondViewWin.h"

#include <QScrollBar>
#include <QTimer>
#include <tuple>

#include "ui/FocusPaintBox.h"
#include "ui/KeyTranslate.h"
#include "ui/MainViewPort.h"
#include "ui/FormFrame.h"

using namespace pixlor;

namespace {
// Thickness of each scroll bar and of the panel that holds it; PlaceControls takes this much from
// the paint box for each bar shown.
constexpr int BarSize = 17;
// X1 and Y1 are one past the edge: {10, 20, 14, 26} becomes a 4-by-6 QRect at (10, 20).
QRect ToQRect(const ViewRect& r) { return QRect(r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0); }
} // namespace

TSecondViewWnd::TSecondViewWnd(MachineState& m, MainViewPort& mainView, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::SecondViewWnd, parent, true), ui::TMachineView(this), mainView_(mainView)
{
    setObjectName("SecondViewWnd");
    ui::ResizeToOuterSize(this, 422, 352); // a layout file may give another size
    // At least both bars' thickness plus 8 pixels in each direction.
    setMinimumSize(2 * BarSize + 8, 2 * BarSize + 8);

    pb = new TFocusPaintBox(this);
    pb->setObjectName("pb");
    pb->IgnoreEraseBackground = true; // every repaint covers the whole surface
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    ScrollBarX = new QScrollBar(Qt::Horizontal, Panel1);
    ScrollBarX->setObjectName("ScrollBarX");
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName("Panel3");
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    ScrollBarY = new QScrollBar(Qt::Vertical, Panel2);
    ScrollBarY->setObjectName("ScrollBarY");
    Timer1 = new QTimer(this);
    // StepFrame moves the grey by 50 per tick, so a full 0-250-0 cycle takes ten ticks, about one
    // second.
    Timer1->setInterval(100);
    Timer1->setObjectName("Timer1");

    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        pbMouseDown(x, y);
    };
    pb->OnMouseMove = [this](TFocusPaintBox*, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        pbMouseMove(x, y);
    };
    pb->OnMouseUp = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { pbMouseUp(); };
    pb->OnKeyDown = ui::OnVirtualKeyDown([this](int key, ShiftState) { pbKeyDown(key); });
    pb->OnMouseWheelUp = [this](TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        // SecondView::SetZoom keeps the zoom within 1-12, so wheeling past either end leaves the
        // zoom as it is and only repaints.
        SetZoom(View.Zoom + 1);
        Repaint();
        handled = true;
    };
    pb->OnMouseWheelDown = [this](TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        SetZoom(View.Zoom - 1);
        Repaint();
        handled = true;
    };
    // Only the user's scrolling moves the view; positions set by code do not.
    connect(ScrollBarX, &QScrollBar::actionTriggered, this, [this](int) { ScrollBarXScroll(ScrollBarX->sliderPosition()); });
    // Both handlers read sliderPosition: when actionTriggered fires, Qt has already moved the
    // slider position for the action but not yet the value.
    connect(ScrollBarY, &QScrollBar::actionTriggered, this, [this](int) { ScrollBarYScroll(ScrollBarY->sliderPosition()); });
    // The frame pulses for the program's whole life, shown or not.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    // Runs once every part exists, since SetZoom lays out the bars and panels; it also gives the
    // caption its "1x".
    SetZoom(1);
}

void TSecondViewWnd::SetMarker(int scrollX, int scrollY, int zoom, int width, int height)
{
    // The four frame fields as one tuple, so the before and after states compare in a single test.
    const auto frame = [this] { return std::tuple(View.FrameX, View.FrameY, View.FrameWidth, View.FrameHeight); };
    const auto before = frame();
    View.SetMarker(scrollX, scrollY, zoom, width, height);
    if (frame() != before)
        Repaint(); // the frame leaves its old place
}

void TSecondViewWnd::Repaint()
{
    // While an invalidation is pending, further calls add nothing, so several zoom, scroll and
    // marker changes in one event cycle cost one full repaint.
    if (!pb->RepaintPending())
        pb->Invalidate();
}

void TSecondViewWnd::RefreshView() { Repaint(); }

void TSecondViewWnd::RedrawCell(int column, int row)
{
    // Draws just this cell onto the canvas and updates only its rectangle on screen, with no full
    // repaint.
    pb->UpdateRect(ToQRect(View.PaintCell(m, pb->canvas(), column, row)));
}

void TSecondViewWnd::SetZoom(int zoom)
{
    // The zoom goes first so the bars are laid out for it and the caption shows the limited value:
    // SetZoom(13) leaves 12 and shows "12x".
    View.SetZoom(zoom);
    UpdateScrollBars();
    setWindowTitle(QString::fromStdString(SecondView::Caption(View.Zoom)));
}

void TSecondViewWnd::PlaceControls(bool xBar, bool yBar)
{
    const int w = width(), h = height();
    // A bar costs the paint box BarSize on its side. With a 422-by-352 client area and only the X
    // bar, the paint box is 422 by 335.
    const int pw = std::max(w - (yBar ? BarSize : 0), 0), ph = std::max(h - (xBar ? BarSize : 0), 0);
    pb->setGeometry(0, 0, pw, ph);
    Panel1->setGeometry(0, h - BarSize, w, BarSize);
    ScrollBarX->setGeometry(0, 0, std::max(w - BarSize, 0), BarSize);
    Panel3->setGeometry(std::max(w - BarSize, 0), 0, BarSize, BarSize);
    Panel2->setGeometry(w - BarSize, 0, BarSize, ph);
    ScrollBarY->setGeometry(0, 0, BarSize, ph);
    // The panels are always placed at the window's edges; an unused bar's panel is only hidden.
    Panel1->setVisible(xBar);
    Panel2->setVisible(yBar);
}

void TSecondViewWnd::UpdateScrollBars()
{
    // ScrollBarXScroll and ScrollBarYScroll return at once while this is set, so positions set
    // here never move the view a second time.
    updating_ = true;
    // A bar takes room from the paint box, which may call for the other bar: settle the two
    // before anything is placed. Should they not settle, both are shown.
    bool xBar = !Panel1->isHidden(), yBar = !Panel2->isHidden();
    SecondViewBars b;
    // Example: with no bars, a canvas wider than the box asks for the X bar; that bar shortens the
    // box, which may now need the Y bar too, and the next pass checks that.
    for (int pass = 0; pass < 3; ++pass) {
        b = View.UpdateScrollBars(std::max(width() - (yBar ? BarSize : 0), 0), std::max(height() - (xBar ? BarSize : 0), 0));
        if (b.XVisible == xBar && b.YVisible == yBar)
            break;
        // On the third pass without agreement, the layout is computed once more for the box that
        // both bars leave.
        if (pass == 2) {
            xBar = yBar = true;
            b = View.UpdateScrollBars(std::max(width() - BarSize, 0), std::max(height() - BarSize, 0));
            break;
        }
        xBar = b.XVisible;
        yBar = b.YVisible;
    }
    PlaceControls(xBar, yBar);
    // The range ends at picture size minus page, so the slider's far end shows the last canvas
    // column: with PageX 100 the range is 0-284.
    ScrollBarX->setRange(0, std::max(0, ViewPictureWidth - b.PageX));
    // At least 1, even when the paint box has no room at all.
    ScrollBarX->setPageStep(std::max(b.PageX, 1));
    ScrollBarX->setValue(b.PositionX);
    ScrollBarY->setRange(0, std::max(0, ViewPictureHeight - b.PageY));
    ScrollBarY->setPageStep(std::max(b.PageY, 1));
    ScrollBarY->setValue(b.PositionY);
    updating_ = false;
}

void TSecondViewWnd::pbPaint()
{
    // Outside a drag, the frame is left to the next timer tick, at most 100 ms later.
    View.Paint(m, pb->canvas());
    if (View.Dragging)
        View.DrawFrame(pb->canvas(), View.FramePixel()); // the paint event shows it with the rest
}

void TSecondViewWnd::DrawFrame()
{
    // Hidden, the frame only keeps pulsing: the paint surface gets its picture when shown.
    if (!pb->isVisible())
        return;
    // Collects only the side strips whose pixels changed, so each tick updates a thin band and not
    // the whole view.
    ChangedRects changed;
    View.DrawFrame(pb->canvas(), View.FramePixel(), &changed);
    for (const ViewRect& r : changed)
        pb->UpdateRect(ToQRect(r));
}

void TSecondViewWnd::Timer1Timer()
{
    // The grey steps first, so the frame is drawn in its new shade.
    View.StepFrame();
    DrawFrame();
}

void TSecondViewWnd::pbMouseDown(int X, int Y)
{
    // Pressing starts a drag and at once centres the main view on the pressed point, as a move
    // would.
    View.Dragging = true;
    pbMouseMove(X, Y);
}

void TSecondViewWnd::pbMouseMove(int X, int Y)
{
    if (!View.Dragging)
        return;
    // Inverts the view's mapping: with Zoom 2 and OffsetX -10, view x 100 gives canvas x 60, since
    // (60 - 10) x 2 = 100.
    const auto [x, y] = View.CanvasPointAt(X, Y);
    mainView_.CentreViewOn(x, y);
}

void TSecondViewWnd::pbMouseUp() { View.Dragging = false; }

void TSecondViewWnd::pbKeyDown(int key)
{
    switch (SecondViewKeyFor(key)) {
    case SecondViewKey::ZoomIn: SetZoom(View.Zoom + 1); break;
    case SecondViewKey::ZoomOut: SetZoom(View.Zoom - 1); break;
    case SecondViewKey::ResetZoom: SetZoom(1); break;
    // Hiding and unknown keys return before the repaint; only zoom changes need one.
    case SecondViewKey::Hide: hide(); return;
    case SecondViewKey::None: return;
    }
    Repaint();
}

void TSecondViewWnd::ScrollBarXScroll(int position)
{
    if (updating_)
        return;
    // The page step is the visible width in canvas pixels that UpdateScrollBars set, so ScrollToX
    // limits the offset to the picture width minus it.
    View.ScrollToX(position, ScrollBarX->pageStep());
    Repaint();
}

void TSecondViewWnd::ScrollBarYScroll(int position)
{
    if (updating_)
        return;
    View.ScrollToY(position, ScrollBarY->pageStep());
    Repaint();
}

void TSecondViewWnd::resizeEvent(QResizeEvent* e)
{
    ui::TToolWindow::resizeEvent(e);
    // The bars are settled again for the new size, which also centres the canvas.
    UpdateScrollBars();
}

void TSecondViewWnd::showEvent(QShowEvent* e)
{
    ui::TToolWindow::showEvent(e);
    // The main view tells a hidden second view nothing, so the frame catches up here.
    SetMarker(m.ScrollX, m.ScrollY, m.Zoom, mainView_.ViewWidth(), mainView_.ViewHeight());
}
