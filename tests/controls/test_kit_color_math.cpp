// Colour maths and the kit canvas's drawing routines.
#include <gtest/gtest.h>

#include "controls/ColorMath.h"
#include "controls/KitCanvas.h"

using namespace pixlor::kit;

namespace {

struct Hsl {
    int h, s, l;
};
struct Rgb {
    int r, g, b;
};

struct RgbHslCase {
    const char* name;
    Rgb rgb;
    Hsl hsl;
};
// Hue is in degrees and saturation and lightness run 0 to 255; lightness is (max + min) / 2
// rounded down, so pure red gives (255 + 0) / 2 = 127 and light red (255 + 128) / 2 = 191.
const RgbHslCase RgbToHslCases[] = {
    {"black", {0, 0, 0}, {0, 0, 0}},
    {"white", {255, 255, 255}, {0, 0, 255}},
    {"grey 128", {128, 128, 128}, {0, 0, 128}},
    {"pure red", {255, 0, 0}, {0, 255, 127}},
    {"pure green", {0, 255, 0}, {120, 255, 127}},
    {"pure blue", {0, 0, 255}, {240, 255, 127}},
    {"magenta: red tested first, negative hue wrapped", {255, 0, 255}, {300, 255, 127}},
    {"light red: 511 keeps saturation below 255", {255, 128, 128}, {0, 253, 191}},
};

TEST(KitColorMath, RgbToHslTable)
{
    for (const auto& c : RgbToHslCases) {
        // Zero-filled so a field the call leaves unwritten shows up as 0 rather than garbage.
        Hsl got{};
        RGBToHSL(c.rgb.r, c.rgb.g, c.rgb.b, got.h, got.s, got.l);
        EXPECT_EQ(got.h, c.hsl.h) << c.name;
        EXPECT_EQ(got.s, c.hsl.s) << c.name;
        EXPECT_EQ(got.l, c.hsl.l) << c.name;
    }
}

struct HslRgbCase {
    const char* name;
    Hsl hsl;
    Rgb rgb;
};
// The trip back is not exact: the red that RGBToHSL turns into (0, 255, 127) returns as 253, not
// 255.
const HslRgbCase HslToRgbCases[] = {
    {"pure red does not come back exactly", {0, 255, 127}, {253, 0, 0}},
    {"saturation 0 keeps the lightness", {200, 0, 77}, {77, 77, 77}},
    {"green", {120, 255, 127}, {0, 253, 0}},
    {"blue", {240, 255, 127}, {0, 0, 253}},
    {"light lightness branch", {0, 253, 191}, {254, 127, 127}},
    {"white", {0, 0, 255}, {255, 255, 255}},
};

TEST(KitColorMath, HslToRgbTable)
{
    for (const auto& c : HslToRgbCases) {
        Rgb got{};
        HSLToRGB(c.hsl.h, c.hsl.s, c.hsl.l, got.r, got.g, got.b);
        EXPECT_EQ(got.r, c.rgb.r) << c.name;
        EXPECT_EQ(got.g, c.rgb.g) << c.name;
        EXPECT_EQ(got.b, c.rgb.b) << c.name;
    }
}

// A hue outside the circle is brought back by one turn of 360: 420 reads as 60 and -60 as 300.
TEST(KitColorMath, HueToRgbWrapsOnceAndRoundsDown)
{
    EXPECT_EQ(HueToRGB(0.0, 1.0, 420.0), HueToRGB(0.0, 1.0, 60.0));
    EXPECT_EQ(HueToRGB(0.0, 1.0, -60.0), HueToRGB(0.0, 1.0, 300.0));
    EXPECT_EQ(HueToRGB(0.0, 1.0, 30.0), 127); // 0.5 x 255 = 127.5
    EXPECT_EQ(HueToRGB(0.2, 0.8, 250.0), 51);  // m1
}

struct BlendCase {
    const char* name;
    TColor c1, c2;
    int percent;
    TColor expected;
};
// The expected values match c1 + (c2 - c1) x percent / 100 per channel, cut toward zero: 255 x 50
// / 100 = 127 (0x7F), 255 - 255 x 30 / 100 = 255 - 76 = 179 (0xB3), 100 - 100 x 33 / 100 = 67
// (0x43); the percent is held to 0..100.
const BlendCase BlendCases[] = {
    {"black toward white at 50", clBlack, clWhite, 50, 0x7F7F7F},
    {"white toward black at 30 truncates 76.5", clWhite, clBlack, 30, 0xB3B3B3},
    {"percent 150 clamps to c2", 0x102030, 0x405060, 150, 0x405060},
    {"percent -5 clamps to c1", 0x102030, 0x405060, -5, 0x102030},
    {"0 gives c1", 0x123456, 0xABCDEF, 0, 0x123456},
    {"100 gives c2", 0x123456, 0xABCDEF, 100, 0xABCDEF},
    {"system colour: low bytes only, high byte dropped", clBtnFace, clBlack, 0, 0x00000F},
    {"system colour blends from red 15", clBtnFace, clWhite, 50, RGB(15 + 120, 127, 127)},
    {"negative step truncates toward zero", 0x000064, 0x000000, 33, 0x000043},
};

TEST(KitColorMath, BlendColorsTable)
{
    for (const auto& c : BlendCases)
        EXPECT_EQ(BlendColors(c.c1, c.c2, c.percent), c.expected) << c.name;
}

// Each shade takes five more from every channel: 0x80 = 128 gives 123 (0x7B) for the first and 108
// (0x6C) for the fourth, while black gives black for all four, so a channel does not go below
// zero.
TEST(KitColorMath, DarkerShadesStepByFive)
{
    TColor s[4];
    MakeDarkerShades(clBlack, s[0], s[1], s[2], s[3]);
    for (TColor c : s)
        EXPECT_EQ(c, clBlack);
    MakeDarkerShades(0x808080, s[0], s[1], s[2], s[3]);
    EXPECT_EQ(s[0], 0x7B7B7B);
    EXPECT_EQ(s[3], 0x6C6C6C);
    // The helpers are checked with one negative argument so the comparison is shown to be signed.
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(IntMin(3, -4), -4);
}

// Canvas fixtures: a 6 x 4 white canvas.
class KitCanvasTest : public ::testing::Test {
protected:
    // A fresh canvas for each test, every pixel white.
    Canvas32 c{6, 4, PixelOf(clWhite)};
};

TEST_F(KitCanvasTest, LinesLeaveOutTheirEndPixel)
{
    c.PenColor = clBlack;
    c.MoveTo(0, 1);
    // The pen paints x = 0..3 of row 1 and leaves x = 4 out.
    c.LineTo(4, 1);
    EXPECT_EQ(c.Pixel(0, 1), clBlack);
    EXPECT_EQ(c.Pixel(3, 1), clBlack);
    EXPECT_EQ(c.Pixel(4, 1), clWhite);
    c.LineTo(4, 3); // from the pen position, which moved to the end point
    EXPECT_EQ(c.Pixel(4, 1), clBlack);
    EXPECT_EQ(c.Pixel(4, 2), clBlack);
    EXPECT_EQ(c.Pixel(4, 3), clWhite);
    c.MoveTo(5, 0);
    c.LineTo(5, 0); // zero length: nothing
    EXPECT_EQ(c.Pixel(5, 0), clWhite);
}

// The end points lie billions of pixels off a six-pixel canvas; the whole of row 0 must still come
// out black.
TEST_F(KitCanvasTest, HugeLinesAreClipped)
{
    c.PenColor = clBlack;
    c.MoveTo(-2000000000, 0);
    c.LineTo(2000000000, 0);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(c.Pixel(x, 0), clBlack);
    c.MoveTo(-100000000, -100000000);
    c.LineTo(100000000, 100000000); // slanted far beyond any bitmap: left out, no hang
}

TEST_F(KitCanvasTest, RectanglesExcludeRightAndBottom)
{
    c.PenColor = clBlack;
    c.BrushColor = 0x0000FF;
    // The pen draws the border and the brush fills the inside; with right 4 and bottom 3 excluded
    // the shape covers x 0..3 and y 0..2.
    c.Rectangle(0, 0, 4, 3);
    EXPECT_EQ(c.Pixel(0, 0), clBlack);
    EXPECT_EQ(c.Pixel(3, 2), clBlack);
    EXPECT_EQ(c.Pixel(1, 1), 0x0000FF);
    EXPECT_EQ(c.Pixel(4, 0), clWhite);
    EXPECT_EQ(c.Pixel(0, 3), clWhite);
    c.BrushColor = 0x00FF00;
    // The rectangle runs past the canvas and is cut to x 4..5, y 2..3.
    c.FillRect(4, 2, 10, 10);
    EXPECT_EQ(c.Pixel(5, 3), 0x00FF00);
    EXPECT_EQ(c.Pixel(3, 3), clWhite);
}

TEST_F(KitCanvasTest, GradientRunsFromTopRowTowardBottomColour)
{
    // Row y gets 255 x y / 4 cut down: 63, 127 and 191 on rows 1 to 3, so the last row of the band
    // never reaches the bottom colour.
    FillGradientV(c, 0, 0, 6, 4, clBlack, clWhite);
    EXPECT_EQ(c.Pixel(0, 0), clBlack);
    EXPECT_EQ(c.Pixel(0, 1), 0x3F3F3F); // 255 x 1 / 4, the bottom colour reached on row 4
    EXPECT_EQ(c.Pixel(0, 2), 0x7F7F7F);
    EXPECT_EQ(c.Pixel(5, 3), 0xBFBFBF);
    Canvas32 flat(2, 2, PixelOf(clWhite));
    // Top and bottom are both 1, so the band has no rows and the canvas stays white.
    FillGradientV(flat, 0, 1, 2, 1, clBlack, clBlack); // no rows
    EXPECT_EQ(flat.Pixel(0, 1), clWhite);
}

TEST_F(KitCanvasTest, LightenAndDarkenBlendWithConstantAlpha)
{
    c.BrushColor = 0x808080;
    // A uniform 0x808080 canvas, so every expected value below starts from 128 per channel.
    c.FillRect(0, 0, 6, 4);
    // Here the third and fourth arguments act as width and height: (0, 0, 2, 1) covers x 0..1 of
    // row 0 only, which is why (2, 0) stays grey.
    LightenRect(c, 0, 0, 2, 1, 100);
    DarkenRect(c, 0, 1, 2, 1, 40);
    EXPECT_EQ(c.Pixel(0, 0), RGB(178, 178, 178)); // (255 x 100 + 128 x 155) / 255
    EXPECT_EQ(c.Pixel(0, 1), RGB(108, 108, 108)); // 128 x 215 / 255
    EXPECT_EQ(c.Pixel(2, 0), 0x808080);
    // Clipped to the one pixel (5, 3), whose alpha byte must stay 0xFF after darkening.
    DarkenRect(c, 5, 3, 1000, 1000, 40); // clipped
    EXPECT_EQ(c.Raw(5, 3) >> 24, 0xFFu);
}

TEST(KitGreyRoutines, GreyAndMaskTakeAlphaFromBrightness)
{
    Canvas32 g(2, 1);
    g.SetRaw(0, 0, 0xFF306090); // a=FF r=30 g=60 b=90: avg (0x90+0x60+0x30)/3 = 0x60
    g.SetRaw(1, 0, 0x80010203); // avg 2
    // The copy is taken before the greyscale pass, so both routines start from the same pixels.
    Canvas32 m = g;
    GrayscaleBitmap32(g);
    // The average goes into all four bytes, the alpha included, so the first pixel's 0xFF and the
    // second's 0x80 are both replaced.
    EXPECT_EQ(g.Raw(0, 0), 0x60606060u);
    EXPECT_EQ(g.Raw(1, 0), 0x02020202u);
    // The mask keeps only the alpha byte, set to the average, and clears the colour bytes.
    GrayToAlphaMask(m);
    EXPECT_EQ(m.Raw(0, 0), 0x60000000u);
    EXPECT_EQ(m.Raw(1, 0), 0x02000000u);
    Canvas32 empty;
    // Both routines must leave an empty canvas as it is.
    GrayscaleBitmap32(empty);
    GrayToAlphaMask(empty);
    EXPECT_TRUE(empty.Empty());
}

TEST(KitGreyRoutines, PremultipliedGlyphBlend)
{
    Canvas32 dst(2, 1, PixelOf(clWhite));
    Canvas32 glyph(2, 1);
    // Raw words are alpha, red, green, blue from the top byte down, while Pixel gives a colour
    // with red in the low byte, so opaque blue reads back as 0xFF0000.
    glyph.SetRaw(0, 0, 0xFF0000FF); // opaque blue
    glyph.SetRaw(1, 0, 0x00000000); // transparent
    AlphaBlendStretch(dst, 0, 0, 2, 1, glyph);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.Pixel(1, 0), clWhite);
}

} // namespace
