#include "main/FloodFill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "machine/Undobuffer.h"

namespace pixlor {

void FloodFillWalk(MachineState& m, int gx, int gy, const PixelOptions& opt)
{
    const uint8_t target = GetPixel(m, gx, gy);
    if (target == m.CurrentColor)
        return;
    const PixelReader colourAt(m); // the fill changes no register
    const PixelGrid grid = colourAt.Grid();
    const int width = GridWidth(grid), height = GridHeight(grid);
    auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    // Visited points never spread again: a pixel that could not take the colour keeps the
    // target colour and would otherwise be queued through its neighbours for ever.
    std::vector<uint8_t> visited(size_t(width) * size_t(height), 0);
    Stack stack;
    stack.Reserve(size_t(width) * size_t(height));
    auto consider = [&](int x, int y) {
        if (!inside(x, y) || visited[size_t(y) * size_t(width) + size_t(x)])
            return;
        const uint8_t c = colourAt(x, y);
        if (c != NoColor && c == target) {
            stack.Push(x);
            stack.Push(y);
        }
    };
    stack.Push(gx);
    stack.Push(gy);
    while (stack.NotEmpty()) {
        const int y = stack.Pop();
        const int x = stack.Pop();
        if (inside(x, y)) {
            uint8_t& seen = visited[size_t(y) * size_t(width) + size_t(x)];
            if (seen)
                continue;
            seen = 1;
        }
        if (colourAt(x, y) == m.CurrentColor)
            continue;
        SetPixel(m, x, y, false, opt);
        consider(x, y - 1);
        consider(x - 1, y);
        consider(x + 1, y);
        consider(x, y + 1);
    }
}

namespace {

// One grid row as a bit set, bit x for grid x (the widest grid, hires, has 320 pixels).
constexpr int RowWords = 5;
using Row = std::array<uint64_t, RowWords>;
using Rows = std::array<Row, 200>;

// First x in [from, to) set in `set` and clear in `taken`, or `to`.
int NextFree(const Row& set, const Row& taken, int from, int to)
{
    if (from >= to)
        return to;
    int w = from >> 6;
    uint64_t bits = set[size_t(w)] & ~taken[size_t(w)] & (~0ull << (from & 63));
    for (;;) {
        if (bits) {
            const int x = w * 64 + std::countr_zero(bits);
            return x < to ? x : to;
        }
        if (++w * 64 >= to)
            return to;
        bits = set[size_t(w)] & ~taken[size_t(w)];
    }
}

// First x >= from whose bit is clear, at most `to`.
int NextClear(const Row& r, int from, int to)
{
    int w = from >> 6;
    uint64_t bits = ~r[size_t(w)] & (~0ull << (from & 63));
    for (;;) {
        if (bits) {
            const int x = w * 64 + std::countr_zero(bits);
            return x < to ? x : to;
        }
        if (++w * 64 >= to)
            return to;
        bits = ~r[size_t(w)];
    }
}

// Last x <= from whose bit is clear, or -1.
int PrevClear(const Row& r, int from)
{
    int w = from >> 6;
    uint64_t bits = ~r[size_t(w)] & (~0ull >> (63 - (from & 63)));
    for (;;) {
        if (bits)
            return w * 64 + 63 - std::countl_zero(bits);
        if (--w < 0)
            return -1;
        bits = ~r[size_t(w)];
    }
}

void SetRange(Row& r, int from, int to)
{
    for (int w = from >> 6; w * 64 < to; ++w) {
        const int lo = std::max(from - w * 64, 0), hi = std::min(to - w * 64, 64);
        const uint64_t mask = (hi == 64 ? ~0ull : (1ull << hi) - 1) & (~0ull << lo);
        r[size_t(w)] |= mask;
    }
}

// The pixels joined to (sx, sy) through set bits of `target`, four-way; (sx, sy) is set.
void FillRuns(const Rows& target, int width, int height, int sx, int sy, Rows& filled)
{
    struct Span {
        int y, x0, x1; // x1 exclusive
    };
    std::vector<Span> todo;
    todo.reserve(256);
    auto claim = [&](int y, int x) {
        const Span s{y, PrevClear(target[size_t(y)], x) + 1, NextClear(target[size_t(y)], x, width)};
        SetRange(filled[size_t(y)], s.x0, s.x1);
        todo.push_back(s);
        return s.x1;
    };
    claim(sy, sx);
    while (!todo.empty()) {
        const Span s = todo.back();
        todo.pop_back();
        for (const int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= height)
                continue;
            // A run of the target row is claimed whole, so a free pixel starts a fresh run.
            for (int x = NextFree(target[size_t(ny)], filled[size_t(ny)], s.x0, s.x1); x < s.x1;
                 x = NextFree(target[size_t(ny)], filled[size_t(ny)], x, s.x1))
                x = claim(ny, x);
        }
    }
}

// Byte with its bits in the opposite order (bitmap bytes have the leftmost pixel in bit 7).
struct ReverseTable {
    uint8_t Of[256];
    constexpr ReverseTable() : Of()
    {
        for (int b = 0; b < 256; ++b) {
            int r = 0;
            for (int i = 0; i < 8; ++i)
                if (b & (1 << i))
                    r |= 0x80 >> i;
            Of[b] = uint8_t(r);
        }
    }
};
constexpr ReverseTable kReverse;

// For a multicolour byte and the set of slots (bit per slot) that hold the target colour, its
// four pixels that have it (bit 0 = leftmost pixel).
struct PairHitTable {
    uint8_t Of[16][256];
    constexpr PairHitTable() : Of()
    {
        for (int slots = 0; slots < 16; ++slots)
            for (int b = 0; b < 256; ++b) {
                int hits = 0;
                for (int i = 0; i < 4; ++i)
                    if (slots & (1 << ((b >> (6 - 2 * i)) & 3)))
                        hits |= 1 << i;
                Of[slots][b] = uint8_t(hits);
            }
    }
};
constexpr PairHitTable kPairHits;

// Four pixels (bit 0 = leftmost) to the bit pairs of a multicolour byte.
constexpr uint8_t PairsOf(unsigned pixels)
{
    return uint8_t(((pixels & 1) ? 0xC0 : 0) | ((pixels & 2) ? 0x30 : 0) | ((pixels & 4) ? 0x0C : 0) |
                   ((pixels & 8) ? 0x03 : 0));
}

bool Overlap(uint32_t a, uint32_t aLength, uint32_t b, uint32_t bLength) { return a < b + bLength && b < a + aLength; }

unsigned Bits(const Row& r, int x, int count)
{
    return unsigned(r[size_t(x >> 6)] >> (x & 63)) & ((1u << count) - 1);
}

// Everything a run fill needs of one mode: the target pixels, the check that filling leaves
// the target pixels of each touched cell alone, and the writes.
struct Fill {
    MachineState& m;
    const PixelOptions& opt;
    uint8_t* mem;
    uint32_t screen, bitmap;
    uint8_t pen, background, target;
    Rows targetRows{};
    Rows filled{};
};

// ---- hires bitmap: 320 x 200, eight pixels a byte ----

void HiresTargets(Fill& f)
{
    for (int y = 0; y < 200; ++y)
        for (int column = 0; column < ScreenColumns; ++column) {
            const uint32_t cell = uint32_t(CellIndex(column, y >> 3));
            const uint8_t b = f.mem[(f.bitmap + cell * 8 + uint32_t(y & 7)) & 0xFFFF];
            const uint8_t s = f.mem[(f.screen + cell) & 0xFFFF];
            const uint8_t hits = uint8_t(((s >> 4) == f.target ? b : 0) | ((s & 15) == f.target ? ~b : 0));
            f.targetRows[size_t(y)][size_t(column >> 3)] |= uint64_t(kReverse.Of[hits]) << ((column & 7) * 8);
        }
}

bool HiresFill(Fill& f)
{
    // A touched cell takes the pen for its set pixels and the background for its clear ones.
    std::array<uint8_t, 1000> touched{};
    for (int cell = 0; cell < 1000; ++cell) {
        const int column = cell % ScreenColumns, row = cell / ScreenColumns;
        uint8_t any = 0;
        for (int line = 0; line < 8; ++line)
            any |= uint8_t(Bits(f.filled[size_t(row * 8 + line)], column * 8, 8));
        if (!any)
            continue;
        touched[size_t(cell)] = 1;
        const uint8_t s = f.mem[(f.screen + uint32_t(cell)) & 0xFFFF];
        uint8_t anySet = 0, allSet = 0xFF;
        for (uint32_t line = 0; line < 8; ++line) {
            const uint8_t b = f.mem[(f.bitmap + uint32_t(cell) * 8 + line) & 0xFFFF];
            anySet |= b;
            allSet &= b;
        }
        if (anySet && (s >> 4) == f.target)
            return false;
        if (allSet != 0xFF && ((s & 15) == f.target) != (f.background == f.target))
            return false;
    }
    const uint8_t colours = uint8_t(((f.pen & 15) << 4) | f.background);
    for (int cell = 0; cell < 1000; ++cell) {
        if (!touched[size_t(cell)])
            continue;
        const int column = cell % ScreenColumns, row = cell / ScreenColumns;
        for (int line = 0; line < 8; ++line)
            f.mem[(f.bitmap + uint32_t(cell) * 8 + uint32_t(line)) & 0xFFFF] |=
                kReverse.Of[Bits(f.filled[size_t(row * 8 + line)], column * 8, 8)];
        f.mem[(f.screen + uint32_t(cell)) & 0xFFFF] = colours;
        f.m.DirtyCells[size_t(DirtyIndex(column, row))] = 1;
    }
    return true;
}

// ---- multicolour bitmap: 160 x 200, four pixels a byte ----

void MulticolorTargets(Fill& f)
{
    for (int y = 0; y < 200; ++y)
        for (int column = 0; column < ScreenColumns; ++column) {
            const uint32_t cell = uint32_t(CellIndex(column, y >> 3));
            const uint8_t b = f.mem[(f.bitmap + cell * 8 + uint32_t(y & 7)) & 0xFFFF];
            const uint8_t s = f.mem[(f.screen + cell) & 0xFFFF];
            const uint8_t c = f.mem[ColorRamAddr + cell] & 15;
            const unsigned slots = (f.background == f.target ? 1u : 0u) | ((s >> 4) == f.target ? 2u : 0u) |
                                   ((s & 15) == f.target ? 4u : 0u) | (c == f.target ? 8u : 0u);
            f.targetRows[size_t(y)][size_t(column >> 4)] |= uint64_t(kPairHits.Of[slots][b]) << ((column & 15) * 4);
        }
}

bool MulticolorFill(Fill& f)
{
    // A cell whose slot goes over to the pen recolours the pixels of that slot.
    std::array<uint8_t, 1000> slotOf;
    slotOf.fill(NoColor - 1); // untouched
    for (int cell = 0; cell < 1000; ++cell) {
        const int column = cell % ScreenColumns, row = cell / ScreenColumns;
        unsigned any = 0;
        for (int line = 0; line < 8; ++line)
            any |= Bits(f.filled[size_t(row * 8 + line)], column * 4, 4);
        if (!any)
            continue;
        const uint32_t first = f.bitmap + uint32_t(row) * 320 + uint32_t(column) * 8;
        const SlotChoice choice = PlanColorSlot(f.m, f.pen, column, row, first, f.opt.DontReplaceColors);
        slotOf[size_t(cell)] = choice.Slot;
        if (!choice.TakesOver)
            continue;
        const uint8_t s = f.mem[(f.screen + uint32_t(cell)) & 0xFFFF];
        const uint8_t held = choice.Slot == 1 ? uint8_t(s >> 4)
                             : choice.Slot == 2 ? uint8_t(s & 15)
                                                : uint8_t(f.mem[ColorRamAddr + uint32_t(cell)] & 15);
        if (held != f.target)
            continue;
        for (uint32_t line = 0; line < 8; ++line)
            if (kPairHits.Of[1u << choice.Slot][f.mem[(first + line) & 0xFFFF]])
                return false;
    }
    for (int cell = 0; cell < 1000; ++cell) {
        const uint8_t planned = slotOf[size_t(cell)];
        if (planned == NoColor - 1)
            continue;
        const int column = cell % ScreenColumns, row = cell / ScreenColumns;
        const uint32_t first = f.bitmap + uint32_t(row) * 320 + uint32_t(column) * 8;
        if (planned == NoColor) {
            if (f.opt.NoFreeColours) {
                int tries = 0;
                for (int line = 0; line < 8; ++line)
                    tries += std::popcount(Bits(f.filled[size_t(row * 8 + line)], column * 4, 4));
                for (int i = 0; i < tries; ++i)
                    f.opt.NoFreeColours();
            }
            continue;
        }
        const uint8_t slot = ChooseColorSlot(f.m, f.pen, column, row, first, f.opt);
        for (int line = 0; line < 8; ++line) {
            const uint8_t pairs = PairsOf(Bits(f.filled[size_t(row * 8 + line)], column * 4, 4));
            uint8_t& b = f.mem[(first + uint32_t(line)) & 0xFFFF];
            b = uint8_t((b & ~pairs) | (slot * 0x55 & pairs));
        }
        f.m.DirtyCells[size_t(DirtyIndex(column, row))] = 1;
    }
    return true;
}

// ---- text modes: 80 x 50 quarter blocks, quarters 8 4 / 2 1 ----

void TextTargets(Fill& f)
{
    for (int row = 0; row < ScreenRows; ++row)
        for (int column = 0; column < ScreenColumns; ++column) {
            const uint32_t cell = uint32_t(CellIndex(column, row));
            const int quarters = QuarterIndex(f.mem[(f.screen + cell) & 0xFFFF]);
            const uint8_t colour = f.mem[ColorRamAddr + cell] & 15;
            auto hit = [&](int bit) { return uint64_t((quarters & bit) ? colour == f.target : f.background == f.target); };
            const int x = column * 2;
            Row& top = f.targetRows[size_t(row * 2)];
            Row& bottom = f.targetRows[size_t(row * 2 + 1)];
            top[size_t(x >> 6)] |= (hit(8) | hit(4) << 1) << (x & 63);
            bottom[size_t(x >> 6)] |= (hit(2) | hit(1) << 1) << (x & 63);
        }
}

bool TextFill(Fill& f)
{
    // A touched cell takes the pen for its set quarters.
    std::array<uint8_t, 1000> quartersOf{};
    for (int cell = 0; cell < 1000; ++cell) {
        const int column = cell % ScreenColumns, row = cell / ScreenColumns;
        const unsigned top = Bits(f.filled[size_t(row * 2)], column * 2, 2);
        const unsigned bottom = Bits(f.filled[size_t(row * 2 + 1)], column * 2, 2);
        if (!top && !bottom)
            continue;
        quartersOf[size_t(cell)] =
            uint8_t(16 | ((top & 1) ? 8 : 0) | ((top & 2) ? 4 : 0) | ((bottom & 1) ? 2 : 0) | ((bottom & 2) ? 1 : 0));
        if (QuarterIndex(f.mem[(f.screen + uint32_t(cell)) & 0xFFFF]) &&
            (f.mem[ColorRamAddr + uint32_t(cell)] & 15) == f.target)
            return false;
    }
    for (int cell = 0; cell < 1000; ++cell) {
        if (!quartersOf[size_t(cell)])
            continue;
        uint8_t& code = f.mem[(f.screen + uint32_t(cell)) & 0xFFFF];
        code = QuarterBlockChars[size_t(QuarterIndex(code) | (quartersOf[size_t(cell)] & 15))];
        f.mem[ColorRamAddr + uint32_t(cell)] = uint8_t(f.m.CurrentColor);
        f.m.DirtyCells[size_t(DirtyIndex(cell % ScreenColumns, cell / ScreenColumns))] = 1;
    }
    return true;
}

} // namespace

