// The whole-screen loop, built once per instruction set: ChargenScreen.cpp includes it for the
// portable build and ChargenScreenAvx2.cpp for AVX2, each with PIXLOR_SCREEN_FUNCTION set to
// the name to define. Everything here has internal linkage, so the two builds never mix.
//
// A cell's line of eight pixels is built in one 32-byte vector: hires lines by a mask select
// between the two colours, multicolour lines by picking the four colours per bit pair (a
// permute where AVX2 has one). Zooms 1-4 widen the vector by constant shuffles; larger zooms
// repeat each pixel. Rows of the same screen line are copies of its first row.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "machine/ChargenScreen.h"

#ifdef __AVX2__
#include <immintrin.h>
#endif

// 32-byte vectors are passed differently with and without AVX; they never cross this file.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace pixlor::chargen_detail {

namespace {

using V8 = uint32_t __attribute__((vector_size(32)));

inline V8 Splat(uint32_t v) { return V8{v, v, v, v, v, v, v, v}; }

inline V8 Load(const uint32_t* p)
{
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(uint32_t* p, const V8& v) { std::memcpy(p, &v, sizeof v); }

#ifdef __AVX2__
// The eight colours of `v` picked by the eight indexes at `index`.
inline V8 Permute(const V8& v, const uint32_t* index)
{
    __m256i i;
    std::memcpy(&i, index, sizeof i);
    return V8(_mm256_permutevar8x32_epi32(__m256i(v), i));
}
#endif

// Lanes of `v` in a fixed order.
#ifdef __clang__
#define PIXLOR_SHUFFLE(v, a, b, c, d, e, f, g, h) __builtin_shufflevector(v, v, a, b, c, d, e, f, g, h)
#else
#define PIXLOR_SHUFFLE(v, a, b, c, d, e, f, g, h) __builtin_shuffle(v, V8{a, b, c, d, e, f, g, h})
#endif

// For every shape byte, an all-ones word for each set pixel (bit 7 = leftmost), and the
// colour index of each pixel of a multicolour byte.
struct ExpandTables {
    alignas(32) uint32_t Masks[256][8];
    alignas(32) uint32_t Bits[256][8];  // 0 or 1 per pixel
    alignas(32) uint32_t Pairs[256][8]; // 0-3 per pixel
    constexpr ExpandTables() : Masks(), Bits(), Pairs()
    {
        for (int b = 0; b < 256; ++b)
            for (int px = 0; px < 8; ++px) {
                Masks[b][px] = (b & (0x80 >> px)) ? 0xFFFFFFFFu : 0u;
                Bits[b][px] = (b & (0x80 >> px)) ? 1u : 0u;
                Pairs[b][px] = uint32_t((b >> (6 - 2 * (px / 2))) & 3);
            }
    }
};
constexpr ExpandTables kExpand;

// One cell of the current cell row: its shape, where its line starts on the canvas row, and
// its colours (hires: A = background splat, B = background ^ foreground splat; multicolour:
// A = the four colours twice, Pairs = each colour doubled into 64 bits, Splat = each four
// times).
struct alignas(32) Cell {
    V8 A, B;
    uint64_t Pairs[4];
    alignas(16) uint32_t Splat[4][4];
    const uint8_t* Shape;
    int64_t X;
};

inline void SetHires(Cell& k, uint32_t background, uint32_t foreground)
{
    k.A = Splat(background);
    k.B = Splat(background ^ foreground);
}

inline void SetMulti(Cell& k, const uint32_t c[4])
{
    k.A = V8{c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]};
    for (int i = 0; i < 4; ++i) {
        k.Pairs[i] = uint64_t(c[i]) | uint64_t(c[i]) << 32;
        std::fill_n(k.Splat[i], 4, c[i]);
    }
}

inline V8 ExpandHires(const Cell& k, uint8_t bits) { return k.A ^ (Load(kExpand.Masks[bits]) & k.B); }

inline V8 ExpandMulti(const Cell& k, uint8_t bits)
{
#ifdef __AVX2__
    return Permute(k.A, kExpand.Pairs[bits]);
#else
    // Two 16-byte halves, each two pixel pairs, built in registers.
    using U64x2 = uint64_t __attribute__((vector_size(16)));
    const U64x2 lo{k.Pairs[bits >> 6], k.Pairs[(bits >> 4) & 3]};
    const U64x2 hi{k.Pairs[(bits >> 2) & 3], k.Pairs[bits & 3]};
    V8 v;
    std::memcpy(&v, &lo, sizeof lo);
    std::memcpy(reinterpret_cast<char*>(&v) + sizeof lo, &hi, sizeof hi);
    return v;
#endif
}

// Eight pixels widened to 8 x Z (Z = 0: any zoom, given at run time).
template <int Z>
inline void Put(uint32_t* out, const V8& px, int zoom)
{
    if constexpr (Z == 1) {
        Store(out, px);
    } else if constexpr (Z == 2) {
        Store(out, PIXLOR_SHUFFLE(px, 0, 0, 1, 1, 2, 2, 3, 3));
        Store(out + 8, PIXLOR_SHUFFLE(px, 4, 4, 5, 5, 6, 6, 7, 7));
    } else if constexpr (Z == 3) {
        Store(out, PIXLOR_SHUFFLE(px, 0, 0, 0, 1, 1, 1, 2, 2));
        Store(out + 8, PIXLOR_SHUFFLE(px, 2, 3, 3, 3, 4, 4, 4, 5));
        Store(out + 16, PIXLOR_SHUFFLE(px, 5, 5, 6, 6, 6, 7, 7, 7));
    } else if constexpr (Z == 4) {
        Store(out, PIXLOR_SHUFFLE(px, 0, 0, 0, 0, 1, 1, 1, 1));
        Store(out + 8, PIXLOR_SHUFFLE(px, 2, 2, 2, 2, 3, 3, 3, 3));
        Store(out + 16, PIXLOR_SHUFFLE(px, 4, 4, 4, 4, 5, 5, 5, 5));
        Store(out + 24, PIXLOR_SHUFFLE(px, 6, 6, 6, 6, 7, 7, 7, 7));
    } else {
        uint32_t line[8];
        std::memcpy(line, &px, sizeof line);
        for (int i = 0; i < 8; ++i)
            std::fill_n(out + size_t(i) * size_t(zoom), zoom, line[i]);
    }
}

// The cells of one cell row: those wholly on the canvas in two lists by how their lines are
// read, and the one or two cut by the canvas edge apart.
struct CellRow {
    Cell Hires[40];
    Cell Multi[40];
    Cell Cut[2];
    bool CutMulti[2];
    int HiresCount = 0, MultiCount = 0, CutCount = 0;
};

struct Frame {
    int64_t Zoom, CellSize, OriginX, OriginY;
    int FirstColumn, LastColumn; // cells drawn, inclusive
    int64_t X0, X1, Y0, Y1;      // the part of the canvas drawn
};

// A cell's colours (hires: background, foreground), shape and whether it is read in bit pairs.
struct Look {
    uint32_t C[4];
    const uint8_t* Shape;
    bool Multi;
};

// Written field by field: the callers read single fields back at once, which a store of a
// whole temporary would stall.
template <int Kind>
inline void LookOf(const ScreenPass& p, int cell, Look& k)
{
    auto set = [&k](uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, const uint8_t* shape, bool multi) {
        k.C[0] = c0;
        k.C[1] = c1;
        k.C[2] = c2;
        k.C[3] = c3;
        k.Shape = shape;
        k.Multi = multi;
    };
    if constexpr (Kind == TextCell || Kind == MultiTextCell) {
        uint8_t code = p.Screen[cell];
        const uint8_t colour = p.ColorRam[cell] & 15;
        if (Kind == MultiTextCell && colour >= 8) {
            set(p.Pal[p.Background[0]], p.Pal[p.Background[1]], p.Pal[p.Background[2]], p.Pal[colour & 7],
                p.Charset + code * 8, true);
            return;
        }
        uint8_t background = p.Background[0];
        if (p.Extended) {
            background = p.Background[code >> 6];
            code &= 63;
        }
        set(p.Pal[background], p.Pal[colour], 0, 0, p.Charset + code * 8, false);
    } else if constexpr (Kind == BitmapCell) {
        const uint8_t screen = p.Screen[cell];
        set(p.Pal[screen & 15], p.Pal[screen >> 4], 0, 0, p.Bitmap + cell * 8, false);
    } else {
        const uint8_t screen = p.Screen[cell];
        set(p.Pal[p.Background[0]], p.Pal[screen >> 4], p.Pal[screen & 15], p.Pal[p.ColorRam[cell] & 15],
            p.Bitmap + cell * 8, true);
    }
}

// Fills `row` with the drawn cells of cell row `r`.
template <int Kind>
void PrepareRow(const ScreenPass& p, const Frame& f, int r, CellRow& row)
{
    row.HiresCount = row.MultiCount = row.CutCount = 0;
    for (int column = f.FirstColumn; column <= f.LastColumn; ++column) {
        const int64_t x = f.OriginX + column * f.CellSize;
        const bool whole = x >= f.X0 && x + f.CellSize <= f.X1;
        if (!whole && (x + f.CellSize <= f.X0 || x >= f.X1))
            continue; // nothing of it on the canvas
        Look look;
        LookOf<Kind>(p, r * 40 + column, look);
        Cell& k = !whole ? row.Cut[row.CutCount] : look.Multi ? row.Multi[row.MultiCount] : row.Hires[row.HiresCount];
        if (look.Multi)
            SetMulti(k, look.C);
        else
            SetHires(k, look.C[0], look.C[1]);
        k.Shape = look.Shape;
        k.X = x;
        if (!whole)
            row.CutMulti[row.CutCount++] = look.Multi;
        else if (look.Multi)
            ++row.MultiCount;
        else
            ++row.HiresCount;
    }
}

// Screen line `line` (0-7) of the prepared cell row into canvas row `out`.
template <int Z>
void DrawLine(const CellRow& row, int line, const Frame& f, uint32_t* out, std::vector<uint32_t>& cut)
{
    const int zoom = int(f.Zoom);
    for (int i = 0; i < row.HiresCount; ++i) {
        const Cell& k = row.Hires[i];
        Put<Z>(out + k.X, ExpandHires(k, k.Shape[line]), zoom);
    }
#ifndef __AVX2__
    if constexpr (Z == 2 || Z == 4) {
        // A bit pair is 2 x Z pixels of one colour: whole 16-byte stores of that colour.
        for (int i = 0; i < row.MultiCount; ++i) {
            const Cell& k = row.Multi[i];
            const uint8_t bits = k.Shape[line];
            uint32_t* cell = out + k.X;
            for (int pair = 0; pair < 4; ++pair) {
                const uint32_t* colour = k.Splat[(bits >> (6 - 2 * pair)) & 3];
                for (int part = 0; part < Z / 2; ++part)
                    std::memcpy(cell + pair * 2 * Z + part * 4, colour, 4 * sizeof(uint32_t));
            }
        }
    } else
#endif
    {
        for (int i = 0; i < row.MultiCount; ++i) {
            const Cell& k = row.Multi[i];
            Put<Z>(out + k.X, ExpandMulti(k, k.Shape[line]), zoom);
        }
    }
    for (int i = 0; i < row.CutCount; ++i) {
        const Cell& k = row.Cut[i];
        const V8 px = row.CutMulti[i] ? ExpandMulti(k, k.Shape[line]) : ExpandHires(k, k.Shape[line]);
        Put<0>(cut.data(), px, zoom);
        const int64_t from = std::max(k.X, f.X0), to = std::min(k.X + f.CellSize, f.X1);
        std::memcpy(out + from, cut.data() + (from - k.X), size_t(to - from) * sizeof(uint32_t));
    }
}

// A whole cell at zoom 1: all eight lines with the colours at hand.
inline void PutCell(uint32_t* out, int64_t stride, const Look& k, bool multi)
{
#ifdef __AVX2__
    const V8 colours{k.C[0], k.C[1], k.C[2], k.C[3], k.C[0], k.C[1], k.C[2], k.C[3]};
    const uint32_t(*table)[8] = multi ? kExpand.Pairs : kExpand.Bits;
    for (int line = 0; line < 8; ++line)
        Store(out + line * stride, Permute(colours, table[k.Shape[line]]));
#else
    // Two 16-byte halves per line, built in registers.
    if (multi) {
        using U64x2 = uint64_t __attribute__((vector_size(16)));
        uint64_t pairs[4];
        for (int i = 0; i < 4; ++i)
            pairs[i] = uint64_t(k.C[i]) | uint64_t(k.C[i]) << 32;
        for (int line = 0; line < 8; ++line) {
            const uint8_t bits = k.Shape[line];
            const U64x2 lo{pairs[bits >> 6], pairs[(bits >> 4) & 3]};
            const U64x2 hi{pairs[(bits >> 2) & 3], pairs[bits & 3]};
            std::memcpy(out + line * stride, &lo, sizeof lo);
            std::memcpy(out + line * stride + 4, &hi, sizeof hi);
        }
    } else {
        using V4 = uint32_t __attribute__((vector_size(16)));
        const uint32_t diff = k.C[0] ^ k.C[1];
        const V4 clear{k.C[0], k.C[0], k.C[0], k.C[0]}, flip{diff, diff, diff, diff};
        for (int line = 0; line < 8; ++line) {
            const uint32_t* mask = kExpand.Masks[k.Shape[line]];
            V4 lo, hi;
            std::memcpy(&lo, mask, sizeof lo);
            std::memcpy(&hi, mask + 4, sizeof hi);
            lo = clear ^ (lo & flip);
            hi = clear ^ (hi & flip);
            std::memcpy(out + line * stride, &lo, sizeof lo);
            std::memcpy(out + line * stride + 4, &hi, sizeof hi);
        }
    }
#endif
}

// Zoom 1: cell by cell. In multicolour text the whole cells of a row are drawn hires ones
// first, then multicolour ones, so no branch depends on a cell's colour.
template <int Kind>
void DrawCellsZoom1(const ScreenPass& p, const Canvas& c, const Frame& f)
{
    std::vector<uint32_t> cut(8);
    const int64_t stride = c.Stride;
    Look looks[40];
    int order[2][40];
    for (int64_t top = f.Y0; top < f.Y1;) {
        const int64_t cellTop = f.OriginY + (top - f.OriginY) / 8 * 8;
        const int r = int((cellTop - f.OriginY) / 8);
        const int64_t bottom = std::min(cellTop + 8, f.Y1);
        const bool wholeRow = cellTop == top && bottom == cellTop + 8;
        int count[2] = {0, 0};
        for (int column = f.FirstColumn; column <= f.LastColumn; ++column) {
            const int64_t x = f.OriginX + column * 8;
            const int64_t from = std::max(x, f.X0), to = std::min(x + 8, f.X1);
            if (from >= to)
                continue;
            Look& k = looks[column];
            LookOf<Kind>(p, r * 40 + column, k);
            if (wholeRow && from == x && to == x + 8) {
                if constexpr (Kind == MultiTextCell) {
                    order[0][count[0]] = order[1][count[1]] = column;
                    ++count[k.Multi];
                } else {
                    PutCell(c.Row(int(top)) + x, stride, k, Kind == MultiBitmapCell);
                }
                continue;
            }
            Cell cell;
            if (k.Multi)
                SetMulti(cell, k.C);
            else
                SetHires(cell, k.C[0], k.C[1]);
            for (int64_t y = top; y < bottom; ++y) {
                const uint8_t bits = k.Shape[y - cellTop];
                Store(cut.data(), k.Multi ? ExpandMulti(cell, bits) : ExpandHires(cell, bits));
                std::memcpy(c.Row(int(y)) + from, cut.data() + (from - x), size_t(to - from) * sizeof(uint32_t));
            }
        }
        if constexpr (Kind == MultiTextCell) {
            uint32_t* out = c.Row(int(top)) + f.OriginX;
            for (int i = 0; i < count[0]; ++i)
                PutCell(out + order[0][i] * 8, stride, looks[order[0][i]], false);
            for (int i = 0; i < count[1]; ++i)
                PutCell(out + order[1][i] * 8, stride, looks[order[1][i]], true);
        }
        top = bottom;
    }
}

// Zoom 2 and up: line by line, each line drawn once and copied to the other rows of its zoom.
template <int Kind, int Z>
void DrawLines(const ScreenPass& p, const Canvas& c, const Frame& f)
{
    std::vector<uint32_t> cut(size_t(f.CellSize));
    auto row = std::make_unique<CellRow>();
    int prepared = -1;
    for (int64_t y = f.Y0; y < f.Y1;) {
        const int64_t screenLine = (y - f.OriginY) / f.Zoom;
        const int r = int(screenLine / 8), line = int(screenLine % 8);
        if (r != prepared) {
            PrepareRow<Kind>(p, f, r, *row);
            prepared = r;
        }
        uint32_t* first = c.Row(int(y));
        DrawLine<Z>(*row, line, f, first, cut);
        const int64_t end = std::min(f.OriginY + (screenLine + 1) * f.Zoom, f.Y1);
        for (int64_t copy = y + 1; copy < end; ++copy)
            std::memcpy(c.Row(int(copy)) + f.X0, first + f.X0, size_t(f.X1 - f.X0) * sizeof(uint32_t));
        y = end;
    }
}

template <int Z>
void DrawZoom(const ScreenPass& p, const Canvas& c, const Frame& f)
{
    if constexpr (Z == 1) {
        switch (p.Kind) {
        case TextCell: DrawCellsZoom1<TextCell>(p, c, f); break;
        case MultiTextCell: DrawCellsZoom1<MultiTextCell>(p, c, f); break;
        case BitmapCell: DrawCellsZoom1<BitmapCell>(p, c, f); break;
        default: DrawCellsZoom1<MultiBitmapCell>(p, c, f); break;
        }
    } else {
        switch (p.Kind) {
        case TextCell: DrawLines<TextCell, Z>(p, c, f); break;
        case MultiTextCell: DrawLines<MultiTextCell, Z>(p, c, f); break;
        case BitmapCell: DrawLines<BitmapCell, Z>(p, c, f); break;
        default: DrawLines<MultiBitmapCell, Z>(p, c, f); break;
        }
    }
}

} // namespace

