/*
 * Keeps the sprite editor's state (block number, drawing colour, pen, multicolour flag and grid
 * layout) and turns clicks, menu commands and typed numbers into changes to C64 memory and VIC
 * registers. Block is the 0-255 block being edited. The sprites whose pointers name it come from
 * SpritesShowing, and their colour registers and $D01C bits follow when the colour or the mode
 * changes. PaintGrid computes the cell size and margins that MouseMove later divides by, so the
 * grid must be painted before a stroke maps correctly. Each stroke pushes one undo snapshot before
 * its first pixel, and one 64-byte clipboard serves every editor.
 */
#include "editors/SpriteEditor.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editors/SpriteView.h"
#include "editors/Spritegen.h"
#include "machine/Palette.h"

namespace pixlor {

// One clipboard for every SpriteEditor; each constructor clears it.
std::array<uint8_t, 64> SpriteClipboard{};

namespace {

// Indexed by pixel column within a byte: column 0 is bit 7, the leftmost pixel.
constexpr uint8_t SetBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr uint8_t ClearBitMask[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};

// Reverses the bit order: 0x01 becomes 0x80 and 0xC0 becomes 0x03.
uint8_t MirrorBits(uint8_t b)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            out |= uint8_t(0x80 >> i);
    return out;
}

// Reverses the order of the four 2-bit pairs, keeping each pair intact: 0xE4 (11 10 01 00) becomes
// 0x1B (00 01 10 11).
uint8_t MirrorPairs(uint8_t b)
{
    return uint8_t(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) | ((b & 0xC0) >> 6));
}

} // namespace

SpriteEditor::SpriteEditor(MachineState& m, UndoBuffer& undo) : m_(m), undo_(undo)
{
    // The colour and Multi come from the first sprite showing the starting block, if any.
    SyncColorFromSprite();
    SyncMultiButton();
    SpriteClipboard.fill(0);
}

int SpriteEditor::FirstSprite() const
{
    // The lowest sprite number whose pointer shows Block, or -1 when none does: a mask of
    // 0b00100100 gives 2.
    const int mask = SpritesShowing(m_, Block);
    for (int n = 0; n < SpriteCount; ++n)
        if (mask & (1 << n))
            return n;
    return -1;
}

bool SpriteEditor::SyncColorFromSprite()
{
    const int n = FirstSprite();
    if (n < 0)
        return false;
    const int colour = m_.Reg(uint16_t(0xD027 + n)) & 15;
    // Answers true only on a real change, so callers refresh views only then.
    if (colour == Colour)
        return false;
    Colour = colour;
    return true;
}

void SpriteEditor::SyncMultiButton()
{
    const int n = FirstSprite();
    // With no sprite showing the block, Multi keeps its value.
    if (n >= 0)
        Multi = (m_.Reg(0xD01C) >> n) & 1;
}

void SpriteEditor::ApplyMulticolorBit()
{
    const int mask = SpritesShowing(m_, Block);
    uint8_t& d01c = m_.Reg(0xD01C);
    // Only the bits of sprites showing the block change: mask 0x05 with Multi off clears bits 0
    // and 2.
    d01c = uint8_t(Multi ? (d01c | mask) : (d01c & ~mask));
}

std::string SpriteEditor::AddressText() const
{
    std::string text = BlockAddressText(m_, Block);
    const int mask = SpritesShowing(m_, Block);
    for (int n = 0; n < SpriteCount; ++n)
        if (mask & (1 << n))
            text += " (SPRITE " + std::to_string(n) + ")";
    return text;
}

void SpriteEditor::Layout(int width, int height)
{
    // A collapsed grid still has cells of one pixel, so the mouse arithmetic never divides by 0.
    CellSize = std::max(1, std::min(width / SpriteWidth, height / SpriteHeight));
    // Centres the grid: 200 by 200 with a 24-by-21 sprite gives CellSize min(8, 9) = 8, LeftMargin
    // (200 - 192) / 2 = 4, TopMargin (200 - 168) / 2 = 16.
    LeftMargin = (width - SpriteWidth * CellSize) / 2;
    TopMargin = (height - SpriteHeight * CellSize) / 2;
}

void SpriteEditor::PaintGrid(const Canvas& c)
{
    Layout(c.Width, c.Height);
    const uint32_t border = ColorRefToPixel(m_.PaletteColor[m_.Reg(D020) & 15]);
    const int right = LeftMargin + SpriteWidth * CellSize, bottom = TopMargin + SpriteHeight * CellSize;
    // The four margin strips take the border colour; the grid area is left for SpriteGen.
    c.FillRect(0, 0, c.Width, TopMargin, border);
    c.FillRect(0, bottom, c.Width, c.Height, border);
    c.FillRect(0, TopMargin, LeftMargin, bottom, border);
    c.FillRect(right, TopMargin, c.Width, bottom, border);
    SpriteGen gen;
    if (Multi)
        gen.DrawMulticolor(c, m_, uint8_t(Block), uint8_t(Colour), m_.Reg(D021), CellSize, LeftMargin, TopMargin);
    else
        gen.DrawHires(c, m_, uint8_t(Block), uint8_t(Colour), m_.Reg(D021), CellSize, LeftMargin, TopMargin);
}

