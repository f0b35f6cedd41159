/*
 * Checks the font import against a fake rasteriser whose cells record which character, point size
 * and family they came from. Each test opens an import with Begin, which fixes the target
 * character set from the VIC bank and $D018 and saves a copy of it. Render then starts from that
 * copy and fills only the codes of the chosen ranges, and Restore writes the copy back. The tests
 * also check how the size text is parsed and that a target in a ROM window is left untouched.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editors/FontImport.h"

using namespace pixlor;

namespace {

// Renders a character into a cell that names it: row 0 = low byte of the character, row 1 = high
// byte, row 2 = the point size, row 3 = the family's first letter, the rest a fixed mark.
class FakeRasterizer : public GlyphRasterizer {
public:
    // Keeps the font for the following Render calls, so a test can read back which point size the
    // import passed on.
    void SetFont(const std::string& family, int pointSize) override
    {
        family_ = family;
        size_ = pointSize;
    }
    std::array<uint8_t, 8> Render(char32_t ch) override
    {
        // Counts calls, so a test can prove the rasteriser was never asked for a glyph.
        ++renders;
        return {uint8_t(ch), uint8_t(ch >> 8), uint8_t(size_), uint8_t(family_.empty() ? 0 : family_[0]),
                0xA5, 0x5A, 0xFF, 0x81};
    }
    int renders = 0;

private:
    std::string family_;
    int size_ = 0;
};

struct Fixture {
    MachineState m;
    FakeRasterizer r;
    FontImport import{m};
    Fixture(int bank, int slot)
    {
        // Fills memory with a varying pattern, so any byte the import writes, or fails to restore,
        // differs from the copies taken before.
        for (size_t i = 0; i < m.C64Mem.size(); ++i)
            m.C64Mem[i] = uint8_t(i * 11 + (i >> 9));
        m.VicBank = uint16_t(bank);
        // Bits 1-3 of $D018 pick the character slot in 2 KB steps: Fixture(1, 1) targets $4000 +
        // $0800 = $4800, Fixture(3, 2) $D000 and Fixture(0, 2) $1000.
        m.Reg(D018) = uint8_t(0x10 | slot * 2);
    }
    // The character the cell of `code` was rendered from, or 0 when it was not rendered.
    char32_t RenderedFrom(uint8_t code) const
    {
        // Reads at the import's own target, so it follows the address fixed by Begin and not the
        // registers' current values.
        const uint8_t* c = m.C64Mem.data() + import.Target() + 8 * code;
        // A cell without the fake rasteriser's four marker bytes was not rendered, whatever its
        // first rows happen to hold.
        if (c[4] != 0xA5 || c[5] != 0x5A || c[6] != 0xFF || c[7] != 0x81)
            return 0;
        return char32_t(c[0] | (c[1] << 8));
    }
};

// With both letter ranges, capitals go to 65-90 and lower case to 1-26; a single letter range
// takes 1-26. For example, big alone maps code 1 to 'A' and 26 to 'Z'.
std::map<int, char32_t> Expected(const FontImportRanges& r)
{
    std::map<int, char32_t> e;
    // Gives consecutive codes consecutive characters: run(48, 57, '0') maps 48 to '0' and 57 to
    // '9'.
    auto run = [&](int first, int last, char32_t ch) {
        for (int c = first; c <= last; ++c)
            e[c] = ch++;
    };
    if (r.Big && r.Small) {
        run(65, 90, U'A');
        run(1, 26, U'a');
    } else if (r.Big) {
        run(1, 26, U'A');
    } else if (r.Small) {
        run(1, 26, U'a');
    }
    if (r.Numbers)
        run(48, 57, U'0');
    if (r.Symbols) {
        e[0] = U'@';
        e[27] = U'[';
        e[28] = 0xA3;
        e[29] = U']';
        run(32, 38, U' ');
        e[39] = 0xB4;
        run(40, 47, U'(');
        run(58, 63, U':');
    }
    return e;
}

struct RangeCase {
    const char* name;
    FontImportRanges ranges;
};
const RangeCase RangeCases[] = {
    {"big and small", {true, true, false, false}},
    {"big alone goes to 1-26", {true, false, false, false}},
    {"small alone", {false, true, false, false}},
    {"numbers", {false, false, true, false}},
    {"symbols", {false, false, false, true}},
    {"everything", {true, true, true, true}},
    {"nothing", {false, false, false, false}},
};

TEST(FontImport, EachRangeFillsExactlyItsCodes)
{
    for (const RangeCase& rc : RangeCases) {
        SCOPED_TRACE(rc.name);
        Fixture f(1, 1);
        f.import.Begin();
        // Taken after Begin, so the comparison covers only what Render writes.
        const auto before = f.m.C64Mem;
        f.import.Render(f.r, "Sans", "7", rc.ranges);
        const auto expected = Expected(rc.ranges);
        for (int code = 0; code < 256; ++code) {
            const auto it = expected.find(code);
            if (it != expected.end()) {
                EXPECT_EQ(f.RenderedFrom(uint8_t(code)), it->second) << "code " << code;
            } else {
                for (int i = 0; i < 8; ++i)
                    ASSERT_EQ(f.m.C64Mem[0x4800 + 8 * code + i], before[size_t(0x4800 + 8 * code + i)])
                        << "code " << code;
            }
        }
        // 256 codes of 8 bytes make the 2 KB target at $4800-$4FFF, the only region Render may
        // touch.
        for (uint32_t a = 0; a < 65536; ++a) {
            if (a < 0x4800 || a >= 0x5000) {
                ASSERT_EQ(f.m.C64Mem[a], before[a]);
            }
        }
    }
}

TEST(FontImport, EveryRenderStartsFromTheSavedCopy)
{
    Fixture f(3, 2);
    f.import.Begin();
    const auto copy = f.import.Saved();
    f.import.Render(f.r, "Alpha", "9", {true, true, true, true});
    // A render with no range leaves the target equal to the saved copy, so the first render's
    // cells do not survive into the next one.
    f.import.Render(f.r, "Beta", "4", {false, false, false, false});
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), f.m.C64Mem.begin() + 0xD000));
    f.import.Render(f.r, "Gamma", "12", {true, false, false, false});
    f.import.Render(f.r, "Delta", "3", {false, false, true, false});
    EXPECT_EQ(f.RenderedFrom(1), 0u) << "the letters of the earlier render are gone";
    EXPECT_EQ(f.RenderedFrom(48), U'0');
    f.import.Restore();
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), f.m.C64Mem.begin() + 0xD000));
}

TEST(FontImport, SizeTextFallsBackToFive)
{
    // Only plain decimal text from 1 to 200 is taken; zero, signs, spaces, suffixes, exponents and
    // oversized values all give 5.
    const std::pair<const char*, int> cases[] = {{"5", 5},   {"12", 12}, {"1", 1},   {"200", 200}, {"0", 5},
                                                 {"-3", 5},  {"201", 5}, {"", 5},    {"7pt", 5},   {" 8", 5},
                                                 {"1e3", 5}, {"99999999999999", 5}};
    for (auto [text, size] : cases)
        EXPECT_EQ(FontSizeFromText(text), size) << "'" << text << "'";
    Fixture f(1, 0);
    f.import.Begin();
    f.import.Render(f.r, "Sans", "huge", {false, false, true, false});
    // Row 2 of the cell for '0' holds the point size the rasteriser got, here the fallback 5 for
    // the text "huge".
    EXPECT_EQ(f.m.C64Mem[0x4000 + 8 * 48 + 2], 5);
}

TEST(FontImport, ASlotChangeWhileOpenTouchesOnlyTheTarget)
{
    Fixture f(1, 1); // $4800
    f.import.Begin();
    const auto before = f.m.C64Mem;
    f.m.Reg(D018) = 0x1E; // slot 7: $7800
    f.m.VicBank = 3;
    f.import.Render(f.r, "Sans", "8", {true, true, true, true});
    // The target stays where Begin fixed it, so the new slot and bank are neither written nor used
    // as a target.
    EXPECT_EQ(f.import.Target(), 0x4800u);
    EXPECT_EQ(f.RenderedFrom(65), U'A');
    for (uint32_t a = 0; a < 65536; ++a) {
        if (a < 0x4800 || a >= 0x5000) {
            ASSERT_EQ(f.m.C64Mem[a], before[a]) << a;
        }
    }
    f.import.Restore();
    // Restore brings back every byte, since only the target was changed.
    EXPECT_EQ(f.m.C64Mem, before);
}

TEST(FontImport, ARomWindowTargetIsNeverWritten)
{
    Fixture f(0, 2); // $1000 in bank 0
    f.import.Begin();
    // Bank 0, slot 2 lies in a ROM window. A later bank change does not make the target writable,
    // and the rasteriser is not even called.
    EXPECT_TRUE(f.import.TargetInRom());
    const auto before = f.m.C64Mem;
    f.m.VicBank = 1; // even after moving to a RAM bank
    f.import.Render(f.r, "Sans", "8", {true, true, true, true});
    f.import.Restore();
    EXPECT_EQ(f.m.C64Mem, before);
    EXPECT_EQ(f.r.renders, 0);
}

} // namespace
