#include "ui/FocusPaintBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {
constexpr int WheelDelta = 120; // one notch of a mouse wheel

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether pixels of a QImage::Format_RGB32 go unchanged into a Z-pixmap of this window: the
// window has the screen's root visual, 24 bits deep, true colour with 8-bit masks red, green,
// blue from the top, 32 bits a pixel and least significant byte first.
bool TakesRgb32(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool bpp32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24)
            bpp32 = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    bool ok = false;
    if (bpp32 && a && g && g->depth == 24) {
        for (auto s = xcb_setup_roots_iterator(setup); s.rem && !ok; xcb_screen_next(&s))
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem && !ok; xcb_depth_next(&d))
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                    if (v.data->visual_id == a->visual) {
                        ok = d.data->depth == 24 && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                             v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                             v.data->blue_mask == 0xFF;
                        break;
                    }
    }
    free(a);
    free(g);
    return ok;
}
} // namespace

TFocusPaintBox::TFocusPaintBox(QWidget* parent) : QWidget(parent)
{
    // Not ClickFocus: the platform would move the focus before the press reaches us, and
    // OnMouseDownExtra must run first. mousePressEvent takes the focus itself.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    Color = QApplication::palette().color(QPalette::Button);
}

TFocusPaintBox::~TFocusPaintBox()
{
    if (xGc_)
        if (xcb_connection_t* c = XConnection()) {
            xcb_free_gc(c, xGc_);
            xcb_flush(c);
        }
}

void TFocusPaintBox::SetIgnoreEraseBackground(bool value)
{
    IgnoreEraseBackground = value;
    Invalidate();
}

pixlor::Canvas TFocusPaintBox::canvas()
{
    const QSize want(std::max(width(), 1), std::max(height(), 1));
    if (backing_.isNull() || backing_.size() != want) {
        backing_ = QImage(want, QImage::Format_RGB32);
        backing_.fill(Color);
    }
    return pixlor::Canvas{reinterpret_cast<uint32_t*>(backing_.bits()), backing_.width(), backing_.height(),
                          int(backing_.bytesPerLine() / 4)};
}

void TFocusPaintBox::Count(const QRect& r)
{
    if (r.isEmpty())
        return;
    ++Updates.Rects;
    Updates.Pixels += (long long)r.width() * r.height();
}

void TFocusPaintBox::Invalidate()
{
    fullRepaint_ = true;
    updatePending_ = true;
    Count(rect());
    update();
}

void TFocusPaintBox::UpdateRect(const QRect& r)
{
    if (painting_)
        return;
    const QRect shown = r.intersected(rect());
    if (shown.isEmpty())
        return;
    updatePending_ = true;
    Count(shown);
    update(shown);
}

void TFocusPaintBox::UpdateRectNow(const QRect& r)
{
    if (painting_)
        return;
    const QRect shown = r.intersected(rect());
    if (shown.isEmpty())
        return;
    if (fullRepaint_ || (long long)shown.width() * shown.height() > SmallPixels || !PutOnScreen(shown)) {
        UpdateRect(shown);
        return;
    }
    Count(shown);
    ++DirectRects;
    direct_ += shown;
}

