// The sprite renderer, the sprite view's rules and the sprite editor's logic on small machines.
#include <gtest/gtest.h>

#include <memory>

#include "editors/SpriteEditor.h"
#include "editors/SpriteView.h"
#include "editors/Spritegen.h"
#include "machine/Palette.h"

using namespace pixlor;

namespace {

// A machine after the register reset with the default palette; screen at $0400 (pointers at
// $07F8) in bank 0, every pointer 0 unless a test sets it.
std::unique_ptr<MachineState> Machine()
{
    // Each call builds a fresh machine, so no test sees another's memory or registers.
    auto m = std::make_unique<MachineState>();
    ResetVicRegisters(*m);
    ApplyPalette(*m, PresetPaletteDefault, 0, 0xC0C0C0);
    // $14 puts the screen at 1 x $0400 through the upper nibble; the eight pointers are its last
    // bytes.
    m->Reg(D018) = 0x14;
    return m;
}

// Pointer n is byte n of the pointer table; block b's 64 bytes start at b * 64, as the tests' 13 *
// 64 addressing shows.
void SetPointer(MachineState& m, int n, int block) { m.C64Mem[SpritePointersAddr(m) + uint32_t(n)] = uint8_t(block); }

uint32_t Pixel(const MachineState& m, int colour) { return ColorRefToPixel(m.PaletteColor[size_t(colour)]); }

} // namespace

TEST(SpriteGen, MulticolorPairsTakeTheirRegisters)
{
    auto mp = Machine();
    MachineState& m = *mp;
    m.Reg(0xD021) = 6;
    m.Reg(0xD025) = 2;
    m.Reg(0xD026) = 7;
    m.Reg(0xD02A) = 5;
    // D01C bit 3 makes sprite 3 multicolour; D02A is sprite 3's own colour register, D027 + 3.
    m.Reg(0xD01C) = 0x08; // sprite 3 in multicolour
    SetPointer(m, 3, 13);
    m.C64Mem[13 * 64] = 0x1B; // pairs 00 01 10 11 in the first row's first byte
    FrameImage image(670, 85);
    PaintSpriteView(image.canvas(), m);
    // Sprites sit side by side 82 pixels apart from x = 10, y = 10, and each sprite pixel is drawn
    // 3 x 3.
    const int left = 10 + 82 * 3;
    // Pair 00 takes the background D021, 01 takes D025, 10 takes the sprite's own D02A and 11
    // takes D026.
    const int expected[4] = {6, 2, 5, 7};
    for (int k = 0; k < 4; ++k)
        for (int half = 0; half < 2; ++half)
            for (int d = 0; d < 3; ++d) {
                SCOPED_TRACE(k);
                // Each pair is two sprite pixels wide, so pair k spans pixels 2k and 2k + 1, each
                // 3 screen pixels across; d walks down the diagonal of each 3 x 3 square.
                EXPECT_EQ(image.At(left + (2 * k + half) * 3 + d, 10 + d), Pixel(m, expected[k]));
            }
    // The second byte of the row is 0: background.
    EXPECT_EQ(image.At(left + 8 * 3, 10), Pixel(m, 6));
}

TEST(SpriteGen, HiresBitsAndStretch)
{
    auto mp = Machine();
    MachineState& m = *mp;
    // Rows are 3 bytes each, so byte 62 is the last byte of row 20, holding pixel 23, and byte 63
    // lies past the 21 rows.
    m.C64Mem[64 + 0] = 0x81;  // row 0: pixels 0 and 7
    m.C64Mem[64 + 62] = 0x01; // row 20: pixel 23
    m.C64Mem[64 + 63] = 0xFF; // not shown
    FrameImage image(60, 50);
    SpriteGen gen;
    // As used here: block 1, a colour value of 0x11 whose low nibble counts, then 0, zoom 2, and
    // position (5, 4) on the canvas.
    gen.DrawHires(image.canvas(), m, 1, 0x11 /* used AND 15 */, 0, 2, 5, 4);
    EXPECT_EQ(gen.Pixel(0, 0), Pixel(m, 1));
    EXPECT_EQ(gen.Pixel(7, 0), Pixel(m, 1));
    EXPECT_EQ(gen.Pixel(1, 0), Pixel(m, 0));
    EXPECT_EQ(gen.Pixel(23, 20), Pixel(m, 1));
    EXPECT_EQ(gen.Pixel(22, 20), Pixel(m, 0));
    // Zoom 2 at (5, 4): each pixel is a 2 x 2 square; nothing outside the 48 x 42 rectangle.
    EXPECT_EQ(image.At(5, 4), Pixel(m, 1));
    EXPECT_EQ(image.At(6, 5), Pixel(m, 1));
    EXPECT_EQ(image.At(7, 4), Pixel(m, 0));
    // Pixel (23, 20) at zoom 2 starts at (5 + 46, 4 + 40); the sprite ends at x 5 + 47 and y 4 +
    // 41, so the next column and row stay unpainted opaque black.
    EXPECT_EQ(image.At(5 + 46, 4 + 40), Pixel(m, 1));
    EXPECT_EQ(image.At(4, 4), 0xFF000000u);
    EXPECT_EQ(image.At(5 + 48, 4 + 41), 0xFF000000u);
    EXPECT_EQ(image.At(5 + 47, 4 + 42), 0xFF000000u);
}

