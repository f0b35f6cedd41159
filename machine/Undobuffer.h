// Undobuffer: the snapshot undo stack shared by every editing window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
};

// Bytes a snapshot of this kind holds; 0 for a kind outside 1-6.
int UndoKindSize(int kind);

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
    UndoItem(std::string description, int kind, int size);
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
    // Writes the newest snapshot back and drops it; false when the stack is empty.
    bool Undo(MachineState& m);
    // The newest snapshot's description, or "" when the stack is empty.
    std::string TopDescription() const;
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    const UndoItem* Top() const { return items_.empty() ? nullptr : items_.back().get(); }

    // Runs after every push and undo (the main window's Undo menu item follows the stack).
    std::function<void()> OnChange;

private:
    std::vector<std::unique_ptr<UndoItem>> items_; // oldest first
};

// ============================================================================================
// End of snapshot undo
// ============================================================================================

} // namespace pixlor