void SpriteEditor::PaintPreview(const Canvas& c) const
{
    SpriteGen gen;
    // The preview draws at scale 2 from the canvas origin, with no margins.
    if (Multi)
        gen.DrawMulticolor(c, m_, uint8_t(Block), uint8_t(Colour), m_.Reg(D021), 2, 0, 0);
    else
        gen.DrawHires(c, m_, uint8_t(Block), uint8_t(Colour), m_.Reg(D021), 2, 0, 0);
}

void SpriteEditor::PushEditUndo()
{
    // The eight blocks the pointers show, as every sprite snapshot holds, and the edited block
    // too: it need not be one of them, and its undo must still bring it back.
    try {
        // The sprites kind's size plus 64 bytes for the edited block.
        auto item = std::make_unique<UndoItem>("Edit sprite", UndoSprites, UndoKindSize(UndoSprites) + 64);
        // With no buffer the stroke goes ahead without an undo step.
        if (!item->Data())
            return;
        const uint32_t pointers = SpritePointersAddr(m_);
        item->Save(m_, false, pointers, 8);
        item->Save(m_, true, 0x25, 10);
        for (uint32_t n = 0; n < 8; ++n)
            item->Save(m_, false, SpriteBlockAddr(m_, m_.C64Mem[(pointers + n) & 0xFFFF]), 64);
        item->Save(m_, false, BlockAddr(), 64);
        // The undo buffer takes ownership of the snapshot.
        undo_.PushItem(std::move(item));
    } catch (const std::bad_alloc&) {
        // no memory for the snapshot: the edit goes ahead without one
    }
}

void SpriteEditor::MouseDown(bool rightButton, int x, int y)
{
    Drawing = true;
    Erasing = rightButton;
    // The snapshot is taken before the first pixel, so one undo reverts the whole stroke.
    PushEditUndo();
    MouseMove(x, y);
}

bool SpriteEditor::MouseMove(int x, int y)
{
    if (!Drawing)
        return false;
    // The divisor is at least 1 whatever CellSize holds.
    const int cell = std::max(CellSize, 1);
    // Points outside the grid paint the nearest edge cell: with CellSize 8 and LeftMargin 4, x 100
    // gives column 12 and x 0 gives column 0.
    const int column = std::clamp((x - LeftMargin) / cell, 0, SpriteWidth - 1);
    const int row = std::clamp((y - TopMargin) / cell, 0, SpriteHeight - 1);
    SetPixel(column, row);
    return true;
}

void SpriteEditor::SetPixel(int column, int row)
{
    column = std::clamp(column, 0, SpriteWidth - 1);
    row = std::clamp(row, 0, SpriteHeight - 1);
    // Three bytes per row: column 13 of row 2 is byte 7, bit index 5, mask 0x04.
    uint8_t& byte = Data()[3 * row + column / 8];
    const int b = column % 8;
    if (!Multi) {
        byte = Erasing ? uint8_t(byte & ClearBitMask[b]) : uint8_t(byte | SetBitMask[b]);
        return;
    }
    // p is the even bit index of the pixel's pair: column 13 gives p 4, bits 0x08 and 0x04.
    const int p = b & 6;
    // Pen 1 writes the pair 01, pen 2 writes 10, pen 3 writes 11, and erasing writes 00.
    const bool high = !Erasing && (Pen == 2 || Pen == 3);
    const bool low = !Erasing && (Pen == 1 || Pen == 3);
    byte = high ? uint8_t(byte | SetBitMask[p]) : uint8_t(byte & ClearBitMask[p]);
    byte = low ? uint8_t(byte | SetBitMask[p + 1]) : uint8_t(byte & ClearBitMask[p + 1]);
}

SpriteEditor::NumberEdit SpriteEditor::TypeBlockNumber(const std::string& text)
{
    const std::optional<int> value = ReadTwoHexDigits(text);
    if (!value)
        return NumberEdit::Ignored;
    // The same block changes nothing, but the caller still rewrites the field.
    if (*value == Block)
        return NumberEdit::Normalised;
    Block = *value;
    SyncMultiButton();
    SyncColorFromSprite();
    return NumberEdit::Changed;
}

