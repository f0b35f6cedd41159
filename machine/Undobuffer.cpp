/*
 * Keeps snapshot undo: Push sizes a block by kind through UndoKindSize and fills it with
 * UndoItem::Save, one area at a time, from the screen, bitmap, colour RAM, sprite, charset or
 * register addresses in use now. Undo replays the newest item's areas with Restore and then drops
 * the item. Every successful push or undo calls OnChange. Alongside it are a text view, which
 * turns printed bytes into screen codes in a row-major buffer under a cursor and draws them
 * through a CharGen, and a plain value stack whose Pop gives 0 when empty.
 */
#include "machine/Undobuffer.h"

#include <algorithm>
#include <new>



namespace pixlor {

// ============================================================================================
// Snapshot undo
// ============================================================================================

int UndoKindSize(int kind)
{
    // Each size equals the total of the area lengths Push saves for that kind, because Save writes
    // at its running offset without checking: Hires 8192 + 1000 = 9192, Sprites 8 + 10 + 8 x 64 =
    // 530. UndoMemory gets 0, so Push refuses it.
    switch (kind) {
    case UndoText: return 2000;
    case UndoHires: return 9192;
    case UndoMulticolor: return 10192;
    case UndoSprites: return 530;
    case UndoCharset: return 2048;
    case UndoRegisters: return 47;
    default: return 0;
    }
}

// The () value-initialises the block, so it starts zero-filled; nothrow gives null instead of
// throwing, and callers test for that through Data().
uint8_t* AllocateUndoBlock(size_t size) { return new (std::nothrow) uint8_t[size](); }

// There is no block for a size of 0 or below or when there is no allocator; Data() is then null.
UndoItem::UndoItem(std::string description, int kind, int size, UndoBlockAllocator allocate)
    : description_(std::move(description)), kind_(kind), size_(size),
      data_(size > 0 && allocate ? allocate(size_t(size)) : nullptr)
{
}

void UndoItem::Save(const MachineState& m, bool registers, uint32_t addr, uint32_t length)
{
    areas_.push_back({registers, addr, length});
    // Areas lie back to back in the block in call order, and Restore walks them in the same order.
    uint8_t* out = data_.get() + filled_;
    for (uint32_t i = 0; i < length; ++i)
        out[i] = registers ? m.VicReg[(addr + i) % m.VicReg.size()] : m.C64Mem[(addr + i) & 0xFFFF];
    filled_ += length;
}

void UndoItem::Restore(MachineState& m) const
{
    const uint8_t* in = data_.get();
    // Areas are written back in saved order, so where two overlap, the later one's bytes are what
    // remain.
    for (const Area& a : areas_) {
        for (uint32_t i = 0; i < a.Length; ++i) {
            if (a.Registers)
                m.VicReg[(a.Addr + i) % m.VicReg.size()] = in[i];
            else
                m.C64Mem[(a.Addr + i) & 0xFFFF] = in[i];
        }
        in += a.Length;
    }
}

bool UndoBuffer::Push(MachineState& m, int kind, const std::string& description)
{
    const int size = UndoKindSize(kind);
    if (size == 0)
        return false;
    if (kind == UndoCharset && CharsetInRomWindow(m))
        return false; // nothing in RAM to save
    // make_unique, the description copy and the area list can all throw bad_alloc; a null block
    // from AllocateBlock is reported the same way, as false with no OnChange.
    try {
        auto item = std::make_unique<UndoItem>(description, kind, size, AllocateBlock);
        if (!item->Data())
            return false;
        // The addresses are read from the registers as they are now and stored in each area, which
        // is what lets Undo land on them after a bank or mode change.
        const uint32_t screen = ScreenAddr(m), bitmap = BitmapAddr(m);
        switch (kind) {
        case UndoText:
            item->Save(m, false, screen, 1000);
            item->Save(m, false, ColorRamAddr, 1000);
            break;
        case UndoHires:
            item->Save(m, false, bitmap, 8192);
            item->Save(m, false, screen, 1000);
            break;
        case UndoMulticolor:
            item->Save(m, false, bitmap, 8192);
            item->Save(m, false, screen, 1000);
            item->Save(m, false, ColorRamAddr, 1000);
            break;
        case UndoSprites: {
            // The pointers are saved first; each sprite block's address is then worked out from
            // its pointer byte as it lies in memory now.
            const uint32_t pointers = SpritePointersAddr(m);
            item->Save(m, false, pointers, 8);
            // VicReg indexes 0x25 to 0x2E, the ten registers $D025-$D02E.
            item->Save(m, true, 0x25, 10);
            for (uint32_t n = 0; n < 8; ++n)
                item->Save(m, false, SpriteBlockAddr(m, m.C64Mem[(pointers + n) & 0xFFFF]), 64);
            break;
        }
        case UndoCharset: item->Save(m, false, CharsetAddr(m), 2048); break;
        case UndoRegisters: item->Save(m, true, 0, 47); break;
        }
        items_.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false; // no memory for the snapshot: the edit goes ahead without one
    }
    if (OnChange)
        OnChange();
    return true;
}

bool UndoBuffer::PushItem(std::unique_ptr<UndoItem> item)
{
    if (!item || !item->Data())
        return false;
    items_.push_back(std::move(item));
    if (OnChange)
        OnChange();
    return true;
}

bool UndoBuffer::Undo(MachineState& m)
{
    if (items_.empty())
        return false;
    items_.back()->Restore(m);
    items_.pop_back();
    if (OnChange)
        OnChange();
    return true;
}

std::string UndoBuffer::TopDescription() const { return items_.empty() ? std::string() : items_.back()->Description(); }

// ============================================================================================
// End of snapshot undo
// ============================================================================================



// ---------------------------------------------------------------------------------------------
// Text view and stack
// ---------------------------------------------------------------------------------------------

uint8_t PetsciiToScreenCode(uint8_t c)
{
    // 0xFF alone is mapped to 0x5E; the last range would give it 0x7F.
    if (c == 0xFF)
        return 0x5E;
    // The top three bits pick a 32-byte range. For example, PETSCII 0x41 falls in range 2 and
    // becomes 0x01, and 0xC1 falls in range 6 and becomes 0x41.
    switch (c >> 5) {
    case 0: return uint8_t(c + 0x80); // $00-$1F
    case 1: return c;                 // $20-$3F
    case 2: return uint8_t(c - 0x40); // $40-$5F
    case 3: return uint8_t(c - 0x20); // $60-$7F
    case 4: return uint8_t(c + 0x40); // $80-$9F
    case 5: return uint8_t(c - 0x40); // $A0-$BF
    default: return uint8_t(c - 0x80); // $C0-$FE
    }
}

TextView::TextView(MachineState& m, uint32_t columns, uint32_t rows, uint32_t scale)
    : renderer_(std::make_unique<CharGen>(m)), columns_(columns), rows_(rows), scale_(scale),
      buffer_(size_t(columns) * size_t(rows), 32)
{
    // Also puts the cursor at (0, 0); the buffer already holds spaces.
    Clear();
}

uint8_t TextView::CodeAt(uint32_t column, uint32_t row) const
{
    if (column >= columns_ || row >= rows_)
        return 0;
    return buffer_[size_t(row) * columns_ + column];
}

void TextView::SetColors(int foreground, int background)
{
    if (foreground >= 0 && foreground <= 17)
        foreground_ = uint8_t(foreground);
    if (background >= 0 && background <= 17)
        background_ = uint8_t(background);
    renderer_->Invalidate();
}

void TextView::Resize(uint32_t columns, uint32_t rows)
{
    // assign resizes and refills in one step, so no old code survives, even where the old and new
    // grids overlap.
    buffer_.assign(size_t(columns) * size_t(rows), 32);
    columns_ = columns;
    rows_ = rows;
    ScrollY = 0;
    // A cursor left outside the smaller grid would make the next character land outside it.
    cursorCol_ = columns_ == 0 ? 0 : std::min(cursorCol_, columns_ - 1);
    cursorRow_ = rows_ == 0 ? 0 : std::min(cursorRow_, rows_ - 1);
}

void TextView::Clear()
{
    std::fill(buffer_.begin(), buffer_.end(), uint8_t(32));
    cursorCol_ = 0;
    cursorRow_ = 0;
}

bool TextView::SetColumn(uint32_t column)
{
    if (column >= columns_)
        return false;
    cursorCol_ = column;
    return true;
}

void TextView::PutChar(uint8_t c, int mode)
{
    uint8_t code = c;
    if (mode == Ascii) {
        // A line feed stores nothing. On the last row the cursor stays put and that row gets
        // written over, because nothing scrolls.
        if (c == 10) {
            cursorCol_ = 0;
            if (cursorRow_ + 1 < rows_)
                ++cursorRow_;
            return;
        }
        // For example 'C' (67) becomes 3. Lower case and other bytes are kept as they are, and a
        // mode other than these two stores every byte unchanged.
        if (c >= 'A' && c <= 'Z')
            code = uint8_t(c - 'A' + 1);
    } else if (mode == Petscii) {
        code = PetsciiToScreenCode(c);
    }
    // Guards an empty grid, where the cursor at (0, 0) lies outside it.
    if (cursorCol_ < columns_ && cursorRow_ < rows_)
        buffer_[size_t(cursorRow_) * columns_ + cursorCol_] = code;
    // The cursor stops at the last column instead of wrapping, so further characters keep
    // replacing that cell until a line feed or SetColumn moves it.
    if (cursorCol_ + 1 < columns_)
        ++cursorCol_;
}

void TextView::PrintString(std::string_view text, int mode)
{
    PrintStringMax(text, mode, text.size());
}

// Unlike PrintStringMax, this puts bytes 0 and 160 too, and in Ascii mode line feeds still move
// the cursor.
void TextView::PrintChars(std::string_view text, int mode, size_t count)
{
    count = std::min(count, text.size());
    for (size_t i = 0; i < count; ++i)
        PutChar(uint8_t(text[i]), mode);
}

void TextView::PrintStringMax(std::string_view text, int mode, size_t count)
{
    count = std::min(count, text.size());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (c == 0 || c == 160)
            break;
        PutChar(c, mode);
    }
}