void PIXLOR_SCREEN_FUNCTION(const ScreenPass& p, const Canvas& c, int offsetX, int offsetY, int zoom, int width,
                            int height)
{
    if (zoom < 1)
        return;
    Frame f;
    f.Zoom = zoom;
    f.CellSize = 8 * f.Zoom;
    f.OriginX = (int64_t(offsetX) + 32) * f.Zoom;
    f.OriginY = (int64_t(offsetY) + 32) * f.Zoom;
    // The cells drawn: not wholly outside (0, 0) - (width, height); they form one block.
    int firstRow = 25, lastRow = -1;
    f.FirstColumn = 40;
    f.LastColumn = -1;
    for (int i = 0; i < 40; ++i) {
        const int64_t x = f.OriginX + i * f.CellSize;
        if (x + f.CellSize >= 0 && x < width) {
            f.FirstColumn = std::min(f.FirstColumn, i);
            f.LastColumn = i;
        }
        const int64_t y = f.OriginY + i * f.CellSize;
        if (i < 25 && y + f.CellSize > 0 && y < height) {
            firstRow = std::min(firstRow, i);
            lastRow = i;
        }
    }
    if (f.LastColumn < 0 || lastRow < 0)
        return;
    f.X0 = std::max<int64_t>(f.OriginX + f.FirstColumn * f.CellSize, 0);
    f.X1 = std::min<int64_t>(f.OriginX + (f.LastColumn + 1) * f.CellSize, c.Width);
    f.Y0 = std::max<int64_t>(f.OriginY + firstRow * f.CellSize, 0);
    f.Y1 = std::min<int64_t>(f.OriginY + (lastRow + 1) * f.CellSize, c.Height);
    if (f.X0 >= f.X1 || f.Y0 >= f.Y1)
        return;
    switch (zoom) {
    case 1: DrawZoom<1>(p, c, f); break;
    case 2: DrawZoom<2>(p, c, f); break;
    case 3: DrawZoom<3>(p, c, f); break;
    case 4: DrawZoom<4>(p, c, f); break;
    default: DrawZoom<0>(p, c, f); break;
    }
}

} // namespace pixlor::chargen_detail
