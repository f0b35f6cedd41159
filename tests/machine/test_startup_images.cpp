// The start-up images the build generates beside the program.
#include <gtest/gtest.h>

#include "support/TempDir.h"

using pixlor::test::ReadAll;

namespace {

// The ROM is two 2048-byte sets, and in each set codes 128-255 are the bitwise inverse of codes
// 0-127.
TEST(StartUpImages, CharacterRomHasTwoSetsWithInverseHalvesAndExactQuarterBlocks)
{
    const auto rom = ReadAll("Bin/C64Chars.bin");
    ASSERT_EQ(rom.size(), 4096u);
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < 128 * 8; ++i)
            ASSERT_EQ(rom[set * 2048 + 1024 + i], uint8_t(~rom[set * 2048 + i])) << "set " << set << " byte " << i;
    // Quarter-block codes by their quarters: 8 top left, 4 top right, 2 bottom left, 1 bottom right.
    const uint8_t quarters[16] = {0x20, 0x6C, 0x7B, 0x62, 0x7C, 0xE1, 0xFF, 0xFE,
                                  0x7E, 0x7F, 0x61, 0xFC, 0xE2, 0xFB, 0xEC, 0xE0};
    // Each quarter-block glyph's top four rows come from bits 8 and 4 and its bottom four rows
    // from bits 2 and 1, with the left quarter as 0xF0 and the right as 0x0F. For example, q = 9
    // has top rows 0xF0 and bottom rows 0x0F.
    for (int set = 0; set < 2; ++set)
        for (int q = 0; q < 16; ++q)
            for (int row = 0; row < 8; ++row) {
                const bool topHalf = row < 4;
                const uint8_t left = (q & (topHalf ? 8 : 2)) ? 0xF0 : 0;
                const uint8_t right = (q & (topHalf ? 4 : 1)) ? 0x0F : 0;
                EXPECT_EQ(rom[set * 2048 + quarters[q] * 8 + row], left | right)
                    << "set " << set << " quarters " << q << " row " << row;
            }
    // Screen-code order: "A" is code 1 and has pixels; the space has none.
    EXPECT_NE(rom[8 + 1] | rom[8 + 2] | rom[8 + 3], 0);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(rom[32 * 8 + row], 0);
}

TEST(StartUpImages, MemoryImageHasTheBannerAboveTheCursorRowAndLightBlueColour)
{
    // The 64 KiB memory image must have non-space codes in the first six screen rows at 0x0400 and
    // spaces in the rest. Its colour RAM at 0xD800 holds 14 throughout, and it is zero in both ROM
    // ranges.
    const auto mem = ReadAll("Bin/C64Raw.bin");
    ASSERT_EQ(mem.size(), 65536u);
    bool banner = false;
    for (int i = 0; i < 6 * 40; ++i)
        banner |= mem[0x0400 + i] != 32;
    EXPECT_TRUE(banner);
    for (int i = 6 * 40; i < 1000; ++i)
        ASSERT_EQ(mem[0x0400 + i], 32) << "blank from the cursor row on";
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(mem[0xD800 + i], 14);
    for (int a = 0xA000; a < 0xC000; ++a)
        ASSERT_EQ(mem[size_t(a)], 0) << "no ROM code";
    for (int a = 0xE000; a < 0x10000; ++a)
        ASSERT_EQ(mem[size_t(a)], 0) << "no ROM code";
}

} // namespace