TEST(SpriteGen, ClipsAtTheCanvasEdges)
{
    auto mp = Machine();
    MachineState& m = *mp;
    std::fill_n(m.C64Mem.begin(), 63, uint8_t(0xFF));
    FrameImage image(20, 20);
    SpriteGen gen;
    // At zoom 4 from (-10, -30) the sprite covers the top-left corner with most of it off the
    // canvas; the zoom-0 sprite from (15, 15) runs off the bottom-right; both must draw only the
    // part inside.
    gen.DrawHires(image.canvas(), m, 0, 1, 0, 4, -10, -30);
    gen.DrawHires(image.canvas(), m, 0, 1, 0, 0, 15, 15); // zoom 0 counts as 1
    EXPECT_EQ(image.At(0, 0), Pixel(m, 1));
    EXPECT_EQ(image.At(19, 19), Pixel(m, 1));
}

TEST(SpriteView, ClickHitsOnlyInsideASprite)
{
    struct Case {
        const char* name;
        int x, y, sprite;
    } cases[] = {
        {"sprite 0 top-left inside", 11, 10, 0},
        {"sprite 0 bottom edge", 40, 73, 0},
        {"below the sprites", 40, 74, -1},
        {"above the sprites", 40, 9, -1},
        {"left edge of sprite 0", 10, 40, -1},
        {"right edge of sprite 0", 82, 40, -1},
        {"leftmost column of sprite 1", 92, 40, -1},
        {"sprite 1", 93, 40, 1},
        {"sprite 7 last column", 655, 40, 7},
        {"past sprite 7", 656, 40, -1},
    };
    // The cases give sprite n a hit range of x from 10 + 82n + 1 to 10 + 82n + 71 and y from 10 to
    // 73: x 10 and 82 miss sprite 0, and sprite 1 starts at 93.
    for (const Case& c : cases)
        EXPECT_EQ(SpriteViewHit(c.x, c.y), c.sprite) << c.name;
}

TEST(SpriteView, PointerTexts)
{
    struct Case {
        const char* name;
        const char* text;
        int value; // -1: ignored
    } cases[] = {
        {"lower-case", "0d", 0x0D},
        {"upper-case", "FF", 0xFF},
        {"too short", "f", -1},
        {"only the first two count", "123", 0x12},
        {"non-hex skipped", "g5", 0x05},
        {"nothing hex", "zz", 0},
    };
    for (const Case& c : cases) {
        // Empty for fewer than two characters; otherwise only the first two count and non-hex ones
        // are skipped, so "g5" gives 5 and "zz" gives 0.
        auto v = ReadTwoHexDigits(c.text);
        EXPECT_EQ(v ? *v : -1, c.value) << c.name;
    }
}

TEST(SpriteView, TypingThePointerItHoldsPushesNothing)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SetPointer(m, 0, 0x0D);
    // Typing the value the pointer already holds reports Normalised and pushes nothing; a
    // one-character text is Ignored; a new value is written and pushed as one undo step.
    EXPECT_EQ(TypeSpritePointer(m, undo, 0, "0d"), PointerEdit::Normalised);
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_EQ(TypeSpritePointer(m, undo, 0, "0"), PointerEdit::Ignored);
    EXPECT_EQ(TypeSpritePointer(m, undo, 0, "0e"), PointerEdit::Changed);
    EXPECT_EQ(m.C64Mem[0x07F8], 0x0E);
    EXPECT_EQ(undo.TopDescription(), "Prite pointer change");
    undo.Undo(m);
    EXPECT_EQ(m.C64Mem[0x07F8], 0x0D);
    // Pointers and addresses follow $D018 and the bank.
    EXPECT_EQ(SpritePointersAddr(m), 0x07F8u);
    m.VicBank = 1;
    // Bank 1 starts at $4000, so block $0D is at $4000 + $0D * 64 = $4340.
    EXPECT_EQ(BlockAddressText(m, 0x0D), "$4340");
}

