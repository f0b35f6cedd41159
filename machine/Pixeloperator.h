// Pixel operations: a logical pixel of the current graphics mode turned into bytes of C64 memory,
// and read back as a colour index.
//
// Grids by mode (the mode comes from the registers): text modes 80 x 50 quarter blocks, hires
// bitmap 320 x 200, multicolour bitmap 160 x 200. Every write flags its cell in DirtyCells.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/MachineState.h"

namespace pixlor {

// The 16 quarter-block screen codes, indexed by the quarters as bits
// (8 = top left, 4 = top right, 2 = bottom left, 1 = bottom right).
extern const std::array<uint8_t, 16> QuarterBlockChars;
// Index of a screen code in QuarterBlockChars; codes not in the table count as the empty cell.
int QuarterIndex(uint8_t code);

// "No colour" from ChooseColorSlot, and the getters' answer outside the grid.
constexpr uint8_t NoColor = 255;

// One byte a pixel operation wrote: where, what was there, and the cell it belongs to.
struct ByteWrite {
    uint16_t Addr;
    uint8_t Old;
    uint16_t Cell; // DirtyCells index
};

// What the pixel operations need beyond the machine state.
struct PixelOptions {
    bool DontReplaceColors = false;             // never take over a colour slot of a cell
    std::function<void()> NoFreeColours;        // a multicolour cell had no slot for the colour
    std::vector<ByteWrite>* Journal = nullptr;  // when set, every changed byte is logged here
};

// Pixel grid of the current mode.
enum class PixelGrid { Text, Hires, Multicolor };
PixelGrid GridOf(const MachineState& m);
int GridWidth(PixelGrid g);
int GridHeight(PixelGrid g);

// Reads pixels of the current mode with the mode, addresses and background worked out once;
// valid while the bank and the registers stay as they were.
class PixelReader {
public:
    explicit PixelReader(const MachineState& m)
        : mem_(m.C64Mem.data()), grid_(GridOf(m)), screen_(ScreenAddr(m)), bitmap_(BitmapAddr(m)),
          background_(uint8_t(m.Reg(D021) & 15))
    {
    }
    PixelGrid Grid() const { return grid_; }
    uint8_t operator()(int x, int y) const
    {
        switch (grid_) {
        case PixelGrid::Text: return Text(x, y);
        case PixelGrid::Hires: return Hires(x, y);
        default: return Multicolor(x, y);
        }
    }
    uint8_t Text(int x, int y) const; // clamps to the grid
    uint8_t Hires(int x, int y) const
    {
        if (x < 0 || x >= 320 || y < 0 || y >= 200)
            return NoColor;
        const uint32_t cell = uint32_t(y >> 3) * 40 + uint32_t(x >> 3);
        const uint8_t b = mem_[(bitmap_ + cell * 8 + uint32_t(y & 7)) & 0xFFFF];
        const uint8_t s = mem_[(screen_ + cell) & 0xFFFF];
        return (b & (0x80 >> (x & 7))) ? uint8_t(s >> 4) : uint8_t(s & 15);
    }
    uint8_t Multicolor(int x, int y) const
    {
        if (x < 0 || x >= 160 || y < 0 || y >= 200)
            return NoColor;
        const uint32_t cell = uint32_t(y >> 3) * 40 + uint32_t(x >> 2);
        const uint8_t b = mem_[(bitmap_ + cell * 8 + uint32_t(y & 7)) & 0xFFFF];
        switch ((b >> (6 - 2 * (x & 3))) & 3) {
        case 0: return background_;
        case 1: return uint8_t(mem_[(screen_ + cell) & 0xFFFF] >> 4);
        case 2: return uint8_t(mem_[(screen_ + cell) & 0xFFFF] & 15);
        default: return mem_[ColorRamAddr + cell] & 15;
        }
    }

private:
    const uint8_t* mem_;
    PixelGrid grid_;
    uint32_t screen_, bitmap_;
    uint8_t background_;
};

void SetPixel(MachineState& m, int x, int y, bool erase, const PixelOptions& opt = {});
uint8_t GetPixel(const MachineState& m, int x, int y);

void SetPixelText(MachineState& m, int x, int y, bool erase, const PixelOptions& opt = {});
void SetPixelHires(MachineState& m, int x, int y, bool erase, const PixelOptions& opt = {});
void SetPixelMulticolor(MachineState& m, int x, int y, bool erase, const PixelOptions& opt = {});
uint8_t GetPixelText(const MachineState& m, int x, int y);
uint8_t GetPixelHires(const MachineState& m, int x, int y);
uint8_t GetPixelMulticolor(const MachineState& m, int x, int y);

// The slot 0-3 of multicolour cell (column, row) that now holds the colour, or NoColor. It may
// change the cell's screen byte or colour RAM. cellBitmap is the cell's first bitmap byte.
uint8_t ChooseColorSlot(MachineState& m, uint32_t colour, int column, int row, uint32_t cellBitmap,
                        const PixelOptions& opt = {});

// What ChooseColorSlot would answer, without changing anything: the slot (or NoColor) and
// whether the colour takes that slot over from the colour held there now.
struct SlotChoice {
    uint8_t Slot;
    bool TakesOver;
};
SlotChoice PlanColorSlot(const MachineState& m, uint32_t colour, int column, int row, uint32_t cellBitmap,
                         bool dontReplaceColors);

// One saved pixel.
struct PixelMem {
    uint8_t colour;
    int32_t x;
    int32_t y;
};

// The pixels saved under the line tool's preview, newest last, together with the exact bytes the
// preview wrote, so that taking the preview back restores memory byte for byte.
class PixelStack {
public:
    PixelStack() = default;
    ~PixelStack() { Clear(); }
    PixelStack(const PixelStack&) = delete;
    PixelStack& operator=(const PixelStack&) = delete;

    void Clear();
    void Push(int32_t x, int32_t y, uint8_t colour);
    // Removes the newest record into the outputs; false (outputs untouched) when empty.
    bool Pop(int32_t& x, int32_t& y, uint8_t& colour);
    size_t Count() const { return records_.size(); }

    std::vector<ByteWrite>& Writes() { return writes_; }
    // Puts back every byte written since the last Clear, newest first, flagging the cells
    // dirty, and empties the stack.
    void Restore(MachineState& m);

private:
    std::vector<PixelMem> records_;
    std::vector<ByteWrite> writes_;
};

// Saves (x, y, GetPixel (x, y)) on the stack, then sets the pixel, logging its bytes there.
void SetPixelRemember(MachineState& m, int x, int y, bool erase, PixelStack& stack, const PixelOptions& opt = {});

} // namespace pixlor
