/*
 * Maps a track bar's integer value to a thumb position along its length and back, and paints the
 * rail, scale and thumb. SetMinValue and SetMaxValue keep minimum, maximum and the 64-bit range
 * consistent. While loading, requested_ holds the last value asked for, so ClampRequested can
 * reapply it once the limits change. MouseDown starts a drag, and each move converts the pointer
 * through ValueAt into SetValue, which clamps, repaints and raises Changed. MakeThumb shades the
 * thumb bitmap from the active track colour using code tables.
 */
#include "controls/TrackBarLogic.h"

#include <algorithm>
#include <climits>

namespace pixlor::kit {

namespace {

// Thumb pattern codes: 0 black, 1 << 24 | n lighten by n, 2 << 24 | n darken by n.
constexpr uint32_t K = 0;
// The kind goes in the top byte and the amount in the low bits; AlterColor unpacks them.
constexpr uint32_t L(int n) { return (1u << 24) | uint32_t(n); }
constexpr uint32_t D(int n) { return (2u << 24) | uint32_t(n); }

// The thumb uses Head for its first ThumbEndRows rows and Tail for its last ThumbEndRows rows,
// with Body repeated in between.
constexpr uint32_t Head[ThumbEndRows][ThumbSize] = {
    {K, K, K, K, K},
    {L(63), L(10), D(64), D(20), D(7)},
    {L(57), L(10), D(49), D(20), D(12)},
    {L(51), L(10), D(25), D(20), D(42)},
    {L(51), L(10), D(25), D(20), D(42)},
    {L(45), L(10), D(25), D(20), D(22)},
    {L(45), L(10), D(25), D(20), D(22)},
};
constexpr uint32_t Body[ThumbSize] = {L(34), L(10), D(25), D(20), D(32)};
constexpr uint32_t Tail[ThumbEndRows][ThumbSize] = {
    {L(25), L(10), D(25), D(20), D(38)},
    {L(25), L(10), D(25), D(20), D(38)},
    {L(20), L(10), D(25), D(20), D(44)},
    {L(20), L(10), D(25), D(20), D(44)},
    {L(15), L(10), D(49), D(20), D(49)},
    {L(9), L(10), D(64), D(20), D(37)},
    {K, K, K, K, K},
};

int64_t ClampToInt(int64_t v) { return std::clamp<int64_t>(v, INT_MIN, INT_MAX); }

// The lightness moves by first, then by step three more times, capped at cap in the direction of
// change. For example, with first 10, step 5 and cap 254, a lightness of 240 gives 250, 254, 254,
// 254.
void ColorRange(TColor base, int first, int step, int cap, TColor out[4])
{
    int h, s, l;
    RGBToHSL(GetRValue(base), GetGValue(base), GetBValue(base), h, s, l);
    for (int i = 0; i < 4; ++i) {
        l += i == 0 ? first : step;
        l = first > 0 ? std::min(l, cap) : std::max(l, cap);
        int r, g, b;
        HSLToRGB(h, s, l, r, g, b);
        out[i] = RGB(r, g, b);
    }
}

} // namespace

void TrackBarLogic::BeginLoading()
{
    loading_ = true;
    // The request starts at the current value.
    requested_ = value;
}

void TrackBarLogic::ClampRequested()
{
    // During loading, the request is retried against the new limits when the value is not yet what
    // was asked for.
    if (loading_ && requested_ != value) {
        const int r = requested_;
        SetValue(r);
        requested_ = r;
    }
}

void TrackBarLogic::SetValue(int v)
{
    // The request is remembered even when it goes unchanged or gets clamped.
    if (loading_)
        requested_ = v;
    if (v == value)
        return;
    value = v > maximum ? maximum : v < minimum ? minimum : v;
    Repaint();
    if (Changed)
        Changed();
}

void TrackBarLogic::SetMaxValue(int v)
{
    maximum = v;
    if (minimum > maximum)
        minimum = maximum;
    // SetValue overwrites requested_ while loading, so it is saved here. For example, a request of
    // 80 clamped to max 50 becomes 80 after SetMaxValue(100).
    const int r = requested_;
    if (v < value)
        SetValue(v);
    // Computed in 64 bits, so INT_MAX minus INT_MIN does not overflow.
    range = int64_t(maximum) - minimum;
    requested_ = r;
    ClampRequested();
    Repaint();
}

void TrackBarLogic::SetMinValue(int v)
{
    minimum = v;
    if (maximum < minimum)
        maximum = minimum;
    const int r = requested_;
    if (v > value)
        SetValue(v);
    range = int64_t(maximum) - minimum;
    requested_ = r;
    ClampRequested();
    Repaint();
}

int64_t TrackBarLogic::ValueAt(int pos, int length) const
{
    const int64_t span = int64_t(length) - ThumbSize;
    const int64_t rng = range;
    int64_t v;
    if (rng <= 0 || span <= 0)
        v = minimum;
    else
        v = minimum + ((int64_t(pos) - 2 + (span / rng) / 2) * rng) / span;
    if (inverted)
        v = int64_t(minimum) + maximum - v;
    return v;
}

int TrackBarLogic::ThumbPos(int length) const
{
    const int64_t span = int64_t(length) - ThumbSize;
    const int64_t rng = range;
    if (rng <= 0 || span <= 0)
        return 0;
    const int64_t v = inverted ? int64_t(minimum) + maximum - value : value;
    // With span 100 and range 10, value 3 maps to pixel 30; the result is kept within 0..span.
    const int64_t p = span * (v - minimum) / rng;
    return int(std::clamp<int64_t>(p, 0, span));
}

void TrackBarLogic::MouseDown(bool left, int x, int y, int width, int height)
{
    if (!left || !enabled)
        return;
    dragging = true;
    // A press anywhere jumps the thumb to the pointer straight away.
    MouseMove(x, y, width, height);
}

void TrackBarLogic::MouseMove(int x, int y, int width, int height)
{
    if (!dragging)
        return;
    const bool vertical = type == tbtVertical;
    // ClampToInt keeps the int conversion defined, and SetValue then clamps the value to the
    // limits.
    SetValue(int(ClampToInt(ValueAt(vertical ? y : x, vertical ? height : width))));
}

TColor TrackBarLogic::AlterColor(uint32_t code) const
{
    const uint32_t kind = code >> 24;
    // Kind 0 takes the low 24 bits as the colour itself.
    if (kind == 0)
        return code & 0xFFFFFF;
    const TColor base = ActiveTrack();
    const int amount = int(code & 0xFF);
    return ChangeLightness(base, kind == 1 ? amount : -amount);
}

Canvas32 TrackBarLogic::MakeThumb() const
{
    const int s = Thickness();
    auto code = [&](int r, int c) {
        if (r < ThumbEndRows)
            return Head[r][c];
        // For thickness s, Tail row r - (s - ThumbEndRows) covers the last ThumbEndRows rows.
        if (r >= s - ThumbEndRows)
            return Tail[r - (s - ThumbEndRows)][c];
        return Body[c];
    };
    const bool vertical = type == tbtVertical;
    Canvas32 t(vertical ? s : ThumbSize, vertical ? ThumbSize : s, 0xFF000000u);
    for (int r = 0; r < s; ++r)
        for (int c = 0; c < ThumbSize; ++c) {
            const TColor col = AlterColor(code(r, c));
            // A vertical bar swaps the axes, so the pattern's rows become columns.
            if (vertical)
                t.SetPixel(r, c, col);
            else
                t.SetPixel(c, r, col);
        }
    return t;
}

void TrackBarLogic::Rail(Canvas32& c, int length) const
{
    const int s = Thickness();
    const bool vertical = type == tbtVertical;
    const TColor border = ActiveBorder(), track = ActiveTrack();
    TColor l[4], d[4];
    // Four lighter and four darker shades of the track colour are used for the rail's bevel lines.
    ColorRange(track, 10, 5, 254, l);
    ColorRange(track, -10, -5, 0, d);
    c.PenColor = border;
    c.BrushColor = track;
    if (vertical)
        c.Rectangle(0, 0, s, length);
    else
        c.Rectangle(0, 0, length, s);
    // One line across the rail at offset r (rows for a horizontal bar, columns for a vertical).
    auto across = [&](int r, TColor col) {
        c.PenColor = col;
        if (vertical) {
            c.MoveTo(r, 1);
            c.LineTo(r, length - 1);
        } else {
            c.MoveTo(1, r);
            c.LineTo(length - 1, r);
        }
    };
    // One stroke along the rail's end at position p, from offset a to b inclusive.
    auto end = [&](int p, int a, int b, TColor col) {
        c.PenColor = col;
        if (vertical) {
            c.MoveTo(a, p);
            c.LineTo(b + 1, p);
        } else {
            c.MoveTo(p, a);
            c.LineTo(p, b + 1);
        }
    };
    int a2, b2;
    // A small rail draws four light and four dark lines with end strokes inset by 3; any other
    // size draws six of each, inset by 4.
    if (size == tbsSmall) {
        across(1, l[3]), across(2, l[2]), across(3, l[1]), across(4, l[0]);
        across(7, d[0]), across(8, d[1]), across(9, d[2]), across(10, d[3]);
        a2 = 3, b2 = s - 4;
    } else {
        across(1, l[3]), across(2, l[2]), across(3, l[1]), across(4, l[1]), across(5, l[0]), across(6, l[0]);
        across(11, d[0]), across(12, d[0]), across(13, d[1]), across(14, d[1]), across(15, d[2]), across(16, d[3]);
        a2 = 4, b2 = s - 5;
    }
    // Two light strokes at the start and two dark strokes at the far end finish the rail.
    end(1, 1, s - 2, l[3]);
    end(2, a2, b2, l[3]);
    end(length - 2, 1, s - 2, d[2]);
    end(length - 3, a2, b2, d[2]);
    c.PenColor = border;
}

void TrackBarLogic::Paint(Canvas32& c, TColor background, const Canvas32& thumb) const
{
    c.BrushColor = background;
    c.FillRect(0, 0, c.Width(), c.Height());
    const bool vertical = type == tbtVertical;
    const int length = vertical ? c.Height() : c.Width();
    Rail(c, length);
    if (showScale) {
        const int64_t span = int64_t(length) - ThumbSize;
        for (int i = 0; i < 16; ++i) {
            // Sixteen ticks are spaced across span, for example every 10 pixels when span is 160;
            // the last tick position is never reached.
            const int p = int(span * i / 16);
            const int len = (i == 0 || i == 8) ? 7 : (i == 4 || i == 12) ? 5 : 3;
            c.MoveTo(vertical ? 0 : p, vertical ? p : 0);
            c.LineTo(vertical ? len : p, vertical ? p : len);
        }
    }
    // The thumb is drawn last, over the rail and ticks, using the same span that ValueAt reverses.
    const int p = ThumbPos(length);
    c.Draw(vertical ? 0 : p, vertical ? p : 0, thumb);
}

} // namespace pixlor::kit
