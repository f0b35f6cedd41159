// The track bar's value, limits, mapping and drawing.
#include <gtest/gtest.h>

#include <climits>

#include "controls/TrackBarLogic.h"

using namespace pixlor::kit;

namespace {

// Test fixture that counts the Changed and Invalidate callbacks; Press is a left press at row 5 of
// a track 18 pixels high.
struct Bar {
    TrackBarLogic t;
    int changes = 0, repaints = 0;
    Bar()
    {
        t.Changed = [this] { ++changes; };
        t.Invalidate = [this] { ++repaints; };
    }
    void Press(int x, int width = 100) { t.MouseDown(true, x, 5, width, 18); }
};

// One press case: the limits, the direction, the track width, the pressed column and the value
// expected.
struct PressCase {
    const char* name;
    int min, max;
    bool inverted;
    int width;
    int x;
    int value;
};
// The last row spells out the mapping: MinValue plus (x − 2) × range / (width − 5), worked in 64
// bits. For 0..255 at x 50 that is 48 × 255 / 95 = 128, and at x 0 it is −510 / 95 = −5, clamped
// to 0.
const PressCase PressCases[] = {
    {"x 50 of 100 gives 128", 0, 255, false, 100, 50, 128},
    {"x 0 asks for -5 and gives 0", 0, 255, false, 100, 0, 0},
    {"far right clamps to the maximum", 0, 255, false, 100, 99, 255},
    {"inverted: left end near the maximum", 0, 255, true, 100, 0, 255},
    {"inverted: x 50", 0, 255, true, 100, 50, 127},
    {"small range adds half a step", 0, 10, false, 100, 6, 0},
    {"small range, next step", 0, 10, false, 100, 12, 1},
    {"zero range asks for MinValue", 7, 7, false, 100, 60, 7},
    {"track as long as the thumb", 0, 255, false, 5, 3, 0},
    {"track shorter than the thumb", 0, 255, false, 2, 1, 0},
    {"full int range does not overflow", INT_MIN, INT_MAX, false, 100, 50, int(INT_MIN + (48LL * 4294967295LL) / 95)},
};

// Every case also starts a drag, whatever value the press gave.
TEST(KitTrackBarLogic, PressToValueTable)
{
    for (const auto& c : PressCases) {
        Bar b;
        b.t.SetMaxValue(c.max);
        b.t.SetMinValue(c.min);
        b.t.inverted = c.inverted;
        b.Press(c.x, c.width);
        EXPECT_EQ(b.t.value, c.value) << c.name;
        EXPECT_TRUE(b.t.dragging) << c.name;
    }
}

// A right press and a press on a disabled bar both leave dragging off and the value at 0, so later
// moves change nothing.
TEST(KitTrackBarLogic, OnlyAnEnabledLeftPressDrags)
{
    Bar b;
    b.t.MouseDown(false, 50, 5, 100, 18);
    EXPECT_FALSE(b.t.dragging);
    b.t.enabled = false;
    b.Press(50);
    EXPECT_FALSE(b.t.dragging);
    EXPECT_EQ(b.t.value, 0);
    b.t.MouseMove(50, 5, 100, 18);
    EXPECT_EQ(b.t.value, 0);
}

// x 97 maps to 95 × 255 / 95 = 255. After MouseUp, moves no longer change the value.
TEST(KitTrackBarLogic, DragFollowsAndReleaseEnds)
{
    Bar b;
    b.Press(50);
    b.t.MouseMove(97, 5, 100, 18);
    EXPECT_EQ(b.t.value, 255);
    b.t.MouseUp();
    b.t.MouseMove(20, 5, 100, 18);
    EXPECT_EQ(b.t.value, 255);
}

// Changed fires when the request differs from the stored value, even when clamping gives the same
// value: 300 ends as 255 and still counts. An equal request neither fires nor repaints.
TEST(KitTrackBarLogic, ClampedRequestsStillFire)
{
    Bar b;
    b.t.SetValue(255);
    EXPECT_EQ(b.changes, 1);
    b.t.SetValue(300);
    EXPECT_EQ(b.t.value, 255);
    EXPECT_EQ(b.changes, 2); // the request differed from the stored value
    b.t.SetValue(255);
    EXPECT_EQ(b.changes, 2); // an equal request does nothing
    const int before = b.repaints;
    b.t.SetValue(255);
    EXPECT_EQ(b.repaints, before);
}

// A new limit pulls the value inside it. A minimum that crosses the maximum drags the maximum
// along, and a maximum that crosses the minimum drags the minimum, so range never goes negative.
TEST(KitTrackBarLogic, LimitsPullTheValueAndStayOrdered)
{
    Bar b;
    b.t.SetValue(100);
    b.t.SetMaxValue(50);
    EXPECT_EQ(b.t.value, 50);
    EXPECT_EQ(b.changes, 2);
    b.t.SetMinValue(80);
    EXPECT_EQ(b.t.value, 80);
    EXPECT_EQ(b.t.maximum, 80); // the maximum followed the crossing minimum
    EXPECT_EQ(b.t.range, 0);
    b.t.SetMaxValue(-10);
    EXPECT_EQ(b.t.minimum, -10);
    EXPECT_EQ(b.t.value, -10);
    EXPECT_GE(b.t.range, 0);
}

// One thumb case: the limits, value and direction, the track length and the thumb's expected left
// pixel.
struct ThumbCase {
    const char* name;
    int min, max, value;
    bool inverted;
    int length;
    int pos;
};
// The thumb travels length − 5 pixels: 128 × 95 / 255 = 47.7 gives 47. A track of 5 or fewer
// pixels or a zero range keeps it at 0.
const ThumbCase ThumbCases[] = {
    {"minimum at the left", 0, 255, 0, false, 100, 0},
    {"maximum at the right end", 0, 255, 255, false, 100, 95},
    {"middle", 0, 255, 128, false, 100, 47},
    {"inverted minimum at the right", 0, 255, 0, true, 100, 95},
    {"zero range", 3, 3, 3, false, 100, 0},
    {"length 5", 0, 255, 200, false, 5, 0},
    {"length 0", 0, 255, 200, false, 0, 0},
    {"full int range", INT_MIN, INT_MAX, INT_MAX, false, 100, 95},
};

TEST(KitTrackBarLogic, ThumbPositionTable)
{
    for (const auto& c : ThumbCases) {
        Bar b;
        b.t.SetMaxValue(c.max);
        b.t.SetMinValue(c.min);
        b.t.SetValue(c.value);
        b.t.inverted = c.inverted;
        EXPECT_EQ(b.t.ThumbPos(c.length), c.pos) << c.name;
    }
}

// The thumb image is 5 by 18 with black top and bottom rows; the small size is 12 high, and the
// vertical type swaps width and height.
TEST(KitTrackBarLogic, ThumbPattern)
{
    TrackBarLogic t;
    Canvas32 th = t.MakeThumb();
    ASSERT_EQ(th.Width(), 5);
    ASSERT_EQ(th.Height(), 18);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(th.Pixel(c, 0), clBlack);
        EXPECT_EQ(th.Pixel(c, 17), clBlack);
    }
    EXPECT_EQ(th.Pixel(1, 8), ChangeLightness(0xC0C0C0, 10));
    EXPECT_EQ(th.Pixel(0, 1), ChangeLightness(0xC0C0C0, 63));
    EXPECT_EQ(th.Pixel(0, 1), RGB(255, 255, 255)); // 192 + 63 clamps to 255
    t.size = tbsSmall;
    th = t.MakeThumb();
    EXPECT_EQ(th.Height(), 12);
    EXPECT_EQ(th.Pixel(0, 7), ChangeLightness(0xC0C0C0, 20)); // tail row 2
    t.type = tbtVertical;
    th = t.MakeThumb();
    EXPECT_EQ(th.Width(), 12);
    EXPECT_EQ(th.Height(), 5);
    EXPECT_EQ(th.Pixel(7, 0), ChangeLightness(0xC0C0C0, 20));
}

// Paints the rail, the scale ticks and the thumb into a 100 by 18 canvas; disabled, the small bar
// draws its border in the face grey.
TEST(KitTrackBarLogic, FaceRailScaleAndThumb)
{
    TrackBarLogic t;
    Canvas32 c(100, 18);
    t.Paint(c, 0xF0F0F0, t.MakeThumb());
    EXPECT_EQ(c.Pixel(50, 17), 0x808080u); // the rail's outline
    EXPECT_EQ(c.Pixel(50, 8), 0xC0C0C0u);  // its flat middle
    EXPECT_EQ(c.Pixel(47, 6), 0x808080u);  // tick 8 at (95 x 8) / 16, 7 long
    EXPECT_EQ(c.Pixel(47, 7), 0xC0C0C0u);
    EXPECT_EQ(c.Pixel(0, 0), clBlack);     // the thumb at 0
    Canvas32 small(100, 12);
    t.size = tbsSmall;
    t.enabled = false;
    t.Paint(small, 0xF0F0F0, t.MakeThumb());
    EXPECT_EQ(small.Pixel(50, 11), 0xC0C0C0u); // the disabled border colour
    EXPECT_EQ(small.Pixel(50, 5), 0xE0E0E0u);
}

} // namespace
