// Undobuffer: the snapshot undo stack shared by every editing window, and two small building
// blocks that live beside it: the text view (a grid of C64 screen codes with a print cursor) and a
// stack of 32-bit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Chargen.h"
#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"

namespace pixlor {

// ============================================================================================
// Snapshot undo
//
// Before an edit the editing window copies the memory the edit may change into a snapshot; Undo
// copies the newest snapshot back and drops it. Each snapshot records the addresses it was taken
// from, so an undo after a bank, mode or screen change (or File > New) still lands where the
// bytes came from.
// ============================================================================================

enum UndoKind : int {
    UndoText = 1,       // screen matrix, colour RAM
    UndoHires = 2,      // bitmap, screen matrix
    UndoMulticolor = 3, // bitmap, screen matrix, colour RAM
    UndoSprites = 4,    // sprite pointers, $D025-$D02E, the eight sprite blocks
    UndoCharset = 5,    // the current character set
    UndoRegisters = 6,  // the 47 VIC-II registers
    UndoMemory = 7,     // any runs of memory, chosen by the one who pushes (PushItem only)
};

// Bytes a snapshot of this kind holds; 0 for a kind outside 1-6.
int UndoKindSize(int kind);

// Gives a snapshot's block of size bytes, zero-filled and freed with delete[], or null when there
// is no memory for it. AllocateUndoBlock is the one every snapshot uses unless its maker names
// another.
using UndoBlockAllocator = uint8_t* (*)(size_t size);
uint8_t* AllocateUndoBlock(size_t size);

// One snapshot: its description, kind, and the saved bytes with the places they came from.
class UndoItem {
public:
    // Where a run of the saved bytes belongs.
    struct Area {
        bool Registers; // VicReg (index from $D000) instead of C64Mem
        uint32_t Addr;
        uint32_t Length;
    };

    // Allocates a zero-filled block of size bytes; Data() is null when that failed.
    UndoItem(std::string description, int kind, int size, UndoBlockAllocator allocate = AllocateUndoBlock);
    UndoItem(const UndoItem&) = delete;
    UndoItem& operator=(const UndoItem&) = delete;

    const std::string& Description() const { return description_; }
    int Kind() const { return kind_; }
    int Size() const { return size_; }
    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    const std::vector<Area>& Areas() const { return areas_; }

    // Appends the next area and copies its current bytes into the block.
    void Save(const MachineState& m, bool registers, uint32_t addr, uint32_t length);
    // Writes every area back, in the order saved.
    void Restore(MachineState& m) const;

private:
    std::string description_;
    int kind_;
    int size_;
    std::unique_ptr<uint8_t[]> data_;
    std::vector<Area> areas_;
    uint32_t filled_ = 0;
};

class UndoBuffer {
public:
    UndoBuffer() = default;
    ~UndoBuffer() { Clear(); }
    UndoBuffer(const UndoBuffer&) = delete;
    UndoBuffer& operator=(const UndoBuffer&) = delete;

    // Snapshots the areas of the kind (1-6) as they lie now. Any other kind, a character set in
    // the ROM window (kind 5) or a block that cannot be allocated pushes nothing; false then.
    bool Push(MachineState& m, int kind, const std::string& description);
    // Pushes a snapshot its maker has filled (null or without a block pushes nothing; false).
    bool PushItem(std::unique_ptr<UndoItem> item);
    // Writes the newest snapshot back and drops it; false when the stack is empty.
    bool Undo(MachineState& m);
    // The newest snapshot's description, or "" when the stack is empty.
    std::string TopDescription() const;
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    const UndoItem* Top() const { return items_.empty() ? nullptr : items_.back().get(); }

