// The whole-screen loop, built once per instruction set: ChargenScreen.cpp includes it for the
// portable build and ChargenScreenAvx2.cpp for AVX2, each with PIXLOR_SCREEN_FUNCTION set to
// the name to define. Everything here has internal linkage, so the two builds never mix.
//
// A cell's line of eight pixels is built in one 32-byte vector: hires lines by a mask select
// between the two colours, multicolour lines by picking the four colours per bit pair (a
// permute where AVX2 has one). Zooms 1-4 widen the vector by constant shuffles; larger zooms
// repeat each pixel. Rows of the same screen line are copies of its first row. At zoom 1 a
// cell row's colours are read first, for all 40 cells at once, and each cell then drawn whole.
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
// colour index of each pixel: Pairs of a multicolour byte in words, Index in bytes of a hires
// byte ([0], 0 or 1) and of a multicolour one ([1], 0-3).
struct ExpandTables {
    alignas(32) uint32_t Masks[256][8];
    alignas(32) uint32_t Pairs[256][8];
    alignas(32) uint8_t Index[2][256][8];
    constexpr ExpandTables() : Masks(), Pairs(), Index()
    {
        for (int b = 0; b < 256; ++b)
            for (int px = 0; px < 8; ++px) {
                const bool set = b & (0x80 >> px);
                const int pair = (b >> (6 - 2 * (px / 2))) & 3;
                Masks[b][px] = set ? 0xFFFFFFFFu : 0u;
                Pairs[b][px] = uint32_t(pair);
                Index[0][b][px] = set ? 1 : 0;
                Index[1][b][px] = uint8_t(pair);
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

// Zoom 1 reads a cell row's 40 cells at once into a ZoomOneRow (in eight-cell vectors with
// AVX2), without a branch on any cell's colours, and then draws the cells one by one.
// Kept per cell: where its shape bytes start (from the charset or the bitmap), and with AVX2
// its four colours and which index table its shape bytes pick them with (hires: one bit per
// pixel, multicolour: one bit pair per two pixels); otherwise the four pixel pairs a bit pair
// of its shape stands for (hires 00, 01, 10, 11 as two pixels; multicolour each colour twice),
// or in the hires-only modes the background and background ^ foreground.
struct ZoomOneRow {
#ifdef __AVX2__
    alignas(32) uint32_t Colours[40][4];
    alignas(32) uint32_t Multi[40];
#else
    uint64_t Pairs[40][4];
#endif
    alignas(32) uint32_t Shape[40];
};

// The colours that are the same for every cell of a pass. First: by multicolour (colour RAM
// bit 3 in multicolour text) and a text code's top two bits, a cell's first colour; Second:
// by colour, the second colour of a multicolour text cell; CodeMask: by multicolour, the bits
// of a text code that pick its shape.
struct ZoomOneColours {
    uint32_t First[2][4];
    uint32_t Second[16];
    uint32_t CodeMask[2];
    explicit ZoomOneColours(const ScreenPass& p)
    {
        for (int top = 0; top < 4; ++top) {
            First[0][top] = p.Pal[p.Background[p.Extended ? top : 0]];
            First[1][top] = p.Pal[p.Background[0]];
        }
        for (int colour = 0; colour < 16; ++colour)
            Second[colour] = p.Pal[colour < 8 ? colour : p.Background[1]];
        CodeMask[0] = p.Extended ? 63 : 255;
        CodeMask[1] = 255;
    }
};

#ifdef __AVX2__
inline __m256i Vec(const V8& v) { return __m256i(v); }

// The palette colours of eight indexes 0-15.
inline __m256i PaletteOf(const V8& low, const V8& high, __m256i index)
{
    const __m256 lo = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Vec(low), index));
    const __m256 hi = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Vec(high), index));
    return _mm256_castps_si256(_mm256_blendv_ps(lo, hi, _mm256_castsi256_ps(_mm256_slli_epi32(index, 28))));
}

