/*
 * Tests SetPixel, GetPixel and the undo stack in each graphics mode. In text modes a cell is split
 * into 2×2 quarters drawn with quarter-block screen codes on an 80×50 grid. Hires bitmap pixels
 * map to one bit each plus a screen-byte colour pair. Multicolour bitmap pixels are 2-bit pairs,
 * and ChooseColorSlot decides which of the cell's four colour sources holds the pen. Every write
 * marks its 8×8 cell in DirtyCells, and PixelStack records the prior colours so Restore can undo a
 * run of writes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/MachineState.h"
#include "machine/Pixeloperator.h"

using namespace pixlor;

namespace {

// A machine in the given mode with the screen at $0400 and (in bitmap modes) the bitmap at $2000.
MachineState Machine(int mode)
{
    MachineState m;
    ResetVicRegisters(m);
    ApplyGfxMode(m, mode);
    // The background register is zeroed so that slot 0 and unset hires pixels read colour 0 unless
    // a test sets it.
    m.Reg(D021) = 0;
    return m;
}

constexpr uint32_t Screen = 0x0400, Bitmap = 0x2000;

// Sums the per-cell flags, which the tests treat as 0 or 1, giving the number of cells marked for
// repaint.
int DirtyCount(const MachineState& m)
{
    int n = 0;
    for (uint8_t f : m.DirtyCells)
        n += f;
    return n;
}

// ---- text modes ---------------------------------------------------------------------------

TEST(PixelText, QuarterBlocksFollowTheQuartersSet)
{
    // Quarter bits are 8 for top left, 4 for top right, 2 for bottom left and 1 for bottom right.
    // Starting from the space 0x20, setting the top left gives index 8 (0x7E). Adding the bottom
    // right gives 9 (0x7F), and erasing the top left leaves 1 (0x6C).
    MachineState m = Machine(GfxNormalText);
    m.C64Mem[Screen] = 0x20;
    m.CurrentColor = 7;
    SetPixel(m, 0, 0, false);
    EXPECT_EQ(m.C64Mem[Screen], 0x7E);
    EXPECT_EQ(m.C64Mem[ColorRamAddr], 7);
    SetPixel(m, 1, 1, false);
    EXPECT_EQ(m.C64Mem[Screen], 0x7F);
    m.CurrentColor = 9;
    SetPixel(m, 0, 0, true);
    EXPECT_EQ(m.C64Mem[Screen], 0x6C);
    EXPECT_EQ(m.C64Mem[ColorRamAddr], 9) << "erasing also gives the whole cell the pen colour";
    EXPECT_EQ(m.DirtyCells[0], 1);
    EXPECT_EQ(DirtyCount(m), 1);
}

// Cell (1,1) is screen offset 41 on a 40-column screen and covers pixels 2-3 in each axis. Index 0
// sets nothing, so the space 0x20 must survive.
TEST(PixelText, EveryQuarterSetMatchesTheTable)
{
    // Setting the quarters of an index one by one must land on that index's code.
    const int qx[4] = {0, 1, 0, 1}, qy[4] = {0, 0, 1, 1}; // bits 8, 4, 2, 1
    for (int index = 0; index < 16; ++index) {
        MachineState m = Machine(GfxMultiText);
        m.CurrentColor = 5;
        m.C64Mem[Screen + 41] = 0x20; // cell (1, 1): pixels (2-3, 2-3)
        for (int q = 0; q < 4; ++q)
            if (index & (8 >> q))
                SetPixel(m, 2 + qx[q], 2 + qy[q], false);
        EXPECT_EQ(m.C64Mem[Screen + 41], index ? QuarterBlockChars[size_t(index)] : 0x20) << index;
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(GetPixel(m, 2 + qx[q], 2 + qy[q]), (index & (8 >> q)) ? m.CurrentColor : 0u);
    }
}

TEST(PixelText, ACodeOutsideTheTableCountsAsEmpty)
{
    // Code 1 has no entry in the quarter table, so it reads as no quarters set, and setting the
    // top right (bit 4) gives code 0x7C.
    MachineState m = Machine(GfxExtendedText);
    m.C64Mem[Screen] = 1; // the letter A
    m.C64Mem[ColorRamAddr] = 0xF5;
    m.CurrentColor = 5;
    EXPECT_EQ(GetPixel(m, 0, 0), 0) << "no quarter of a letter counts as set";
    SetPixel(m, 1, 0, false);
    EXPECT_EQ(m.C64Mem[Screen], 0x7C);
}

TEST(PixelText, OutsideTheGridSettersIgnoreAndTheGetterClamps)
{
    // The four points lie just outside the 80×50 grid. Reads clamp to it: (200,200) reaches cell
    // 999's bottom-right quarter, which 0x7F sets, so it reads that cell's colour RAM 4. (-5,-5)
    // reaches the top-left quarter of a space, which reads 0.
    MachineState m = Machine(GfxNormalText);
    m.C64Mem.fill(0x20);
    const MachineState before = m;
    for (auto [x, y] : {std::pair{-1, 0}, {80, 0}, {0, -1}, {0, 50}})
        SetPixel(m, x, y, false);
    EXPECT_EQ(m.C64Mem, before.C64Mem);
    EXPECT_EQ(DirtyCount(m), 0);
    m.C64Mem[Screen + 24 * 40 + 39] = 0x7F; // bottom-right quarter of the last cell
    m.C64Mem[ColorRamAddr + 999] = 4;
    EXPECT_EQ(GetPixel(m, 200, 200), 4);
    EXPECT_EQ(GetPixel(m, -5, -5), 0);
}

// ---- hires bitmap -------------------------------------------------------------------------

TEST(PixelHires, SetAndEraseRewriteTheCellColours)
{
    // Pixel (9,10) is cell (9/8, 10/8) = (1,1), byte 10%8 = 2, bit 0x80 >> (9%8) = 0x40. That is
    // bitmap offset 1·320 + 1·8 + 2. The screen byte becomes pen in the high nibble and background
    // in the low nibble: 3<<4 | 6 = 0x36, and after the erase 11<<4 | 6 = 0xB6.
    MachineState m = Machine(GfxHiresBitmap);
    m.Reg(D021) = 0xF6; // only the low nibble counts
    m.CurrentColor = 3;
    m.C64Mem[Screen + 41] = 0x12;
    SetPixel(m, 9, 10, false); // cell (1, 1), byte 2, bit $40
    EXPECT_EQ(m.C64Mem[Bitmap + 320 + 8 + 2], 0x40);
    EXPECT_EQ(m.C64Mem[Screen + 41], 0x36);
    EXPECT_EQ(m.DirtyCells[DirtyIndex(1, 1)], 1);
    EXPECT_EQ(GetPixel(m, 9, 10), 3);
    EXPECT_EQ(GetPixel(m, 8, 10), 6);

    m.CurrentColor = 11;
    SetPixel(m, 9, 10, true);
    EXPECT_EQ(m.C64Mem[Bitmap + 320 + 8 + 2], 0x00);
    EXPECT_EQ(m.C64Mem[Screen + 41], 0xB6) << "erasing still writes pen on background";
}

TEST(PixelHires, OutsideTheScreen)
{
    // Hires writes outside 320×200 change nothing, and reads there give NoColor instead of
    // clamping as the text modes do.
    MachineState m = Machine(GfxHiresBitmap);
    const MachineState before = m;
    for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}}) {
        SetPixel(m, x, y, false);
        EXPECT_EQ(GetPixel(m, x, y), NoColor);
    }
    EXPECT_EQ(m.C64Mem, before.C64Mem);
}

TEST(PixelHires, FollowsBankAndRegisters)
{
    // Bank 2 puts the VIC base at 0x8000. In D018 = 0x38, the high nibble 3 places the screen at
    // 3·0x400 = 0x0C00, and bit 3 places the bitmap at +0x2000. Pixel (319,199) is cell (39,24),
    // byte 7, bit 0x01, and the screen byte is 1<<4 | 0.
    MachineState m = Machine(GfxHiresBitmap);
    m.VicBank = 2;
    m.Reg(D018) = 0x38; // screen +$0C00, bitmap +$2000
    m.CurrentColor = 1;
    SetPixel(m, 319, 199, false);
    EXPECT_EQ(m.C64Mem[0x8000 + 0x2000 + 24 * 320 + 39 * 8 + 7], 0x01);
    EXPECT_EQ(m.C64Mem[0x8000 + 0x0C00 + 999], 0x10);
}

// ---- multicolour bitmap -------------------------------------------------------------------

// Fills cell 0's bitmap so that slots 0-3 are used by the given numbers of pairs (32 in all).
void FillCounts(MachineState& m, int c0, int c1, int c2, int c3)
{
    // The list holds each slot number as many times as its count, in slot order. Pair i then goes
    // into byte i/4 at bit position 6 - 2·(i%4), so the 8 bytes of cell 0 hold all 32 pairs.
    std::vector<int> pairs;
    for (int slot = 0; slot < 4; ++slot)
        pairs.insert(pairs.end(), size_t(slot == 0 ? c0 : slot == 1 ? c1 : slot == 2 ? c2 : c3), slot);
    ASSERT_EQ(pairs.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        uint8_t& b = m.C64Mem[Bitmap + uint32_t(i / 4)];
        b = uint8_t((b & ~(0xC0 >> (2 * (i % 4)))) | (pairs[size_t(i)] << (6 - 2 * (i % 4))));
    }
}

TEST(PixelMulticolor, ChooseColorSlot)
{
    struct Case {
        const char* what;
        uint8_t screen, colorRam;
        int counts[4];
        uint32_t colour;
        bool dontReplace;
        uint8_t slot, screenAfter, colorRamAfter;
    };
    // Slot 0 is the background register, slot 1 the screen high nibble, slot 2 the screen low
    // nibble and slot 3 the colour-RAM low nibble. A colour already present uses its slot.
    // Otherwise an unused slot is taken in order 1, 2, 3; failing that, the least-used slot is
    // taken, with ties falling to colour RAM. For example, {20,3,4,5} replaces slot 1, turning
    // 0x12 into 0x52. With DontReplaceColors only a present colour is returned, and anything else
    // gives NoColor.
    const Case cases[] = {
        {"background", 0x12, 3, {20, 4, 5, 3}, 0, false, 0, 0x12, 3},
        {"colour RAM holds it", 0x12, 3, {20, 4, 5, 3}, 3, false, 3, 0x12, 3},
        {"colour RAM's high nibble is ignored", 0x12, 0xF3, {20, 4, 5, 3}, 3, false, 3, 0x12, 0xF3},
        {"screen high nibble", 0x12, 3, {20, 4, 5, 3}, 1, false, 1, 0x12, 3},
        {"screen low nibble", 0x12, 3, {20, 4, 5, 3}, 2, false, 2, 0x12, 3},
        {"colour above 15 is masked", 0x12, 3, {20, 4, 5, 3}, 0x12, false, 2, 0x12, 3},
        {"least used is colour RAM", 0x12, 3, {20, 4, 5, 3}, 5, false, 3, 0x12, 5},
        {"least used is slot 1", 0x12, 3, {20, 3, 4, 5}, 5, false, 1, 0x52, 3},
        {"least used is slot 2", 0x12, 3, {20, 4, 3, 5}, 5, false, 2, 0x15, 3},
        {"three-way tie goes to colour RAM", 0x12, 3, {20, 4, 4, 4}, 5, false, 3, 0x12, 5},
        {"tie of 1 and 2 goes to colour RAM", 0x12, 3, {19, 4, 4, 5}, 5, false, 3, 0x12, 5},
        {"slot 1 free first", 0x12, 3, {32, 0, 0, 0}, 5, false, 1, 0x52, 3},
        {"slot 2 free next", 0x12, 3, {28, 4, 0, 0}, 5, false, 2, 0x15, 3},
        {"slot 3 free last", 0x12, 3, {24, 4, 4, 0}, 5, false, 3, 0x12, 5},
        {"DontReplaceColors: free slot not taken", 0x12, 3, {32, 0, 0, 0}, 5, true, NoColor, 0x12, 3},
        {"DontReplaceColors: colour present", 0x12, 3, {20, 4, 5, 3}, 2, true, 2, 0x12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineState m = Machine(GfxMultiBitmap);
        m.C64Mem[Screen] = c.screen;
        m.C64Mem[ColorRamAddr] = c.colorRam;
        FillCounts(m, c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
        PixelOptions opt;
        opt.DontReplaceColors = c.dontReplace;
        EXPECT_EQ(ChooseColorSlot(m, c.colour, 0, 0, Bitmap, opt), c.slot);
        EXPECT_EQ(m.C64Mem[Screen], c.screenAfter);
        EXPECT_EQ(m.C64Mem[ColorRamAddr], c.colorRamAfter);
    }
}

TEST(PixelMulticolor, PairsTakeTheSlotPattern)
{
    // Multicolour pixels are two bits wide, so x 4-7 is cell 1 and pair 0-3 within each byte. Slot
    // 2 is binary 10 shifted to 6 - 2·pair. Erasing (5,6) clears pair 1 of 0xFF to slot 0: 0xFF &
    // ~0x30 = 0xCF.
    MachineState m = Machine(GfxMultiBitmap);
    m.C64Mem[Screen + 1] = 0x12;
    m.C64Mem[ColorRamAddr + 1] = 3;
    const uint8_t expected[4] = {0x80, 0x20, 0x08, 0x02}; // slot 2 in pairs 0-3
    m.CurrentColor = 2;
    for (int pair = 0; pair < 4; ++pair) {
        m.C64Mem[Bitmap + 8 + 5] = 0;
        SetPixel(m, 4 + pair, 5, false);
        EXPECT_EQ(m.C64Mem[Bitmap + 8 + 5], expected[pair]);
        EXPECT_EQ(GetPixel(m, 4 + pair, 5), 2);
    }
    EXPECT_EQ(m.C64Mem[Screen + 1], 0x12) << "only the bitmap changed";
    EXPECT_EQ(m.DirtyCells[DirtyIndex(1, 0)], 1);

    m.C64Mem[Bitmap + 8 + 6] = 0xFF;
    SetPixel(m, 5, 6, true);
    EXPECT_EQ(m.C64Mem[Bitmap + 8 + 6], 0xCF);
    EXPECT_EQ(GetPixel(m, 5, 6), 0);
}

TEST(PixelMulticolor, GetterReadsEachSlot)
{
    // 0x1B is 00 01 10 11 in binary, giving slots 0-3 in order: background low nibble 9, screen
    // high A, screen low B, and colour RAM low C. The grid is 160×200, so x = 160 and y = 200 are
    // outside it.
    MachineState m = Machine(GfxMultiBitmap);
    m.Reg(D021) = 0xF9;
    m.C64Mem[Screen] = 0xAB;
    m.C64Mem[ColorRamAddr] = 0xEC;
    m.C64Mem[Bitmap] = 0x1B; // pairs 0, 1, 2, 3
    const uint8_t expected[4] = {9, 0xA, 0xB, 0xC};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetPixel(m, x, 0), expected[x]);
    EXPECT_EQ(GetPixel(m, 160, 0), NoColor);
    EXPECT_EQ(GetPixel(m, 0, 200), NoColor);
    EXPECT_EQ(GetPixel(m, -1, 0), NoColor);
}

TEST(PixelMulticolor, NoFreeColourWarnsAndLeavesThePixel)
{
    // With only the background used and replacing forbidden, colour 7 has no slot: the callback
    // fires once and nothing is written or marked. With all four slots in use and replacing
    // allowed, a slot is taken over without a warning.
    for (bool dontReplace : {false, true}) {
        MachineState m = Machine(GfxMultiBitmap);
        m.C64Mem[Screen] = 0x12;
        m.C64Mem[ColorRamAddr] = 3;
        if (dontReplace)
            FillCounts(m, 32, 0, 0, 0);
        else
            FillCounts(m, 20, 4, 4, 4);
        int warnings = 0;
        PixelOptions opt;
        opt.DontReplaceColors = dontReplace;
        opt.NoFreeColours = [&] { ++warnings; };
        m.CurrentColor = 7;
        const MachineState before = m;
        SetPixel(m, 0, 0, false, opt);
        if (dontReplace) {
            EXPECT_EQ(warnings, 1);
            EXPECT_EQ(m.C64Mem, before.C64Mem);
            EXPECT_EQ(DirtyCount(m), 0);
        } else {
            EXPECT_EQ(warnings, 0) << "a used slot is taken over";
            EXPECT_EQ(GetPixel(m, 0, 0), 7);
        }
    }
}

// ---- pixel stack ---------------------------------------------------------------------------

TEST(PixelStackTest, PopGivesTheNewestRecordThenFalse)
{
    PixelStack s;
    int32_t x = 11, y = 22;
    uint8_t c = 33;
    // An empty Pop returns false and leaves the output arguments as they were; records come back
    // newest first.
    EXPECT_FALSE(s.Pop(x, y, c));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(c, 33);
    s.Push(1, 2, 3);
    s.Push(-4, 5, 255);
    EXPECT_TRUE(s.Pop(x, y, c));
    EXPECT_EQ(x, -4);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(c, 255);
    EXPECT_TRUE(s.Pop(x, y, c));
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(s.Pop(x, y, c));
    EXPECT_EQ(x, 1);
}

TEST(PixelStackTest, RememberSavesThePixelBeforeDrawingIt)
{
    // The bitmap bit for (3,1) is clear, so before the write it reads the screen byte's low
    // nibble, 5. The off-grid write is still pushed, with NoColor as its saved colour.
    MachineState m = Machine(GfxHiresBitmap);
    m.C64Mem[Screen] = 0x45;
    m.CurrentColor = 2;
    PixelStack s;
    SetPixelRemember(m, 3, 1, false, s);
    SetPixelRemember(m, 400, 1, false, s);
    EXPECT_EQ(GetPixel(m, 3, 1), 2);
    int32_t x, y;
    uint8_t c;
    ASSERT_TRUE(s.Pop(x, y, c));
    EXPECT_EQ(c, NoColor) << "a pixel outside the grid is saved as 255";
    ASSERT_TRUE(s.Pop(x, y, c));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(c, 5);
}

TEST(PixelStackTest, RememberedWritesComeBackExactlyInEveryMode)
{
    // A linear congruential fill makes every memory byte arbitrary, so an exact comparison after
    // Restore proves that every byte was put back. Coordinates run from -5 to 84 and -5 to 54,
    // mixing in-grid and off-grid points, and every fifth call erases.
    for (int mode = 0; mode < GfxModeCount; ++mode) {
        SCOPED_TRACE(mode);
        MachineState m = Machine(mode);
        uint32_t seed = 12345u + uint32_t(mode);
        for (auto& b : m.C64Mem) {
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 16);
        }
        const MachineState before = m;
        PixelStack s;
        for (int i = 0; i < 60; ++i) {
            m.CurrentColor = uint32_t(i % 16);
            SetPixelRemember(m, (i * 7) % 90 - 5, (i * 13) % 60 - 5, i % 5 == 0, s);
        }
        EXPECT_EQ(s.Count(), 60u);
        // Dirty flags are cleared first so that the check below sees only the cells Restore marks.
        m.DirtyCells.fill(0);
        s.Restore(m);
        EXPECT_EQ(m.C64Mem, before.C64Mem);
        EXPECT_EQ(s.Count(), 0u);
        EXPECT_GT(DirtyCount(m), 0) << "restored cells are repainted";
    }
}

} // namespace
