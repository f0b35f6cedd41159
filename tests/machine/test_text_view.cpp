/*
 * Tests TextView, a character grid drawn from MachineState's CharRom and palette. Text goes in
 * through PutChar and the Print* variants in Ascii, Petscii or raw mode, and the cursor is clamped
 * to the grid rather than wrapping. Resize, InvertLine, SetColumn and SetColors change the grid in
 * place; CellAt and Draw convert between cells and pixels with a scale factor and ScrollY. Stack,
 * a plain int stack, is tested at the end. The fixture gives each test a fresh machine.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/Palette.h"
#include "machine/Undobuffer.h"

using namespace pixlor;

namespace {

class TextViewTest : public ::testing::Test {
protected:
    MachineState m;
};

// Reads one row's screen codes as chars so that a whole row compares as a string.
std::string Row(const TextView& v, uint32_t row)
{
    std::string s;
    for (uint32_t c = 0; c < v.Columns(); ++c)
        s.push_back(char(v.CodeAt(c, row)));
    return s;
}

TEST_F(TextViewTest, StartsBlankWithTheDefaultColours)
{
    TextView v(m, 40, 1, 1);
    EXPECT_EQ(Row(v, 0), std::string(40, ' '));
    EXPECT_EQ(v.Foreground(), 1);
    EXPECT_EQ(v.Background(), 6);
    EXPECT_EQ(v.CursorColumn(), 0u);
    EXPECT_EQ(v.ScrollY, 0);
}

TEST_F(TextViewTest, AsciiModeTurnsCapitalsIntoScreenCodesAndFollowsLineFeeds)
{
    // In Ascii mode capitals drop by 64 ('J' → 10, 'A' → 1), while digits and lower case stay
    // unchanged. A '\n' moves to column 0 of the next row.
    TextView v(m, 10, 3, 1);
    v.PrintString("JA1\nb", TextView::Ascii);
    EXPECT_EQ(v.CodeAt(0, 0), 10);
    EXPECT_EQ(v.CodeAt(1, 0), 1);
    EXPECT_EQ(v.CodeAt(2, 0), '1');
    EXPECT_EQ(v.CodeAt(0, 1), 'b'); // everything else unchanged
    EXPECT_EQ(v.CursorRow(), 1u);
    EXPECT_EQ(v.CursorColumn(), 1u);
}

TEST_F(TextViewTest, PetsciiModeMapsEachRange)
{
    // Control codes below 0x20 gain 0x80, so 0x0D becomes 0x8D. Letters 0x41 onward drop to 1
    // onward, and the upper ranges fold down, with 0xFF as a special case giving 0x5E. No code
    // moves the cursor to a new row.
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0x0D, 0x8D}, {0x20, 0x20}, {0x41, 0x01}, {0x60, 0x40}, {0x85, 0xC5},
        {0xA0, 0x60}, {0xC1, 0x41}, {0xE0, 0x60}, {0xFE, 0x7E}, {0xFF, 0x5E},
    };
    for (auto [in, out] : cases) {
        TextView v(m, 4, 1, 1);
        v.PutChar(in, TextView::Petscii);
        EXPECT_EQ(v.CodeAt(0, 0), out) << int(in);
        EXPECT_EQ(v.CursorRow(), 0u);
    }
    TextView v(m, 4, 2, 1);
    v.PutChar(10, TextView::Petscii); // no line feed in this mode
    EXPECT_EQ(v.CodeAt(0, 0), 0x8A);
    EXPECT_EQ(v.CursorRow(), 0u);
}

TEST_F(TextViewTest, OtherModesStoreBytesUnchanged)
{
    TextView v(m, 4, 1, 1);
    v.PutChar('A', 7);
    v.PutChar(10, 7);
    EXPECT_EQ(v.CodeAt(0, 0), 'A');
    EXPECT_EQ(v.CodeAt(1, 0), 10);
}

TEST_F(TextViewTest, WritesAtTheLastColumnAndRowStayThere)
{
    // The cursor stops at column 39, so the last six characters all overwrite that cell, and the
    // 45th, 's', remains there. A line feed on the last row keeps the row but resets the column.
    TextView v(m, 40, 2, 1);
    std::string text;
    for (int i = 0; i < 45; ++i)
        text.push_back(char('a' + i % 26));
    v.PrintString(text, TextView::Ascii);
    EXPECT_EQ(v.CursorColumn(), 39u);
    EXPECT_EQ(v.CursorRow(), 0u);
    EXPECT_EQ(v.CodeAt(38, 0), uint8_t('a' + 38 % 26));
    EXPECT_EQ(v.CodeAt(39, 0), uint8_t('a' + 44 % 26)); // the last of the six that landed there
    EXPECT_EQ(v.CodeAt(0, 1), ' ');

    v.PutChar(10, TextView::Ascii);
    v.PutChar(10, TextView::Ascii); // already on the last row
    EXPECT_EQ(v.CursorRow(), 1u);
    EXPECT_EQ(v.CursorColumn(), 0u);
    v.PrintString("XYZ", TextView::Ascii);
    EXPECT_EQ(v.CodeAt(2, 1), 26);
}

TEST_F(TextViewTest, ResizeKeepsTheCursorInsideTheGrid)
{
    // Before the resize the cursor is at (35,9) with a scroll of 40. Resize(24,3) clamps the
    // cursor to (23,2) and resets the scroll. With the cursor then held at column 23, all of
    // "ABCD" lands in that cell, leaving 'D' (4).
    TextView v(m, 40, 10, 1);
    ASSERT_TRUE(v.SetColumn(39));
    for (int i = 0; i < 9; ++i)
        v.PutChar(10, TextView::Ascii);
    ASSERT_TRUE(v.SetColumn(35));
    v.ScrollY = 40;
    v.Resize(24, 3);
    EXPECT_EQ(v.ScrollY, 0);
    EXPECT_EQ(v.CursorColumn(), 23u);
    EXPECT_EQ(v.CursorRow(), 2u);
    v.PrintString("ABCD", TextView::Ascii);
    EXPECT_EQ(v.CodeAt(23, 2), 4);

    // With no cells, printing and inverting must do nothing, and no column is valid.
    v.Resize(0, 0); // nothing to write into
    v.PrintString("ABC", TextView::Ascii);
    v.InvertLine(0);
    EXPECT_FALSE(v.SetColumn(0));
    EXPECT_EQ(v.GetRows(), 0u);
}

TEST_F(TextViewTest, PrintVariantsStopWhereTheyShould)
{
    // Byte 160 stops PrintString in Petscii mode. PrintChars writes exactly the count given, NUL
    // included, but never past the end of the text. PrintStringMax stops at either the maximum or
    // a NUL, so "AB\0C" with 4 advances only 2, from column 3 to 5.
    TextView v(m, 20, 1, 1);
    const std::string name = std::string("DISK") + char(160) + char(160) + "X";
    v.PrintString(name, TextView::Petscii); // stops at the padding
    EXPECT_EQ(v.CursorColumn(), 4u);

    v.Clear();
    const std::string withZero("AB\0C", 4);
    v.PrintChars(withZero, TextView::Ascii, 4); // exactly four, the 0 included
    EXPECT_EQ(v.CursorColumn(), 4u);
    EXPECT_EQ(v.CodeAt(2, 0), 0);
    EXPECT_EQ(v.CodeAt(3, 0), 3);
    v.PrintChars("AB", TextView::Ascii, 10); // never past the text
    EXPECT_EQ(v.CursorColumn(), 6u);

    v.Clear();
    v.PrintStringMax("ABCDEF", TextView::Ascii, 3);
    EXPECT_EQ(v.CursorColumn(), 3u);
    v.PrintStringMax(withZero, TextView::Ascii, 4);
    EXPECT_EQ(v.CursorColumn(), 5u);
}

TEST_F(TextViewTest, InvertLineTwiceRestoresIt)
{
    // Inversion flips bit 7 of every column in the row, including unprinted spaces (32 → 160). A
    // second pass restores the row, and a row outside the grid is ignored.
    TextView v(m, 3, 2, 1);
    v.PrintString("A\x90", TextView::Ascii);
    v.InvertLine(0);
    EXPECT_EQ(v.CodeAt(0, 0), 129);
    EXPECT_EQ(v.CodeAt(1, 0), 0x10);
    EXPECT_EQ(v.CodeAt(2, 0), 32 + 128);
    EXPECT_EQ(v.CodeAt(0, 1), 32);
    v.InvertLine(0);
    v.InvertLine(5); // ignored
    EXPECT_EQ(v.CodeAt(0, 0), 1);
    EXPECT_EQ(v.CodeAt(1, 0), 0x90);
}

TEST_F(TextViewTest, SetColumnAndColours)
{
    // SetColumn refuses a column at or past the width and keeps the cursor where it was.
    TextView v(m, 10, 1, 1);
    EXPECT_TRUE(v.SetColumn(9));
    EXPECT_FALSE(v.SetColumn(10));
    EXPECT_EQ(v.CursorColumn(), 9u);
    v.SetColors(16, 18);
    EXPECT_EQ(v.Foreground(), 16);
    EXPECT_EQ(v.Background(), 6);
    // A -1 leaves that colour unchanged. The test also shows that 16 and 17 are accepted while 18
    // is refused for the background.
    v.SetColors(-1, 17);
    EXPECT_EQ(v.Foreground(), 16);
    EXPECT_EQ(v.Background(), 17);
}

TEST_F(TextViewTest, HitTestCountsTheScrollOffset)
{
    // A cell is 8·scale pixels square, and ScrollY is added to y before dividing. At scale 2 with
    // a scroll of 16, (20,5) gives column 20/16 = 1 and row (5+16)/16 = 1.
    TextView v(m, 40, 10, 2);
    v.ScrollY = 16;
    int column = -1, row = -1;
    v.CellAt(20, 5, column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    v.CellAt(15, 0, column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 1);
}

TEST_F(TextViewTest, DrawsRomGlyphsShiftedByTheScrollOffset)
{
    // Glyph 1 sets the top-left pixel in its first two rows, which at scale 2 covers x 0-1 and y
    // 14-17 for cell (0,1) shifted up by the scroll.
    ApplyPalette(m, PresetPaletteDefault, 0x000000, 0xC0C0C0);
    m.CharRom[1 * 8 + 0] = 0x80; // character 1: top-left pixel set
    m.CharRom[1 * 8 + 1] = 0x80;
    TextView v(m, 2, 2, 2);
    v.PutChar(10, TextView::Ascii);
    v.PrintString("A", TextView::Ascii); // cell (0, 1)
    v.ScrollY = 2;
    FrameImage img(32, 32);
    v.Draw(img.canvas());
    const uint32_t fg = ColorRefToPixel(m.PaletteColor[1]), bg = ColorRefToPixel(m.PaletteColor[6]);
    EXPECT_EQ(img.At(0, 14), fg); // row 1 starts at 16 - 2
    EXPECT_EQ(img.At(1, 17), fg);
    EXPECT_EQ(img.At(0, 18), bg);
    EXPECT_EQ(img.At(2, 14), bg);
    EXPECT_EQ(img.At(0, 13), bg); // bottom of row 0 (spaces)
    // Two rows of 16 pixels shifted up by 2 end at y = 30, so y = 31 keeps the image's starting
    // value.
    EXPECT_EQ(img.At(0, 31), ColorRefToPixel(0)); // below the grid: untouched
}

TEST(Stack, PopsInReverseOrderAndZeroWhenEmpty)
{
    // Pop on an empty stack returns 0 and does not fail, both before any push and after the last
    // value is taken.
    Stack s;
    EXPECT_FALSE(s.NotEmpty());
    EXPECT_EQ(s.Pop(), 0);
    s.Push(7);
    s.Push(-3);
    s.Push(INT32_MAX);
    EXPECT_TRUE(s.NotEmpty());
    EXPECT_EQ(s.Pop(), INT32_MAX);
    EXPECT_EQ(s.Pop(), -3);
    EXPECT_EQ(s.Pop(), 7);
    EXPECT_FALSE(s.NotEmpty());
    EXPECT_EQ(s.Pop(), 0);
}

} // namespace
