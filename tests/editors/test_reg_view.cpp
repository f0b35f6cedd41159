/*
 * Drives the register view's logic through a fake host that counts its callbacks, with clicks
 * given as pixel positions and keys as tokens. A click on a register line's digit starts editing.
 * Typed hex digits are written to the register, with an undo entry only when the value changes.
 * The host gets ValueTyped after each write, carrying a graphics mode only when $D011 or $D016
 * changed and -1 otherwise. The tests also cover navigation keys, reloads while editing, layout
 * and zoom, scrolling, drawing with the ROM glyphs and the blinking grey.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editors/RegView.h"
#include "machine/Chargen.h"
#include "machine/KeyCodes.h"
#include "machine/Undobuffer.h"

using namespace pixlor;

namespace {

// Counts each callback and keeps the last mode and register name; lastMode stays -1 until
// ValueTyped passes a mode.
struct Host : RegViewHost {
    int repaints = 0, writes = 0, typed = 0, hides = 0, lastMode = -1;
    std::string name;
    void Repaint() override { ++repaints; }
    void RegisterWritten() override { ++writes; }
    void ValueTyped(int mode) override { ++typed, lastMode = mode; }
    void HideView() override { ++hides; }
    void ShowRegisterName(const char* n) override { name = n; }
};

// Key tokens as the tables below write them: a single character is its key ("0"-"9", "A"-"F"),
// "KP5" a numeric-pad digit, the rest name the navigation keys.
int KeyOf(const std::string& token)
{
    // Tokens for the navigation keys, mapped to the view's key codes.
    static const std::map<std::string, int> named = {
        {"Enter", vk::Return}, {"Esc", vk::Escape}, {"Up", vk::Up},     {"Down", vk::Down},
        {"PgUp", vk::Prior},   {"PgDn", vk::Next},  {"Home", vk::Home}, {"End", vk::End},
        {"Left", vk::Left},    {"Right", vk::Right}, {"X", 'X'},
    };
    // A one-character token is its own key code, so "A" types the letter key and "5" the digit
    // key.
    if (token.size() == 1)
        return token[0];
    // "KP5" gives vk::Numpad0 + 5; only the third character is read.
    if (token.rfind("KP", 0) == 0)
        return vk::Numpad0 + (token[2] - '0');
    return named.at(token);
}

struct Fixture {
    MachineState m;
    UndoBuffer undo;
    Host host;
    RegView view{m, undo, host};
    Fixture()
    {
        // Starts from the reset register values, which give $D020 the 0x0E and $D021 the 0x06 the
        // tests rely on.
        ResetVicRegisters(m);
        view.UpdateScrollBar(158 - 17, 47 * 16); // zoom 2, every line fits
    }
    // Selects the register's line with the cursor on its high digit, as a click there does.
    void Select(int reg, int column = RegView::HighColumn)
    {
        // 8 pixels per character times the zoom; at zoom 2 each line and column is 16 pixels.
        const int z8 = 8 * view.Zoom();
        // The +1 lands just inside the cell, and subtracting the scroll offset turns a canvas row
        // into a window row: $D020 at zoom 2, unscrolled, is clicked at y = 16 * 32 + 1 = 513.
        view.MouseDown(view.LeftMargin() + z8 * column + 1, z8 * reg + 1 - view.ScrollOffset());
    }
    void Type(const std::string& tokens)
    {
        std::istringstream in(tokens);
        // Tokens are split on whitespace, so an empty string sends no key.
        for (std::string t; in >> t;)
            view.KeyDown(KeyOf(t));
    }
};

struct KeyCase {
    const char* name;
    uint16_t reg;     // selected by a click on its high digit
    uint8_t before;   // its value first
    const char* keys; // tokens, space-separated
    // Registers to check afterwards, with their expected values; an empty list checks only the
    // undo count, selection and editing state.
    std::vector<std::pair<uint16_t, uint8_t>> after;
    size_t undoEntries;
    // The selected line as an index from $D000: 0x20 is $D020, and 46 is the last line, $D02E.
    int selectedAfter;
    bool editingAfter;
};

// Two digits write at once and keep the same line. Down or Enter write a half-typed pair with the
// other digit kept, so "1 Down" on 0x0E gives 0x1E. Esc drops the pair. PgDn and PgUp move 8
// lines, clamped to 0 and 46.
const KeyCase KeyCases[] = {
    {"1 then Esc leaves the value", 0xD020, 0x0E, "1 Esc", {{0xD020, 0x0E}}, 0, 0x20, false},
    {"1 then Down writes the new high digit with the old low one", 0xD020, 0x0E, "1 Down", {{0xD020, 0x1E}}, 1, 0x21, true},
    {"F 0 writes $F0 with one undo entry", 0xD020, 0x0E, "F 0", {{0xD020, 0xF0}}, 1, 0x20, true},
    {"retyping the value pushes nothing", 0xD020, 0x0E, "0 E", {{0xD020, 0x0E}}, 0, 0x20, true},
    {"numeric-pad digits type too", 0xD021, 0x06, "KP1 KP2", {{0xD021, 0x12}}, 1, 0x21, true},
    {"Enter writes the digits and ends editing", 0xD020, 0x0E, "3 Enter", {{0xD020, 0x3E}}, 1, 0x20, false},
    {"the low digit writes, then Left and the high digit", 0xD020, 0x0E, "Right 5 Left 7 Enter", {{0xD020, 0x75}}, 2, 0x20, false},
    {"a key outside the table does nothing", 0xD020, 0x0E, "X Esc", {{0xD020, 0x0E}}, 0, 0x20, false},
    {"PgDn moves by 8", 0xD000, 0x00, "PgDn", {{0xD000, 0x00}}, 0, 8, true},
    {"PgDn stops at the last register", 0xD02A, 0x00, "PgDn", {}, 0, 46, true},
    {"PgUp stops at the first register", 0xD003, 0x00, "PgUp", {}, 0, 0, true},
    {"Home and End jump to the ends", 0xD010, 0x00, "End", {}, 0, 46, true},
    {"Up on the first register stays", 0xD000, 0x00, "Up", {}, 0, 0, true},
    {"End on the last register does nothing", 0xD02E, 0x00, "5 End", {{0xD02E, 0x00}}, 0, 46, true},
    {"$D018 keeps bit 3 as typed", 0xD018, 0x15, "1 A", {{0xD018, 0x1A}}, 1, 0x18, true},
    {"typing 18 on $D018 stores 18", 0xD018, 0x14, "1 8", {{0xD018, 0x18}}, 1, 0x18, true},
};

TEST(RegViewKeys, Table)
{
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.m.Reg(c.reg) = c.before;
        f.Select(c.reg - 0xD000);
        ASSERT_TRUE(f.view.Editing());
        f.Type(c.keys);
        for (const auto& [addr, value] : c.after)
            EXPECT_EQ(f.m.Reg(addr), value) << std::hex << addr;
        EXPECT_EQ(f.undo.Count(), c.undoEntries);
        EXPECT_EQ(f.view.Selected(), c.selectedAfter);
        EXPECT_EQ(f.view.Editing(), c.editingAfter);
    }
}

// One write and one ValueTyped call; the cursor returns to the high digit for the next pair, and
// undoing the single entry brings back the reset value 0x0E.
TEST(RegViewKeys, WriteRefreshesAndUndoRestores)
{
    Fixture f;
    f.Select(0x20);
    f.Type("F 0");
    EXPECT_EQ(f.host.writes, 1);
    EXPECT_EQ(f.host.typed, 1);
    EXPECT_EQ(f.view.CursorColumn(), RegView::HighColumn);
    ASSERT_EQ(f.undo.Count(), 1u);
    EXPECT_TRUE(f.undo.Undo(f.m));
    EXPECT_EQ(f.m.Reg(0xD020), 0x0E);
}

TEST(RegViewKeys, BitmapModeSurvivesTheSync)
{
    Fixture f;
    f.m.Reg(0xD011) = 0x1B;
    f.Select(0x11);
    // Setting bit 5 of $D011 ($1B to $3B) turns bitmap on, and the mode the host gets matches the
    // one derived from the registers after the sync.
    f.Type("3 B"); // bitmap on
    EXPECT_EQ(f.host.lastMode, 3);
    EXPECT_EQ(f.m.Reg(0xD011), 0x3B);
    EXPECT_EQ(f.host.lastMode, GfxModeFromRegisters(f.m));
}

// The mode sync after a typed value: only a change of $D011 or $D016 runs it, and between two
// text modes it leaves $D018 (the character set) where it is.
TEST(RegViewKeys, ModeSyncRunsOnlyForTheModeRegisters)
{
    struct Case {
        const char* name;
        uint8_t d011, d016, d018; // before
        uint16_t reg;
        const char* keys;
        uint8_t d011After, d016After, d018After;
        // A mode of -1 means ValueTyped ran without a sync.
        int mode; // the host's mode, -1: no sync
    };
    // Going into bitmap sets bit 3 of $D018 ($14 to $1C), and leaving it clears that bit ($18 to
    // $10). Changes within text or within bitmap keep $D018, and a retyped $D011 runs no sync.
    const Case cases[] = {
        {"$D020 in text keeps the charset at $3000", 0x1B, 0x08, 0x1C, 0xD020, "F 0", 0x1B, 0x08, 0x1C, -1},
        {"$D020 in bitmap with the bitmap low", 0x3B, 0x08, 0x10, 0xD020, "F 0", 0x3B, 0x08, 0x10, -1},
        {"$D018 in text", 0x1B, 0x08, 0x14, 0xD018, "1 E", 0x1B, 0x08, 0x1E, -1},
        {"$D016 multicolour on in text", 0x1B, 0x08, 0x1C, 0xD016, "1 8", 0x1B, 0x18, 0x1C, GfxMultiText},
        {"$D011 extended background in text", 0x1B, 0x08, 0x1C, 0xD011, "5 B", 0x5B, 0x08, 0x1C, GfxExtendedText},
        {"$D011 bitmap on sets bit 3", 0x1B, 0x08, 0x14, 0xD011, "3 B", 0x3B, 0x08, 0x1C, GfxHiresBitmap},
        {"$D011 bitmap off clears bit 3", 0x3B, 0x08, 0x18, 0xD011, "1 B", 0x1B, 0x08, 0x10, GfxNormalText},
        {"$D016 in bitmap keeps the table", 0x3B, 0x08, 0x10, 0xD016, "1 8", 0x3B, 0x18, 0x18, GfxMultiBitmap},
        {"$D011 retyped runs no sync", 0x5B, 0x18, 0x1C, 0xD011, "5 B", 0x5B, 0x18, 0x1C, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.m.Reg(0xD011) = c.d011;
        f.m.Reg(0xD016) = c.d016;
        f.m.Reg(0xD018) = c.d018;
        f.Select(c.reg - 0xD000);
        f.Type(c.keys);
        EXPECT_EQ(f.m.Reg(0xD011), c.d011After);
        EXPECT_EQ(f.m.Reg(0xD016), c.d016After);
        EXPECT_EQ(f.m.Reg(0xD018), c.d018After);
        // ValueTyped is called once for each written pair, whether or not a sync follows.
        EXPECT_EQ(f.host.typed, 1);
        EXPECT_EQ(f.host.lastMode, c.mode);
    }
}

// A register changed elsewhere while its line is being edited: the digits show the new value,
// and nothing old is written back.
TEST(RegViewKeys, DigitsFollowTheRegisterChangedElsewhere)
{
    struct Case {
        const char* name;
        const char* before; // typed before the change
        const char* after;  // typed after it
        uint8_t d021;
        size_t undoEntries;
    };
    const Case cases[] = {
        {"Down writes nothing back", "", "Down", 0x02, 0},
        {"Enter writes nothing back", "", "Enter", 0x02, 0},
        {"a half-typed pair is dropped", "F", "Down", 0x02, 0},
        {"the next pair starts at the high digit", "F", "0 7", 0x07, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Select(0x21); // $D021 = 06
        f.Type(c.before);
        f.m.Reg(0xD021) = 0x02; // the colour editor, a loaded picture, the 6502
        // Reload takes the register's new value into the edit digits, which then hold the
        // characters '0' and '2'.
        f.view.Reload();
        EXPECT_EQ(f.view.EditDigits(), (std::array<uint8_t, 2>{'0', '2'}));
        f.Type(c.after);
        EXPECT_EQ(f.m.Reg(0xD021), c.d021);
        EXPECT_EQ(f.undo.Count(), c.undoEntries);
    }
    // Unchanged, a reload keeps the half-typed digit.
    Fixture f;
    f.Select(0x20);
    f.Type("F");
    // With the register unchanged, the reload keeps the pending F, so the next digit completes
    // $F0.
    f.view.Reload();
    f.Type("0");
    EXPECT_EQ(f.m.Reg(0xD020), 0xF0);
}

TEST(RegViewKeys, NotEditing)
{
    Fixture f;
    EXPECT_FALSE(f.view.KeyDown('5'));
    EXPECT_FALSE(f.view.Editing());
    EXPECT_TRUE(f.view.KeyDown(vk::Return));
    EXPECT_TRUE(f.view.Editing());
    EXPECT_EQ(f.host.name, "Sprite0 X Position");
    // The first Esc ends editing, and the second hides the view.
    f.Type("Esc Esc");
    EXPECT_EQ(f.host.hides, 1);
}

TEST(RegViewMouse, ColumnsAndNames)
{
    Fixture f;
    const int z8 = 16;
    f.view.MouseDown(f.view.LeftMargin() + z8 * 4 + 3, z8 * 32 + 3); // on the address
    EXPECT_FALSE(f.view.Editing());
    // A click right of the text, at column 9, edits the low digit.
    f.view.MouseDown(f.view.LeftMargin() + z8 * 9, z8 * 32 + 3); // right of the text
    EXPECT_TRUE(f.view.Editing());
    EXPECT_EQ(f.view.CursorColumn(), RegView::LowColumn);
    EXPECT_EQ(f.view.Selected(), 32);
    EXPECT_EQ(f.host.name, "Border Color");
    f.view.MouseDown(f.view.LeftMargin() + z8 * 5, 100000); // below the last line
    EXPECT_EQ(f.view.Selected(), 46);
    EXPECT_EQ(f.host.name, "Sprite7 Color");
}

TEST(RegViewLayout, ZoomIgnoresTheBar)
{
    Fixture f;
    // Client area 158 wide: 141 with the bar shown, 158 with it hidden; zoom 2 either way.
    f.view.UpdateScrollBar(158, 10000);
    // With 10000 pixels of height all 47 lines fit, so the bar stays hidden; with 200 it shows.
    EXPECT_FALSE(f.view.BarVisible());
    EXPECT_EQ(f.view.Zoom(), 2);
    f.view.UpdateScrollBar(158, 200);
    EXPECT_TRUE(f.view.BarVisible());
    f.view.UpdateScrollBar(141, 200);
    EXPECT_EQ(f.view.Zoom(), 2);
    // A line is 7 characters, "D020 0E", or 7 * 16 = 112 pixels at zoom 2; the 29 left over are
    // halved to a margin of 14.
    EXPECT_EQ(f.view.LeftMargin(), (141 - 112) / 2);
    f.view.UpdateScrollBar(30, 200); // never below 1
    EXPECT_EQ(f.view.Zoom(), 1);
}

TEST(RegViewLayout, ScrollingFollowsTheCursor)
{
    Fixture f;
    // 47 lines at 16 pixels make 752.
    f.view.UpdateScrollBar(141, 200); // 752 high, 200 shown
    f.Select(0);
    f.Type("End");
    EXPECT_EQ(f.view.ScrollOffset(), 16 * 46 + 16 - 2 - 200);
    const int bottom = f.view.ScrollOffset();
    f.Type("End"); // already there
    EXPECT_EQ(f.view.ScrollOffset(), bottom);
    f.view.Wheel(+10);
    // The wheel is clamped at the bottom, 752 - 200 = 552.
    EXPECT_EQ(f.view.ScrollOffset(), 752 - 200);
    f.view.ScrollTo(-5);
    EXPECT_EQ(f.view.ScrollOffset(), 0);
    f.Type("Home");
    EXPECT_EQ(f.view.ScrollOffset(), 0);
}

TEST(RegViewDraw, LinesInRomGlyphs)
{
    Fixture f;
    for (int i = 0; i < 48; ++i) {
        // Gives each of the 16 palette entries a distinct colour, so a pixel tells which entry
        // drew it.
        f.m.PaletteColor[size_t(i % 16)] = uint32_t(0x10101 * (i % 16 + 1));
    }
    for (auto& b : f.m.CharRom)
        b = 0xFF; // every glyph solid: each character cell shows its foreground
    EXPECT_EQ(f.view.LineText(0x20), "D020 0E");
    FrameImage img(141, 47 * 16);
    CharGen gen(f.m);
    f.view.Draw(gen, img.canvas());
    const int x = f.view.LeftMargin();
    EXPECT_EQ(img.At(x + 1, 16 * 32 + 1), ColorRefToPixel(f.m.PaletteColor[14]));
    f.Select(0x20);
    f.view.Draw(gen, img.canvas());
    // Once the line is selected, the digit cell at column 6 is drawn in palette colour 1.
    EXPECT_EQ(img.At(x + 16 * 6 + 4, 16 * 32 + 4), ColorRefToPixel(f.m.PaletteColor[1])); // edit digit
}

TEST(RegViewBlink, GreySteps)
{
    Fixture f;
    std::vector<int> greys;
    for (int i = 0; i < 12; ++i) {
        f.view.Tick();
        greys.push_back(f.view.Grey());
    }
    // The grey rises by 50 to 250, falls to 0 and rises again.
    EXPECT_EQ(greys, (std::vector<int>{50, 100, 150, 200, 250, 200, 150, 100, 50, 0, 50, 100}));
}

} // namespace
