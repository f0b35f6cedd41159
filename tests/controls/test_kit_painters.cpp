// Golden pixels of the bitmap button's painters.
#include <gtest/gtest.h>

#include "controls/ButtonPainters.h"

using namespace pixlor::kit;

namespace {

// Expected colours for a button painted with Defaults(). Each test compares exact TColor values,
// so any change in the painters' blending or rounding shows up here.
constexpr TColor Face = 0xE3DFE0;
constexpr TColor Border = 0x743C00;
constexpr TColor Dark20 = RGB(180, 179, 182);    // Face 20 % toward black
constexpr TColor Pressed10 = RGB(202, 201, 205); // Face 10 % toward black
constexpr TColor Light = RGB(233, 232, 235);     // Face 30 % toward white
constexpr TColor Edge50 = RGB(112, 142, 172);    // Face halfway to Border

// The canvas starts filled with 0x123456, so a pixel the painter leaves alone keeps that value, as
// the up case of DownDrawsTheArrow checks.
struct Painted {
    Canvas32 c;
    explicit Painted(int w = 25, int h = 25) : c(w, h, PixelOf(0x123456)) {}
};

// Only the background is set, as the widget resolves it; every other colour keeps its default, and
// the constants above assume those defaults.
ButtonColors Defaults()
{
    ButtonColors bc;
    bc.BackgroundColor = 0xF0F0F0; // resolved by the widget before painting
    return bc;
}

// A size-by-size glyph of one colour. The bpp and dib arguments decide whether PaintStyleNormal
// draws it, as GlyphsThatAreNotDrawn checks.
KitBitmap SolidGlyph(int size, int bpp, bool dib = true)
{
    KitBitmap g;
    g.Pixels.Resize(size, size, 0xFFFF0000u); // opaque red
    g.BitsPerPixel = bpp;
    g.DeviceIndependent = dib;
    return g;
}

// An up button of 25 by 25 has flat face on rows 2 to 11. The gradient starts on row 12 at Face
// darkened 20 %. A light line sits one pixel inside the border, and each corner gets a fixed
// pattern.
TEST(KitPainterNormal, DefaultButtonUp)
{
    Painted p;
    PaintStyleNormal(Defaults(), p.c, 25, 25, 0, nullptr, true);
    for (int y = 2; y <= 11; ++y)
        for (int x = 2; x <= 22; ++x)
            ASSERT_EQ(p.c.Pixel(x, y), Face) << x << "," << y;
    for (int x = 2; x <= 22; ++x)
        EXPECT_EQ(p.c.Pixel(x, 12), Dark20) << x;
    EXPECT_NE(p.c.Pixel(12, 22), Dark20); // the gradient brightens toward the face
    EXPECT_EQ(p.c.Pixel(12, 1), Light);
    EXPECT_EQ(p.c.Pixel(1, 12), Light);
    EXPECT_EQ(p.c.Pixel(23, 12), Light);
    EXPECT_EQ(p.c.Pixel(12, 23), Light);
    for (int i = 3; i <= 21; ++i) {
        EXPECT_EQ(p.c.Pixel(i, 0), Border);
        EXPECT_EQ(p.c.Pixel(i, 24), Border);
        EXPECT_EQ(p.c.Pixel(0, i), Border);
        EXPECT_EQ(p.c.Pixel(24, i), Border);
    }
    EXPECT_EQ(p.c.Pixel(0, 0), clWhite);
    EXPECT_EQ(p.c.Pixel(24, 0), clWhite);
    EXPECT_EQ(p.c.Pixel(0, 24), 0xE3DFE0u);
    EXPECT_EQ(p.c.Pixel(24, 24), 0xE3DFE0u);
    EXPECT_EQ(p.c.Pixel(1, 0), Edge50);
    EXPECT_EQ(p.c.Pixel(24, 1), Edge50);
    EXPECT_EQ(p.c.Pixel(2, 0), Border);
    EXPECT_EQ(p.c.Pixel(2, 2), Face); // the corner pattern leaves (2, 2) alone
}

// On a 25 by 25 button the 5 by 5 glyph covers 10 to 14 when up. StateDown moves it one pixel
// right and down, to 11 to 15. It also extends the flat part by a row, so the gradient starts at
// 13 instead of 12. The glyph is opaque red, and the canvas reads it back as TColor 0x0000FF.
TEST(KitPainterNormal, DownShiftsTheFaceAndTheGlyph)
{
    const KitBitmap glyph = SolidGlyph(5, 32);
    Painted up, down;
    PaintStyleNormal(Defaults(), up.c, 25, 25, 0, &glyph, false);
    PaintStyleNormal(Defaults(), down.c, 25, 25, StateDown, &glyph, false);
    EXPECT_EQ(up.c.Pixel(10, 10), 0x0000FFu);
    EXPECT_EQ(up.c.Pixel(14, 14), 0x0000FFu);
    EXPECT_NE(up.c.Pixel(15, 15), 0x0000FFu);
    EXPECT_NE(down.c.Pixel(10, 10), 0x0000FFu);
    EXPECT_EQ(down.c.Pixel(15, 15), 0x0000FFu);
    EXPECT_EQ(down.c.Pixel(5, 12), Pressed10); // flat part reaches row 12
    EXPECT_EQ(down.c.Pixel(5, 13), Dark20);    // gradient from row 13
    EXPECT_NE(down.c.Pixel(1, 12), Pressed10); // the inner shadow on the left
}

// At height 60 the down shift is larger than at 25, so the flat part reaches row 32 rather than
// row 12.
TEST(KitPainterNormal, ShiftGrowsWithHeight)
{
    Painted p(25, 60);
    PaintStyleNormal(Defaults(), p.c, 25, 60, StateDown, nullptr, false);
    EXPECT_EQ(p.c.Pixel(5, 32), Pressed10); // half 30 + shift 3
    EXPECT_EQ(p.c.Pixel(5, 33), Dark20);
}

// None of these glyphs is drawn, so the face pixel checked stays plain Face in every case.
TEST(KitPainterNormal, GlyphsThatAreNotDrawn)
{
    struct Case {
        const char* name;
        KitBitmap glyph;
    } cases[] = {
        {"24 bits per pixel", SolidGlyph(5, 24)},
        {"device-dependent", SolidGlyph(5, 32, false)},
        {"empty", KitBitmap{}},
    };
    for (const auto& c : cases) {
        Painted p;
        PaintStyleNormal(Defaults(), p.c, 25, 25, 0, &c.glyph, true);
        EXPECT_EQ(p.c.Pixel(12, 8), Face) << c.name;
    }
}

// With StateLinkRight the right edge gets no inner line, no border and no corner pattern. The left
// side is painted as usual.
TEST(KitPainterNormal, LinkRightOpensTheRightSide)
{
    Painted p;
    PaintStyleNormal(Defaults(), p.c, 25, 25, StateLinkRight, nullptr, true);
    EXPECT_EQ(p.c.Pixel(23, 5), Face);            // no inner line
    EXPECT_NE(p.c.Pixel(24, 5), Border);          // no border...
    EXPECT_EQ(p.c.Pixel(24, 5), RGB(189, 188, 191)); // ...but the edge shading, Face darkened by alpha 40
    EXPECT_EQ(p.c.Pixel(24, 0), Border);          // no corner pattern: the top border runs on
    EXPECT_EQ(p.c.Pixel(0, 0), clWhite);          // the left corners stay
}

// Neither hot nor down: the big style paints white on rows 0 to 2 and face from row 3, with no
// border at the bottom right.
TEST(KitPainterBig, NeitherHotNorDownShowsTwoBands)
{
    Painted p;
    ButtonColors bc = Defaults();
    PaintStyleBig(bc, p.c, 25, 25, 0, nullptr, u"", 3, true, nullptr);
    EXPECT_EQ(p.c.Pixel(0, 0), clWhite);
    EXPECT_EQ(p.c.Pixel(12, 2), clWhite);
    EXPECT_EQ(p.c.Pixel(12, 3), 0xE3DFE0u);
    EXPECT_EQ(p.c.Pixel(24, 24), 0xE3DFE0u); // no border
}

// A 3-pixel margin and a sunken one-pixel frame put the SelectedColor swatch at column 6 and
// beyond. Its centre is already shaded.
TEST(KitPainterColor, SwatchShowsTheSelectedColour)
{
    Painted p;
    ButtonColors bc = Defaults();
    bc.SelectedColor = 0x0000FF;
    PaintStyleColor(bc, p.c, 25, 25, 0);
    EXPECT_EQ(p.c.Pixel(7, 7), 0x0000FFu);  // margin 3: swatch from 6
    EXPECT_EQ(p.c.Pixel(5, 10), Dark20);    // the sunken frame's dark side at column 5
    EXPECT_EQ(p.c.Pixel(12, 12), RGB(204, 0, 0)); // gradient starts 20 % toward black
}

// Each case checks three rows: s4 on the first shaded row, the plain colour just above it, and s3
// two rows below. Both the down state and the extra pixel of height push the shading lower.
TEST(KitPainterColor2, ShadeRowsStartByHeight)
{
    struct Case {
        const char* name;
        int h;
        int state;
        int firstShadeRow;
    } cases[] = {
        {"up, height 25", 25, 0, 12},
        {"down, height 25", 25, StateDown, 13},
        {"down, height 26", 26, StateDown, 15},
    };
    ButtonColors bc = Defaults();
    TColor s1, s2, s3, s4;
    MakeDarkerShades(bc.Color, s1, s2, s3, s4);
    for (const auto& c : cases) {
        Painted p(25, c.h);
        PaintStyleColor2(bc, p.c, 25, c.h, c.state);
        EXPECT_EQ(p.c.Pixel(12, c.firstShadeRow), s4) << c.name;
        EXPECT_EQ(p.c.Pixel(12, c.firstShadeRow - 1), bc.Color) << c.name;
        EXPECT_EQ(p.c.Pixel(12, c.firstShadeRow + 2), s3) << c.name;
    }
}

// Down adds an arrow in the left strip, drawn in BorderColor darkened by 40. (1, 9) and (1, 15)
// lie on its back edge and (4, 12) at its tip, while (4, 11) is off the arrow.
TEST(KitPainterColor2, DownDrawsTheArrow)
{
    Painted up, down;
    ButtonColors bc = Defaults();
    PaintStyleColor2(bc, up.c, 25, 25, 0);
    PaintStyleColor2(bc, down.c, 25, 25, StateDown);
    const TColor rim = ChangeLightness(bc.BorderColor, -40);
    EXPECT_EQ(down.c.Pixel(1, 9), rim);
    EXPECT_EQ(down.c.Pixel(1, 15), rim);
    EXPECT_EQ(down.c.Pixel(4, 12), rim);
    EXPECT_NE(down.c.Pixel(4, 11), rim);
    EXPECT_EQ(up.c.Pixel(1, 12), 0x123456u); // up: the strip keeps what lay there
}

} // namespace
