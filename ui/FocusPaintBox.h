// TFocusPaintBox: the focusable paint surface every editor window draws on. It takes the focus on
// a click (OnMouseDownExtra runs before the focus moves, OnMouseDown after), keeps the arrow keys
// and Tab for its key events, and turns the wheel into notches (OnMouseWheelDown/Up).
//
// Drawing happens only inside paint events on this platform, so the surface keeps a backing
// image in our frame-buffer format. A full repaint (Invalidate, a resize, the first show) first
// erases the backing image with Color unless IgnoreEraseBackground is set, then runs OnPaint.
// Code that changes only part of the picture (a cell, a cursor box) draws into canvas() at any
// time and calls UpdateRect, so the widget copies just that rectangle to the screen.
//
// A small rectangle that changes on every tick of a timer (a pulsing cursor frame) goes to the
// screen with UpdateRectNow. On X11 the platform's window buffer lives in memory shared with the
// server, and drawing into a part of it that was sent before waits for a round trip to the
// server; a small plain image request needs none. The window buffer then lags behind for that
// rectangle, so it is repainted from the backing image before the platform could show it on
// its own (an expose, a move, a scroll, hiding).
#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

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
    ~TFocusPaintBox() override;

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
    // The same at once and past the platform's window buffer where the platform allows it (X11,
    // the root visual, no scaling, a rectangle of at most SmallPixels); otherwise UpdateRect.
    void UpdateRectNow(const QRect& r);
    static constexpr int SmallPixels = 16384;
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
    // How many of those rectangles went past the window buffer (UpdateRectNow).
    long long DirectRects = 0;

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
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool focusNextPrevChild(bool next) override; // Tab stays with the surface

private:
    void Count(const QRect& r);
    // Sends r (widget coordinates, inside the widget) straight to the X window; false when the
    // platform does not allow it.
    bool PutOnScreen(const QRect& r);
    // What went past the window buffer is painted into it at the next paint event.
    void CatchUpWindowBuffer();

    QImage backing_;
    bool fullRepaint_ = true;
    bool painting_ = false; // inside paintEvent: the event copies its whole rectangle anyway
    bool updatePending_ = false; // asked for an update that no paint event has copied yet
    int wheelAccumulator_ = 0;
    QRegion direct_; // on the screen, but not yet in the platform's window buffer
    QPointer<QWindow> watched_; // the top-level window whose exposes catch the buffer up
    unsigned xWindow_ = 0, xGc_ = 0; // the X window checked for plain image requests, its GC
    bool xWindowOk_ = false;
};