// Eight bytes from `p`, one per word.
inline __m256i Bytes(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

template <int Kind>
void PrepareZoomOne(const ScreenPass& p, const ZoomOneColours& z, int r, ZoomOneRow& row)
{
    const V8 low = Load(p.Pal), high = Load(p.Pal + 8);
    const V8 first{z.First[0][0], z.First[0][1], z.First[0][2], z.First[0][3], 0, 0, 0, 0};
    const __m256i background0 = _mm256_set1_epi32(int(p.Pal[p.Background[0]]));
    const __m256i background1 = _mm256_set1_epi32(int(p.Pal[p.Background[1]]));
    const __m256i background2 = _mm256_set1_epi32(int(p.Pal[p.Background[2]]));
    const __m256i nibble = _mm256_set1_epi32(15);
    for (int group = 0; group < 40; group += 8) {
        const int cell = r * 40 + group;
        const __m256i screen = Bytes(p.Screen + cell);
        const __m256i colour = _mm256_and_si256(Bytes(p.ColorRam + cell), nibble);
        __m256i c0, c1, c2, c3, shape, multi = _mm256_setzero_si256();
        if constexpr (Kind == TextCell || Kind == MultiTextCell) {
            const __m256i mask = _mm256_set1_epi32(int(z.CodeMask[0]));
            c0 = _mm256_permutevar8x32_epi32(Vec(first), _mm256_srli_epi32(screen, 6));
            c1 = PaletteOf(low, high, colour);
            c2 = c3 = _mm256_setzero_si256();
            if constexpr (Kind == MultiTextCell) {
                multi = _mm256_cmpgt_epi32(colour, _mm256_set1_epi32(7));
                c0 = _mm256_blendv_epi8(c0, background0, multi);
                c1 = _mm256_blendv_epi8(c1, background1, multi);
                c2 = background2;
                c3 = _mm256_permutevar8x32_epi32(Vec(low), colour); // colour AND 7
                shape = _mm256_slli_epi32(_mm256_and_si256(screen, _mm256_or_si256(mask, multi)), 3);
                multi = _mm256_srli_epi32(multi, 31);
            } else {
                shape = _mm256_slli_epi32(_mm256_and_si256(screen, mask), 3);
            }
        } else {
            const __m256i high4 = _mm256_srli_epi32(screen, 4), low4 = _mm256_and_si256(screen, nibble);
            shape = _mm256_slli_epi32(_mm256_add_epi32(_mm256_set1_epi32(cell), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)), 3);
            if constexpr (Kind == BitmapCell) {
                c0 = PaletteOf(low, high, low4);
                c1 = PaletteOf(low, high, high4);
                c2 = c3 = _mm256_setzero_si256();
            } else {
                c0 = background0;
                c1 = PaletteOf(low, high, high4);
                c2 = PaletteOf(low, high, low4);
                c3 = PaletteOf(low, high, colour);
                multi = _mm256_set1_epi32(1);
            }
        }
        // Eight cells' colours c0-c3 turned into each cell's four.
        const __m256i t0 = _mm256_unpacklo_epi32(c0, c1), t1 = _mm256_unpacklo_epi32(c2, c3);
        const __m256i t2 = _mm256_unpackhi_epi32(c0, c1), t3 = _mm256_unpackhi_epi32(c2, c3);
        const __m256i q[4] = {_mm256_unpacklo_epi64(t0, t1), _mm256_unpackhi_epi64(t0, t1),
                              _mm256_unpacklo_epi64(t2, t3), _mm256_unpackhi_epi64(t2, t3)};
        for (int i = 0; i < 4; ++i) {
            _mm_store_si128(reinterpret_cast<__m128i*>(row.Colours[group + i]), _mm256_castsi256_si128(q[i]));
            _mm_store_si128(reinterpret_cast<__m128i*>(row.Colours[group + 4 + i]), _mm256_extracti128_si256(q[i], 1));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(row.Shape + group), shape);
        _mm256_store_si256(reinterpret_cast<__m256i*>(row.Multi + group), multi);
    }
}

// A cell's four colours, twice.
inline __m256i ColoursOf(const ZoomOneRow& row, int column)
{
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(row.Colours[column])));
}

