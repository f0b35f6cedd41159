#include "machine/FocusPaintBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TFocusPaintBox::TFocusPaintBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void TFocusPaintBox::SetIgnoreEraseBackground(bool value)
{
    IgnoreEraseBackground = value;
    Invalidate();
}

pixlor::Canvas TFocusPaintBox::canvas()
{
    if (backing_.size() != size() || backing_.isNull())
        backing_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    return pixlor::Canvas{reinterpret_cast<uint32_t*>(backing_.bits()), backing_.width(), backing_.height(),
                          int(backing_.bytesPerLine() / 4)};
}

void TFocusPaintBox::Invalidate()
{
    fullRepaint_ = true;
    update();
}

void TFocusPaintBox::paintEvent(QPaintEvent* e)
{
    canvas(); // makes sure the backing image matches the widget
    if (fullRepaint_) {
        fullRepaint_ = false;
        if (OnPaint)
            OnPaint(this);
        else
            backing_.fill(palette().color(QPalette::Window));
    }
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
    if (OnMouseWheel)
        OnMouseWheel(this, e);
    else
        QWidget::wheelEvent(e);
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
