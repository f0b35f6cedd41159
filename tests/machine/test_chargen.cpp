#include <gtest/gtest.h>

#include <string>

#include "machine/Chargen.h"
#include "machine/Palette.h"

using namespace pixlor;

namespace {

class Renderer : public testing::Test {
protected:
    MachineState m;
    FrameImage frame{384 * 2, 264 * 2};

    void SetUp() override
    {
        ApplyPalette(m, PresetPaletteDefault, MakeColorRef(1, 2, 3), MakeColorRef(4, 5, 6));
        ResetVicRegisters(m);
        m.C64Mem.fill(0);
    }
    uint32_t Px(int index) const { return ColorRefToPixel(m.PaletteColor[size_t(index)]); }
    // The palette index at pixel (px, py) of screen cell (column, row) after drawing at zoom.
    int IndexAt(int column, int row, int px, int py, int zoom = 1) const
    {
        const int x = (8 * column + 32) * zoom + px * zoom, y = (8 * row + 32) * zoom + py * zoom;
        const uint32_t v = frame.At(x, y);
        for (int i = 0; i < 18; ++i)
            if (Px(i) == v)
                return i;
        return -1;
    }
    // Expects the cell to show `rows` (8 strings of 8 characters, a hex digit per palette index).
    void ExpectCell(int column, int row, const char* const rows[8], int zoom = 1)
    {
        for (int py = 0; py < 8; ++py)
            for (int px = 0; px < 8; ++px) {
                const int want = std::stoi(std::string(1, rows[py][px]), nullptr, 16);
                ASSERT_EQ(IndexAt(column, row, px, py, zoom), want) << "cell " << column << "," << row << " pixel "
                                                                      << px << "," << py;
            }
    }
    void Draw(int zoom = 1)
    {
        CharGen gen(m);
        Canvas c = frame.canvas();
        gen.DrawScreen(c, 0, 0, zoom, c.Width, c.Height);
    }
    uint8_t* Screen() { return &m.C64Mem[ScreenAddr(m)]; }
    uint8_t* ColorRam() { return &m.C64Mem[0xD800]; }
};

const uint8_t Arrow[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

TEST_F(Renderer, TextModeReadsTheRomWindowOrRamByBank)
{
    struct Case {
        uint16_t bank;
        uint8_t d018;
        uint8_t* shape; // where character 1 is read from
    } cases[] = {
        {0, 0x14, &m.CharRom[8]},
        {0, 0x16, &m.CharRom[0x800 + 8]},
        {2, 0x14, &m.CharRom[8]},
        {1, 0x14, &m.C64Mem[0x5000 + 8]},
        {1, 0x16, &m.C64Mem[0x5800 + 8]},
        {0, 0x1C, &m.C64Mem[0x3000 + 8]},
    };
    for (const Case& c : cases) {
        m.CharRom.fill(0);
        m.C64Mem.fill(0);
        m.VicBank = c.bank;
        m.Reg(D018) = c.d018;
        std::copy(Arrow, Arrow + 8, c.shape);
        Screen()[0] = 1;
        ColorRam()[0] = 5;
        Draw();
        SCOPED_TRACE(testing::Message() << "bank " << c.bank << " d018 " << int(c.d018));
        const char* const want[8] = {"56666666", "55666666", "55566666", "55556666",
                                     "55555666", "55555566", "55555556", "55555555"};
        ExpectCell(0, 0, want);
    }
}

TEST_F(Renderer, ExtendedBackgroundPicksBackgroundByTopBits)
{
    m.Reg(D011) = 0x5B;
    m.Reg(D021) = 6;
    m.Reg(D022) = 7;
    m.Reg(D023) = 8;
    m.Reg(D024) = 0xF9; // only the low nibble counts
    std::copy(Arrow, Arrow + 8, &m.CharRom[8]);
    const uint8_t codes[4] = {0x01, 0x41, 0x81, 0xC1};
    for (int i = 0; i < 4; ++i) {
        Screen()[i] = codes[i];
        ColorRam()[i] = 0xF2; // colour 2
    }
    Draw();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IndexAt(i, 0, 0, 0), 2) << "set bit, cell " << i;
        EXPECT_EQ(IndexAt(i, 0, 7, 0), 6 + i) << "background, cell " << i;
    }
}

