// Edit > Clear without its window: which areas each mode and bank clears, the dialog's text,
// what each option fills with, the value text, and the undo snapshot taken first.
#include <gtest/gtest.h>

#include <string>

#include "machine/Palette.h"
#include "main/ClearMemory.h"

using namespace pixlor;

namespace {

// A graphics mode as three register values and a bank, applied by SetMode.
struct Mode {
    uint8_t D011, D016, D018;
    uint16_t Bank;
};
// With $D018 $14, the screen is at $0400 and the bitmap bits select $0000.
constexpr Mode TextBank0{0x1B, 0x08, 0x14, 0};
constexpr Mode MultiTextBank0{0x1B, 0x18, 0x14, 0};
// $D011 $3B selects bitmap mode. Adding $D016 $18 in MultiBank1 makes it multicolour.
constexpr Mode HiresBank0{0x3B, 0x08, 0x18, 0};
// In bank 1, $D018 $38 gives the screen at $4000 + 3×$400 = $4C00 and the bitmap at $6000.
constexpr Mode MultiBank1{0x3B, 0x18, 0x38, 1};
// In bank 3, $D018 $F0 puts the screen at $C000 + 15×$400 = $FC00 and the bitmap at $C000, whose
// 8192 bytes span the colour RAM at $D800.
constexpr Mode TextBank3{0x1B, 0x08, 0xF0, 3};

class ClearMemoryTest : public ::testing::Test {
protected:
    void SetMode(const Mode& mode)
    {
        m.Reg(D011) = mode.D011;
        m.Reg(D016) = mode.D016;
        m.Reg(D018) = mode.D018;
        m.VicBank = mode.Bank;
    }
    // Every byte of memory different from every fill value, and from its neighbours.
    void Scribble()
    {
        // 0x80 + (i×7)%61 stays within $80-$BC, so it never equals 0, 7, 31, 32, $E6 or $FF.
        // Neighbours differ by 7 mod 61, so they are never equal either.
        for (size_t i = 0; i < m.C64Mem.size(); ++i)
            m.C64Mem[i] = uint8_t(0x80 + (i * 7) % 61);
    }
    // The same formula gives what an untouched byte at addr should hold.
    static uint8_t Scribbled(uint32_t addr) { return uint8_t(0x80 + (addr * 7) % 61); }

