// TFocusPaintBox: the focusable paint surface every editor window draws on. It keeps a backing
// image in our frame-buffer format; OnPaint draws the whole surface into it, and code that
// changes only part of it (a cell, a cursor box) draws into the backing image and calls
// UpdateRect so the widget copies just that rectangle to the screen.
#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

#include "machine/FrameBuffer.h"

class TFocusPaintBox : public QWidget {
    Q_OBJECT
public:
    using MouseEvent = std::function<void(TFocusPaintBox* sender, Qt::MouseButton button,
                                          Qt::KeyboardModifiers shift, int x, int y)>;
    using MoveEvent = std::function<void(TFocusPaintBox* sender, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers shift, int x, int y)>;
    using KeyEvent = std::function<void(TFocusPaintBox* sender, QKeyEvent* e)>;
    using WheelEvent = std::function<void(TFocusPaintBox* sender, QWheelEvent* e)>;

    explicit TFocusPaintBox(QWidget* parent = nullptr);

    bool Focused = false;
    bool IgnoreEraseBackground = false;
    std::function<void(TFocusPaintBox* sender)> OnPaint;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseDownExtra; // before the surface takes the focus
    MouseEvent OnMouseUp;
    MoveEvent OnMouseMove;
    KeyEvent OnKeyDown;
    KeyEvent OnKeyUp;
    WheelEvent OnMouseWheel;

    void SetIgnoreEraseBackground(bool value);

    // The backing image, sized to the widget, and a frame-buffer view of it.
    QImage& Backing() { return backing_; }
    pixlor::Canvas canvas();
    // Redraw everything through OnPaint at the next paint event.
    void Invalidate();
    // Copy only this rectangle of the backing image to the screen.
    void UpdateRect(const QRect& r) { update(r); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override; // Tab stays with the surface

private:
    QImage backing_;
    bool fullRepaint_ = true;
};
