/*
 * Backs the widget with an RGB32 image: canvas() sizes it to the widget, Render() clears it to the
 * window colour and redraws through OnPaint, and paintEvent copies only the exposed rectangle to
 * the screen.
 */
#include "ui/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

pixlor::Canvas TPaintBox::canvas()
{
    if (backing_.size() != size() || backing_.isNull())
        backing_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    // The stride is counted in pixels: each RGB32 pixel takes 4 bytes of bytesPerLine.
    return pixlor::Canvas{reinterpret_cast<uint32_t*>(backing_.bits()), backing_.width(), backing_.height(),
                          int(backing_.bytesPerLine() / 4)};
}

void TPaintBox::Render()
{
    canvas();
    backing_.fill(palette().color(QPalette::Window));
    if (OnPaint)
        OnPaint(this);
}

void TPaintBox::paintEvent(QPaintEvent* e)
{
    Render();
    QPainter p(this);
    p.drawImage(e->rect(), backing_, e->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(this, e->button(), int(e->position().x()), int(e->position().y()));
}