    // Runs after every push and undo (the main window's Undo menu item follows the stack).
    std::function<void()> OnChange;
    // Where Push takes its snapshots' blocks from.
    UndoBlockAllocator AllocateBlock = AllocateUndoBlock;

private:
    std::vector<std::unique_ptr<UndoItem>> items_; // oldest first
};

// ============================================================================================
// End of snapshot undo
// ============================================================================================



// ---------------------------------------------------------------------------------------------
// Text view and stack
// ---------------------------------------------------------------------------------------------

// A panel of C64 text: columns x rows screen codes, drawn with charset 1 of the character ROM at
// `scale` display pixels per C64 pixel, shifted up by ScrollY. The on-screen part (paint surface,
// mouse callbacks) is TextViewBox in ui/TextViewBox.h; this part holds the text and draws it.
class TextView {
public:
    // How PutChar turns a byte into a screen code.
    enum PutMode : int {
        Ascii = 0,   // "A"-"Z" become 1-26, line feed moves to the next row, the rest is stored as is
        Petscii = 1, // PETSCII to screen code
    };

    TextView(MachineState& m, uint32_t columns, uint32_t rows, uint32_t scale);

    uint32_t Columns() const { return columns_; }
    uint32_t GetRows() const { return rows_; }
    uint32_t Scale() const { return scale_; }
    uint32_t CursorColumn() const { return cursorCol_; }
    uint32_t CursorRow() const { return cursorRow_; }
    uint8_t Foreground() const { return foreground_; }
    uint8_t Background() const { return background_; }
    // The screen code at (column, row); 0 outside the grid.
    uint8_t CodeAt(uint32_t column, uint32_t row) const;

    // Pixels by which the text is drawn shifted up; the owner sets it from its scroll bar.
    int32_t ScrollY = 0;

    // Each colour (0-17, indexes of PaletteColor) is taken only when it is in range; the glyph
    // cache is dropped either way, so the next Draw uses the new colours.
    void SetColors(int foreground, int background);
    // New size; the text is blank afterwards (callers clear it anyway), the scroll offset 0 and the
    // cursor kept, but moved inside the new grid.
    void Resize(uint32_t columns, uint32_t rows);
    // Fills the grid with spaces and puts the cursor at (0, 0).
    void Clear();
    // Moves the cursor to `column` of its row; false (cursor kept) when that is outside the grid.
    bool SetColumn(uint32_t column);

    void PutChar(uint8_t c, int mode);
    // Puts characters up to a byte 0 or 160 ($A0, the padding of disk names); neither is put.
    void PrintString(std::string_view text, int mode);
    // Puts exactly `count` characters, whatever they are (never more than the text holds).
    void PrintChars(std::string_view text, int mode, size_t count);
    // Puts characters up to a byte 0 or 160 or until `count` have been put.
    void PrintStringMax(std::string_view text, int mode, size_t count);
    // Switches every character of the row between normal and reverse (adds 128 modulo 256).
    void InvertLine(uint32_t row);

    // The cell under a point of the surface: column = x / (8 x scale), row = (y + ScrollY) / (8 x scale).
    void CellAt(int x, int y, int& column, int& row) const;

    // Draws every cell onto the canvas at (column x 8 x scale, row x 8 x scale - ScrollY).
    void Draw(const Canvas& c);

private:
    std::unique_ptr<CharGen> renderer_;
    uint32_t columns_ = 0;
    uint32_t rows_ = 0;
    uint32_t scale_ = 1;
    std::vector<uint8_t> buffer_; // row-major
    uint32_t cursorCol_ = 0;
    uint32_t cursorRow_ = 0;
    uint8_t foreground_ = 1;
    uint8_t background_ = 6;
};

// PETSCII byte to screen code (the text view's mode 1).
uint8_t PetsciiToScreenCode(uint8_t c);

// A stack of 32-bit values; popping an empty stack gives 0.
class Stack {
public:
    void Push(int32_t value) { values_.push_back(value); }
    int32_t Pop();
    bool NotEmpty() const { return !values_.empty(); }
    // Room for n values without growing (a flood fill knows its worst case).
    void Reserve(size_t n) { values_.reserve(n); }

private:
    std::vector<int32_t> values_;
};

} // namespace pixlor