    MachineState m;
    UndoBuffer undo;
};

TEST_F(ClearMemoryTest, AreaTextListsTheAreasOfTheModeAndBank)
{
    const struct {
        const char* name;
        Mode mode;
        const char* text;
    } cases[] = {
        {"text, bank 0, $D018 = $14", TextBank0,
         "This will erase:\nVideomem at $0400 - $07e7 (1000 bytes)\nColormem at $d800 - $dbe7 (1000 bytes)\n"
         "Are you sure?"},
        {"multicolour text clears like text", MultiTextBank0,
         "This will erase:\nVideomem at $0400 - $07e7 (1000 bytes)\nColormem at $d800 - $dbe7 (1000 bytes)\n"
         "Are you sure?"},
        {"hires, bank 0, $D018 = $18", HiresBank0,
         "This will erase:\nVideomem at $0400 - $07e7 (1000 bytes)\nBitmapmem at $2000 - $3fff (8192 bytes)\n"
         "Are you sure?"},
        {"multicolour bitmap, bank 1, $D018 = $38", MultiBank1,
         "This will erase:\nVideomem at $4c00 - $4fe7 (1000 bytes)\nBitmapmem at $6000 - $7fff (8192 bytes)\n"
         "Colormem at $d800 - $dbe7 (1000 bytes)\nAre you sure?"},
        {"text, bank 3, screen at the top", TextBank3,
         "This will erase:\nVideomem at $fc00 - $ffe7 (1000 bytes)\nColormem at $d800 - $dbe7 (1000 bytes)\n"
         "Are you sure?"},
    };
    for (const auto& c : cases) {
        SetMode(c.mode);
        // ClearAreasText renders the areas that ClearAreasOf works out from the mode and bank.
        EXPECT_EQ(ClearAreasText(ClearAreasOf(m)), c.text) << c.name;
    }
}

TEST_F(ClearMemoryTest, EachOptionFillsTheAreasOfTheModeAndNothingElse)
{
    constexpr int Kept = -1; // the area is not cleared in this mode
    const struct {
        const char* name;
        Mode mode;
        ClearOption option;
        uint8_t value;
        int screen, bitmap, colorRam;
    } cases[] = {
        {"text, background: spaces and colour 0", TextBank0, ClearOption::Background, 0, 32, Kept, 0},
        {"multicolour text, background", MultiTextBank0, ClearOption::Background, 0, 32, Kept, 0},
        {"hires, background: pen 14 over $D021 6", HiresBank0, ClearOption::Background, 0, 0xE6, 0, Kept},
        {"multicolour bitmap, background", MultiBank1, ClearOption::Background, 0, 0xE6, 0, 0},
        {"text, zero", TextBank0, ClearOption::Zero, 0, 0, Kept, 0},
        {"hires, $FF", HiresBank0, ClearOption::FF, 0, 0xFF, 0xFF, Kept},
        {"multicolour bitmap, value 31", MultiBank1, ClearOption::Value, 31, 31, 31, 31},
        {"text, bank 3, value 7", TextBank3, ClearOption::Value, 7, 7, Kept, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scribble();
        SetMode(c.mode);
        m.CurrentColor = 14;
        // 0xF6 checks that only the low nibble, 6, is used, giving $E6 with pen 14.
        m.Reg(D021) = 0xF6; // only the low nibble counts
        m.CursorCol = 12;
        m.CursorRow = 7;
        // The areas are taken before the clear, for the checks below.
        const ClearAreas a = ClearAreasOf(m);
        ClearMemory(m, undo, c.option, c.value);

        // In bank 3 the unused bitmap range takes in the colour RAM: what is cleared there counts.
        auto inCleared = [&](uint32_t addr) {
            return (addr >= a.Screen && addr < a.Screen + 1000) ||
                   (c.colorRam != Kept && addr >= ColorRamAddr && addr < ColorRamAddr + 1000u);
        };
        auto expectArea = [&](const char* what, uint32_t start, uint32_t length, int fill) {
            for (uint32_t i = 0; i < length; ++i) {
                // Bytes of a kept area that a cleared area covers are skipped. In bank 0 text mode
                // the bitmap range $0000-$1FFF contains the screen at $0400.
                if (fill == Kept && inCleared(start + i))
                    continue;
                const uint8_t want = fill == Kept ? Scribbled(start + i) : uint8_t(fill);
                if (m.C64Mem[start + i] != want) {
                    ADD_FAILURE() << what << " byte " << i << " is " << int(m.C64Mem[start + i]);
                    return;
                }
            }
        };
        expectArea("screen", a.Screen, 1000, c.screen);
        expectArea("bitmap", a.Bitmap, 8192, c.bitmap);
        expectArea("colour RAM", ColorRamAddr, 1000, c.colorRam);
        // The bytes on either side of each area stay.
        for (uint32_t edge : {a.Screen - 1, a.Screen + 1000, a.Bitmap - 1, a.Bitmap + 8192, ColorRamAddr - 1u,
                              ColorRamAddr + 1000u})
            if (edge < m.C64Mem.size() && !inCleared(edge)) {
                EXPECT_EQ(m.C64Mem[edge], Scribbled(edge)) << "byte at " << edge;
            }
        // Every option returns the cursor to 0,0.
        EXPECT_EQ(m.CursorCol, 0);
        EXPECT_EQ(m.CursorRow, 0);
    }
}

TEST_F(ClearMemoryTest, ValueTextIsHexAfterDollarElseDecimal)
{
    const struct {
        const char* text;
        int value; // -1: refused
    } cases[] = {
        {"$1F", 31},   {"$1f", 31},   {"31", 31},    {"abc", 0},   {"$", 0},     {"", 0},
        {"$20", 32},   {"300", 44},   {"-1", 255},   {"$FFFF", 255}, {" 31 ", 31}, {"31x", 0},
        {"+5", 5},     {"99999999999", 0},           {"$FFFFFFFF", 255},
        {"$1G", -1},   {"$abc!", -1}, {"$ 1F", -1},  {"$-1", -1},  {"$$1", -1},  {"$123456789", -1},
    };
    // The expected values show the rules. Decimal text is never refused and gives 0 when it is not
    // a number. Values keep their low byte, so 300 gives 44 and -1 gives 255. After $, any non-hex
    // character or more than eight digits is refused, while $ alone gives 0.
    for (const auto& c : cases) {
        const std::optional<uint8_t> v = ParseClearValue(c.text);
        if (c.value < 0)
            EXPECT_FALSE(v.has_value()) << '"' << c.text << '"';
        else
            EXPECT_EQ(v, std::optional<uint8_t>(uint8_t(c.value))) << '"' << c.text << '"';
    }
    // The error message quotes the refused text.
    EXPECT_NE(ClearValueError("$1G").find("\"$1G\""), std::string::npos) << "the message names the text";
}

TEST_F(ClearMemoryTest, OneSnapshotBeforeTheFillAndUndoRestoresTheAreas)
{
    const struct {
        const char* name;
        Mode mode;
        int kind;
        const char* description;
    } cases[] = {
        {"text", TextBank0, UndoText, "clear screen"},
        {"multicolour text", MultiTextBank0, UndoText, "clear screen"},
        {"hires (its snapshot covers the colour RAM too)", HiresBank0, UndoMulticolor, "clear hires"},
        {"multicolour bitmap", MultiBank1, UndoMulticolor, "clear multicolor"},
    };
    // The fixture's buffer is shared by all cases, and each case's undo pops it back to empty, so
    // one clear shows as exactly one entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scribble();
        SetMode(c.mode);
        const auto before = m.C64Mem;
        // The clear pushes a single snapshot before filling, so one undo brings back every changed
        // byte.
        ClearMemory(m, undo, ClearOption::Zero, 0);
        ASSERT_EQ(undo.Count(), 1u);
        EXPECT_EQ(undo.Top()->Kind(), c.kind);
        EXPECT_EQ(undo.TopDescription(), c.description);
        EXPECT_NE(m.C64Mem, before);
        ASSERT_TRUE(undo.Undo(m));
        EXPECT_EQ(m.C64Mem, before);
        EXPECT_EQ(undo.Count(), 0u);
    }
}

} // namespace
