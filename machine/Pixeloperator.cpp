/*
 * Sets and reads single pixels on the grid the VIC-II registers select: 80 x 50 quarter-block
 * characters in text modes, or the 320 x 200 hires and 160 x 200 multicolour bitmaps. Every memory
 * write goes through Poke, which skips unchanged bytes and can log each old value into a journal;
 * SetPixelRemember points that journal at a PixelStack so Restore can undo a stroke. Multicolour
 * drawing first picks one of the cell's colour slots, possibly taking one over, before writing the
 * two-bit pair, and the cell drawn in is marked in DirtyCells.
 */
#include "machine/Pixeloperator.h"

#include <algorithm>

namespace pixlor {

const std::array<uint8_t, 16> QuarterBlockChars = {0x20, 0x6C, 0x7B, 0x62, 0x7C, 0xE1, 0xFF, 0xFE,
                                                   0x7E, 0x7F, 0x61, 0xFC, 0xE2, 0xFB, 0xEC, 0xE0};

// Index of a screen code in QuarterBlockChars; codes not in the table count as the empty cell.
int QuarterIndex(uint8_t code)
{
    // Built once on first use; unlisted codes keep the zero from t{}, the index of the empty cell.
    static const std::array<int8_t, 256> index = [] {
        std::array<int8_t, 256> t{};
        for (int i = 0; i < 16; ++i)
            t[QuarterBlockChars[size_t(i)]] = int8_t(i);
        return t;
    }();
    return index[code];
}

namespace {

uint8_t Background(const MachineState& m) { return m.Reg(D021) & 15; }

// Every write of the pixel operations goes through here, so the preview can log it.
void Poke(MachineState& m, uint32_t addr, uint8_t value, int cell, const PixelOptions& opt)
{
    uint8_t& b = m.C64Mem[addr & 0xFFFF];
    // Unchanged bytes are neither written nor logged, so the journal holds only real changes, each
    // with the byte's value before the write.
    if (b == value)
        return;
    if (opt.Journal)
        opt.Journal->push_back({uint16_t(addr & 0xFFFF), b, uint16_t(cell)});
    b = value;
}

// Per pixel pair 0-3, left to right in a bitmap byte: its bits, the shift that brings them down to
// 0-3, and the mask that clears them.
constexpr uint8_t PairMask[4] = {0xC0, 0x30, 0x0C, 0x03};
constexpr uint8_t PairShift[4] = {6, 4, 2, 0};
constexpr uint8_t PairClear[4] = {0x3F, 0xCF, 0xF3, 0xFC};

uint32_t CellBitmap(const MachineState& m, int column, int row)
{
    // A row of cells is 40 cells of 8 bytes, 320 bytes; a cell's 8 bytes are consecutive, one per
    // pixel line.
    return BitmapAddr(m) + uint32_t(row) * 320 + uint32_t(column) * 8;
}

} // namespace

PixelGrid GridOf(const MachineState& m)
{
    if (!(m.Reg(D011) & 0x20))
        return PixelGrid::Text;
    return (m.Reg(D016) & 0x10) ? PixelGrid::Multicolor : PixelGrid::Hires;
}

// Text has 2 x 2 quarters per cell, so 40 x 25 cells give 80 x 50.
int GridWidth(PixelGrid g) { return g == PixelGrid::Text ? 80 : g == PixelGrid::Hires ? 320 : 160; }
int GridHeight(PixelGrid g) { return g == PixelGrid::Text ? 50 : 200; }

void SetPixel(MachineState& m, int x, int y, bool erase, const PixelOptions& opt)
{
    switch (GridOf(m)) {
    case PixelGrid::Text: SetPixelText(m, x, y, erase, opt); break;
    case PixelGrid::Hires: SetPixelHires(m, x, y, erase, opt); break;
    case PixelGrid::Multicolor: SetPixelMulticolor(m, x, y, erase, opt); break;
    }
}

uint8_t GetPixel(const MachineState& m, int x, int y) { return PixelReader(m)(x, y); }

void SetPixelText(MachineState& m, int x, int y, bool erase, const PixelOptions& opt)
{
    if (x < 0 || x > 79 || y < 0 || y > 49)
        return;
    // Example: (3, 4) is column 1, row 2, bit 4, the upper right quarter.
    const int column = x / 2, row = y / 2, cell = DirtyIndex(column, row);
    const uint32_t offset = uint32_t(CellIndex(column, row));
    const uint32_t screen = ScreenAddr(m) + offset;
    // Quarter bits: 8 upper left, 4 upper right, 2 lower left, 1 lower right; the new set is
    // turned back into a screen code through the table.
    const int bit = 8 >> ((x & 1) + 2 * (y & 1));
    int quarters = QuarterIndex(m.C64Mem[screen]);
    quarters = erase ? (quarters & ~bit) : (quarters | bit);
    Poke(m, screen, QuarterBlockChars[size_t(quarters)], cell, opt);
    // Colour RAM takes the current colour even when erasing, and it colours every quarter of the
    // cell.
    Poke(m, ColorRamAddr + offset, uint8_t(m.CurrentColor), cell, opt);
    m.DirtyCells[size_t(cell)] = 1;
}

void SetPixelHires(MachineState& m, int x, int y, bool erase, const PixelOptions& opt)
{
    if (x < 0 || x >= 320 || y < 0 || y >= 200)
        return;
    const int column = x / 8, row = y / 8, cell = DirtyIndex(column, row);
    const uint32_t addr = CellBitmap(m, column, row) + uint32_t(y & 7);
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    const uint8_t old = m.C64Mem[addr];
    Poke(m, addr, erase ? uint8_t(old & ~bit) : uint8_t(old | bit), cell, opt);
    m.DirtyCells[size_t(cell)] = 1;
    // Rewritten for set and erase alike: current colour in the upper nibble, $D021 in the lower,
    // which recolours every set pixel in the cell.
    Poke(m, ScreenAddr(m) + uint32_t(CellIndex(column, row)), uint8_t(((m.CurrentColor & 15) << 4) | Background(m)),
         cell, opt);
}

void SetPixelMulticolor(MachineState& m, int x, int y, bool erase, const PixelOptions& opt)
{
    if (x < 0 || x >= 160 || y < 0 || y >= 200)
        return;
    // Example: (100, 50) is column 25, row 6, pair 0 (mask $C0), byte at bitmap base + 6*320 +
    // 25*8 + 2.
    const int column = x / 4, row = y / 8, cell = DirtyIndex(column, row), pair = x & 3;
    const uint32_t first = CellBitmap(m, column, row);
    const uint32_t addr = first + uint32_t(y & 7);
    if (erase) {
        Poke(m, addr, uint8_t(m.C64Mem[addr] & PairClear[pair]), cell, opt);
        m.DirtyCells[size_t(cell)] = 1;
        return;
    }
    // Chosen before the bitmap byte changes, so the usage count still sees the old pair.
    const uint8_t slot = ChooseColorSlot(m, m.CurrentColor, column, row, first, opt);
    if (slot == NoColor) {
        if (opt.NoFreeColours)
            opt.NoFreeColours();
        return;
    }
    Poke(m, addr, uint8_t((m.C64Mem[addr] & PairClear[pair]) | (slot << PairShift[pair])), cell, opt);
    m.DirtyCells[size_t(cell)] = 1;
}

SlotChoice PlanColorSlot(const MachineState& m, uint32_t colour, int column, int row, uint32_t cellBitmap,
                         bool dontReplaceColors)
{
    const uint8_t c = uint8_t(colour & 15);
    const uint32_t offset = uint32_t(CellIndex(column, row));
    const uint8_t s = m.C64Mem[(ScreenAddr(m) + offset) & 0xFFFF];
    // Slots follow the pair values: 0 $D021, 1 screen upper nibble, 2 screen lower nibble, 3
    // colour RAM; a colour already held is reused, checked in that order.
    if (c == Background(m))
        return {0, false};
    if ((m.C64Mem[ColorRamAddr + offset] & 15) == c)
        return {3, false};
    if ((s >> 4) == c)
        return {1, false};
    if ((s & 15) == c)
        return {2, false};
    if (dontReplaceColors)
        return {NoColor, false};

    // Counts all 32 pairs of the cell by value; an unused slot is taken first, else the strictly
    // least used. Example: counts 5, 3, 8 for slots 1, 2, 3 give slot 2.
    int count[4] = {0, 0, 0, 0};
    for (uint32_t i = 0; i < 8; ++i) {
        const uint8_t b = m.C64Mem[(cellBitmap + i) & 0xFFFF];
        for (int p = 0; p < 4; ++p)
            ++count[(b & PairMask[p]) >> PairShift[p]];
    }
    uint8_t slot;
    if (count[1] == 0)
        slot = 1;
    else if (count[2] == 0)
        slot = 2;
    else if (count[3] == 0)
        slot = 3;
    else if (count[1] < count[2] && count[1] < count[3])
        slot = 1;
    else if (count[2] < count[1] && count[2] < count[3])
        slot = 2;
    else
        slot = 3; // the least used, and colour RAM on a tie
    return {slot, true};
}

uint8_t ChooseColorSlot(MachineState& m, uint32_t colour, int column, int row, uint32_t cellBitmap,
                        const PixelOptions& opt)
{
    const SlotChoice choice = PlanColorSlot(m, colour, column, row, cellBitmap, opt.DontReplaceColors);
    // A reused slot needs no write; a taken-over one gets the colour in its nibble or colour RAM,
    // recolouring every pixel already using it.
    if (!choice.TakesOver)
        return choice.Slot;
    const uint8_t c = uint8_t(colour & 15);
    const int cell = DirtyIndex(column, row);
    const uint32_t offset = uint32_t(CellIndex(column, row));
    const uint32_t screenAddr = ScreenAddr(m) + offset;
    const uint8_t s = m.C64Mem[screenAddr & 0xFFFF];
    switch (choice.Slot) {
    case 1: Poke(m, screenAddr, uint8_t((s & 0x0F) | (c << 4)), cell, opt); break;
    case 2: Poke(m, screenAddr, uint8_t((s & 0xF0) | c), cell, opt); break;
    default: Poke(m, ColorRamAddr + offset, c, cell, opt); break;
    }
    return choice.Slot;
}

uint8_t PixelReader::Text(int x, int y) const
{
    x = std::clamp(x, 0, 79);
    y = std::clamp(y, 0, 49);
    const uint32_t offset = uint32_t(CellIndex(x / 2, y / 2));
    const int bit = 8 >> ((x & 1) + 2 * (y & 1));
    // Coordinates were clamped above, so reads past the grid repeat its edge.
    if (QuarterIndex(mem_[(screen_ + offset) & 0xFFFF]) & bit) // codes outside the table have no quarters set
        return mem_[ColorRamAddr + offset] & 15;
    return background_;
}

uint8_t GetPixelText(const MachineState& m, int x, int y) { return PixelReader(m).Text(x, y); }
uint8_t GetPixelHires(const MachineState& m, int x, int y) { return PixelReader(m).Hires(x, y); }
uint8_t GetPixelMulticolor(const MachineState& m, int x, int y) { return PixelReader(m).Multicolor(x, y); }

void PixelStack::Clear()
{
    records_.clear();
    writes_.clear();
}

void PixelStack::Push(int32_t x, int32_t y, uint8_t colour) { records_.push_back({colour, x, y}); }

bool PixelStack::Pop(int32_t& x, int32_t& y, uint8_t& colour)
{
    if (records_.empty())
        return false;
    const PixelMem& r = records_.back();
    x = r.x;
    y = r.y;
    colour = r.colour;
    records_.pop_back();
    return true;
}

void PixelStack::Restore(MachineState& m)
{
    // Undone newest first, so a byte written several times ends at the value it had before the
    // first write.
    for (auto it = writes_.rbegin(); it != writes_.rend(); ++it) {
        m.C64Mem[it->Addr] = it->Old;
        m.DirtyCells[it->Cell] = 1;
    }
    // Clear also drops the pixel records, so Pop finds nothing after a restore.
    Clear();
}

void SetPixelRemember(MachineState& m, int x, int y, bool erase, PixelStack& stack, const PixelOptions& opt)
{
    // The pixel's colour before the change is pushed first; the options are copied so only the
    // journal is redirected to this stack's writes.
    stack.Push(x, y, GetPixel(m, x, y));
    PixelOptions logged = opt;
    logged.Journal = &stack.Writes();
    SetPixel(m, x, y, erase, logged);
}

} // namespace pixlor
