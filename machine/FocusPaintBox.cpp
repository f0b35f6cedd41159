/*
 * Keeps a widget-sized RGB32 backing image that outside code draws into through canvas() and then
 * asks to show with UpdateRect, UpdateAll or ScrollShown, each of which counts the asked-for area
 * in Updates before calling on Qt. paintEvent does a full repaint only when Invalidate or a resize
 * has set fullRepaint_, and then copies the event's rectangle from the backing image to the
 * screen. painting_ and updatePending_ are shared by the update calls and paintEvent. Mouse, key
 * and wheel input go to the On callbacks.
 */
#include "machine/FocusPaintBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int WheelDelta = 120; // one notch of a mouse wheel
}

TFocusPaintBox::TFocusPaintBox(QWidget* parent) : QWidget(parent)
{
    // Not ClickFocus: the platform would move the focus before the press reaches us, and
    // OnMouseDownExtra must run first. mousePressEvent takes the focus itself.
    setFocusPolicy(Qt::TabFocus);
    // paintEvent covers every pixel of its rectangle from the backing image, so Qt need not erase
    // the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    Color = QApplication::palette().color(QPalette::Button);
}

void TFocusPaintBox::SetIgnoreEraseBackground(bool value)
{
    IgnoreEraseBackground = value;
    Invalidate();
}

pixlor::Canvas TFocusPaintBox::canvas()
{
    // Both sides are at least 1, so the image is never null; a new size starts a fresh image
    // filled with Color, and the old picture is lost.
    const QSize want(std::max(width(), 1), std::max(height(), 1));
    if (backing_.isNull() || backing_.size() != want) {
        backing_ = QImage(want, QImage::Format_RGB32);
        backing_.fill(Color);
    }
    // Format_RGB32 has four bytes per pixel, so the stride in pixels is bytesPerLine / 4.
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
}

void TFocusPaintBox::paintEvent(QPaintEvent* e)
{
    // Done before painting_ is set, so OnPaint draws into an image that already matches the
    // current size.
    canvas(); // makes sure the backing image matches the widget
    painting_ = true;
    if (fullRepaint_) {
        fullRepaint_ = false;
        if (!IgnoreEraseBackground)
            backing_.fill(Color);
        // Without OnPaint, the surface is filled with Color even when IgnoreEraseBackground is
        // set.
        if (OnPaint)
            OnPaint(this);
        else
            backing_.fill(Color);
    }
    painting_ = false;
    updatePending_ = false; // one paint event covers everything asked for so far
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
    // The extra handler runs while the focus is still on the previous widget.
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
    // For example, -300 from a wheel gives two down notches (-300, -180) and carries -60 into the
    // next event.
    while (std::abs(wheelAccumulator_) >= WheelDelta) {
        const bool down = wheelAccumulator_ < 0;
        wheelAccumulator_ += down ? WheelDelta : -WheelDelta;
        const WheelStepEvent& step = down ? OnMouseWheelDown : OnMouseWheelUp;
        if (step)
            step(this, e->modifiers(), e->globalPosition().toPoint(), handled);
    }
    // An ignored event goes on to the parent widget.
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
