#include <gtest/gtest.h>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/Palette.h"

using namespace pixlor;

namespace {

TEST(ColourPicker, HitTestFollowsTheSquaresAndClampsPastThem)
{
    struct Row {
        int x, y, colour;
    };
    const Row rows[] = {
        {25, 60, 3},   // column 1, row 1
        {40, 200, 15}, // past the last column and row
        {5, 40, 0},    {18, 53, 0}, {24, 40, 1}, {5, 59, 2}, {0, 35, 0}, {300, 35, 1},
        {10, 30, -1},  // the big swatches
        {10, 34, -1},  {10, 35, 0},  {10, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "(" << r.x << ", " << r.y << ")");
        EXPECT_EQ(PaletteHitTest(r.x, r.y), r.colour);
    }
}

TEST(ColourPicker, LeftButtonSetsThePenOtherButtonsTheBackground)
{
    MachineState m;
    m.Reg(D021) = 6;
    uint32_t pen = 14;
    EXPECT_TRUE(PaletteClick(m, 25, 60, true, pen));
    EXPECT_EQ(pen, 3u);
    EXPECT_EQ(m.Reg(D021), 6);
    EXPECT_TRUE(PaletteClick(m, 40, 200, false, pen));
    EXPECT_EQ(m.Reg(D021), 15);
    EXPECT_EQ(pen, 3u);
    EXPECT_FALSE(PaletteClick(m, 25, 30, true, pen));
    EXPECT_FALSE(PaletteClick(m, 25, 30, false, pen));
    EXPECT_EQ(pen, 3u);
    EXPECT_EQ(m.Reg(D021), 15);
}

TEST(ColourPicker, DrawsSwatchesSquaresAndFramesOfPenAndBackground)
{
    MachineState m;
    ApplyPalette(m, PresetPaletteFrodo, 0, 0xC0C0C0);
    m.Reg(D021) = 0x36; // only the low nibble counts: colour 6
    constexpr uint32_t Paper = 0xFF123456;
    FrameImage image(43, 191);
    Canvas c = image.canvas();
    c.FillRect(0, 0, 43, 191, Paper);
    DrawPalette(c, m, 3);

    const auto pixel = [&](int k) { return ColorRefToPixel(m.PaletteColor[size_t(k)]); };
    constexpr uint32_t Black = 0xFF000000;
    // Background swatch (8,5)-(23,26), pen swatch (16,13)-(31,34) over its lower right.
    EXPECT_EQ(image.At(8, 5), Black);
    EXPECT_EQ(image.At(9, 6), pixel(6));
    EXPECT_EQ(image.At(15, 25), Black); // inside the background swatch's bottom edge
    EXPECT_EQ(image.At(16, 13), Black);
    EXPECT_EQ(image.At(17, 14), pixel(3));
    EXPECT_EQ(image.At(30, 33), Black);
    EXPECT_EQ(image.At(31, 34), Paper);
    // Each colour square: outline, inside, nothing past (x1, y1).
    for (int k = 0; k < 16; ++k) {
        const int x = 19 * (k & 1) + 5, y = 19 * (k / 2) + 40;
        SCOPED_TRACE(k);
        EXPECT_EQ(image.At(x, y), Black);
        EXPECT_EQ(image.At(x + 13, y + 13), Black);
        EXPECT_EQ(image.At(x + 1, y + 1), pixel(k));
        EXPECT_EQ(image.At(x + 12, y + 12), pixel(k));
        EXPECT_EQ(image.At(x + 14, y + 7), Paper);
        // The frame (x-2, y-2)-(x+15, y+15) only around the pen's and the background's square.
        const uint32_t frame = (k == 3 || k == 6) ? Black : Paper;
        EXPECT_EQ(image.At(x - 2, y - 2), frame);
        EXPECT_EQ(image.At(x + 15, y + 15), frame);
        EXPECT_EQ(image.At(x + 15, y - 2), frame);
        EXPECT_EQ(image.At(x - 2, y + 15), frame);
        EXPECT_EQ(image.At(x + 7, y - 2), frame);
        EXPECT_EQ(image.At(x - 1, y - 1), Paper);
        // Around the frame a white line, so that the mark shows on dark backgrounds too.
        if (k == 3 || k == 6) {
            EXPECT_EQ(image.At(x - 3, y - 3), 0xFFFFFFFFu);
            EXPECT_EQ(image.At(x + 16, y + 16), 0xFFFFFFFFu);
            EXPECT_EQ(image.At(x + 7, y + 16), 0xFFFFFFFFu);
            EXPECT_EQ(image.At(x - 3, y + 7), 0xFFFFFFFFu);
        }
    }
}

TEST(ColourPicker, PenAndBackgroundOfTheSameColourShareOneFrame)
{
    MachineState m;
    ApplyPalette(m, PresetPaletteDefault, 0, 0);
    m.Reg(D021) = 0;
    FrameImage image(43, 191);
    Canvas c = image.canvas();
    c.FillRect(0, 0, 43, 191, 0xFFFFFFFF);
    DrawPalette(c, m, 16); // the pen counts by its low nibble too
    EXPECT_EQ(image.At(3, 38), 0xFF000000u);
    EXPECT_EQ(image.At(22, 38), 0xFFFFFFFFu);
}

} // namespace