TEST(SpriteEditor, PixelsLandInTheirBits)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    ed.Block = 13;
    // Each row is 3 bytes, so row 2 starts 6 bytes into block 13.
    uint8_t* row2 = &m.C64Mem[13 * 64 + 6];
    ed.Multi = true;
    ed.Pen = 3;
    // In multicolour each pair of columns is 2 bits and the pen is written as the pair's value:
    // pen 3 gives 11 in bits 3..2, which is 0x0C.
    ed.SetPixel(13, 2); // pair of columns 12 and 13: byte 1, bits 3..2
    EXPECT_EQ(row2[1], 0x0C);
    ed.Pen = 1;
    // Setting column 12 with pen 1 replaces the whole pair with 01, giving 0x04, instead of adding
    // to it.
    ed.SetPixel(12, 2);
    EXPECT_EQ(row2[1], 0x04);
    ed.Pen = 2;
    ed.SetPixel(13, 2);
    EXPECT_EQ(row2[1], 0x08);
    ed.Erasing = true;
    ed.SetPixel(12, 2);
    EXPECT_EQ(row2[1], 0x00);
    ed.Multi = false;
    ed.Erasing = false;
    // In hires, column 23 is the lowest bit of byte 2.
    ed.SetPixel(23, 2);
    EXPECT_EQ(row2[2], 0x01);
    ed.Erasing = true;
    ed.SetPixel(23, 2);
    EXPECT_EQ(row2[2], 0x00);
}

TEST(SpriteEditor, MouseMapsThroughTheLayout)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    ed.Block = 2;
    // The cell is the smaller of 250 / 24 and 230 / 21, both 10; the leftover 10 and 20 pixels are
    // split evenly into the margins.
    ed.Layout(250, 230); // cell 10, margins 5 and 10
    EXPECT_EQ(ed.CellSize, 10);
    EXPECT_EQ(ed.LeftMargin, 5);
    EXPECT_EQ(ed.TopMargin, 10);
    // Column 9 is bit 6 of byte 1 and row 3 starts at byte 9, so the press sets 0x40 at offset 10.
    ed.MouseDown(false, 5 + 9 * 10, 10 + 3 * 10); // column 9, row 3
    EXPECT_EQ(m.C64Mem[2 * 64 + 10], 0x40);
    // Column 23 of row 0 is bit 0 of byte 2.
    ed.MouseMove(1000, -50); // clamped to column 23, row 0
    EXPECT_EQ(m.C64Mem[2 * 64 + 2], 0x01);
    ed.MouseUp();
    EXPECT_FALSE(ed.MouseMove(5, 10));
    // A collapsed grid still has one-pixel cells.
    ed.Layout(10, 5);
    EXPECT_EQ(ed.CellSize, 1);
    ed.MouseDown(false, 3, 3);
    EXPECT_TRUE(ed.Drawing);
}

TEST(SpriteEditor, BlockCommands)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    ed.Block = 4;
    uint8_t* d = &m.C64Mem[4 * 64];
    for (int i = 0; i < 64; ++i)
        d[i] = uint8_t(i + 1);

    // Flip reverses the order of the 21 three-byte rows; row 10 is the middle and stays, and byte
    // 63 past the rows is left alone.
    ed.Flip();
    EXPECT_EQ(d[0], 61);  // row 0 took row 20 (bytes 60-62 held 61-63)
    EXPECT_EQ(d[60], 1);
    EXPECT_EQ(d[30], 31); // row 10 stays
    EXPECT_EQ(d[63], 64); // byte 63 stays

    // Unlike Flip, Invert also complements byte 63.
    ed.Invert();
    EXPECT_EQ(d[63], uint8_t(~64));
    EXPECT_EQ(d[0], uint8_t(~61));

    d[0] = 0x80, d[1] = 0x00, d[2] = 0x03, d[63] = 0x5A;
    ed.Multi = false;
    // Hires Mirror reverses the 24 bits of each row: 0x03 in byte 2 becomes 0xC0 in byte 0, and
    // 0x80 in byte 0 becomes 0x01 in byte 2.
    ed.Mirror();
    EXPECT_EQ(d[0], 0xC0);
    EXPECT_EQ(d[2], 0x01);
    EXPECT_EQ(d[63], 0x5A);
    d[0] = 0x40, d[2] = 0x00; // pair 01 leftmost
    ed.Multi = true;
    // Multicolour Mirror moves 2-bit pairs whole: pair 01 in the leftmost place becomes the
    // rightmost pair, 0x01, not the bit-reversed 0x02.
    ed.Mirror();
    EXPECT_EQ(d[2], 0x01);
    EXPECT_EQ(d[0], 0x00);

    ed.Copy();
    EXPECT_EQ(SpriteClipboard[2], 0x01);
    // Cut leaves the copy in the clipboard and clears the block, byte 63 included; Paste writes
    // the clipboard into the current block, 5.
    ed.Cut();
    EXPECT_EQ(d[2], 0x00);
    EXPECT_EQ(d[63], 0x00);
    ed.Block = 5;
    ed.Paste();
    EXPECT_EQ(m.C64Mem[5 * 64 + 2], 0x01);
    EXPECT_EQ(undo.Count(), 0u); // no block command pushes

    SetPointer(m, 0, 5);
    SetPointer(m, 1, 6);
    std::fill_n(&m.C64Mem[6 * 64], 64, uint8_t(0xEE));
    std::fill_n(&m.C64Mem[0], 64, uint8_t(0xEE)); // block 0: pointers 2-7
    // Clears every block that a pointer names: 5 and 6 from sprites 0 and 1, and block 0 from the
    // six other pointers, which hold 0.
    ed.ClearAllSprites();
    EXPECT_EQ(m.C64Mem[5 * 64 + 2], 0);
    EXPECT_EQ(m.C64Mem[6 * 64 + 63], 0);
    EXPECT_EQ(m.C64Mem[0], 0);
    EXPECT_EQ(m.C64Mem[7 * 64], 0x00);
}