void TextView::InvertLine(uint32_t row)
{
    if (row >= rows_)
        return;
    uint8_t* line = buffer_.data() + size_t(row) * columns_;
    // Adding 128 wraps in uint8_t, so 0x01 becomes 0x81 and 0x81 goes back to 0x01; inverting the
    // row twice restores it.
    for (uint32_t i = 0; i < columns_; ++i)
        line[i] = uint8_t(line[i] + 128);
}

void TextView::CellAt(int x, int y, int& column, int& row) const
{
    // A scale of 0 counts as 1 here so that nothing divides by zero. With scale 2 a cell is 16
    // pixels: x 40 gives column 2, and y 10 with ScrollY 30 gives row 2.
    const int cell = 8 * int(std::max<uint32_t>(scale_, 1));
    column = x / cell;
    row = (y + ScrollY) / cell;
}

void TextView::Draw(const Canvas& c)
{
    const int cell = 8 * int(scale_);
    // With scale 0 nothing is drawn.
    if (cell == 0)
        return;
    for (uint32_t row = 0; row < rows_; ++row) {
        const int y = int(row) * cell - ScrollY;
        // A row is skipped when it ends at or above the top edge or starts at or below the bottom
        // edge.
        if (y + cell <= 0 || y >= c.Height)
            continue; // nothing of this row is on the canvas
        for (uint32_t column = 0; column < columns_; ++column)
            renderer_->DrawRomGlyph(c, foreground_, background_, buffer_[size_t(row) * columns_ + column],
                                    int(column) * cell, y, int(scale_));
    }
}

int32_t Stack::Pop()
{
    if (values_.empty())
        return 0;
    const int32_t v = values_.back();
    values_.pop_back();
    return v;
}

} // namespace pixlor