bool FloodFillRuns(MachineState& m, int gx, int gy, const PixelOptions& opt)
{
    const uint8_t target = GetPixel(m, gx, gy);
    if (target == m.CurrentColor)
        return true;
    const PixelGrid grid = GridOf(m);
    const int width = GridWidth(grid), height = GridHeight(grid);
    if (gx < 0 || gx >= width || gy < 0 || gy >= height) {
        // Outside the grid only a text-mode start reads a colour (the clamped pixel), and the
        // walk goes on from there when that pixel is the start's neighbour.
        if (grid != PixelGrid::Text)
            return true;
        const bool besideX = (gx == -1 || gx == width) && gy >= 0 && gy < height;
        const bool besideY = (gy == -1 || gy == height) && gx >= 0 && gx < width;
        if (!besideX && !besideY)
            return true;
        gx = std::clamp(gx, 0, width - 1);
        gy = std::clamp(gy, 0, height - 1);
    }
    if (m.CurrentColor > 15 || opt.Journal)
        return false;
    const uint32_t screen = ScreenAddr(m), bitmap = BitmapAddr(m);
    const bool overlap = grid == PixelGrid::Text ? Overlap(screen, 1000, ColorRamAddr, 1000)
                         : grid == PixelGrid::Hires
                             ? Overlap(screen, 1000, bitmap, 8000)
                             : Overlap(screen, 1000, bitmap, 8000) || Overlap(screen, 1000, ColorRamAddr, 1000) ||
                                   Overlap(bitmap, 8000, ColorRamAddr, 1000);
    if (overlap)
        return false;

    Fill f{m, opt, m.C64Mem.data(), screen, bitmap, uint8_t(m.CurrentColor), uint8_t(m.Reg(D021) & 15), target};
    switch (grid) {
    case PixelGrid::Text: TextTargets(f); break;
    case PixelGrid::Hires: HiresTargets(f); break;
    case PixelGrid::Multicolor: MulticolorTargets(f); break;
    }
    FillRuns(f.targetRows, width, height, gx, gy, f.filled);
    switch (grid) {
    case PixelGrid::Text: return TextFill(f);
    case PixelGrid::Hires: return HiresFill(f);
    default: return MulticolorFill(f);
    }
}

void FloodFillGrid(MachineState& m, int gx, int gy, const PixelOptions& opt)
{
    if (!FloodFillRuns(m, gx, gy, opt))
        FloodFillWalk(m, gx, gy, opt);
}

} // namespace pixlor
