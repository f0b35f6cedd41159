// The spin button without a window: two halves with their arrows and the two-pixel drag band
// between them. A press on a half fires its event at once, again after 400 ms and then every
// 100 ms until the release; with UseDrag a press in the band starts a drag that reports
// (pixels moved) x Increment + the start value on every move.
//
// Which flag governs a half: the flag of the event it fires. In sbtUpDown the upper half fires
// OnUpClick (UpArrowEnabled) and the lower OnDownClick (DownArrowEnabled); in sbtLeftRight the
// left half fires OnDownClick (DownArrowEnabled) and the right OnUpClick (UpArrowEnabled).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "controls/KitCanvas.h"
#include "controls/KitTimer.h"

namespace pixlor::kit {

enum TZRSpinBtnType : uint8_t { sbtUpDown = 0, sbtLeftRight = 1 };
enum TZRSpinBtnDir : uint8_t { sbdUpDown = 0, sbdLeftRight = 1 };

class SpinButtonLogic {
public:
    struct Hooks {
        std::function<void(double distance)> UpClick, DownClick, SpinDrag;
        std::function<void(double& initialDistance)> SpinStart;
        std::function<void(bool)> Capture;
        std::function<void(bool sizing)> SizingCursor; // true: the layout's sizing cursor, false: restore
        std::function<void()> Repaint;
    };
    Hooks hooks;
    TimerFactory MakeTimer;
    static constexpr int FirstDelay = 400, RepeatDelay = 100;

    double Increment = 0;
    TZRSpinBtnDir ButtonDirection = sbdUpDown;
    TZRSpinBtnType ButtonType = sbtUpDown;
    bool UpArrowEnabled = true, DownArrowEnabled = true;
    bool UseDrag = true, Flat = false;
    bool Enabled = true;   // the control as a whole
    bool DesignMode = false;
    int Width = 16, Height = 16;

    enum Part { FirstHalf, SecondHalf, Band };
    Part PartAt(int x, int y) const;
    bool FirstEnabled() const { return ButtonType == sbtUpDown ? UpArrowEnabled : DownArrowEnabled; }
    bool SecondEnabled() const { return ButtonType == sbtUpDown ? DownArrowEnabled : UpArrowEnabled; }

    void MouseDown(bool left, int x, int y);
    void MouseMove(int x, int y);
    // insideAfter: the pointer lies within the control when the release is handled.
    void MouseUp(bool left, int x, int y, bool insideAfter);
    void MouseLeave();
    void CancelMode(bool insideAfter);
    void StopDragging(bool insideAfter) { MouseUp(true, 0, 0, insideAfter); }

    bool FirstPressed() const { return firstPressed_; }
    bool SecondPressed() const { return secondPressed_; }
    bool FirstHot() const { return firstHot_; }
    bool SecondHot() const { return secondHot_; }
    bool Capturing() const { return capturing_; }
    bool Dragging() const { return dragging_; }
    bool Repeating() const { return repeat_ != nullptr; }

    struct Colors {
        TColor Face, Highlight, Shadow, Text, WindowFrame;
    };
    // The classic face.
    void Paint(Canvas32& c, const Colors& colors, bool ctl3d) const;
    // The three rectangles (left, top, right, bottom): first half, second half, band.
    void Rects(int r[3][4]) const;

private:
    int Half() const { return (ButtonType == sbtUpDown ? Height : Width) / 2; }
    void FireFirst();
    void FireSecond();
    void Tick();
    void Repaint() { if (hooks.Repaint) hooks.Repaint(); }
    void Capture(bool on)
    {
        if (hooks.Capture)
            hooks.Capture(on);
    }
    bool firstPressed_ = false, secondPressed_ = false;
    bool capturing_ = false, dragging_ = false;
    double dragStart_ = 0;
    bool firstHot_ = false, secondHot_ = false;
    std::unique_ptr<KitTimer> repeat_;
};

} // namespace pixlor::kit