TEST_F(Renderer, MulticolourTextSplitsOnColourRamBit3)
{
    m.Reg(D016) = 0x18;
    m.Reg(D021) = 0;
    m.Reg(D022) = 2;
    m.Reg(D023) = 3;
    // Character 1: pairs 00 01 10 11 on every row.
    for (int r = 0; r < 8; ++r)
        m.CharRom[8 + r] = 0x1B;
    Screen()[0] = 1;
    ColorRam()[0] = 9; // multicolour, pair 11 in colour 9 & 7 = 1
    Screen()[1] = 1;
    ColorRam()[1] = 1; // below 8: drawn hires in colour 1
    Screen()[2] = 1;
    ColorRam()[2] = 15; // pair 11 in colour 7
    Draw();
    const char* const multi[8] = {"00223311", "00223311", "00223311", "00223311",
                                  "00223311", "00223311", "00223311", "00223311"};
    ExpectCell(0, 0, multi);
    const char* const hires[8] = {"00011011", "00011011", "00011011", "00011011",
                                  "00011011", "00011011", "00011011", "00011011"};
    ExpectCell(1, 0, hires);
    EXPECT_EQ(IndexAt(2, 0, 7, 0), 7);
}

TEST_F(Renderer, MulticolourTextHiresCellsHonourExtendedBackground)
{
    m.Reg(D016) = 0x18;
    m.Reg(D011) = 0x5B;
    m.Reg(D024) = 4;
    Screen()[0] = 0xC1;
    ColorRam()[0] = 3;
    Draw();
    EXPECT_EQ(IndexAt(0, 0, 0, 0), 4) << "empty shape shows $D024";
}

TEST_F(Renderer, HiresBitmapTakesColoursFromTheScreenByte)
{
    m.Reg(D011) = 0x3B;
    m.Reg(D018) = 0x18; // bitmap $2000, screen $0400
    m.C64Mem[0x2000 + 8 + 3] = 0xF0; // cell 1, row 3
    Screen()[1] = 0x72;
    Draw();
    EXPECT_EQ(IndexAt(1, 0, 0, 3), 7);
    EXPECT_EQ(IndexAt(1, 0, 4, 3), 2);
    EXPECT_EQ(IndexAt(1, 0, 0, 2), 2);
}

TEST_F(Renderer, MulticolourBitmapPairsAndColourRamNibble)
{
    m.Reg(D011) = 0x3B;
    m.Reg(D016) = 0x18;
    m.Reg(D018) = 0x18;
    m.Reg(D021) = 0;
    for (int r = 0; r < 8; ++r)
        m.C64Mem[0x2000 + r] = 0x1B; // 00 01 10 11
    Screen()[0] = 0x5A;
    ColorRam()[0] = 0xFC; // pair 11 takes all four bits: 12
    Draw();
    const char* const want[8] = {"0055AACC", "0055AACC", "0055AACC", "0055AACC",
                                 "0055AACC", "0055AACC", "0055AACC", "0055AACC"};
    ExpectCell(0, 0, want);
}

TEST_F(Renderer, BitmapIgnoresTheRomWindowAndFollowsTheBank)
{
    m.VicBank = 1;
    m.Reg(D011) = 0x3B;
    m.Reg(D018) = 0x10; // bitmap at bank base + 0, screen at +$0400
    m.C64Mem[0x4000] = 0x80;
    m.C64Mem[0x4400] = 0x10;
    Draw();
    EXPECT_EQ(IndexAt(0, 0, 0, 0), 1);
    EXPECT_EQ(IndexAt(0, 0, 1, 0), 0);
}

TEST_F(Renderer, ZoomStretchesNearestNeighbour)
{
    std::copy(Arrow, Arrow + 8, &m.CharRom[8]);
    Screen()[41] = 1;
    ColorRam()[41] = 5;
    Draw(2);
    const char* const want[8] = {"56666666", "55666666", "55566666", "55556666",
                                 "55555666", "55555566", "55555556", "55555555"};
    ExpectCell(1, 1, want, 2);
    // Every display pixel of the 2x2 block carries the same colour.
    const int x = (8 + 32) * 2, y = (8 + 32) * 2;
    EXPECT_EQ(frame.At(x + 1, y + 1), Px(5));
    EXPECT_EQ(frame.At(x + 2, y + 1), Px(6));
}

TEST_F(Renderer, WholeScreenPassClearsEveryDirtyFlagEvenUndrawn)
{
    m.DirtyCells.fill(1);
    FrameImage small(40, 30);
    CharGen gen(m);
    Canvas c = small.canvas();
    gen.DrawScreen(c, 0, 0, 12, c.Width, c.Height);
    EXPECT_TRUE(std::all_of(m.DirtyCells.begin(), m.DirtyCells.end(), [](uint8_t f) { return f == 0; }));
}