TEST(SpriteEditor, ChoosingTheBlock)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    std::fill_n(&m.C64Mem[0x07F8], 8, uint8_t(0x0D)); // every sprite shows block $0d
    SpriteEditor ed(m, undo);
    ed.Colour = 9;
    ed.Multi = true;
    // Stepping wraps around the 256 blocks; block 255 is at 255 * 64 = $3FC0.
    ed.StepBlock(-1); // block 0 -> 255: no sprite shows it, colour and Multi stay
    EXPECT_EQ(ed.Block, 255);
    EXPECT_EQ(ed.Colour, 9);
    EXPECT_TRUE(ed.Multi);
    EXPECT_EQ(ed.AddressText(), "$3fc0");
    ed.StepBlock(1);
    EXPECT_EQ(ed.Block, 0);

    SetPointer(m, 3, 0x20);
    m.Reg(0xD02A) = 0xF4; // used AND 15
    m.Reg(0xD01C) = 0x00;
    // One digit is Ignored; "20" selects block $20, which sprite 3 shows, so its colour (D02A AND
    // 15 = 4) and its clear D01C bit come with it.
    EXPECT_EQ(ed.TypeBlockNumber("2"), SpriteEditor::NumberEdit::Ignored);
    EXPECT_EQ(ed.TypeBlockNumber("20"), SpriteEditor::NumberEdit::Changed);
    EXPECT_EQ(ed.Colour, 4);
    EXPECT_FALSE(ed.Multi);
    EXPECT_EQ(ed.TypeBlockNumber("2x0"), SpriteEditor::NumberEdit::Changed); // "2x": 2, "x" skipped
    EXPECT_EQ(ed.Block, 2);
    // "02" names the block already chosen, so it is Normalised.
    EXPECT_EQ(ed.TypeBlockNumber("02"), SpriteEditor::NumberEdit::Normalised);
}

TEST(SpriteEditor, SelectingASlotSyncsMulticolour)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    SetPointer(m, 5, 0x30);
    m.Reg(0xD01C) = 0x20;
    m.Reg(0xD02C) = 3;
    ed.Multi = false;
    // Selecting slot 5 takes its pointer, its D01C bit 5 as Multi and its colour from D027 + 5 =
    // D02C.
    ed.SelectSpriteSlot(5);
    EXPECT_EQ(ed.Block, 0x30);
    EXPECT_TRUE(ed.Multi);
    EXPECT_EQ(ed.Colour, 3);
    // AssignTo writes the editor's Multi, still true, back into bit 5.
    ed.AssignTo(5); // the multicolour bit survives
    EXPECT_EQ(m.Reg(0xD01C), 0x20);
}

