// The track bar without a window: value and limits, the mapping between pointer and value, the
// rail, the scale and the thumb drawn into a canvas.
//
// Positions are computed in 64 bits. A range of zero (the limits are kept ordered, so it is
// never negative) or a track no longer than the thumb puts the thumb at 0, and a drag there
// asks for MinValue.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/KitCanvas.h"

namespace pixlor::kit {

enum ZRTrackBarType : int { tbtHorizontal = 0, tbtVertical = 1 };
enum ZRTrackBarSize : int { tbsNormal = 0, tbsSmall = 1 };

constexpr int TrackBarThickness[2] = {18, 12};
constexpr int ThumbSize = 5;
constexpr int ThumbEndRows = 7;

class TrackBarLogic {
public:
    // Repaint request and OnChange; both may be empty.
    std::function<void()> Invalidate;
    std::function<void()> Changed;

    int value = 0, maximum = 255, minimum = 0;
    ZRTrackBarType type = tbtHorizontal;
    bool enabled = true, inverted = false;
    ZRTrackBarSize size = tbsNormal;
    bool showScale = true;
    TColor trackColor = 0xC0C0C0, borderColor = 0x808080;
    TColor disabledTrackColor = 0xE0E0E0, disabledBorderColor = 0xC0C0C0;
    bool dragging = false;
    int64_t range = 255; // MaxValue - MinValue, in 64 bits: the full int range fits

    int Thickness() const { return TrackBarThickness[size == tbsSmall ? 1 : 0]; }
    TColor ActiveTrack() const { return enabled ? trackColor : disabledTrackColor; }
    TColor ActiveBorder() const { return enabled ? borderColor : disabledBorderColor; }

    // A request equal to the stored value does nothing; any other is clamped, repaints and fires
    // Changed, even when the clamped result equals the stored value.
    void SetValue(int v);
    // The other limit follows when a new limit would cross it.
    void SetMaxValue(int v);
    void SetMinValue(int v);

    // Loading from a stored form, whose properties may come in any order: the value asked for
    // last is kept, and every limit that arrives after it clamps that value again, so a stored
    // value outside the constructor's range survives the limits that come later. Loaded ends it.
    void BeginLoading();
    void Loaded() { loading_ = false; }
    bool Loading() const { return loading_; }

    // The value a pointer at pos (x or y) asks for on a track of the given length.
    int64_t ValueAt(int pos, int length) const;
    // The thumb's offset along a track of the given length.
    int ThumbPos(int length) const;

    void MouseDown(bool left, int x, int y, int width, int height);
    void MouseMove(int x, int y, int width, int height);
    void MouseUp() { dragging = false; }

    // The thumb bitmap for the current type, size and colours.
    Canvas32 MakeThumb() const;
    // The whole face: background, rail, scale and thumb.
    void Paint(Canvas32& c, TColor background, const Canvas32& thumb) const;
    TColor AlterColor(uint32_t code) const;

private:
    void Repaint() { if (Invalidate) Invalidate(); }
    void ClampRequested();
    bool loading_ = false;
    int requested_ = 0;
    void Rail(Canvas32& c, int length) const;
};

} // namespace pixlor::kit
