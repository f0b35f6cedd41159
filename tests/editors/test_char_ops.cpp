/*
 * Tests the character-set editing helpers on MachineState. The set's address follows VicBank and
 * the slot bits of register D018, and every editing command may change only those 2,048 bytes. In
 * a ROM window each write is refused, but copies come from the ROM half shown there. Further tests
 * cover hires and multicolour pixels, mirroring, screen-code names (checked against the acme
 * assembler), captions, hex input and the pixel geometry of the editor and character-set windows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "support/TempDir.h"
#include "editors/CharOps.h"

using namespace pixlor;

namespace {

// A machine whose memory and character ROM hold recognisable, different bytes.
std::unique_ptr<MachineState> PatternMachine(int bank, int slot)
{
    auto m = std::make_unique<MachineState>();
    for (size_t i = 0; i < m->C64Mem.size(); ++i)
        m->C64Mem[i] = uint8_t(i * 7 + (i >> 8));
    for (size_t i = 0; i < m->CharRom.size(); ++i)
        m->CharRom[i] = uint8_t(i * 13 + 5 + (i >> 11) * 3);
    m->VicBank = uint16_t(bank);
    m->Reg(D018) = uint8_t(0x10 | slot * 2);
    return m;
}

// ROM set 1 is the first 2,048-byte half of CharRom and set 2 the second, with 8 bytes per code.
CharBytes RomGlyph(const MachineState& m, int set, int code)
{
    CharBytes g{};
    for (int i = 0; i < 8; ++i)
        g[size_t(i)] = m.CharRom[size_t((set - 1) * 2048 + code * 8 + i)];
    return g;
}

struct WriteCase {
    const char* name;
    std::function<bool(MachineState&)> run;
};
const uint8_t Code = 0x41;
// Every command that changes the set, each returning whether it ran. Cut uses a throwaway
// clipboard.
const WriteCase WriteCommands[] = {
    {"Clear charset", [](MachineState& m) { return ClearCharset(m); }},
    {"Load charset from ROM 1", [](MachineState& m) { return LoadCharsetFromRom(m, 1); }},
    {"Load charset from ROM 2", [](MachineState& m) { return LoadCharsetFromRom(m, 2); }},
    {"pixel hires", [](MachineState& m) { return CharSetPixel(m, Code, 3, 4, false, false, 3); }},
    {"erase hires", [](MachineState& m) { return CharSetPixel(m, Code, 0, 0, true, false, 3); }},
    {"pixel multicolour", [](MachineState& m) { return CharSetPixel(m, Code, 5, 2, false, true, 1); }},
    {"Paste", [](MachineState& m) { return CharPaste(m, Code, CharBytes{1, 2, 3, 4, 5, 6, 7, 8}); }},
    {"Clear", [](MachineState& m) { return CharClear(m, Code); }},
    {"Copy from ROM 1", [](MachineState& m) { return CharCopyFromRom(m, Code, 1); }},
    {"Copy from ROM 2", [](MachineState& m) { return CharCopyFromRom(m, Code, 2); }},
    {"Invert", [](MachineState& m) { return CharInvert(m, Code); }},
    {"Flip", [](MachineState& m) { return CharFlip(m, Code); }},
    {"Mirror", [](MachineState& m) { return CharMirror(m, Code, false); }},
    {"Mirror multicolour", [](MachineState& m) { return CharMirror(m, Code, true); }},
    {"Cut", [](MachineState& m) { CharBytes c{}; return CharCut(m, Code, c); }},
};

struct RomWindowCase {
    const char* name;
    int bank, slot;
    bool rom;     // the slot lies in the ROM window
    int romSet;   // the CharRom half it shows
    uint32_t addr; // the character set's memory address
};
// ROM windows occur only in banks 0 and 2 at slots 2 and 3. The same slots in banks 1 and 3, and
// other slots in banks 0 and 2, are RAM.
const RomWindowCase RomWindowCases[] = {
    {"bank 0 at $1000 shows ROM set 1", 0, 2, true, 1, 0x1000},
    {"bank 0 at $1800 shows ROM set 2", 0, 3, true, 2, 0x1800},
    {"bank 2 at $1000 shows ROM set 1", 2, 2, true, 1, 0x9000},
    {"bank 2 at $1800 shows ROM set 2", 2, 3, true, 2, 0x9800},
    {"bank 1 at $1000 is RAM", 1, 2, false, 0, 0x5000},
    {"bank 3 at $1800 is RAM", 3, 3, false, 0, 0xD800},
    {"bank 0 at $0800 is RAM", 0, 1, false, 0, 0x0800},
    {"bank 2 at $2000 is RAM", 2, 4, false, 0, 0xA000},
};

TEST(CharOps, RomWindowRefusesEveryWriteAndCopiesFromTheShownRomHalf)
{
    for (const RomWindowCase& rc : RomWindowCases) {
        for (const WriteCase& wc : WriteCommands) {
            SCOPED_TRACE(std::string(rc.name) + ": " + wc.name);
            auto m = PatternMachine(rc.bank, rc.slot);
            ASSERT_EQ(CharsetAddr(*m), rc.addr);
            ASSERT_EQ(CharsetInRomWindow(*m), rc.rom);
            const auto before = m->C64Mem;
            const bool done = wc.run(*m);
            if (rc.rom) {
                EXPECT_FALSE(done);
                EXPECT_EQ(m->C64Mem, before);
            } else {
                EXPECT_TRUE(done);
                // Only the character set's 2,048 bytes may change.
                for (uint32_t a = 0; a < 65536; ++a) {
                    if (a < rc.addr || a >= rc.addr + 2048) {
                        ASSERT_EQ(m->C64Mem[a], before[a]) << "address " << a;
                    }
                }
            }
        }
        auto m = PatternMachine(rc.bank, rc.slot);
        CharBytes copy{}, cut{};
        // In a ROM window, Copy and Cut still fill the clipboard from the ROM half shown, while
        // Cut leaves memory alone, as the loop above checks.
        CharCopy(*m, Code, copy);
        CharCut(*m, Code, cut);
        if (rc.rom) {
            SCOPED_TRACE(rc.name);
            EXPECT_EQ(copy, RomGlyph(*m, rc.romSet, Code));
            EXPECT_EQ(cut, RomGlyph(*m, rc.romSet, Code));
        }
    }
}

TEST(CharOps, Bank1At1000WritesTheCharacterAt5000)
{
    auto m = PatternMachine(1, 2);
    EXPECT_TRUE(ClearCharset(*m));
    for (uint32_t a = 0x5000; a < 0x5800; ++a)
        ASSERT_EQ(m->C64Mem[a], 0);
    // Code 2, row 1 is at 0x5000 + 2 * 8 + 1 = 0x5011, and column 0 is the top bit, 0x80.
    EXPECT_TRUE(CharSetPixel(*m, 2, 0, 1, false, false, 3));
    EXPECT_EQ(m->C64Mem[0x5011], 0x80);
    EXPECT_TRUE(LoadCharsetFromRom(*m, 2));
    EXPECT_EQ(m->C64Mem[0x5000 + 8 * 3 + 2], m->CharRom[2048 + 8 * 3 + 2]);
}

TEST(CharOps, CutCopyPasteMoveTheEightBytes)
{
    auto m = PatternMachine(3, 0);
    const uint32_t a = CharAddr(*m, 10), b = CharAddr(*m, 11);
    CharBytes original{};
    for (int i = 0; i < 8; ++i)
        original[size_t(i)] = m->C64Mem[a + uint32_t(i)];
    CharBytes clip{};
    EXPECT_TRUE(CharCut(*m, 10, clip));
    EXPECT_EQ(clip, original);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m->C64Mem[a + uint32_t(i)], 0);
    EXPECT_TRUE(CharPaste(*m, 11, clip));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m->C64Mem[b + uint32_t(i)], original[size_t(i)]);
}

struct PixelCase {
    const char* name;
    uint8_t before;
    int column;
    bool erasing, multi;
    int pen;
    uint8_t after;
};
// In hires, column c is bit 7 - c. In multicolour, columns pair up from the top: column 5 is pair
// 2 at bits 3-2, so pen 1 writes 01 there (0x04). Erasing writes 00 whatever the pen.
const PixelCase PixelCases[] = {
    {"hires sets the column's bit", 0x00, 0, false, false, 3, 0x80},
    {"hires sets column 7", 0x00, 7, false, false, 1, 0x01},
    {"hires erase clears only that bit", 0xFF, 3, true, false, 3, 0xEF},
    {"multicolour pen 1 in column 5 gives 01 in bits 3-2", 0xFF, 5, false, true, 1, 0xF7},
    {"multicolour pen 1 from empty", 0x00, 5, false, true, 1, 0x04},
    {"multicolour pen 2 in column 4 gives 10", 0x00, 4, false, true, 2, 0x08},
    {"multicolour pen 3 in column 1 gives 11", 0x00, 1, false, true, 3, 0xC0},
    {"multicolour pen 2 over 11 gives 10", 0xFF, 7, false, true, 2, 0xFE},
    {"multicolour erase gives 00", 0xFF, 6, true, true, 3, 0xFC},
    {"multicolour erase ignores the pen", 0xFF, 0, true, true, 1, 0x3F},
};

TEST(CharOps, PixelsInHiresAndMulticolourPairs)
{
    for (const PixelCase& c : PixelCases) {
        SCOPED_TRACE(c.name);
        MachineState m;
        m.VicBank = 1;
        m.Reg(D018) = 0x14;
        m.C64Mem[CharAddr(m, 7) + 3] = c.before;
        EXPECT_TRUE(CharSetPixel(m, 7, c.column, 3, c.erasing, c.multi, c.pen));
        EXPECT_EQ(m.C64Mem[CharAddr(m, 7) + 3], c.after);
    }
}

struct RowCase {
    const char* name;
    uint8_t before, afterHires, afterMulti;
};
// Hires reverses the bits: 0x1B = 00011011 becomes 11011000 = 0xD8. Multicolour reverses the
// pairs: 00 01 10 11 becomes 11 10 01 00 = 0xE4.
const RowCase MirrorCases[] = {
    {"one pixel", 0x80, 0x01, 0x02},
    {"pairs 00 01 10 11", 0x1B, 0xD8, 0xE4},
    {"asymmetric", 0xC1, 0x83, 0x43},
    {"full", 0xFF, 0xFF, 0xFF},
};

TEST(CharOps, MirrorByBitsAndByPairs)
{
    for (const RowCase& c : MirrorCases) {
        SCOPED_TRACE(c.name);
        for (bool multi : {false, true}) {
            MachineState m;
            m.VicBank = 3;
            m.C64Mem[CharAddr(m, 200) + 5] = c.before;
            EXPECT_TRUE(CharMirror(m, 200, multi));
            EXPECT_EQ(m.C64Mem[CharAddr(m, 200) + 5], multi ? c.afterMulti : c.afterHires);
            EXPECT_TRUE(CharMirror(m, 200, multi));
            EXPECT_EQ(m.C64Mem[CharAddr(m, 200) + 5], c.before) << "mirroring twice restores";
        }
    }
}

TEST(CharOps, InvertAndFlip)
{
    MachineState m;
    m.VicBank = 1;
    const uint32_t a = CharAddr(m, 1);
    for (int i = 0; i < 8; ++i)
        m.C64Mem[a + uint32_t(i)] = uint8_t(i + 1);
    // Flip reverses the order of the 8 rows, so values 1..8 become 8..1. Invert then complements
    // each byte, leaving ~8 in row 0.
    EXPECT_TRUE(CharFlip(m, 1));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m.C64Mem[a + uint32_t(i)], 8 - i);
    EXPECT_TRUE(CharInvert(m, 1));
    EXPECT_EQ(m.C64Mem[a], uint8_t(~8));
}

TEST(CharOps, SlotCaptions)
{
    // Caption numbers count from 1, with number n covering bank base + (n - 1) * 0x800. ROM is
    // marked for 3 and 4 in banks 0 and 2. SelectCharSlot counts from 0 and writes slot * 2 into
    // D018's low four bits: 0x1F becomes 0x14.
    EXPECT_EQ(CharSlotCaption(0, 3), "3 (1000-17FF) ROM");
    EXPECT_EQ(CharSlotCaption(0, 4), "4 (1800-1FFF) ROM");
    EXPECT_EQ(CharSlotCaption(0, 5), "5 (2000-27FF)");
    EXPECT_EQ(CharSlotCaption(1, 3), "3 (5000-57FF)");
    EXPECT_EQ(CharSlotCaption(2, 4), "4 (9800-9FFF) ROM");
    EXPECT_EQ(CharSlotCaption(3, 1), "1 (C000-C7FF)");
    EXPECT_EQ(CharSlotCaption(3, 8), "8 (F800-FFFF)");
    MachineState m;
    m.Reg(D018) = 0x1F;
    SelectCharSlot(m, 2);
    EXPECT_EQ(m.Reg(D018), 0x14);
}

// The expected name of every screen code, built from the rule's table.
std::string ExpectedName(int code)
{
    // Codes 128 to 255 take the name of code - 128 with "rev. " in front, so 200 (72) is "rev. H".
    const std::string prefix = code >= 128 ? "rev. " : "";
    const int c = code & 127;
    static const char* const Low[64] = {
        "@", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
        "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "[", "\u00A3", "]", "up arrow", "left arrow",
        "space", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?"};
    // Codes 0 to 63 come from the table and 65 to 90 are uppercase letters by ASCII value. Codes
    // 64 and 91 to 127 have no name.
    if (c < 64)
        return prefix + Low[c];
    if (c >= 65 && c <= 90)
        return prefix + char(c);
    return "";
}

TEST(CharOps, CharCodeNameOverAllCodes)
{
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(CharCodeName(code), ExpectedName(code)) << "code " << code;
    EXPECT_EQ(CharCodeName(129), "rev. a");
    EXPECT_EQ(CharCodeName(128), "rev. @");
    EXPECT_EQ(CharCodeName(28), "\u00A3");
    EXPECT_EQ(CharCodeName(200), "rev. H");
    for (int code : {64, 100, 91, 127, 192, 255})
        EXPECT_EQ(CharCodeName(code), "") << code;
}

// acme's !scr turns text into screen codes: each printable one-character name must come back
// as the code it names.
TEST(CharOps, PrintableNamesMatchTheAssemblersScreenCodes)
{
    ASSERT_EQ(std::system("command -v acme >/dev/null 2>&1"), 0) << "acme is missing (scripts/install-deps.sh installs it)";
    std::string text;
    std::vector<int> codes;
    for (int code = 0; code < 128; ++code) {
        const std::string name = CharCodeName(code);
        // Only one-character names map to one output byte. The quote and the backslash are left
        // out because they would end or escape the string on the !scr line.
        if (name.size() == 1 && name != "\"" && name != "\\") {
            text += name;
            codes.push_back(code);
        }
    }
    test::TempDir dir;
    {
        FILE* f = std::fopen((dir / "scr.a").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "* = $1000\n!scr \"%s\"\n", text.c_str());
        std::fclose(f);
    }
    // acme's plain format writes the bytes without a load address, so byte i of scr.bin is the
    // screen code of character i.
    const std::string cmd = "acme -f plain -o '" + (dir / "scr.bin") + "' '" + (dir / "scr.a") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto bytes = test::ReadAll(dir / "scr.bin");
    ASSERT_EQ(bytes.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(int(bytes[i]), codes[i]) << "name " << text[i];
}

TEST(CharOps, EditorCaptionAndCharacterNumber)
{
    MachineState m;
    m.Reg(D018) = 0x1C;
    // 0x1C selects 0x3000, so code 1 is at 0x3008 and named "a". Code 64 has no name, so no
    // parentheses follow.
    EXPECT_EQ(CharEditorCaption(m, 1), "Pixlor - Character editor - Memory position: $3008 (a)");
    EXPECT_EQ(CharEditorCaption(m, 64), "Pixlor - Character editor - Memory position: $3200");
    struct {
        const char* text;
        int value; // -1: ignored
    } const cases[] = {{"1G", 1}, {"ff", 255}, {"A0", 160}, {"3", -1}, {"", -1}, {"0a9", 10}, {"zz", 0}};
    for (const auto& c : cases) {
        const auto v = ParseCharNumber(c.text);
        EXPECT_EQ(v ? int(*v) : -1, c.value) << c.text;
    }
}

TEST(CharOps, EditorGridNeverDividesByZero)
{
    // For a 435 by 387 area, the cell is 387 / 8 = 48 and the grid is centred at (435 - 384) / 2 =
    // 25.
    const auto g = CharGrid(484 - 49, 417 - 30);
    EXPECT_EQ(g.Cell, 387 / 8);
    EXPECT_EQ(g.Left, (435 - 8 * g.Cell) / 2);
    EXPECT_FALSE(g.Empty);
    for (auto [w, h] : {std::pair{0, 0}, {0, 300}, {5, 7}, {-3, 10}}) {
        const auto e = CharGrid(w, h);
        // Degenerate sizes still give a cell of at least 1. CharGridCell clamps any point to
        // columns and rows 0 to 7, as the far-off point below gives column 0, row 7.
        EXPECT_GE(e.Cell, 1);
        int col = -1, row = -1;
        CharGridCell(e, 3, 3, col, row);
        EXPECT_TRUE(col >= 0 && col <= 7 && row >= 0 && row <= 7);
    }
    EXPECT_TRUE(CharGrid(0, 300).Empty);
    int col = 0, row = 0;
    CharGridCell(g, -50, 10000, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 7);
}

TEST(CharOps, CharSetZoomAndHits)
{
    struct {
        int w, h, zoom;
    } const zooms[] = {{2400, 600, 9}, {287, 100, 1}, {288, 72, 1}, {544, 136, 2}, {543, 136, 1}, {10, 10, 1},
                       {0, 0, 1}, {9000, 9000, 9}};
    for (const auto& z : zooms)
        EXPECT_EQ(CharSetGrid(z.w, z.h).Zoom, z.zoom) << z.w << "x" << z.h;

    const auto g = CharSetGrid(2400, 600);
    EXPECT_EQ(g.Left, (2400 - 2336) / 2);
    EXPECT_EQ(g.Top, (600 - 584) / 2);
    MachineState m;
    m.Reg(D018) = 0x1C;
    const int p = g.Pitch();
    // Column 31 of row 7 is code 7 * 32 + 31 = 255, at 0x3000 + 255 * 8 = 0x37F8. Points outside
    // the 32 by 8 grid give the bare title.
    EXPECT_EQ(CharSetCaption(m, g, g.Left + p + 3, g.Top + 2),
              "Pixlor - Character Set Window - Charcode: $01 (a) Memory Position: $3008");
    EXPECT_EQ(CharSetCaption(m, g, g.Left + 31 * p + 2, g.Top + 7 * p + 2),
              "Pixlor - Character Set Window - Charcode: $FF Memory Position: $37F8");
    for (auto [x, y] : {std::pair{g.Left + 32 * p, g.Top}, {g.Left, g.Top + 8 * p}, {g.Left - 1, g.Top},
                        {g.Left, g.Top - 1}, {0, 0}})
        EXPECT_EQ(CharSetCaption(m, g, x, y), "Pixlor - Character Set Window") << x << "," << y;

    // Clicks give row * 32 + column, so (2, 3) is 98. Column 32 of row 7 gives 256, which wraps to
    // 0, and one pixel left of the grid gives 255.
    EXPECT_EQ(CharSetClickCode(g, g.Left + p, g.Top), 1);
    EXPECT_EQ(CharSetClickCode(g, g.Left + 2 * p, g.Top + 3 * p), 98);
    EXPECT_EQ(CharSetClickCode(g, g.Left + 32 * p, g.Top + 7 * p), 0) << "right margin wraps";
    EXPECT_EQ(CharSetClickCode(g, g.Left - 1, g.Top), 255) << "left margin never gives a negative code";
}

} // namespace