TEST(SpriteEditor, AddressTextListsSharedPointers)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    std::fill_n(&m.C64Mem[0x07F8], 8, uint8_t(0x01));
    SetPointer(m, 0, 0x0D);
    SetPointer(m, 3, 0x0D);
    SpriteEditor ed(m, undo);
    ed.Block = 0x0D;
    // Lists each sprite whose pointer holds the current block, in sprite order, after the address
    // $0D * 64 = $0340.
    EXPECT_EQ(ed.AddressText(), "$0340 (SPRITE 0) (SPRITE 3)");
    EXPECT_EQ(ed.FirstSprite(), 0);
    // In bank 3 the pointers move to $C7F8 and none of them holds $0D there, so the list is empty
    // and the address is $C000 + $0340.
    m.VicBank = 3;
    EXPECT_EQ(SpritePointersAddr(m), 0xC7F8u);
    EXPECT_EQ(ed.AddressText(), "$c340");
}

TEST(SpriteEditor, AssignPushesOnlyWhenThePointerChanges)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    SetPointer(m, 2, 0x40);
    ed.Block = 0x40;
    ed.Colour = 0x0B;
    ed.Multi = true;
    ed.AssignTo(2); // already shown: no snapshot, yet colour and bit written
    EXPECT_EQ(undo.Count(), 0u);
    // Sprite 2's colour register is D027 + 2 = D029, and its multicolour bit is bit 2.
    EXPECT_EQ(m.Reg(0xD029), 0x0B);
    EXPECT_EQ(m.Reg(0xD01C) & 0x04, 0x04);
    // Assigning to sprite 6 changes its pointer from 0, so one undo step is pushed; bit 6 joins
    // bit 2 in D01C as 0x44.
    ed.AssignTo(6);
    ASSERT_EQ(undo.Count(), 1u);
    EXPECT_EQ(undo.TopDescription(), "Prite pointer change");
    EXPECT_EQ(SpritePointer(m, 6), 0x40);
    EXPECT_EQ(m.Reg(0xD01C) & 0x44, 0x44);
    undo.Undo(m);
    EXPECT_EQ(SpritePointer(m, 6), 0x00);
}

TEST(SpriteEditor, UndoOfAStrokeRestoresABlockNoPointerShows)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    ed.Block = 0x80; // every pointer is 0
    // 240 x 210 gives 10-pixel cells with no margins, so (0, 0) and (235, 205) fall in the first
    // and last cells.
    ed.Layout(240, 210);
    m.C64Mem[0x80 * 64 + 63] = 0x77;
    ed.MouseDown(false, 0, 0);
    ed.MouseMove(235, 205);
    ed.MouseUp();
    ed.Invert(); // no snapshot of its own: the stroke's undo brings back all 64 bytes
    ASSERT_EQ(undo.Count(), 1u);
    EXPECT_EQ(undo.TopDescription(), "Edit sprite");
    // The stroke's snapshot holds the block as it was before drawing, so undo returns bytes 0..62
    // to 0 and byte 63, which Invert flipped, to 0x77.
    undo.Undo(m);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(m.C64Mem[0x80 * 64 + size_t(i)], 0) << i;
    EXPECT_EQ(m.C64Mem[0x80 * 64 + 63], 0x77);
}

TEST(SpriteEditor, PaletteAndPens)
{
    auto mp = Machine();
    MachineState& m = *mp;
    UndoBuffer undo;
    SpriteEditor ed(m, undo);
    SetPointer(m, 1, 0x22);
    ed.Block = 0x22;
    // x 45 selects pen 2; x 500 gives pen 3.
    ed.PenClick(45);
    EXPECT_EQ(ed.Pen, 2);
    ed.PenClick(500);
    EXPECT_EQ(ed.Pen, 3);
    ed.Multi = true;
    // Colour 3: column 1, row 1 of the picker.
    EXPECT_TRUE(ed.PaletteClick(5 + 19, 40 + 19, true));
    // In multicolour pen 3 sends the colour to D026; after PenClick(0) the same kind of click
    // sends it to D025.
    EXPECT_EQ(m.Reg(0xD026), 3);
    ed.PenClick(0);
    EXPECT_TRUE(ed.PaletteClick(5, 40, true));
    EXPECT_EQ(m.Reg(0xD025), 0);
    ed.Multi = false;
    // In hires the colour goes to the editor's Colour and to D028, sprite 1's register, since
    // sprite 1 shows block $22.
    EXPECT_TRUE(ed.PaletteClick(5, 40 + 19 * 3, true)); // colour 6
    EXPECT_EQ(ed.Colour, 6);
    EXPECT_EQ(m.Reg(0xD028), 6);
    EXPECT_FALSE(ed.PaletteClick(5, 20, true)); // the big swatches
    // With the last argument false the colour goes to the background, D021.
    EXPECT_TRUE(ed.PaletteClick(5, 40, false));
    EXPECT_EQ(m.Reg(D021), 0);
}
