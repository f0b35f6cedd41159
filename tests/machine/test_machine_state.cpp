/*
 * Tests the machine-state helpers. It checks that graphics modes are written to and read back from
 * their VIC register bits. It checks addresses derived from the bank and $D018, including the ROM
 * charset window. It checks that ResetMachine reads Bin/C64Raw.bin and Bin/C64Chars.bin from a
 * folder and restores defaults, and that ApplyPalette converts presets to colour values. The Reset
 * fixture fills the state with non-default values first, so each test can see what the reset
 * changed and what it kept.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "machine/MachineState.h"
#include "machine/Palette.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::TempDir;

namespace {

// The bits ApplyGfxMode sets per mode: ecm and bmm are $D011 bits 6 and 5, mcm is $D016 bit 4, and
// bit3 is $D018 bit 3.
struct ModeRow {
    int mode;
    bool ecm, bmm, mcm, bit3;
};

TEST(GraphicsModes, SelectingAModeWritesItsFourBitsOnly)
{
    // Only the bitmap modes 3 and 4 set $D018 bit 3, which moves the bitmap to +$2000.
    const ModeRow rows[] = {
        {0, false, false, false, false}, {1, false, false, true, false}, {2, true, false, false, false},
        {3, false, true, false, true},   {4, false, true, true, true},
    };
    for (const ModeRow& r : rows) {
        // Starting from all-clear and from all-set shows each mode bit being both written and
        // cleared, and every other bit kept.
        for (uint8_t start : {uint8_t(0x00), uint8_t(0xFF)}) {
            MachineState m;
            m.Reg(D011) = start;
            m.Reg(D016) = start;
            m.Reg(D018) = start;
            ApplyGfxMode(m, r.mode);
            SCOPED_TRACE(testing::Message() << "mode " << r.mode << " from " << int(start));
            EXPECT_EQ((m.Reg(D011) & 0x40) != 0, r.ecm);
            EXPECT_EQ((m.Reg(D011) & 0x20) != 0, r.bmm);
            EXPECT_EQ((m.Reg(D016) & 0x10) != 0, r.mcm);
            EXPECT_EQ((m.Reg(D018) & 0x08) != 0, r.bit3);
            EXPECT_EQ(m.Reg(D011) & ~0x60, start & ~0x60);
            EXPECT_EQ(m.Reg(D016) & ~0x10, start & ~0x10);
            EXPECT_EQ(m.Reg(D018) & ~0x08, start & ~0x08);
            // Reading the mode back gives the one written.
            EXPECT_EQ(GfxModeFromRegisters(m), r.mode);
        }
    }
}

TEST(GraphicsModes, OutOfRangeModeLeavesRegisters)
{
    MachineState m;
    m.Reg(D011) = 0x7B;
    // 5 and -1 lie outside modes 0-4, and neither changes anything.
    ApplyGfxMode(m, 5);
    ApplyGfxMode(m, -1);
    EXPECT_EQ(m.Reg(D011), 0x7B);
}

TEST(GraphicsModes, RegistersOutsideTheTableMapToAMode)
{
    // Combinations the table never writes must still read as a mode: bitmap wins over extended
    // background, and multicolour text over extended background.
    struct Case {
        uint8_t d011, d016;
        int mode;
    } cases[] = {
        {0x60, 0x00, 3}, // bitmap with extended background shows as plain bitmap
        {0x60, 0x10, 4},
        {0x40, 0x10, 1}, // multicolour text ignores bit 6
        {0x40, 0x00, 2},
        {0x1B, 0x08, 0},
    };
    for (const Case& c : cases) {
        MachineState m;
        m.Reg(D011) = c.d011;
        m.Reg(D016) = c.d016;
        EXPECT_EQ(GfxModeFromRegisters(m), c.mode) << int(c.d011) << "/" << int(c.d016);
        // Selecting the mode found rewrites the bits to match the table exactly.
        ApplyGfxMode(m, GfxModeFromRegisters(m));
        // Only mode 2 keeps bit 6, so for $60 and for $40 with $10 the rewrite clears it.
        EXPECT_EQ(m.Reg(D011) & 0x40, c.mode == 2 ? 0x40 : 0);
    }
}

TEST(GraphicsModes, TextModeClearsBitmapBitOf1A)
{
    MachineState m;
    // $1A has bit 3 set; normal text clears it, giving $12.
    m.Reg(D018) = 0x1A;
    ApplyGfxMode(m, GfxNormalText);
    EXPECT_EQ(m.Reg(D018), 0x12);
}

TEST(DerivedAddresses, FollowBankAndD018)
{
    MachineState m;
    m.VicBank = 2;
    m.Reg(D018) = 0x3A; // screen $0C00, charset $2800, bitmap $2000
    // Bank 2 starts at 2 * $4000. The screen lies 3 * $400 above that, from the upper nibble. The
    // sprite pointers are its last 8 bytes at +$3F8, and sprite block 13 is 13 * 64 above the bank
    // base.
    EXPECT_EQ(BankBase(m), 0x8000u);
    EXPECT_EQ(ScreenAddr(m), 0x8C00u);
    EXPECT_EQ(BitmapAddr(m), 0xA000u);
    EXPECT_EQ(CharsetAddr(m), 0xA800u);
    EXPECT_EQ(SpritePointersAddr(m), 0x8FF8u);
    EXPECT_EQ(SpriteBlockAddr(m, 13), 0x8000u + 13 * 64);
    // Dirty cells are numbered down each column: column 1, row 0 follows the 25 rows of column 0.
    EXPECT_EQ(DirtyIndex(1, 0), 25);
}

TEST(DerivedAddresses, RomWindowPerBankAndOffset)
{
    for (uint16_t bank = 0; bank < 4; ++bank) {
        // Even values only, since bits 1-3 alone choose the charset offset.
        for (uint8_t d018 = 0; d018 < 16; d018 += 2) {
            MachineState m;
            m.VicBank = bank;
            m.Reg(D018) = d018;
            const uint32_t offset = uint32_t(d018 & 0x0E) * 1024;
            // The ROM shows only in banks 0 and 2, at offsets $1000 and $1800, which map to ROM +0
            // and +$800.
            const bool rom = (bank == 0 || bank == 2) && (offset == 0x1000 || offset == 0x1800);
            SCOPED_TRACE(testing::Message() << "bank " << bank << " d018 " << int(d018));
            EXPECT_EQ(CharsetInRomWindow(m), rom);
            if (rom)
                EXPECT_EQ(CurrentCharset(m), m.CharRom.data() + (offset - 0x1000));
            else
                EXPECT_EQ(CurrentCharset(m), m.C64Mem.data() + bank * 0x4000 + offset);
        }
    }
}

// Dirty gives every field the reset touches a value unlike its default, and fills the monitor
// screen and the dirty map too, so the tests can tell what changed.
class Reset : public testing::Test {
protected:
    TempDir dir;
    MachineState m;
    void Dirty()
    {
        m.C64Mem.fill(0x55);
        m.CharRom.fill(0x66);
        m.VicReg.fill(0x77);
        m.VicBank = 3;
        m.CurrentColor = 9;
        m.CurrentTool = 4;
        m.CursorCol = 30;
        m.CursorRow = 20;
        m.MonitorScreen.fill(0x11);
        m.DirtyCells.fill(1);
    }
};

TEST_F(Reset, ReadsBothImagesAndSetsTheDefaults)
{
    // Full-size images whose patterns differ from offset to offset.
    std::vector<uint8_t> mem(65536), rom(4096);
    for (size_t i = 0; i < mem.size(); ++i)
        mem[i] = uint8_t(i * 7);
    for (size_t i = 0; i < rom.size(); ++i)
        rom[i] = uint8_t(i * 3 + 1);
    dir.Write("Bin/C64Raw.bin", mem);
    dir.Write("Bin/C64Chars.bin", rom);
    Dirty();
    bool viewStepRan = false;
    // The callback runs inside the reset, after the view centre 192, 132 is set and before the
    // cursor moves; the flag proves it ran at all.
    ResetMachine(m, dir.path(), [&] {
        viewStepRan = true;
        // The view takes its zoom with the centre set and the cursor not yet moved.
        EXPECT_EQ(m.ViewCentreX, 192);
        EXPECT_EQ(m.ViewCentreY, 132);
        EXPECT_EQ(m.CursorCol, 30);
    });
    EXPECT_TRUE(viewStepRan);
    EXPECT_TRUE(std::equal(mem.begin(), mem.end(), m.C64Mem.begin()));
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), m.CharRom.begin()));
    EXPECT_EQ(m.VicBank, 0);
    EXPECT_EQ(m.CurrentColor, 0u);
    EXPECT_EQ(m.CurrentTool, 0);
    EXPECT_EQ(m.CursorCol, 0);
    EXPECT_EQ(m.CursorRow, 6);
    // Each listed register must hold its reset value.
    const std::pair<uint16_t, uint8_t> regs[] = {
        {0xD000, 0}, {0xD011, 0x1B}, {0xD016, 0x08}, {0xD018, 0x14}, {0xD019, 0}, {0xD020, 14}, {0xD021, 6},
        {0xD022, 1}, {0xD023, 2},    {0xD024, 3},    {0xD025, 4},    {0xD026, 0}, {0xD027, 1},  {0xD02D, 7},
        {0xD02E, 12}};
    for (auto [addr, value] : regs)
        EXPECT_EQ(m.Reg(addr), value) << std::hex << addr;
    EXPECT_EQ(m.VicReg[47], 0x77) << "the $D02F byte is the interpreter's";
    EXPECT_EQ(GfxModeFromRegisters(m), GfxNormalText);
    // The reset leaves the monitor screen and the dirty map alone.
    EXPECT_EQ(m.MonitorScreen[0], 0x11);
    EXPECT_EQ(m.DirtyCells[999], 1);
}

TEST_F(Reset, MissingImagesLeaveMemoryClearAndRomAsItWas)
{
    Dirty();
    ResetMachine(m, dir.path());
    EXPECT_TRUE(std::all_of(m.C64Mem.begin(), m.C64Mem.end(), [](uint8_t b) { return b == 0; }))
        << "old work must not survive a reset without its image";
    // RAM is cleared while the ROM keeps its old bytes, and the registers are reset anyway.
    EXPECT_EQ(m.CharRom[0], 0x66);
    EXPECT_EQ(m.Reg(D020), 14);
}

TEST_F(Reset, ImagesThatAreNoFilesAreLeftOut)
{
    // A FIFO or a folder in place of an image must not hold up the start-up.
    std::filesystem::create_directories(dir / "Bin/C64Chars.bin");
    // Opening a FIFO could block, so a hanging reset ends in the test's timeout.
    ASSERT_EQ(::mkfifo((dir / "Bin/C64Raw.bin").c_str(), 0600), 0);
    Dirty();
    ResetMachine(m, dir.path());
    EXPECT_TRUE(std::all_of(m.C64Mem.begin(), m.C64Mem.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(m.CharRom[0], 0x66);
    EXPECT_EQ(m.Reg(D020), 14);
}

TEST_F(Reset, ShortImagesFillOnlyWhatTheyHave)
{
    dir.Write("Bin/C64Raw.bin", std::vector<uint8_t>(100, 0xAB));
    dir.Write("Bin/C64Chars.bin", std::vector<uint8_t>(10, 0xCD));
    Dirty();
    ResetMachine(m, dir.path() + "/"); // a trailing slash is accepted too
    // 100 bytes of RAM image and 10 of ROM image are copied; RAM after them is zero, while ROM
    // after them keeps its old $66.
    EXPECT_EQ(m.C64Mem[99], 0xAB);
    EXPECT_EQ(m.C64Mem[100], 0);
    EXPECT_EQ(m.CharRom[9], 0xCD);
    EXPECT_EQ(m.CharRom[10], 0x66);
}

TEST(Palettes, ApplyConvertsToColorRefsAndSystemColours)
{
    MachineState m;
    // Entries 0-15 come from the preset, and entry 17 holds the second colour passed.
    ApplyPalette(m, PresetPaletteFrodo, 0x000000, 0x00C0C0C0);
    EXPECT_EQ(m.PaletteColor[2], 0x000000CCu); // CC0000 as 0x00BBGGRR
    EXPECT_EQ(m.PaletteColor[14], MakeColorRef(0x88, 0x88, 0xFF));
    EXPECT_EQ(m.PaletteColor[17], 0x00C0C0C0u);
    // PaletteRGB holds three bytes per colour; index 3 * 7 + 2 is the third byte of colour 7.
    EXPECT_EQ(m.PaletteRGB[3 * 7 + 2], 0x00);
    // PresetPalette(6) returns the Frodo preset object itself.
    EXPECT_EQ(&PresetPalette(6), &PresetPaletteFrodo);
    EXPECT_STREQ(PresetPaletteCaptions[9], "default (vice)");
    // Custom and default name the same preset number.
    EXPECT_EQ(PresetPaletteCustom, PresetPaletteDefault);
}

} // namespace