void SpriteEditor::StepBlock(int delta)
{
    // Wraps within 0-255.
    Block = (Block + delta) & 0xFF;
    SyncMultiButton();
    SyncColorFromSprite();
}

void SpriteEditor::SelectFromMenu(int n)
{
    // The block is whatever sprite n's pointer names.
    Block = SpritePointer(m_, n);
    SyncMultiButton();
    SyncColorFromSprite();
}

void SpriteEditor::SelectSpriteSlot(int n)
{
    // As the Select menu does: leaving Multi as it was would let the next Assign rewrite the
    // sprite's multicolour bit.
    SelectFromMenu(n);
}

void SpriteEditor::AssignTo(int n)
{
    // The slot number wraps to 0-7.
    n &= 7;
    // Undo is pushed only when the pointer really changes; the colour and multicolour writes
    // follow either way.
    if (SpritePointer(m_, n) != Block)
        undo_.Push(m_, UndoSprites, "Prite pointer change");
    m_.C64Mem[(SpritePointersAddr(m_) + uint32_t(n)) & 0xFFFF] = uint8_t(Block);
    m_.Reg(uint16_t(0xD027 + n)) = uint8_t(Colour & 15);
    // Slot n already names Block here, so its $D01C bit follows Multi too.
    ApplyMulticolorBit();
}

void SpriteEditor::SetMulti(bool multi)
{
    Multi = multi;
    ApplyMulticolorBit();
}

// Only the two low bits count, giving banks 0-3.
void SpriteEditor::SelectBank(int bank) { m_.VicBank = uint16_t(bank & 3); }

bool SpriteEditor::PaletteClick(int x, int y, bool leftButton)
{
    const int k = PaletteHitTest(x, y);
    // A miss changes nothing and answers false.
    if (k < 0)
        return false;
    if (!leftButton) {
        // Any button but the left sets the background $D021.
        m_.Reg(D021) = uint8_t(k);
        return true;
    }
    // Multicolour pens 1 and 3 set the shared registers; pen 2 and hires set the sprite's own
    // colour.
    if (Multi && Pen == 1)
        m_.Reg(0xD025) = uint8_t(k);
    else if (Multi && Pen == 3)
        m_.Reg(0xD026) = uint8_t(k);
    else
        Colour = k;
    // Every sprite showing the block then takes Colour, whichever register the click set.
    const int mask = SpritesShowing(m_, Block);
    for (int n = 0; n < SpriteCount; ++n)
        if (mask & (1 << n))
            m_.Reg(uint16_t(0xD027 + n)) = uint8_t(Colour & 15);
    return true;
}

// Bands 40 pixels high: y 0-39 is pen 1, 40-79 pen 2, and anything below is pen 3; negative y
// still gives pen 1.
void SpriteEditor::PenClick(int y) { Pen = std::clamp(y / 40 + 1, 1, 3); }

void SpriteEditor::Cut()
{
    Copy();
    Clear();
}

// All 64 bytes, the block's last byte included.
void SpriteEditor::Copy() { std::copy_n(Data(), 64, SpriteClipboard.begin()); }

void SpriteEditor::Paste() { std::copy(SpriteClipboard.begin(), SpriteClipboard.end(), Data()); }

void SpriteEditor::Clear() { std::fill_n(Data(), 64, uint8_t(0)); }

void SpriteEditor::Invert()
{
    uint8_t* d = Data();
    for (int i = 0; i < 64; ++i)
        d[i] = uint8_t(~d[i]);
}

void SpriteEditor::Flip()
{
    uint8_t* d = Data();
    // Row r swaps with row SpriteHeight - 1 - r; with an odd height the middle row stays.
    for (int r = 0; r < SpriteHeight / 2; ++r)
        std::swap_ranges(d + 3 * r, d + 3 * r + 3, d + 3 * (SpriteHeight - 1 - r));
}

void SpriteEditor::Mirror()
{
    uint8_t* d = Data();
    for (int r = 0; r < SpriteHeight; ++r) {
        uint8_t* row = d + 3 * r;
        // Swapping the outer bytes and then mirroring each byte reverses all 24 pixels; in
        // multicolour the pairs move whole, so each pixel keeps its colour.
        std::swap(row[0], row[2]);
        for (int i = 0; i < 3; ++i)
            row[i] = Multi ? MirrorPairs(row[i]) : MirrorBits(row[i]);
    }
}

void SpriteEditor::ClearAllSprites()
{
    // Each sprite's pointer names a block to zero; a block shared by several sprites is cleared
    // more than once.
    for (int n = 0; n < SpriteCount; ++n)
        std::fill_n(m_.C64Mem.data() + SpriteBlockAddr(m_, SpritePointer(m_, n)), 64, uint8_t(0));
}

} // namespace pixlor
