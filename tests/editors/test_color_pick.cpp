/*
 * Checks the palette grid's helpers without any window: the hit test that maps a point to one of
 * 16 swatches, the mapping from a colour-editor row tag to a row, and the drawing of the grid with
 * its framed selection into an image.
 */
#include <gtest/gtest.h>

#include "editors/ColorPick.h"
#include "machine/MachineState.h"

using namespace pixlor;

namespace {

struct HitCase {
    const char* name;
    int x, y, colour;
};

// Swatches are 19 pixels apart across, 8 per row in 2 rows: x 100 is column 100 / 19 = 5 of the
// lower row, colour 8 + 5 = 13, and points beyond the grid clamp to its edge.
const HitCase HitCases[] = {
    {"first swatch", 10, 10, 0},
    {"left and top margin count as column and row 0", 2, 3, 0},
    {"column 5 of the lower row", 100, 30, 13},
    {"far outside is clamped to the last swatch", 300, 200, 15},
    {"last column of the upper row", 158, 20, 7},
    {"start of the lower row", 5, 24, 8},
    {"left of the box stays in column 0", -40, 30, 8},
};

TEST(ColorGrid, Hits)
{
    for (const HitCase& c : HitCases)
        EXPECT_EQ(ColorGridHit(c.x, c.y), c.colour) << c.name;
}

TEST(ColorEditorRows, Tags)
{
    // Negative tags mark an unused row; tags above 15 clamp to 15.
    EXPECT_EQ(ColorRowFromTag(-1), ColorRowUnused);
    EXPECT_EQ(ColorRowFromTag(-7), ColorRowUnused);
    EXPECT_EQ(ColorRowFromTag(0), 0);
    EXPECT_EQ(ColorRowFromTag(15), 15);
    EXPECT_EQ(ColorRowFromTag(16), 15);
    EXPECT_EQ(ColorRowFromTag(300), 15);
}

TEST(ColorGrid, Drawing)
{
    MachineState m;
    // Each palette entry gets a distinct value, so every expected pixel names exactly one colour.
    for (uint32_t i = 0; i < 16; ++i)
        m.PaletteColor[i] = 0x00010203u * (i + 1); // 0x00BBGGRR, all different
    FrameImage image(168, 59);
    image.canvas().FillRect(0, 0, 168, 59, 0xFFC0C0C0u);
    // Colour 13, column 5 of the lower row, gets the selection frame; colour 0 gets none.
    DrawColorGrid(m, image.canvas(), 13);
    const uint32_t black = 0xFF000000u, back = 0xFFC0C0C0u;
    struct PixelCase {
        const char* name;
        int x, y;
        uint32_t pixel;
    };
    const PixelCase cases[] = {
        {"inside colour 0", 10, 10, ColorRefToPixel(m.PaletteColor[0])},
        {"inside colour 13", 105, 30, ColorRefToPixel(m.PaletteColor[13])},
        {"outline of colour 0", 5, 5, black},
        {"outline's far corner of colour 0", 18, 18, black},
        {"right of colour 0's outline", 19, 10, back},
        {"the selected colour's frame", 19 * 5 + 3, 19 + 3, black},
        {"its far corner", 19 * 5 + 20, 19 + 20, black},
        {"no frame round colour 0", 3, 3, back},
        {"between the rows", 10, 23, back},
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(image.canvas().At(c.x, c.y), c.pixel) << c.name;
}

} // namespace