bool TFocusPaintBox::PutOnScreen(const QRect& r)
{
    if (!isVisible() || backing_.size() != size())
        return false;
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    xcb_connection_t* c = XConnection();
    if (!c || !handle || !handle->isExposed() || handle->devicePixelRatio() != 1.0)
        return false;
    for (const QWidget* w = this; w != top; w = w->parentWidget())
        if (w->internalWinId())
            return false; // a window of its own would cover the pixels sent to the top-level one
    const auto window = xcb_window_t(handle->winId());
    if (window != xWindow_) {
        if (xGc_)
            xcb_free_gc(c, xGc_);
        xGc_ = 0;
        xWindow_ = window;
        xWindowOk_ = TakesRgb32(c, window);
        if (xWindowOk_) {
            xGc_ = xcb_generate_id(c);
            const uint32_t noExposures = 0;
            xcb_create_gc(c, xGc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
    }
    if (!xWindowOk_)
        return false;
    if (watched_ != handle) {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = handle;
        handle->installEventFilter(this); // its exposes catch the window buffer up
    }
    // Only where the widget is not covered by others; in the window's coordinates.
    const QPoint at = mapTo(top, QPoint(0, 0));
    for (const QRect& part : visibleRegion().intersected(r)) {
        const int w = part.width();
        std::vector<uint32_t> rows(size_t(w) * size_t(part.height()));
        for (int y = 0; y < part.height(); ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(backing_.constScanLine(part.y() + y)) + part.x();
            std::copy(line, line + w, rows.begin() + ptrdiff_t(y) * w);
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, xGc_, uint16_t(w), uint16_t(part.height()),
                      int16_t(at.x() + part.x()), int16_t(at.y() + part.y()), 0, 24,
                      uint32_t(rows.size() * 4), reinterpret_cast<const uint8_t*>(rows.data()));
    }
    xcb_flush(c);
    return true;
}

void TFocusPaintBox::CatchUpWindowBuffer()
{
    if (direct_.isEmpty())
        return;
    updatePending_ = true;
    update(direct_);
    direct_ = QRegion();
}

bool TFocusPaintBox::eventFilter(QObject* watched, QEvent* e)
{
    // Before the platform shows an exposed part from its window buffer, the buffer gets what
    // went past it (the repaint runs ahead of the copy to the screen).
    if (watched == watched_ && e->type() == QEvent::Expose)
        CatchUpWindowBuffer();
    return QWidget::eventFilter(watched, e);
}

void TFocusPaintBox::moveEvent(QMoveEvent* e)
{
    CatchUpWindowBuffer(); // the platform may move the window buffer's pixels along
    QWidget::moveEvent(e);
}

void TFocusPaintBox::showEvent(QShowEvent* e)
{
    CatchUpWindowBuffer();
    QWidget::showEvent(e);
}

void TFocusPaintBox::hideEvent(QHideEvent* e)
{
    CatchUpWindowBuffer();
    QWidget::hideEvent(e);
}

void TFocusPaintBox::UpdateAll()
{
    if (painting_)
        return;
    updatePending_ = true;
    Count(rect());
    update();
}

void TFocusPaintBox::ScrollShown(int dx, int dy)
{
    if (painting_ || (dx == 0 && dy == 0))
        return;
    // The platform moves what its window buffer holds: where that lagged behind the screen,
    // the moved part is painted again from the backing image.
    const QRegion lagging = direct_.translated(dx, dy).intersected(rect());
    direct_ = QRegion();
    if (updatePending_) {
        UpdateAll();
        return;
    }
    updatePending_ = true;
    // The strips that came into view: whole rows above or below, then the side of the rest.
    const int w = width(), h = height(), ax = std::min(std::abs(dx), w), ay = std::min(std::abs(dy), h);
    Count(QRect(0, dy > 0 ? 0 : h - ay, w, ay));
    Count(QRect(dx > 0 ? 0 : w - ax, dy > 0 ? ay : 0, ax, h - ay));
    scroll(dx, dy);
    for (const QRect& r : lagging)
        Count(r);
    if (!lagging.isEmpty())
        update(lagging);
}

void TFocusPaintBox::paintEvent(QPaintEvent* e)
{
    canvas(); // makes sure the backing image matches the widget
    painting_ = true;
    if (fullRepaint_) {
        fullRepaint_ = false;
        if (!IgnoreEraseBackground)
            backing_.fill(Color);
        if (OnPaint)
            OnPaint(this);
        else
            backing_.fill(Color);
    }
    painting_ = false;
    updatePending_ = false; // one paint event covers everything asked for so far
    direct_ -= e->region();
    QPainter p(this);
    p.drawImage(e->rect(), backing_, e->rect());
}

void TFocusPaintBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Invalidate();
}

void TFocusPaintBox::mousePressEvent(QMouseEvent* e)
{
    const int x = int(e->position().x()), y = int(e->position().y());
    if (OnMouseDownExtra)
        OnMouseDownExtra(this, e->button(), e->modifiers(), x, y);
    setFocus(Qt::MouseFocusReason);
    if (OnMouseDown)
        OnMouseDown(this, e->button(), e->modifiers(), x, y);
}

void TFocusPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnMouseUp)
        OnMouseUp(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TFocusPaintBox::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove)
        OnMouseMove(this, e->buttons(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TFocusPaintBox::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyDown)
        OnKeyDown(this, e);
    else
        QWidget::keyPressEvent(e);
}

void TFocusPaintBox::keyReleaseEvent(QKeyEvent* e)
{
    if (OnKeyUp)
        OnKeyUp(this, e);
    else
        QWidget::keyReleaseEvent(e);
}

void TFocusPaintBox::wheelEvent(QWheelEvent* e)
{
    if (OnMouseWheel) {
        OnMouseWheel(this, e);
        return;
    }
    // Fine-grained wheels (touchpads) send small deltas: they add up to whole notches.
    bool handled = false;
    wheelAccumulator_ += e->angleDelta().y();
    while (std::abs(wheelAccumulator_) >= WheelDelta) {
        const bool down = wheelAccumulator_ < 0;
        wheelAccumulator_ += down ? WheelDelta : -WheelDelta;
        const WheelStepEvent& step = down ? OnMouseWheelDown : OnMouseWheelUp;
        if (step)
            step(this, e->modifiers(), e->globalPosition().toPoint(), handled);
    }
    if (handled)
        e->accept();
    else
        e->ignore();
}

void TFocusPaintBox::focusInEvent(QFocusEvent* e)
{
    Focused = true;
    QWidget::focusInEvent(e);
}

void TFocusPaintBox::focusOutEvent(QFocusEvent* e)
{
    Focused = false;
    QWidget::focusOutEvent(e);
}

bool TFocusPaintBox::focusNextPrevChild(bool) { return false; }
