// TFocusPaintBox: the focusable paint surface every editor window draws on. It takes the focus on
// a click (OnMouseDownExtra runs before the focus moves, OnMouseDown after), keeps the arrow keys
// and Tab for its key events, and turns the wheel into notches (OnMouseWheelDown/Up).
//
// Drawing happens only inside paint events on this platform, so the surface keeps a backing
// image in our frame-buffer format. A full repaint (Invalidate, a resize, the first show) first
// erases the backing image with Color unless IgnoreEraseBackground is set, then runs OnPaint.
// Code that changes only part of the picture (a cell, a cursor box) draws into canvas() at any
// time and calls UpdateRect, so the widget copies just that rectangle to the screen.
#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QPoint>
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
    // One wheel notch; mousePos in screen coordinates. Setting handled keeps the event here.
    using WheelStepEvent = std::function<void(TFocusPaintBox* sender, Qt::KeyboardModifiers shift,
                                              QPoint mousePos, bool& handled)>;

    explicit TFocusPaintBox(QWidget* parent = nullptr);

    bool Focused = false;
    bool IgnoreEraseBackground = false;
    QColor Color; // erases the surface; the system's button face unless set
    std::function<void(TFocusPaintBox* sender)> OnPaint;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseDownExtra; // before the surface takes the focus
    MouseEvent OnMouseUp;
    MoveEvent OnMouseMove;
    KeyEvent OnKeyDown;
    KeyEvent OnKeyUp;
    WheelEvent OnMouseWheel;        // when set, it gets every wheel event and nothing else runs
    WheelStepEvent OnMouseWheelDown; // per notch towards the user
    WheelStepEvent OnMouseWheelUp;   // per notch away from the user

    void SetIgnoreEraseBackground(bool value);

    // The backing image, sized to the widget, and a frame-buffer view of it.
    QImage& Backing() { return backing_; }
    pixlor::Canvas canvas();
    // Redraw everything (erase, then OnPaint) at the next paint event.
    void Invalidate();
    // Copy only this rectangle of the backing image to the screen.
    void UpdateRect(const QRect& r);
    // Copy the whole backing image to the screen (after drawing all of it directly).
    void UpdateAll();
    // The picture in the backing image moved by (dx, dy) pixels and the strips that came into
    // view are drawn: what the screen shows moves along and only those strips are copied, where
    // the platform can move pixels on the screen (otherwise it copies everything). While an
    // update has not reached the screen yet, what it shows is not the picture to move, so the
    // whole backing image is copied instead.
    void ScrollShown(int dx, int dy);
    // A full repaint (erase, then OnPaint) is waiting for the next paint event.
    bool RepaintPending() const { return fullRepaint_; }

    // What the surface has asked the platform to copy to the screen so far: rectangles and
    // their area in pixels (the whole surface for Invalidate and UpdateAll).
    struct UpdateCount {
        long long Rects = 0;
        long long Pixels = 0;
    };
    UpdateCount Updates;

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
    void Count(const QRect& r);

    QImage backing_;
    bool fullRepaint_ = true;
    bool painting_ = false; // inside paintEvent: the event copies its whole rectangle anyway
    bool updatePending_ = false; // asked for an update that no paint event has copied yet
    int wheelAccumulator_ = 0;
};
