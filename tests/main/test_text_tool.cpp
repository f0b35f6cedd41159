/*
 * Exercises TextTool, which types screen codes, moves the text cursor and runs the editor's
 * command keys, on a MachineState shared with DrawingTools. The fixture builds a text-mode machine
 * and sets the pen colour and zoom. It wires the tool to a FakeMainViewHost, whose counters and
 * fields record each repaint, undo snapshot, status text, panel value and tool change the tool
 * asks for. Tests drive the tool through KeyDown, KeyUp, TextToolMouseDown, TypeChar and
 * SelectCharbank, then read screen memory, colour RAM, VIC registers, the cursor and the host.
 * Whether a key types or acts as a command depends on m.CurrentTool, where 1 is the text tool.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/KeyCodes.h"
#include "main/TextTool.h"
#include "support/FakeMainViewHost.h"

using namespace pixlor;

namespace {

// The fixture's text screen, with D018 starting at 0x14. ScreenAt always uses this address, so
// bitmap tests read cell bytes through ScreenAddr(m) instead.
constexpr uint32_t Screen = 0x0400;
constexpr ShiftState S = ssShift, C = ssCtrl, A = ssAlt;

// shift defaults to no modifier, so {'A'} is a plain press.
struct Key {
    int key;
    ShiftState shift = 0;
};

// A machine in text mode 0 with the screen at $0400, the text tool and colour 14, and a text
// tool whose host records what it asks of the window.
class TextToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetVicRegisters(m);
        // ROM byte i holds (7i+3) mod 256, so a copied glyph can be matched byte for byte. The
        // glyph of screen code n is bytes 8n..8n+7, and the lower-case set starts at byte 2048.
        for (size_t i = 0; i < m.CharRom.size(); ++i)
            m.CharRom[i] = uint8_t(i * 7 + 3);
        m.CurrentTool = 1;
        m.CurrentColor = 14;
        m.Zoom = 2;
        // Zoom keys reach the machine only through the host, so the fake writes the zoom back
        // where the tests read it.
        host.OnSetZoom = [this](int zoom) { m.Zoom = zoom; };
        // The host has to be set before any key, since the tests expect every key to report to it.
        tool.Host = &host;
    }

    void Press(std::initializer_list<Key> keys)
    {
        for (const Key& k : keys)
            tool.KeyDown(k.key, k.shift);
    }
    void Type(const std::string& letters)
    {
        // Letters go unshifted and serve as their own key codes, as in Press; a space is sent as
        // vk::Space.
        for (char c : letters)
            tool.KeyDown(c == ' ' ? vk::Space : c, 0);
    }
    // The last screen pixel under the mouse, as the drawing tools keep it.
    void Mouse(int x, int y)
    {
        // Colour keys act on the cell under this pixel, (x/8, y/8), and each key ends with a
        // status update for it.
        tools.LastMousePx = x;
        tools.LastMousePy = y;
    }
    void Place(int col, int row)
    {
        m.CursorCol = col;
        m.CursorRow = row;
    }
    // Screen memory and colour RAM hold 40 cells a row. In the bitmap a character row is 320 bytes
    // and a cell is 8.
    uint8_t& ScreenAt(int col, int row) { return m.C64Mem[Screen + row * 40 + col]; }
    uint8_t& ColorAt(int col, int row) { return m.C64Mem[ColorRamAddr + row * 40 + col]; }
    uint8_t* BitmapCell(int col, int row) { return m.C64Mem.data() + BitmapAddr(m) + row * 320 + col * 8; }
    void FillRow(int row)
    {
        // Distinct codes 100..139 and colours c&15 make any shift of cells visible.
        for (int c = 0; c < 40; ++c) {
            ScreenAt(c, row) = uint8_t(100 + c);
            ColorAt(c, row) = uint8_t(c & 15);
        }
    }

    // m, tools and tool hold references, and members are built in declaration order, so each one
    // refers to a member already constructed.
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    DrawingTools tools{m};
    TextTool tool{m, tools};
    test::FakeMainViewHost host;
};

// The screen codes typed are: 'A' 0x01, Shift+A 0x41, Ctrl+A 0x81, Shift+1 0x21, Alt+3 0x1C,
// Alt+Shift+3 0x23, Shift+numpad 5 0x35, Space 0x20. Each lands in the cursor cell in the pen
// colour and moves the cursor one column.
TEST_F(TextToolTest, TypingPutsScreenCodesInThePenColour)
{
    Place(0, 6);
    Press({{'A'}, {'A', S}, {'A', C}, {'1', S}, {'3', A}, {'3', A | S}, {vk::Numpad0 + 5, S}, {vk::Space}});
    const int want[] = {0x01, 0x41, 0x81, 0x21, 0x1C, 0x23, 0x35, 0x20};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(ScreenAt(c, 6), want[c]) << "column " << c;
        EXPECT_EQ(ColorAt(c, 6), 14) << "column " << c;
    }
    EXPECT_EQ(m.CursorCol, 8);
    EXPECT_EQ(m.CursorRow, 6);
    EXPECT_EQ(m.CurrentTool, 1); // a typed space leaves the tool alone
}

// Escape, Oem5 and F5 change neither the screen nor the cursor, yet each one repaints once.
TEST_F(TextToolTest, KeysWithoutCharacterTypeNothingButRepaint)
{
    Place(3, 3);
    ScreenAt(3, 3) = 0x55;
    Press({{vk::Escape}, {vk::Oem5}, {vk::F5}});
    EXPECT_EQ(ScreenAt(3, 3), 0x55);
    EXPECT_EQ(m.CursorCol, 3);
    EXPECT_EQ(host.repaints, 3);
}

// Typing past column 39 goes on at column 0 of the next row; past (39,24) it goes to (0,0).
TEST_F(TextToolTest, TypingWrapsAtTheLastColumnAndRow)
{
    Place(39, 5);
    Type("AB");
    EXPECT_EQ(ScreenAt(39, 5), 1);
    EXPECT_EQ(ScreenAt(0, 6), 2);
    Place(39, 24);
    Type("C");
    EXPECT_EQ(ScreenAt(39, 24), 3);
    EXPECT_EQ(m.CursorCol, 0);
    EXPECT_EQ(m.CursorRow, 0);
}

// Each arrow wraps at its edge, and with Shift it moves the other way: Shift+Left from 39 lands on
// 0, and Shift+Down from row 3 goes to row 2. Return goes to column 0 of the next row, and from
// row 24 to row 0.
TEST_F(TextToolTest, CursorKeysWrapAndShiftReversesThem)
{
    struct Row {
        const char* what;
        int col, row;
        Key key;
        int wantCol, wantRow;
    };
    const Row rows[] = {
        {"Left", 5, 5, {vk::Left}, 4, 5},
        {"Left at column 0", 0, 5, {vk::Left}, 39, 5},
        {"Shift+Left", 39, 5, {vk::Left, S}, 0, 5},
        {"Right at column 39", 39, 5, {vk::Right}, 0, 5},
        {"Shift+Right", 0, 5, {vk::Right, S}, 39, 5},
        {"Up at row 0", 7, 0, {vk::Up}, 7, 24},
        {"Shift+Up", 7, 24, {vk::Up, S}, 7, 0},
        {"Down at row 24", 7, 24, {vk::Down}, 7, 0},
        {"Shift+Down", 7, 3, {vk::Down, S}, 7, 2},
        {"Return", 17, 3, {vk::Return}, 0, 4},
        {"Return on row 24", 17, 24, {vk::Return}, 0, 0},
    };
    for (const Row& r : rows) {
        Place(r.col, r.row);
        Press({r.key});
        EXPECT_EQ(m.CursorCol, r.wantCol) << r.what;
        EXPECT_EQ(m.CursorRow, r.wantRow) << r.what;
    }
    EXPECT_EQ(tool.CursorMoved, 0); // moving by keys is not a new placement
}

// At column 0, Backspace only moves to column 39 of the row above and deletes nothing. On row 0 it
// stays on row 0, at column 39.
TEST_F(TextToolTest, BackspaceAtColumnZeroGoesUpWithoutDeleting)
{
    FillRow(4);
    FillRow(5);
    Place(0, 5);
    Press({{vk::Back}});
    EXPECT_EQ(m.CursorCol, 39);
    EXPECT_EQ(m.CursorRow, 4);
    for (int c = 0; c < 40; ++c) {
        EXPECT_EQ(ScreenAt(c, 4), 100 + c);
        EXPECT_EQ(ScreenAt(c, 5), 100 + c);
    }
    Place(0, 0);
    Press({{vk::Back}});
    EXPECT_EQ(m.CursorCol, 39);
    EXPECT_EQ(m.CursorRow, 0);
}

// From column 10, columns 10..39 shift one left into 9..38, so column 9 gets 110, and column 39
// becomes a space, 32.
TEST_F(TextToolTest, BackspaceDeletesTheCharacterLeftOfTheCursor)
{
    FillRow(2);
    Place(10, 2);
    Press({{vk::Back}});
    EXPECT_EQ(m.CursorCol, 9);
    EXPECT_EQ(ScreenAt(8, 2), 108);
    EXPECT_EQ(ScreenAt(9, 2), 110);
    EXPECT_EQ(ScreenAt(39, 2), 32);
}

// Columns 11..39 move into 10..38 along with their colours. Column 39 gets a space but keeps its
// old colour, and the cursor stays where it was.
TEST_F(TextToolTest, DeleteShiftsTheRestOfTheRowLeft)
{
    FillRow(3);
    ScreenAt(0, 4) = 0x77;
    Place(10, 3);
    Press({{vk::Delete}});
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(ScreenAt(c, 3), 100 + c);
    for (int c = 10; c < 39; ++c) {
        EXPECT_EQ(ScreenAt(c, 3), 101 + c) << c;
        EXPECT_EQ(ColorAt(c, 3), (c + 1) & 15) << c;
    }
    EXPECT_EQ(ScreenAt(39, 3), 32);
    EXPECT_EQ(ColorAt(39, 3), 39 & 15); // column 39 keeps its colour
    EXPECT_EQ(ScreenAt(0, 4), 0x77);    // the next row is not touched
    EXPECT_EQ(m.CursorCol, 10);
}

// In bitmap modes neither key changes memory, but Backspace still moves the cursor to column 9.
TEST_F(TextToolTest, DeleteDoesNothingInBitmapModes)
{
    for (int mode : {GfxHiresBitmap, GfxMultiBitmap}) {
        ApplyGfxMode(m, mode);
        FillRow(3);
        const auto before = m.C64Mem;
        Place(10, 3);
        Press({{vk::Delete}, {vk::Back}});
        EXPECT_EQ(m.C64Mem, before) << "mode " << mode;
        EXPECT_EQ(m.CursorCol, 9);
    }
}

// Insert toggles InsertMode, shows the "Insert" label and sends status text "1Insert" without a
// repaint. In insert mode, typing at column 10 first moves 10..38 right to 11..39, dropping the
// old column 39. When toggled off, typing overwrites: B replaces column 11 while column 12 keeps
// 111.
TEST_F(TextToolTest, InsertModeOpensAGapBeforeTyping)
{
    FillRow(1);
    Place(10, 1);
    const int repaintsBefore = host.repaints;
    Press({{vk::Insert}});
    EXPECT_EQ(m.InsertMode, 1);
    EXPECT_EQ(host.label, "Insert");
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{"1Insert"});
    EXPECT_EQ(host.repaints, repaintsBefore); // no repaint for the toggle
    Type("A");
    EXPECT_EQ(ScreenAt(9, 1), 109);
    EXPECT_EQ(ScreenAt(10, 1), 1);
    EXPECT_EQ(ColorAt(10, 1), 14);
    for (int c = 11; c < 40; ++c) {
        EXPECT_EQ(ScreenAt(c, 1), 99 + c) << c;
        EXPECT_EQ(ColorAt(c, 1), (c - 1) & 15) << c;
    }
    Press({{vk::Insert}});
    EXPECT_EQ(m.InsertMode, 0);
    EXPECT_EQ(host.label, "");
    EXPECT_EQ(host.statusTexts.back(), "1Overwrite");
    Type("B");
    EXPECT_EQ(ScreenAt(11, 1), 2);
    EXPECT_EQ(ScreenAt(12, 1), 111);
}

// In hires bitmap the 8 ROM bytes of the glyph are copied into the bitmap cell. The screen byte
// gets the pen in its high nibble and the background's low nibble: pen 14 and D021 = 0xF6 give
// 0xE6. InsertMode has no effect here.
TEST_F(TextToolTest, TypingInHiresBitmapCopiesTheRomGlyph)
{
    ApplyGfxMode(m, GfxHiresBitmap);
    m.Reg(D021) = 0xF6;
    m.InsertMode = 1; // no insertion in bitmap modes
    FillRow(0);
    Place(5, 2);
    Type("A");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(BitmapCell(5, 2)[i], m.CharRom[size_t(8 + i)]);
    EXPECT_EQ(m.C64Mem[ScreenAddr(m) + 2 * 40 + 5], 0xE6); // pen on background
    EXPECT_EQ(ScreenAt(6, 2), 0);                         // nothing moved
    EXPECT_EQ(m.CursorCol, 6);

    // Bit 1 of D018 takes the glyph from the upper 2048 ROM bytes, so 'B', code 2, comes from byte
    // 2048+16.
    m.Reg(D018) |= 0x02; // the lower-case set
    Type("B");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(BitmapCell(6, 2)[i], m.CharRom[size_t(2048 + 16 + i)]);
}

// Shift or Ctrl pressed alone leaves D018 alone. Pressed while the other is held, either one flips
// bit 1 (0x14 to 0x16 and back). Each of the four keys repaints once.
TEST_F(TextToolTest, ShiftWithCtrlTogglesTheCharacterSet)
{
    ASSERT_EQ(m.Reg(D018), 0x14);
    Press({{vk::Shift, S}});
    EXPECT_EQ(m.Reg(D018), 0x14);
    EXPECT_EQ(host.repaints, 1);
    Press({{vk::Control, C}});
    EXPECT_EQ(m.Reg(D018), 0x14);
    Press({{vk::Shift, S | C}});
    EXPECT_EQ(m.Reg(D018), 0x16);
    Press({{vk::Control, S | C}});
    EXPECT_EQ(m.Reg(D018), 0x14);
    EXPECT_EQ(host.repaints, 4); // one refresh of every view a key, no second repaint
    EXPECT_EQ(m.CursorCol, 0);
}

TEST_F(TextToolTest, OneSnapshotPerCursorPlacement)
{
    // The first typed character after a placement pushes one drawUndo snapshot. Cursor keys and a
    // click on the cursor's own cell are not placements. After a click elsewhere, a key without a
    // character pushes nothing; the snapshot comes when F types, and F lands at (20,20) as code 6.
    tool.CursorMoved = 1; // the text tool was just chosen
    Type("ABC");
    EXPECT_EQ(host.drawUndos, 1);
    Press({{vk::Right}, {vk::Down}});
    Type("D");
    EXPECT_EQ(host.drawUndos, 1);
    tool.TextToolMouseDown(m.CursorCol, m.CursorRow, false); // same cell: no new placement
    Type("E");
    EXPECT_EQ(host.drawUndos, 1);
    tool.TextToolMouseDown(20, 20, false);
    Press({{vk::Escape}}); // no character: no snapshot yet
    EXPECT_EQ(host.drawUndos, 1);
    Type("FG");
    EXPECT_EQ(host.drawUndos, 2);
    EXPECT_EQ(ScreenAt(20, 20), 6);
}

// A click moves the cursor to that cell, centres the view on cell*8+36 (12*8+36 = 132), marks a
// placement and repaints once. Cells outside 0..39 by 0..24 are clamped, so (-4,31) gives (0,24)
// and a centre of (36, 228).
TEST_F(TextToolTest, ClickMovesTheCursorAndCentresTheView)
{
    tool.TextToolMouseDown(12, 7, false);
    EXPECT_EQ(m.CursorCol, 12);
    EXPECT_EQ(m.CursorRow, 7);
    EXPECT_EQ(m.ViewCentreX, 12 * 8 + 36);
    EXPECT_EQ(m.ViewCentreY, 7 * 8 + 36);
    EXPECT_EQ(tool.CursorMoved, 1);
    EXPECT_EQ(host.repaints, 1);

    tool.TextToolMouseDown(-4, 31, false); // border: nearest cell
    EXPECT_EQ(m.CursorCol, 0);
    EXPECT_EQ(m.CursorRow, 24);
    EXPECT_EQ(m.ViewCentreX, 36);
    EXPECT_EQ(m.ViewCentreY, 24 * 8 + 36);
}

// A middle click takes the low nibble of the cell's colour RAM as the pen (0xF9 gives 9) and
// repaints the picker. It does not move the cursor or count as a placement. Cells far outside the
// screen are clamped to (39,24).
TEST_F(TextToolTest, MiddleClickPicksTheCellColour)
{
    ColorAt(3, 4) = 0xF9;
    Place(0, 0);
    tool.TextToolMouseDown(3, 4, true);
    EXPECT_EQ(m.CurrentColor, 9u);
    EXPECT_EQ(m.CursorCol, 0);
    EXPECT_EQ(host.pickerRepaints, 1);
    EXPECT_EQ(tool.CursorMoved, 0);

    ColorAt(39, 24) = 5; // a click far into the border reads the nearest cell, not memory beyond
    tool.TextToolMouseDown(5000, 4000, true);
    EXPECT_EQ(m.CurrentColor, 5u);
}

// TypeChar pushes one named undo snapshot per call instead of a drawUndo, with the name depending
// on the mode. It wraps from column 39 to column 0 of the same row. With tool 2 chosen it pushes
// no snapshot and leaves the cursor at column 2.
TEST_F(TextToolTest, TypeCharPushesItsOwnSnapshotPerMode)
{
    Place(39, 3);
    tool.TypeChar(0x51);
    EXPECT_EQ(ScreenAt(39, 3), 0x51);
    EXPECT_EQ(m.CursorCol, 0); // wraps in the same row
    EXPECT_EQ(m.CursorRow, 3);
    ApplyGfxMode(m, GfxHiresBitmap);
    tool.TypeChar(2);
    ApplyGfxMode(m, GfxMultiBitmap);
    tool.TypeChar(3);
    EXPECT_EQ(host.undos, (std::vector<std::string>{"1 text", "2 hires text", "3 multicolor text"}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(BitmapCell(1, 3)[i], m.CharRom[size_t(24 + i)]);
    EXPECT_EQ(host.drawUndos, 0);

    m.CurrentTool = 2;
    tool.TypeChar(4);
    EXPECT_EQ(host.undos.size(), 3u);
    EXPECT_EQ(m.CursorCol, 2);
}

TEST_F(TextToolTest, CopyAndPasteOfACell)
{
    // With a tool other than the text tool, plain C copies the cursor cell and V pastes it, with
    // no undo snapshot.
    m.CurrentTool = 2;
    // Text mode: screen code and colour only.
    ScreenAt(4, 4) = 0x42;
    ColorAt(4, 4) = 0x07;
    Place(4, 4);
    Press({{'C'}});
    Place(30, 10);
    const uint8_t bitmapBefore = BitmapCell(30, 10)[0];
    Press({{'V'}});
    EXPECT_EQ(ScreenAt(30, 10), 0x42);
    EXPECT_EQ(ColorAt(30, 10), 0x07);
    EXPECT_EQ(BitmapCell(30, 10)[0], bitmapBefore);

    // Bitmap mode: the eight bitmap bytes as well.
    ApplyGfxMode(m, GfxMultiBitmap);
    for (int i = 0; i < 8; ++i)
        BitmapCell(1, 1)[i] = uint8_t(0xA0 + i);
    // ScreenAddr(m)+41 is cell (1,1), that is 40+1; the +82 below is cell (2,2).
    m.C64Mem[ScreenAddr(m) + 41] = 0x3C;
    ColorAt(1, 1) = 0x0D;
    Place(1, 1);
    Press({{'C'}});
    Place(2, 2);
    Press({{'V'}});
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(BitmapCell(2, 2)[i], 0xA0 + i);
    EXPECT_EQ(m.C64Mem[ScreenAddr(m) + 82], 0x3C);
    EXPECT_EQ(ColorAt(2, 2), 0x0D);
    EXPECT_TRUE(host.undos.empty());
    EXPECT_EQ(host.drawUndos, 0);

    // With a modifier, or with the text tool, C and V are not commands.
    ScreenAt(0, 0) = 0x11;
    Place(0, 0);
    // Ctrl+V does not paste. Once the text tool is back, V types its screen code, 22.
    Press({{'V', C}});
    EXPECT_EQ(ScreenAt(0, 0), 0x11);
    m.CurrentTool = 1;
    ApplyGfxMode(m, GfxNormalText);
    Press({{'V'}});
    EXPECT_EQ(ScreenAt(0, 0), 22);
}

TEST_F(TextToolTest, CommandKeysActOnlyWithoutTheTextTool)
{
    // Text tool: G, D and the zoom keys type characters.
    Place(0, 0);
    // With the text tool each of these keys types a character: G gives 7 at column 0, and '='
    // gives 0x2B at column 2. The host is told of six ended keys.
    Press({{'G'}, {'D'}, {vk::OemPlus}, {vk::Add}, {'R'}, {'Z'}});
    EXPECT_FALSE(host.grid);
    EXPECT_EQ(m.CurrentTool, 1);
    EXPECT_EQ(m.Zoom, 2);
    EXPECT_EQ(host.brush, 1);
    EXPECT_EQ(ScreenAt(0, 0), 7);
    EXPECT_EQ(ScreenAt(2, 0), 0x2B);
    EXPECT_EQ(host.keysEnded, 6);

    host.keysEnded = 0;
    m.CurrentTool = 3;
    // With tool 3, G turns the grid on, Shift+G leaves it as it is, and no key end is reported for
    // a non-text tool.
    Press({{'G'}});
    EXPECT_TRUE(host.grid);
    Press({{'G', S}});
    EXPECT_TRUE(host.grid);
    EXPECT_EQ(host.keysEnded, 0);

    struct Row {
        const char* what;
        Key key;
        int zoomBefore, zoomAfter;
    };
    // + raises the zoom by one up to 24, - lowers it down to 1, and R, with or without Ctrl, sets
    // it to 2.
    const Row zooms[] = {
        {"pad +", {vk::Add}, 5, 6},          {"=+ key", {vk::OemPlus}, 5, 6},
        {"+ at 24", {vk::Add}, 24, 24},      {"pad -", {vk::Subtract}, 5, 4},
        {"- key", {vk::OemMinus, S}, 5, 4}, {"- at 1", {vk::Subtract}, 1, 1},
        {"R", {'R'}, 9, 2},                  {"Ctrl+R", {'R', C}, 9, 2},
    };
    for (const Row& r : zooms) {
        m.Zoom = r.zoomBefore;
        Press({r.key});
        EXPECT_EQ(m.Zoom, r.zoomAfter) << r.what;
    }

    // A lowers the brush but not below 1, Z raises it but not above 4, and Ctrl+A does nothing.
    // tools.Brush holds one less than the number the host shows.
    Press({{'A'}});
    EXPECT_EQ(host.brush, 1);
    Press({{'Z'}, {'Z'}, {'Z'}, {'Z'}});
    EXPECT_EQ(host.brush, 4);
    Press({{'A'}, {'A', C}});
    EXPECT_EQ(host.brush, 3);
    EXPECT_EQ(tools.Brush, 2); // the drawing tools draw with the brush shown

    // D, P, L and F choose tools 2, 3, 4 and 7 and press their buttons; Alt+D chooses nothing.
    const std::pair<int, int> tools[] = {{'D', 2}, {'P', 3}, {'L', 4}, {'F', 7}};
    for (auto [key, tag] : tools) {
        Press({{key}});
        EXPECT_EQ(m.CurrentTool, tag);
        EXPECT_EQ(host.toolButton, tag);
    }
    Press({{'D', A}});
    EXPECT_EQ(m.CurrentTool, 7);
}

TEST_F(TextToolTest, SpacePansUntilReleased)
{
    // Space with a drawing tool switches to tool 8 with the pan cursor and saves the tool. Repeats
    // keep the saved tool, the first KeyUp restores it and a second KeyUp changes nothing. With
    // the text tool, Space types a space and KeyUp leaves the tool alone.
    m.CurrentTool = 4;
    Press({{vk::Space}});
    EXPECT_EQ(m.CurrentTool, 8);
    EXPECT_TRUE(host.panCursor);
    Press({{vk::Space}}); // held: the key repeats, the saved tool stays
    tool.KeyUp(vk::Space, 0);
    EXPECT_EQ(m.CurrentTool, 4);
    EXPECT_FALSE(host.panCursor);
    tool.KeyUp(vk::Space, 0);
    EXPECT_EQ(m.CurrentTool, 4);

    m.CurrentTool = 1;
    Place(0, 0);
    Press({{vk::Space}});
    tool.KeyUp(vk::Space, 0);
    EXPECT_EQ(m.CurrentTool, 1);
    EXPECT_EQ(ScreenAt(0, 0), 0x20);
}

TEST_F(TextToolTest, EveryKeyEndsWithTheStatusBarForTheLastMousePixel)
{
    Mouse(301, 17);
    // Every key ends with one status update for the last mouse pixel, whether it types, acts as a
    // command or is a modifier.
    Press({{'A'}, {vk::F9}, {vk::Shift, S}});
    EXPECT_EQ(host.statusUpdates, (std::vector<std::pair<int, int>>{{301, 17}, {301, 17}, {301, 17}}));
}

TEST_F(TextToolTest, ColourKeysStepThePanelColourOfTheCellUnderTheMouse)
{
    m.CurrentTool = 2;
    // (59, 21) lies in cell (59/8, 21/8) = (7, 2).
    Mouse(8 * 7 + 3, 8 * 2 + 5); // cell (7, 2)
    ColorAt(7, 2) = 15;
    host.panels = {6, -1, -1, 15};
    // F8 steps panel 3, the cell's colour RAM, up with wrap from 15 to 0; Shift+F8 steps it back
    // down. Panels set to -1 are not in use.
    Press({{vk::F8}});
    EXPECT_EQ(ColorAt(7, 2), 0);
    EXPECT_EQ(host.panels[3], 0);
    Press({{vk::F8, S}});
    EXPECT_EQ(ColorAt(7, 2), 15);
    EXPECT_EQ(host.panels[3], 15);

    // Panels not in use do nothing.
    const auto before = m;
    Press({{vk::F6}, {vk::F7, S}});
    EXPECT_EQ(m.C64Mem, before.C64Mem);
    EXPECT_EQ(m.VicReg, before.VicReg);

    // Background, also with the text tool; with extended background the cell's register.
    m.CurrentTool = 1;
    // F5 steps the background, D021, even with the text tool. With extended background (D011 bit
    // 6) the top two bits of the screen code pick the register. 0x85 has 10 there, so Shift+F5
    // steps panel 0 down from 0 to 15 into D023, and D021 keeps 7.
    Press({{vk::F5}});
    EXPECT_EQ(m.Reg(D021), 7);
    EXPECT_EQ(host.panels[0], 7);
    m.Reg(D011) |= 0x40;
    ScreenAt(7, 2) = 0x85;
    host.panels[0] = 0;
    Press({{vk::F5, S}});
    EXPECT_EQ(m.Reg(D023), 15);
    EXPECT_EQ(m.Reg(D021), 7);
    EXPECT_GE(host.pickerRepaints, 2);
}

TEST_F(TextToolTest, ColourKeysOneAndTwoByMode)
{
    m.CurrentTool = 2;
    Mouse(0, 0);
    host.panels = {-1, 3, 9, -1};
    ApplyGfxMode(m, GfxHiresBitmap);
    m.C64Mem[ScreenAddr(m)] = 0x12;
    // In hires bitmap, F6 and F7 take panels 1 and 2, step each up by one and write them into the
    // high and low nibbles of the cell byte. 3+1 and 9+1 give 0x4A, whatever the byte held before.
    Press({{vk::F6}, {vk::F7}});
    EXPECT_EQ(m.C64Mem[ScreenAddr(m)], 0x4A);

    ApplyGfxMode(m, GfxMultiText);
    host.panels = {-1, 3, 9, -1};
    // In multicolour text the same keys step D022 and D023 instead, and Shift+F7 steps down, from
    // 9 to 8.
    Press({{vk::F6}, {vk::F7, S}});
    EXPECT_EQ(m.Reg(D022), 4);
    EXPECT_EQ(m.Reg(D023), 8);
    EXPECT_EQ(m.C64Mem[ScreenAddr(m)], 0x4A); // the cell byte is left alone in text
}

TEST_F(TextToolTest, ColourEditorWritesOnlyTheRowsInUse)
{
    std::array<int, 4> shown{};
    std::array<int, 4> answer{};
    bool ok = true;
    // F9 shows the host's panels in the colour editor. On OK only the panels in use are written
    // back, each to its place for the mode; on cancel nothing is written.
    host.OnEditColors = [&](const std::array<int, 4>& indexes, std::array<int, 4>& chosen) {
        shown = indexes;
        chosen = answer;
        return ok;
    };
    Mouse(16, 8); // cell (2, 1)

    // Hires bitmap: no background and no colour RAM slot.
    ApplyGfxMode(m, GfxHiresBitmap);
    // Mouse (16,8) is cell (2,1), screen offset 40+2 = 42.
    const uint32_t cell = ScreenAddr(m) + 42;
    m.Reg(D021) = 6;
    ColorAt(2, 1) = 9;
    host.panels = {-1, 1, 2, -1};
    answer = {-1, 5, 7, -1};
    Press({{vk::F9}});
    EXPECT_EQ(shown, host.panels);
    // Panels 1 and 2 become the high and low nibbles of the cell byte, so 5 and 7 give 0x57.
    EXPECT_EQ(m.C64Mem[cell], 0x57);
    EXPECT_EQ(m.Reg(D021), 6);
    EXPECT_EQ(ColorAt(2, 1), 9);

    // Multicolour text: background, $D022, $D023 and colour RAM.
    ApplyGfxMode(m, GfxMultiText);
    host.panels = {6, 1, 2, 9};
    answer = {0, 11, 12, 13};
    Press({{vk::F9}});
    EXPECT_EQ(m.Reg(D021), 0);
    EXPECT_EQ(m.Reg(D022), 11);
    EXPECT_EQ(m.Reg(D023), 12);
    EXPECT_EQ(ColorAt(2, 1), 13);

    // Cancel changes nothing.
    ok = false;
    answer = {1, 1, 1, 1};
    const auto before = m;
    Press({{vk::F9}});
    EXPECT_EQ(m.C64Mem, before.C64Mem);
    EXPECT_EQ(m.VicReg, before.VicReg);
}

TEST_F(TextToolTest, CharbankItemsSetBitOneOfD018)
{
    // SelectCharbank(2) sets bit 1 of D018 and SelectCharbank(1) clears it, each time telling the
    // host and repainting. While UpdatingControls is nonzero the call changes nothing.
    tool.SelectCharbank(2);
    EXPECT_EQ(m.Reg(D018), 0x16);
    EXPECT_EQ(host.charbank, 2);
    EXPECT_EQ(host.repaints, 1);
    tool.SelectCharbank(1);
    EXPECT_EQ(m.Reg(D018), 0x14);
    EXPECT_EQ(host.charbank, 1);

    m.UpdatingControls = 1;
    tool.SelectCharbank(2);
    EXPECT_EQ(m.Reg(D018), 0x14);
    EXPECT_EQ(host.charbank, 1);
}

} // namespace
