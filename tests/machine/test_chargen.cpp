/*
 * Checks that CharGen turns the VIC registers, the bank and the memory of a MachineState into
 * pixels of a FrameImage canvas, across text, extended background, multicolour text, both bitmap
 * modes, zoom, clipping, dirty flags, single glyphs and the border. The Renderer fixture resets
 * the palette, the registers and RAM before each test. It draws with a fresh CharGen and turns
 * pixels back into palette indices by searching the palette. The last test renders random machines
 * with a plain per-pixel reference. DrawScreen, the portable pass and, where the CPU supports it,
 * the AVX2 pass must match that reference pixel for pixel, and the border rectangles are checked
 * the same way.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "machine/Chargen.h"
#include "machine/ChargenScreen.h"
#include "machine/Palette.h"

using namespace pixlor;

namespace {

// Fixture for the single-feature tests; each starts from reset registers and all-zero RAM, so
// every cell holds screen code 0 with colour RAM 0 until the test writes otherwise.
class Renderer : public testing::Test {
protected:
    MachineState m;
    // Twice 384 x 264 each way, so a zoom 2 draw fits whole; zoom 1 draws use only its upper-left
    // quarter.
    FrameImage frame{384 * 2, 264 * 2};

    void SetUp() override
    {
        // The two extra colours go to the entries after the 16 machine colours, and IndexAt
        // searches all 18.
        ApplyPalette(m, PresetPaletteDefault, MakeColorRef(1, 2, 3), MakeColorRef(4, 5, 6));
        ResetVicRegisters(m);
        // Cleared after the register reset so the screen, colour RAM and any RAM charset or bitmap
        // start at zero.
        m.C64Mem.fill(0);
    }
    // Expected pixels always go through the current palette, so a test that switches palettes gets
    // the new values.
    uint32_t Px(int index) const { return ColorRefToPixel(m.PaletteColor[size_t(index)]); }
    // The palette index at pixel (px, py) of screen cell (column, row) after drawing at zoom.
    int IndexAt(int column, int row, int px, int py, int zoom = 1) const
    {
        // The screen area begins 32 machine pixels right of and below the frame origin, and both
        // the cell position and the pixel inside it scale by zoom: column 1, row 1, pixel 0 at
        // zoom 2 is (8 + 32) * 2 = 80 on each axis.
        const int x = (8 * column + 32) * zoom + px * zoom, y = (8 * row + 32) * zoom + py * zoom;
        const uint32_t v = frame.At(x, y);
        // The first matching entry wins, so two entries with the same pixel report the lower
        // index; -1 means no entry matches.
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
                // One hex digit per pixel, so "A" stands for index 10 and "C" for index 12.
                const int want = std::stoi(std::string(1, rows[py][px]), nullptr, 16);
                // ASSERT leaves ExpectCell at the first wrong pixel, so a bad cell gives one
                // failure rather than 64.
                ASSERT_EQ(IndexAt(column, row, px, py, zoom), want) << "cell " << column << "," << row << " pixel "
                                                                      << px << "," << py;
            }
    }
    // A new CharGen over m on each call, drawing at offset 0, 0 with the whole canvas as the
    // drawing size.
    void Draw(int zoom = 1)
    {
        CharGen gen(m);
        Canvas c = frame.canvas();
        gen.DrawScreen(c, 0, 0, zoom, c.Width, c.Height);
    }
    // Follows the bank and $D018 through ScreenAddr, so tests set those first and write the screen
    // afterwards.
    uint8_t* Screen() { return &m.C64Mem[ScreenAddr(m)]; }
    // Colour RAM stays at $D800 whatever the bank.
    uint8_t* ColorRam() { return &m.C64Mem[0xD800]; }
};

// Row r has its top r + 1 bits set; the expected strings spell it with 5 for set bits and 6 for
// clear ones.
const uint8_t Arrow[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

TEST_F(Renderer, TextModeReadsTheRomWindowOrRamByBank)
{
    // The charset offset is (d018 & $0E) * $400. $14 gives $1000 and $16 gives $1800, which in
    // banks 0 and 2 read the character ROM at +0 and +$800. Bank 1 reads RAM at $4000 plus the
    // offset, and $1C gives $3000 in RAM. Character 1 starts 8 bytes in.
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
        // ROM and RAM are both cleared each round so only the expected source holds the arrow;
        // reading anywhere else leaves the cell blank.
        m.CharRom.fill(0);
        m.C64Mem.fill(0);
        m.VicBank = c.bank;
        m.Reg(D018) = c.d018;
        std::copy(Arrow, Arrow + 8, c.shape);
        Screen()[0] = 1;
        // Colour 5 for set bits; the clear bits show 6, the $D021 value that the register reset
        // leaves.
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
    // $5B sets bit 6 (extended background) with bit 5 (bitmap) clear. The top two bits of each
    // screen code then choose among $D021-$D024, and the low six pick the glyph: $41 is glyph 1 on
    // $D022.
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
        // Backgrounds 6, 7, 8 and 9 in turn, the last being $F9 cut to its low nibble.
        EXPECT_EQ(IndexAt(i, 0, 7, 0), 6 + i) << "background, cell " << i;
    }
}

TEST_F(Renderer, MulticolourTextSplitsOnColourRamBit3)
{
    // $18 sets bit 4 of $D016, multicolour.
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
    // Each pair covers two pixels: 00 is $D021 (0), 01 is $D022 (2), 10 is $D023 (3), and 11 is
    // the colour RAM value with bit 3 dropped (1).
    const char* const multi[8] = {"00223311", "00223311", "00223311", "00223311",
                                  "00223311", "00223311", "00223311", "00223311"};
    ExpectCell(0, 0, multi);
    // Colour 1 is below 8, so the same byte $1B draws as single pixels: 0 where bits are clear, 1
    // where set.
    const char* const hires[8] = {"00011011", "00011011", "00011011", "00011011",
                                  "00011011", "00011011", "00011011", "00011011"};
    ExpectCell(1, 0, hires);
    // Pixel 7 lies in pair 11, drawn in 15 & 7 = 7.
    EXPECT_EQ(IndexAt(2, 0, 7, 0), 7);
}

TEST_F(Renderer, MulticolourTextHiresCellsHonourExtendedBackground)
{
    // Multicolour and extended background together. Colour 3 is below 8, so the cell is drawn as
    // extended-background hires text, and the top bits of code $C1 pick $D024.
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
    // $3B sets bit 5 of $D011 (bitmap) and leaves bit 6 clear.
    m.Reg(D011) = 0x3B;
    m.Reg(D018) = 0x18; // bitmap $2000, screen $0400
    // The bitmap holds 8 bytes per cell, one per row, so cell 1 row 3 is $2000 + 8 + 3; $F0 sets
    // pixels 0-3.
    m.C64Mem[0x2000 + 8 + 3] = 0xF0; // cell 1, row 3
    // Set bits take the screen byte's high nibble (7), clear bits its low nibble (2).
    Screen()[1] = 0x72;
    Draw();
    EXPECT_EQ(IndexAt(1, 0, 0, 3), 7);
    EXPECT_EQ(IndexAt(1, 0, 4, 3), 2);
    // Row 2 of the cell is zero, so all of it shows the low nibble.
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
    // 00 is $D021 (0), 01 the screen's high nibble (5), 10 its low nibble (A), 11 the low nibble
    // of colour RAM (C).
    const char* const want[8] = {"0055AACC", "0055AACC", "0055AACC", "0055AACC",
                                 "0055AACC", "0055AACC", "0055AACC", "0055AACC"};
    ExpectCell(0, 0, want);
}

TEST_F(Renderer, BitmapIgnoresTheRomWindowAndFollowsTheBank)
{
    // Bank 1 puts the bitmap at $4000 and the screen at $4400. Bit 7 of bitmap row 0 is set, and
    // screen byte $10 gives colour 1 for set bits and 0 for clear ones.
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
    // Index 41 is column 1, row 1 of the 40-column screen.
    Screen()[41] = 1;
    ColorRam()[41] = 5;
    Draw(2);
    const char* const want[8] = {"56666666", "55666666", "55566666", "55556666",
                                 "55555666", "55555566", "55555556", "55555555"};
    ExpectCell(1, 1, want, 2);
    // Every display pixel of the 2x2 block carries the same colour.
    const int x = (8 + 32) * 2, y = (8 + 32) * 2;
    // (x + 1, y + 1) is still inside the 2 x 2 block of glyph pixel (0, 0), which is set; x + 2
    // starts glyph pixel (1, 0), which is clear.
    EXPECT_EQ(frame.At(x + 1, y + 1), Px(5));
    EXPECT_EQ(frame.At(x + 2, y + 1), Px(6));
}

TEST_F(Renderer, WholeScreenPassClearsEveryDirtyFlagEvenUndrawn)
{
    m.DirtyCells.fill(1);
    // At zoom 12 the screen area starts at 32 * 12 = 384, past the 40 x 30 canvas, so no cell is
    // drawn, yet all flags must end cleared.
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
    // Arrow row 2 is $E0, so its pixel 2 is set. Canvas (3, 0) is glyph pixel (5, 2), which is
    // clear, and (5, 5) is glyph pixel (7, 7), set in the full last row.
    EXPECT_EQ(small.At(0, 0), Px(5)); // glyph pixel (2,2)
    EXPECT_EQ(small.At(3, 0), Px(6));
    EXPECT_EQ(small.At(5, 5), Px(5));
}

TEST_F(Renderer, DrawCellLeavesDirtyFlags)
{
    // DirtyIndex(1, 0) is 25, so flags run down each 25-row column. DrawCell must not clear the
    // flag of the cell it draws.
    m.DirtyCells[DirtyIndex(3, 4)] = 1;
    CharGen gen(m);
    Canvas c = frame.canvas();
    gen.DrawCell(c, 0, 0, 3, 4, 1);
    EXPECT_EQ(m.DirtyCells[DirtyIndex(3, 4)], 1);
}

TEST_F(Renderer, RomGlyphReadsCharset1OnlyAndUsesSystemColours)
{
    // Character 200 starts at 200 * 8 = 1600 in the ROM; row r sets bit 7 - r, a diagonal.
    for (int r = 0; r < 8; ++r)
        m.CharRom[1600 + r] = uint8_t(0x80 >> r);
    m.Reg(D018) = 0x16; // the current set does not matter here
    FrameImage small(8, 8);
    CharGen gen(m);
    Canvas c = small.canvas();
    // Reads the ROM's first set even though $D018 selects the second. Set bits take the first
    // colour passed (entry 16) and clear bits the second (entry 17).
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
    // The second argument is the background, here 0; glyph 1's top-left pixel is set, so it shows
    // colour 1.
    gen.DrawGlyph(c, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(1));
    // The shape is edited in RAM without telling gen; the next draw must read the new byte.
    m.C64Mem[0x3000 + 8] = 0x00;
    gen.DrawGlyph(c, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(0)) << "edited shape";
    gen.DrawGlyph(c, 1, 2, 1, 0, 0, 1);
    EXPECT_EQ(small.At(0, 0), Px(2)) << "new background";
    // Switching palettes changes what entry 2 maps to; Px reads the new palette, so the glyph must
    // be drawn with it.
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
    // Glyph 5 of the RAM charset at $3000, row 0 = $1B: pairs 00, 01, 10, 11.
    m.C64Mem[0x3000 + 8 * 5] = 0x1B;
    m.Reg(D022) = 9;
    m.Reg(D023) = 10;
    gen.DrawMultiGlyph(c, 13, 11, 5, 0, 0, 1);
    // Pair 00 takes the second argument (11), 01 and 10 take $D022 and $D023, and 11 the first
    // argument (13), each two pixels wide.
    const int want[8] = {11, 11, 9, 9, 10, 10, 13, 13};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(small.At(x, 0), Px(want[x])) << x;
}

TEST_F(Renderer, BorderRectanglesFollowOffsetAndZoom)
{
    // Only the low nibble counts: colour 2.
    m.Reg(D020) = 0xF2;
    FrameImage page(1000, 600);
    // The page is pre-filled so pixels the border leaves alone keep $FF123456.
    page.canvas().FillRect(0, 0, 1000, 600, 0xFF123456);
    CharGen gen(m);
    Canvas c = page.canvas();
    gen.DrawBorder(c, 0, 0, 2, 1000, 600);
    const uint32_t border = Px(2);
    // At zoom 2 the screen area spans x 64-703 and y 64-463. (32 + 320) * 2 = 704 starts the right
    // border, and (32 + 200) * 2 = 464 starts the bottom one.
    EXPECT_EQ(page.At(703, 300), 0xFF123456u) << "inside the screen area";
    EXPECT_EQ(page.At(704, 300), border) << "the right border starts at x = 704";
    EXPECT_EQ(page.At(999, 300), border);
    EXPECT_EQ(page.At(63, 100), border);
    EXPECT_EQ(page.At(64, 100), 0xFF123456u);
    EXPECT_EQ(page.At(300, 63), border);
    EXPECT_EQ(page.At(300, 464), border);
    EXPECT_EQ(page.At(300, 463), 0xFF123456u);
}

// ---- the whole-screen pass against a pixel-by-pixel rendering of the rules ----------------

// Palette index of pixel (px, py) of screen cell (column, row), read the plain way.
int ReferenceIndex(const MachineState& m, int column, int row, int px, int py)
{
    // Screen and colour RAM are row-major, 40 bytes per row; only the low nibble of colour RAM
    // counts.
    const int cell = row * 40 + column;
    const uint8_t screen = m.C64Mem[ScreenAddr(m) + uint32_t(cell)];
    const uint8_t colour = m.C64Mem[ColorRamAddr + uint32_t(cell)] & 15;
    // bitmap is $D011 bit 5 and multi is $D016 bit 4; extended background is consulted only in
    // text mode.
    const bool bitmap = m.Reg(D011) & 0x20, multi = m.Reg(D016) & 0x10;
    auto reg = [&](uint16_t r) { return m.Reg(r) & 15; };
    if (bitmap) {
        const uint8_t b = m.C64Mem[BitmapAddr(m) + uint32_t(cell) * 8 + uint32_t(py)];
        if (!multi)
            return (b & (0x80 >> px)) ? screen >> 4 : screen & 15;
        // Pixel px belongs to pair px / 2, counted from the top bits: px 5 is pair 2, shifted
        // right by 6 - 4 = 2.
        const int pair = (b >> (6 - 2 * (px / 2))) & 3;
        const int colours[4] = {reg(D021), screen >> 4, screen & 15, colour};
        return colours[pair];
    }
    const uint8_t* charset = CurrentCharset(m);
    // Multicolour text applies only to cells with colour 8-15; other cells fall through to hires
    // text, with extended background if it is set.
    if (multi && colour >= 8) {
        const int pair = (charset[screen * 8 + py] >> (6 - 2 * (px / 2))) & 3;
        const int colours[4] = {reg(D021), reg(D022), reg(D023), colour & 7};
        return colours[pair];
    }
    int code = screen, background = reg(D021);
    // With bit 6 set, the top two code bits choose among $D021-$D024 and only 64 glyphs remain.
    if (m.Reg(D011) & 0x40) {
        background = reg(uint16_t(D021 + (code >> 6)));
        code &= 63;
    }
    return (charset[code * 8 + py] & (0x80 >> px)) ? colour : background;
}

// DrawScreen by the rules: every cell not wholly outside (0, 0) - (width, height) is drawn
// as 8 x 8 squares of zoom x zoom pixels, clipped to the canvas.
void ReferenceScreen(const MachineState& m, const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 40; ++column) {
            // The offset is in machine pixels and is added before zooming, as DrawScreen takes it.
            const int x = (8 * column + offsetX + 32) * zoom, y = (8 * row + offsetY + 32) * zoom;
            // Cells are culled against the caller's width and height, not the canvas size;
            // FillRect then clips what remains to the canvas.
            if (x + 8 * zoom < 0 || x >= width || y + 8 * zoom <= 0 || y >= height)
                continue;
            for (int py = 0; py < 8; ++py)
                for (int px = 0; px < 8; ++px) {
                    const uint32_t v = ColorRefToPixel(m.PaletteColor[size_t(ReferenceIndex(m, column, row, px, py))]);
                    c.FillRect(x + px * zoom, y + py * zoom, x + (px + 1) * zoom, y + (py + 1) * zoom, v);
                }
        }
}

TEST(RendererReference, WholeScreenMatchesThePlainRenderingOnRandomMemory)
{
    using Draw = void (*)(const chargen_detail::ScreenPass&, const Canvas&, int, int, int, int, int);
    struct Build {
        const char* Name;
        Draw Fn; // null: through CharGen::DrawScreen
    };
    // DrawScreen and the portable pass always run; the AVX2 pass is added only on a CPU that
    // supports it.
    std::vector<Build> builds = {{"DrawScreen", nullptr}, {"portable", chargen_detail::DrawScreenPortable}};
    if (chargen_detail::Avx2Available())
        builds.push_back({"AVX2", chargen_detail::DrawScreenAvx2});
    constexpr uint32_t Sentinel = 0x01234567; // never a frame-buffer pixel (alpha 0)

    // A fixed seed gives every round the same machine on each run, so a failure repeats.
    std::mt19937 rng(1102);
    for (int round = 0; round < 60; ++round) {
        MachineState m;
        ResetVicRegisters(m);
        for (auto& b : m.C64Mem)
            b = uint8_t(rng());
        for (auto& b : m.CharRom)
            b = uint8_t(rng());
        for (auto& c : m.PaletteColor)
            c = rng() & 0xFFFFFF;
        // The mode cycles through all GfxModeCount modes. The bank and $D018 are random, so the
        // screen, charset and bitmap addresses and the ROM window move.
        const int mode = round % GfxModeCount;
        ApplyGfxMode(m, mode);
        m.VicBank = uint16_t(rng() % 4);
        m.Reg(D018) = uint8_t(rng());
        // Extended background with a multicolour mode as well, and with every mode at each
        // zoom 1-4 (every fifth round is one mode; its second of three has the bit).
        if (round % 7 == 3 || round / GfxModeCount % 3 == 1)
            m.Reg(D011) |= 0x40;
        for (uint16_t r = D021; r <= D021 + 3; ++r)
            m.Reg(r) = uint8_t(rng());
        const int zoom = 1 + round % 4 + (round % 13 == 12 ? 3 : 0); // 1-4, now and then 4-7
        // Mostly the whole frame or a view into it; sometimes cut on every side.
        int offsetX = 0, offsetY = 0, cw = 384 * zoom, ch = 264 * zoom;
        // Two rounds in three get an offset of -380 to 39 by -260 to 39 and a canvas of 1-700 by
        // 1-500.
        if (round % 3 != 0) {
            offsetX = int(rng() % 420) - 380;
            offsetY = int(rng() % 300) - 260;
            cw = 1 + int(rng() % 700);
            ch = 1 + int(rng() % 500);
        }
        int width = cw, height = ch;
        // Every fifth round the drawing size is anything from 0 to 39 past the canvas, so it can
        // be smaller or larger than the canvas.
        if (round % 5 == 2) { // the caller's size differs from the canvas
            width = int(rng() % unsigned(cw + 40));
            height = int(rng() % unsigned(ch + 40));
        }
        // Rows are 5 pixels wider than the canvas and start as the sentinel, so any write past the
        // right edge shows in the comparison.
        const int stride = cw + 5;
        std::vector<uint32_t> want(size_t(stride) * size_t(ch), Sentinel);
        const Canvas wantCanvas{want.data(), cw, ch, stride};
        ReferenceScreen(m, wantCanvas, offsetX, offsetY, zoom, width, height);

        for (const Build& b : builds) {
            SCOPED_TRACE(testing::Message() << b.Name << ", mode " << mode << ", bank " << m.VicBank << ", $D018 "
                                            << int(m.Reg(D018)) << ", zoom " << zoom << ", offset " << offsetX
                                            << "," << offsetY << ", canvas " << cw << "x" << ch << ", size " << width
                                            << "x" << height);
            std::vector<uint32_t> got(want.size(), Sentinel);
            const Canvas canvas{got.data(), cw, ch, stride};
            // The back ends draw from a snapshot taken with PassOf.
            if (b.Fn) {
                const chargen_detail::ScreenPass p = chargen_detail::PassOf(m);
                b.Fn(p, canvas, offsetX, offsetY, zoom, width, height);
            } else {
                // All flags are set so the check after the draw sees DrawScreen clear every one.
                m.DirtyCells.fill(1);
                CharGen(m).DrawScreen(canvas, offsetX, offsetY, zoom, width, height);
                ASSERT_TRUE(std::all_of(m.DirtyCells.begin(), m.DirtyCells.end(), [](uint8_t f) { return f == 0; }));
            }
            // Every stored pixel is compared, padding included.
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < stride; ++x)
                    ASSERT_EQ(got[size_t(y) * size_t(stride) + size_t(x)], want[size_t(y) * size_t(stride) + size_t(x)])
                        << "pixel " << x << "," << y;
        }

        // The border: the four rectangles, each clipped to the canvas.
        SCOPED_TRACE(testing::Message() << "border, zoom " << zoom << ", offset " << offsetX << "," << offsetY
                                        << ", canvas " << cw << "x" << ch << ", size " << width << "x" << height);
        m.Reg(D020) = uint8_t(rng());
        // The border uses only the low nibble of $D020.
        const uint32_t border = ColorRefToPixel(m.PaletteColor[m.Reg(D020) & 15]);
        std::fill(want.begin(), want.end(), Sentinel);
        // The top and bottom bands span the drawing width, with the bottom starting at (offsetY +
        // 232) * zoom; the side bands span its height, with the right one starting at (offsetX +
        // 352) * zoom. Corners are filled twice in one colour.
        wantCanvas.FillRect(0, 0, width, (offsetY + 32) * zoom, border);
        wantCanvas.FillRect(0, (offsetY + 232) * zoom, width, height, border);
        wantCanvas.FillRect(0, 0, (offsetX + 32) * zoom, height, border);
        wantCanvas.FillRect((offsetX + 352) * zoom, 0, width, height, border);
        std::vector<uint32_t> got(want.size(), Sentinel);
        CharGen(m).DrawBorder(Canvas{got.data(), cw, ch, stride}, offsetX, offsetY, zoom, width, height);
        // Compared whole, so nothing may be drawn outside the four clipped rectangles.
        ASSERT_TRUE(got == want);
    }
}

} // namespace