// Draws lines [from, to) of cell `column` of `row`, each line's pixels [skip, skip + count) to
// `out` (line `from`), the next at `out + stride`, ...
template <int Kind, bool Whole>
inline void PutZoomOne(uint32_t* out, int64_t stride, const ZoomOneRow& row, int column, const uint8_t* base,
                       int from, int to, int skip, int count)
{
    const __m256i colours = ColoursOf(row, column);
    const uint8_t(*table)[8] = kExpand.Index[row.Multi[column]];
    const uint8_t* shape = base + row.Shape[column];
    for (int line = from; line < to; ++line) {
        const V8 px = V8(_mm256_permutevar8x32_epi32(colours, Bytes(table[shape[line]])));
        if constexpr (Whole) {
            Store(out, px);
        } else {
            uint32_t all[8];
            Store(all, px);
            std::memcpy(out, all + skip, size_t(count) * sizeof(uint32_t));
        }
        out += stride;
    }
}

// Columns [first, last) whole, from `out` on, two at a time, so that each line's two stores
// meet in memory. Kept out of line: inlined into the row loop it runs slower for the registers
// they share.
template <int Kind>
[[gnu::noinline]] void PutWholeCells(uint32_t* out, int64_t stride, const ZoomOneRow& row, int first, int last,
                          const uint8_t* base)
{
    int column = first;
    for (; column + 2 <= last; column += 2, out += 16) {
        const __m256i a = ColoursOf(row, column), b = ColoursOf(row, column + 1);
        const uint8_t(*tableA)[8] = kExpand.Index[row.Multi[column]];
        const uint8_t(*tableB)[8] = kExpand.Index[row.Multi[column + 1]];
        const uint8_t* shapeA = base + row.Shape[column];
        const uint8_t* shapeB = base + row.Shape[column + 1];
        uint32_t* line = out;
        for (int y = 0; y < 8; ++y, line += stride) {
            Store(line, V8(_mm256_permutevar8x32_epi32(a, Bytes(tableA[shapeA[y]]))));
            Store(line + 8, V8(_mm256_permutevar8x32_epi32(b, Bytes(tableB[shapeB[y]]))));
        }
    }
    if (column < last)
        PutZoomOne<Kind, true>(out, stride, row, column, base, 0, 8, 0, 8);
}
#else
template <int Kind>
void PrepareZoomOne(const ScreenPass& p, const ZoomOneColours& z, int r, ZoomOneRow& row)
{
    for (int column = 0; column < 40; ++column) {
        const int cell = r * 40 + column;
        const uint8_t screen = p.Screen[cell];
        const uint8_t colour = p.ColorRam[cell] & 15;
        uint32_t c[4];
        bool multi;
        if constexpr (Kind == TextCell || Kind == MultiTextCell) {
            const int m = Kind == MultiTextCell ? colour >> 3 : 0;
            c[0] = z.First[m][screen >> 6];
            c[1] = Kind == MultiTextCell ? z.Second[colour] : p.Pal[colour];
            c[2] = p.Pal[p.Background[2]];
            c[3] = p.Pal[colour & 7];
            row.Shape[column] = (screen & z.CodeMask[m]) * 8u;
            multi = m != 0;
        } else {
            c[0] = Kind == BitmapCell ? p.Pal[screen & 15] : p.Pal[p.Background[0]];
            c[1] = p.Pal[screen >> 4];
            c[2] = p.Pal[screen & 15];
            c[3] = p.Pal[colour];
            row.Shape[column] = uint32_t(cell) * 8u;
            multi = Kind == MultiBitmapCell;
        }
        if constexpr (Kind == TextCell || Kind == BitmapCell) {
            row.Pairs[column][0] = c[0];
            row.Pairs[column][1] = c[0] ^ c[1];
            continue;
        }
        // Pair v: hires, the left pixel by bit 1 and the right by bit 0; multicolour colour v.
        const uint64_t select = multi ? ~uint64_t(0) : 0;
        const uint64_t background = c[0], foreground = c[1];
        const uint64_t hires[4] = {background | background << 32, background | foreground << 32,
                                   foreground | background << 32, foreground | foreground << 32};
        for (int v = 0; v < 4; ++v)
            row.Pairs[column][v] = (hires[v] & ~select) | ((uint64_t(c[v]) | uint64_t(c[v]) << 32) & select);
    }
}

