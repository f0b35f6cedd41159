// The two rulers without a window: the text ruler (scale in logical units following a zoom in
// percent and a scroll position, an edit area with tabs and indents) and the value ruler
// (values from a start value at a zoom in pixels per unit, drag events). Both paint into a kit
// canvas; text goes through a KitText.
//
// Tick loops visit only the ticks that can show, in 64 bits, so no range or zoom makes a paint
// slow or overflow; a zoom that is not a finite number is refused; the gradient loops never run
// past the control's size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/KitCanvas.h"

namespace pixlor::kit {

// Labelled-tick distance of the text ruler for a zoom in percent, and of the value ruler for a
// zoom in pixels per unit.
int RulerTickStep(double zoomPercent);
int ValueRulerBigTick(double zoom);
// The lightness of a colour moved by amount (rounded), kept within 0..255.
TColor AddLight(TColor c, double amount);
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }

struct TZRRulerTab {
    int Kind = 0; // 0 left, 1 right, 2 centre, 3 decimal; +10 while being moved
    int Position = 0;
    bool Flag = false;
    void CopyFrom(const TZRRulerTab& t) { Kind = t.Kind, Position = t.Position, Flag = false; }
};

class TZRRulerTabList {
public:
    bool Add(int kind, int position);
    bool Clear();
    TZRRulerTab* Get(int index) const;
    int Count() const { return int(tabs_.size()); }

private:
    std::vector<std::unique_ptr<TZRRulerTab>> tabs_;
};

class HorizontalRulerLogic {
public:
    HorizontalRulerLogic();

    int SelectedTab = 0;
    int ScaleOffset = 20;
    double Zoom = 100.0;
    int TickStep = 100;
    int RulerLeft = -4000, RulerWidth = 8000;
    int ViewPortX = 0;
    bool ShowCurrentPos = true;
    int CurrentPos = 0;
    bool UseEditArea = false;
    int EditAreaLeft = 0, EditAreaWidth = 100;
    bool NewColorDrawMode = true;
    TColor GradientStartColor = 0x808080, GradientEndColor = 0x808080;
    int GradientHeight = 0;
    TZRRulerTabList Tabs;

    // False (and nothing changes) for a zoom that is not finite or equals the current one.
    bool SetZoom(double zoom);
    // The screen column of a logical position.
    int64_t Column(int64_t x) const;
    int ChangeHeight(int x, int h) const;

    // Tab moving. PickTab chooses the tab to move (false when the index names none); the three
    // steps do nothing while no tab is picked.
    bool PickTab(int index);
    void StartMoveTab();
    bool MoveTab(int x); // true when the ghost moved
    void EndMoveTab();
    bool Moving() const { return moving_ == 1; }
    const TZRRulerTab& Ghost() const { return ghost_; }
    std::function<void()> Repaint;

    void Paint(Canvas32& c, KitText& text, TColor faceColor) const;

private:
    void DrawBackground(Canvas32& c, TColor colour, int first, int end, double light, double step) const;
    void DrawTabs(Canvas32& c, int x0) const;
    void DrawTab(Canvas32& c, int kind, int x, int y) const;
    int moving_ = 0;
    TZRRulerTab* moved_ = nullptr;
    TZRRulerTab ghost_{-1, 0, false};
};

class ValueRulerLogic {
public:
    bool ShowCurrentPos = false;
    int MinValue = -4000, MaxValue = 4000;
    double CurrentPos = 0;
    double EditScreenStart = 0, EditScreenEnd = 768;
    double Zoom = 1.0;
    mutable int BigTickValue = 100; // replaced from the zoom at every paint
    int SmallTickValue = 10;
    std::u16string UnitCaption = u"pixels";
    bool NewColorDrawMode = false;
    TColor GradientStartColor = 0xC0C0C0, GradientEndColor = 0x808080;
    int GradientHeight = 0;
    int ScaleOffset = 20;
    TColor Color = 0xC0C0C0, MarksColor = 0x808080;

    bool SetZoom(double zoom);
    int64_t Column(double v) const;

    // Dragging: idle, armed (left press) and dragging. Each handler gets accept = false.
    using DragEvent = std::function<void(int x, int y, bool& accept)>;
    DragEvent OnStartDragging, OnDragging, OnStopDragging;
    std::function<void(bool)> Capture;
    void MouseDown(bool left, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    bool Pressed() const { return pressed_; }
    bool Dragging() const { return dragging_; }

    void Paint(Canvas32& c, KitText& text) const;

private:
    void DrawBackground2(Canvas32& c, TColor c1, TColor c2, int first, int end) const;
    void DrawBackground3(Canvas32& c) const;
    void Release();
    bool pressed_ = false, dragging_ = false;
    int pressX_ = 0, pressY_ = 0;
};

} // namespace pixlor::kit