TEST_F(Renderer, CellsPartlyOutsideTheCanvasAreClipped)
{
    std::copy(Arrow, Arrow + 8, &m.CharRom[8]);
    Screen()[0] = 1;
    ColorRam()[0] = 5;
    FrameImage small(10, 10);
    CharGen gen(m);
    Canvas c = small.canvas();
    // Offset -34 puts cell 0 at x = y = -2: its lower-right 6x6 lands on the canvas.
    gen.DrawScreen(c, -34, -34, 1, c.Width, c.Height);
    EXPECT_EQ(small.At(0, 0), Px(5)); // glyph pixel (2,2)
    EXPECT_EQ(small.At(3, 0), Px(6));
    EXPECT_EQ(small.At(5, 5), Px(5));
}

TEST_F(Renderer, DrawCellLeavesDirtyFlags)
{
    m.DirtyCells[DirtyIndex(3, 4)] = 1;
    CharGen gen(m);
    Canvas c = frame.canvas();
    gen.DrawCell(c, 0, 0, 3, 4, 1);
    EXPECT_EQ(m.DirtyCells[DirtyIndex(3, 4)], 1);
}

TEST_F(Renderer, RomGlyphReadsCharset1OnlyAndUsesSystemColours)
{
    for (int r = 0; r < 8; ++r)
        m.CharRom[1600 + r] = uint8_t(0x80 >> r);
    m.Reg(D018) = 0x16; // the current set does not matter here
    FrameImage small(8, 8);
    CharGen gen(m);
    Canvas c = small.canvas();
    gen.DrawRomGlyph(c, 16, 17, 200, 0, 0, 1);
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(small.At(x, r), x == r ? Px(16) : Px(17));
}

TEST_F(Renderer, GlyphCacheNeverShowsAStaleGlyph)
{
    // One CharGen kept across passes: the shape, the background and the palette change
    // between them, and each change must show.
    FrameImage small(8, 8);
    Canvas c = small.canvas();
    CharGen gen(m);
    m.C64Mem[0x3000 + 8] = 0x80;
    m.Reg(D018) = 0x1C; // charset in RAM at $3000
    gen.DrawGlyph(c, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(1));
    m.C64Mem[0x3000 + 8] = 0x00;
    gen.DrawGlyph(c, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(0)) << "edited shape";
    gen.DrawGlyph(c, 1, 2, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(2)) << "new background";
    ApplyPalette(m, PresetPaletteFrodo, 0, 0);
    gen.DrawGlyph(c, 1, 2, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(2)) << "new palette";
}

TEST_F(Renderer, MultiGlyphUsesD022D023AndTheGivenColours)
{
    FrameImage small(8, 8);
    Canvas c = small.canvas();
    CharGen gen(m);
    m.Reg(D018) = 0x1C;
    m.C64Mem[0x3000 + 8 * 5] = 0x1B;
    m.Reg(D022) = 9;
    m.Reg(D023) = 10;
    gen.DrawMultiGlyph(c, 13, 11, 5, 0, 0, 1);
    const int want[8] = {11, 11, 9, 9, 10, 10, 13, 13};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(small.At(x, 0), Px(want[x])) << x;
}

TEST_F(Renderer, BorderRectanglesFollowOffsetAndZoom)
{
    m.Reg(D020) = 0xF2;
    FrameImage page(1000, 600);
    page.canvas().FillRect(0, 0, 1000, 600, 0xFF123456);
    CharGen gen(m);
    Canvas c = page.canvas();
    gen.DrawBorder(c, 0, 0, 2, 1000, 600);
    const uint32_t border = Px(2);
    EXPECT_EQ(page.At(703, 300), 0xFF123456u) << "inside the screen area";
    EXPECT_EQ(page.At(704, 300), border) << "the right border starts at x = 704";
    EXPECT_EQ(page.At(999, 300), border);
    EXPECT_EQ(page.At(63, 100), border);
    EXPECT_EQ(page.At(64, 100), 0xFF123456u);
    EXPECT_EQ(page.At(300, 63), border);
    EXPECT_EQ(page.At(300, 464), border);
    EXPECT_EQ(page.At(300, 463), 0xFF123456u);
}

} // namespace