template <int Kind, bool Whole>
inline void PutZoomOne(uint32_t* out, int64_t stride, const ZoomOneRow& row, int column, const uint8_t* base,
                       int from, int to, int skip, int count)
{
    using V4 = uint32_t __attribute__((vector_size(16)));
    uint64_t pairs[4];
    std::memcpy(pairs, row.Pairs[column], sizeof pairs);
    const uint32_t background = uint32_t(pairs[0]), flip = uint32_t(pairs[1]);
    const V4 clear{background, background, background, background}, diff{flip, flip, flip, flip};
    const uint8_t* shape = base + row.Shape[column];
    for (int line = from; line < to; ++line) {
        const uint8_t bits = shape[line];
        uint32_t px[8];
        if constexpr (Kind == TextCell || Kind == BitmapCell) {
            // A select between the two colours through the mask table.
            V4 lo, hi;
            std::memcpy(&lo, kExpand.Masks[bits], sizeof lo);
            std::memcpy(&hi, kExpand.Masks[bits] + 4, sizeof hi);
            lo = clear ^ (lo & diff);
            hi = clear ^ (hi & diff);
            std::memcpy(px, &lo, sizeof lo);
            std::memcpy(px + 4, &hi, sizeof hi);
        } else {
            const uint64_t p4[4] = {pairs[bits >> 6], pairs[(bits >> 4) & 3], pairs[(bits >> 2) & 3], pairs[bits & 3]};
            std::memcpy(px, p4, sizeof p4);
        }
        if constexpr (Whole)
            std::memcpy(out, px, sizeof px);
        else
            std::memcpy(out, px + skip, size_t(count) * sizeof(uint32_t));
        out += stride;
    }
}

// Columns [first, last) whole, from `out` on.
template <int Kind>
inline void PutWholeCells(uint32_t* out, int64_t stride, const ZoomOneRow& row, int first, int last,
                          const uint8_t* base)
{
    for (int column = first; column < last; ++column, out += 8)
        PutZoomOne<Kind, true>(out, stride, row, column, base, 0, 8, 0, 8);
}
#endif

// Zoom 1: cell row by cell row; a cell cut by an edge of the canvas has its lines built aside
// and copied in part.
template <int Kind>
void DrawCellsZoom1(const ScreenPass& p, const Canvas& c, const Frame& f)
{
    const ZoomOneColours z(p);
    ZoomOneRow row;
    const uint8_t* base = Kind == TextCell || Kind == MultiTextCell ? p.Charset : p.Bitmap;
    const int64_t stride = c.Stride;
    // The columns drawn whole [first, last) and those cut by the left or right edge.
    int first = 40, last = 0, cut[2], cutCount = 0;
    for (int column = f.FirstColumn; column <= f.LastColumn; ++column) {
        const int64_t x = f.OriginX + column * 8;
        if (std::max(x, f.X0) >= std::min(x + 8, f.X1))
            continue; // nothing of it on the canvas
        if (x >= f.X0 && x + 8 <= f.X1) {
            first = std::min(first, column);
            last = column + 1;
        } else {
            cut[cutCount++] = column;
        }
    }
    for (int64_t top = f.Y0; top < f.Y1;) {
        const int64_t cellTop = f.OriginY + (top - f.OriginY) / 8 * 8;
        const int r = int((cellTop - f.OriginY) / 8);
        const int64_t bottom = std::min(cellTop + 8, f.Y1);
        const int from = int(top - cellTop), to = int(bottom - cellTop);
        PrepareZoomOne<Kind>(p, z, r, row);
        uint32_t* out = c.Row(int(top));
        if (from == 0 && to == 8) {
            PutWholeCells<Kind>(out + (f.OriginX + first * 8), stride, row, first, last, base);
        } else {
            for (int column = first; column < last; ++column)
                PutZoomOne<Kind, false>(out + (f.OriginX + column * 8), stride, row, column, base, from, to, 0, 8);
        }
        for (int i = 0; i < cutCount; ++i) {
            const int64_t x = f.OriginX + cut[i] * 8;
            const int64_t left = std::max(x, f.X0), right = std::min(x + 8, f.X1);
            PutZoomOne<Kind, false>(out + left, stride, row, cut[i], base, from, to, int(left - x), int(right - left));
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
