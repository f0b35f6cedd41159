// TPaintBox: a plain paint surface that never takes the keyboard focus (the colour pickers).
// Every paint event fills the backing image with the window colour and redraws it through
// OnPaint, so update() is all a caller needs after a change.
#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

#include "machine/FrameBuffer.h"

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    using MouseEvent = std::function<void(TPaintBox* sender, Qt::MouseButton button, int x, int y)>;

    explicit TPaintBox(QWidget* parent = nullptr);

    std::function<void(TPaintBox* sender)> OnPaint;
    MouseEvent OnMouseDown;

    // The backing image as a frame buffer, valid inside OnPaint.
    pixlor::Canvas canvas();
    // The last painted picture (for tests and screenshots).
    const QImage& Backing() const { return backing_; }
    // Paints into the backing image now, without waiting for a paint event.
    void Render();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage backing_;
};
