/*
 * Turns pointer events on a spin button into step and drag callbacks, and paints its face. PartAt
 * splits the control along its main axis (y for sbtUpDown, x otherwise) into a first half, a band
 * and a second half. MouseDown sends a press on a half to FireFirst or FireSecond and starts a
 * repeat timer whose Tick fires again while that half stays pressed. With UseDrag, a press on the
 * band starts a drag that MouseMove reports through SpinDrag. MouseUp, MouseLeave and CancelMode
 * clear the shared capture, drag, pressed and hot flags, and Rects supplies the regions that Paint
 * fills.
 */
#include "controls/SpinButtonLogic.h"

#include <algorithm>

namespace pixlor::kit {

// With Height 16 in sbtUpDown, h is 8: y 0..7 is FirstHalf, y 8 and 9 are the Band, and y 10 and
// above is SecondHalf.
SpinButtonLogic::Part SpinButtonLogic::PartAt(int x, int y) const
{
    const int h = Half();
    const int p = ButtonType == sbtUpDown ? y : x;
    if (p < h)
        return FirstHalf;
    if (p > h + 1)
        return SecondHalf;
    return Band;
}

void SpinButtonLogic::FireFirst()
{
    // Both halves pass Increment as the distance; only the choice of event depends on ButtonType.
    auto& ev = ButtonType == sbtUpDown ? hooks.UpClick : hooks.DownClick;
    if (ev)
        ev(Increment);
}

void SpinButtonLogic::FireSecond()
{
    auto& ev = ButtonType == sbtUpDown ? hooks.DownClick : hooks.UpClick;
    if (ev)
        ev(Increment);
}

void SpinButtonLogic::Tick()
{
    // The first tick comes after FirstDelay, and every later one after RepeatDelay; if neither
    // pressed flag is set, the tick fires nothing.
    if (repeat_)
        repeat_->SetInterval(RepeatDelay);
    if (firstPressed_)
        FireFirst();
    else if (secondPressed_)
        FireSecond();
}

void SpinButtonLogic::MouseDown(bool left, int x, int y)
{
    // Only a left press outside design mode does anything.
    if (DesignMode || !left)
        return;
    const Part part = PartAt(x, y);
    if (part == Band) {
        // Without UseDrag, a band press is ignored completely: no capture and no cursor change.
        if (!UseDrag)
            return;
        if (hooks.SizingCursor)
            hooks.SizingCursor(true);
        dragging_ = true;
        // SpinStart receives dragStart_ by reference and may replace the 0 with the value the drag
        // starts from; every SpinDrag result is offset by it.
        dragStart_ = 0;
        if (hooks.SpinStart)
            hooks.SpinStart(dragStart_);
        Capture(true);
        capturing_ = true;
        return;
    }
    // A press on a disabled half sets no pressed flag, but still captures and starts the timer;
    // its ticks then fire nothing.
    if (part == FirstHalf && FirstEnabled()) {
        firstPressed_ = true;
        FireFirst();
    } else if (part == SecondHalf && SecondEnabled()) {
        secondPressed_ = true;
        FireSecond();
    }
    Capture(true);
    capturing_ = true;
    if (MakeTimer) {
        repeat_ = MakeTimer();
        // Tick runs on this object; repeat_ keeps the timer until MouseUp resets it.
        repeat_->OnTimer = [this] { Tick(); };
        repeat_->Start(FirstDelay);
    }
    Repaint();
}

void SpinButtonLogic::MouseMove(int x, int y)
{
    const int h = Half();
    const bool upDown = ButtonType == sbtUpDown;
    const int p = upDown ? y : x, other = upDown ? x : y, extent = upDown ? Width : Height;
    // The pointer is in the band when its main coordinate is h or h+1 and its cross coordinate
    // lies within 0..extent inclusive.
    const bool inBand = (p == h || p == h + 1) && other >= 0 && other <= extent;
    // Hovering the band with UseDrag takes capture, so a later move outside the band is still seen
    // and the sizing cursor can be restored.
    if (inBand && !capturing_ && !dragging_ && UseDrag) {
        Capture(true);
        capturing_ = true;
        if (!DesignMode && hooks.SizingCursor)
            hooks.SizingCursor(true);
    } else if (!inBand && capturing_ && !dragging_) {
        // While a repeat timer runs, the capture from the press is kept.
        if (!repeat_) {
            Capture(false);
            capturing_ = false;
        }
        if (hooks.SizingCursor)
            hooks.SizingCursor(false);
    }

    if (dragging_) {
        // Moving up (or right) raises the value: with h 8, y 3, Increment 2 and a start of 50,
        // sbtUpDown reports (8-3)*2+50 = 60.
        if (hooks.SpinDrag)
            hooks.SpinDrag((upDown ? double(h - y) : double(x - h)) * Increment + dragStart_);
        return;
    }
    // Hot flags change only for an enabled half, and a repaint happens only when the flag turns
    // on.
    switch (PartAt(x, y)) {
    case FirstHalf:
        if (FirstEnabled()) {
            const bool was = firstHot_;
            firstHot_ = true;
            secondHot_ = false;
            if (!was)
                Repaint();
        }
        break;
    case SecondHalf:
        if (SecondEnabled()) {
            const bool was = secondHot_;
            secondHot_ = true;
            firstHot_ = false;
            if (!was)
                Repaint();
        }
        break;
    case Band:
        if (firstHot_ || secondHot_) {
            firstHot_ = secondHot_ = false;
            Repaint();
        }
        break;
    }
}

void SpinButtonLogic::MouseUp(bool left, int, int, bool insideAfter)
{
    if (DesignMode || !left)
        return;
    if (hooks.SizingCursor)
        hooks.SizingCursor(false);
    // Dropping the timer ends repeating, so Repeating() turns false for every release.
    repeat_.reset();
    if (dragging_) {
        Capture(false);
        capturing_ = false;
        dragging_ = false;
        firstHot_ = secondHot_ = false;
        return;
    }
    Capture(false);
    capturing_ = false;
    // If the release happens inside the control, the hover highlight stays.
    if (!insideAfter)
        firstHot_ = secondHot_ = false;
    firstPressed_ = secondPressed_ = false;
    Repaint();
}

void SpinButtonLogic::MouseLeave()
{
    // The pointer left the control: the band hover ends as a move outside it would end it.
    if (capturing_ && !dragging_ && !repeat_) {
        Capture(false);
        capturing_ = false;
        if (hooks.SizingCursor)
            hooks.SizingCursor(false);
    }
    firstHot_ = secondHot_ = false;
    Repaint();
}

void SpinButtonLogic::CancelMode(bool insideAfter)
{
    // This acts only while a drag, press or repeat is in progress, and then runs the left-button
    // release path.
    if (dragging_ || firstPressed_ || secondPressed_ || repeat_)
        MouseUp(true, 0, 0, insideAfter);
}

void SpinButtonLogic::Rects(int r[3][4]) const
{
    // For a 16-pixel-high sbtUpDown button: first half {0,0,W,8}, second half {0,9,W,16}, band
    // {0,8,W,9}; right and bottom are exclusive.
    const int h2 = Height / 2, w2 = Width / 2;
    if (ButtonType == sbtUpDown) {
        const int a[3][4] = {{0, 0, Width, h2}, {0, h2 + 1, Width, Height}, {0, h2, Width, h2 + 1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                r[i][j] = a[i][j];
    } else {
        const int a[3][4] = {{0, 0, w2, Height}, {w2 + 1, 0, Width, Height}, {w2, 0, w2 + 1, Height}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                r[i][j] = a[i][j];
    }
}

void SpinButtonLogic::Paint(Canvas32& c, const Colors& col, bool ctl3d) const
{
    int r[3][4];
    Rects(r);
    c.BrushColor = col.Face;
    for (auto& q : r)
        c.FillRect(q[0], q[1], q[2], q[3]);
    // Outlines a rectangle whose right and bottom edges are exclusive.
    auto frame = [&](int l, int t, int rr, int b, TColor colour) {
        c.PenColor = colour;
        c.MoveTo(l, t);
        c.LineTo(rr - 1, t);
        c.LineTo(rr - 1, b - 1);
        c.LineTo(l, b - 1);
        c.LineTo(l, t);
    };
    for (int half = 0; half < 2; ++half) {
        int l = r[half][0], t = r[half][1], rr = r[half][2], b = r[half][3];
        if (ctl3d) {
            // In ctl3d, a highlight frame starts one pixel in, then a shadow frame one pixel
            // smaller on the right and bottom is drawn over it.
            frame(l + 1, t + 1, rr, b, col.Highlight);
            --rr, --b;
            frame(l, t, rr, b, col.Shadow);
        } else {
            frame(l, t, rr, b, col.WindowFrame);
        }
        --rr;
        // In the first half of a 16x16 ctl3d up/down button, rr and b end at 14 and 7, so the
        // arrow centres at cx 7, cy 3.
        const int cx = l + (rr - l) / 2, cy = t + (b - t) / 2;
        const bool flag = half == 0 ? FirstEnabled() : SecondEnabled();
        // The arrow uses Text only when the whole control and this half are enabled; otherwise it
        // uses Shadow.
        const TColor arrow = Enabled && flag ? col.Text : col.Shadow;
        int pts[4][2];
        // Each arrow is three pixels across plus a tip pixel. ButtonDirection picks the arrow
        // shape independently of ButtonType: the tip points up or left in the first half, and down
        // or right in the second.
        if (ButtonDirection == sbdUpDown) {
            if (half == 0) {
                const int a[4][2] = {{cx, cy - 1}, {cx - 1, cy}, {cx, cy}, {cx + 1, cy}};
                std::copy(&a[0][0], &a[0][0] + 8, &pts[0][0]);
            } else {
                const int a[4][2] = {{cx, cy}, {cx - 1, cy - 1}, {cx, cy - 1}, {cx + 1, cy - 1}};
                std::copy(&a[0][0], &a[0][0] + 8, &pts[0][0]);
            }
        } else {
            if (half == 0) {
                const int a[4][2] = {{cx - 1, cy}, {cx, cy - 1}, {cx, cy}, {cx, cy + 1}};
                std::copy(&a[0][0], &a[0][0] + 8, &pts[0][0]);
            } else {
                const int a[4][2] = {{cx, cy}, {cx - 1, cy - 1}, {cx - 1, cy}, {cx - 1, cy + 1}};
                std::copy(&a[0][0], &a[0][0] + 8, &pts[0][0]);
            }
        }
        for (auto& p : pts)
            c.SetPixel(p[0], p[1], arrow);
    }
}

} // namespace pixlor::kit
