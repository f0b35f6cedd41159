#include "machine/Chargen.h"

#include "machine/ChargenScreen.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

namespace {

// For every shape byte, an all-ones word for each set pixel (bit 7 = leftmost).
struct BitMaskTable {
    uint32_t Masks[256][8];
    constexpr BitMaskTable() : Masks()
    {
        for (int b = 0; b < 256; ++b)
            for (int px = 0; px < 8; ++px)
                Masks[b][px] = (b & (0x80 >> px)) ? 0xFFFFFFFFu : 0u;
    }
};
constexpr BitMaskTable kBitMasks;

} // namespace

using V4 = uint32_t __attribute__((vector_size(16)));

// One pixel row of a glyph, eight frame-buffer pixels from one shape byte, built in registers
// (left four in lo, right four in hi).
static inline void ExpandRow(uint32_t bits, bool multi, const uint32_t colors[4], V4& lo, V4& hi)
{
    if (multi) {
        // Each bit pair is two pixels of one colour.
        const uint32_t a = colors[(bits >> 6) & 3], b = colors[(bits >> 4) & 3];
        const uint32_t c = colors[(bits >> 2) & 3], d = colors[bits & 3];
        lo = V4{a, a, b, b};
        hi = V4{c, c, d, d};
        return;
    }
    // A branch-free select between the two colours through the mask table.
    const V4 clear = V4{colors[0], colors[0], colors[0], colors[0]};
    const uint32_t d = colors[0] ^ colors[1];
    const V4 diff = V4{d, d, d, d};
    V4 mlo, mhi;
    std::memcpy(&mlo, kBitMasks.Masks[bits & 0xFF], 16);
    std::memcpy(&mhi, kBitMasks.Masks[bits & 0xFF] + 4, 16);
    lo = clear ^ (diff & mlo);
    hi = clear ^ (diff & mhi);
}

static inline void ExpandRow(uint32_t bits, bool multi, const uint32_t colors[4], uint32_t line[8])
{
    V4 lo, hi;
    ExpandRow(bits, multi, colors, lo, hi);
    std::memcpy(line, &lo, 16);
    std::memcpy(line + 4, &hi, 16);
}

// Draws an 8x8 glyph stretched (nearest neighbour) onto (x, y) - (x + 8*zoom, y + 8*zoom),
// clipped to the canvas. Glyphs are built straight from their shape bytes every time, so no
// cached glyph can ever be stale.
inline void CharGen::Emit(const Canvas& canvas, const uint8_t* shapeIn, bool multi, const uint32_t colorsIn[4], int x,
                   int y, int zoom)
{
    if (zoom < 1)
        return;
    // Local copies: the pixel stores could otherwise alias the colours, the shape and the
    // canvas fields and force the compiler to reload them on every row.
    const Canvas c = canvas;
    const uint32_t colors[4] = {colorsIn[0], colorsIn[1], colorsIn[2], colorsIn[3]};
    uint8_t shape[8];
    std::memcpy(shape, shapeIn, 8);
    const int size = 8 * zoom;
    const int x0 = std::max(x, 0), x1 = std::min(x + size, c.Width);
    const int y0 = std::max(y, 0), y1 = std::min(y + size, c.Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    uint32_t line[8];
    if (x0 == x && x1 == x + size && y0 == y && y1 == y + size) {
        if (zoom == 1) {
            for (int row = 0; row < 8; ++row) {
                V4 lo, hi;
                ExpandRow(shape[row], multi, colors, lo, hi);
                std::memcpy(c.Row(y + row) + x, &lo, 16);
                std::memcpy(c.Row(y + row) + x + 4, &hi, 16);
            }
            return;
        }
        for (int row = 0; row < 8; ++row) {
            ExpandRow(shape[row], multi, colors, line);
            uint32_t* first = c.Row(y + row * zoom) + x;
            uint32_t* out = first;
            for (int px = 0; px < 8; ++px)
                for (int i = 0; i < zoom; ++i)
                    *out++ = line[px];
            for (int i = 1; i < zoom; ++i)
                std::memcpy(c.Row(y + row * zoom + i) + x, first, size_t(size) * sizeof(uint32_t));
        }
        return;
    }
    // Partly outside the canvas.
    int py = y0;
    while (py < y1) {
        const int gy = (py - y) / zoom;
        ExpandRow(shape[gy], multi, colors, line);
        uint32_t* first = c.Row(py) + x0;
        for (int px = x0; px < x1; ++px)
            first[px - x0] = line[(px - x) / zoom];
        const int rowEnd = std::min(y + (gy + 1) * zoom, y1);
        for (int ry = py + 1; ry < rowEnd; ++ry)
            std::memcpy(c.Row(ry) + x0, first, size_t(x1 - x0) * sizeof(uint32_t));
        py = rowEnd;
    }
}

// Canvas::FillRect for the narrow side bands, whose short rows a general fill spends most of
// its time starting and ending: whole 32-byte stores, then the rest.
static void FillBand(const Canvas& c, int x0, int y0, int x1, int y1, uint32_t argb)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, c.Width);
    y1 = std::min(y1, c.Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    using V8 = uint32_t __attribute__((vector_size(32)));
    const V8 v{argb, argb, argb, argb, argb, argb, argb, argb};
    const int n = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = c.Row(y) + x0;
        int i = 0;
        for (; i + 8 <= n; i += 8)
            std::memcpy(row + i, &v, sizeof v);
        for (; i < n; ++i)
            row[i] = argb;
    }
}

void CharGen::DrawBorder(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    const uint32_t border = Pixel(m_.Reg(D020) & 15);
    const int top = (offsetY + 32) * zoom, bottom = (offsetY + 232) * zoom;
    c.FillRect(0, 0, width, top, border);
    c.FillRect(0, bottom, width, height, border);
    // The side rectangles run the full height; their parts above and below the screen area
    // are already filled as far as `width`, so only the band between is drawn again, and
    // the left rectangle's part beyond `width` in full.
    const int bandTop = std::max(top, 0), bandBottom = std::min(bottom, height);
    const int left = (offsetX + 32) * zoom;
    FillBand(c, 0, bandTop, left, bandBottom, border);
    FillBand(c, (offsetX + 352) * zoom, bandTop, width, bandBottom, border);
    if (left > width) {
        FillBand(c, width, 0, left, bandTop, border);
        FillBand(c, width, bandBottom, left, height, border);
    }
}


// What a pass needs of the machine, read once (see chargen_detail::PassOf).
struct CharGen::Pass : chargen_detail::ScreenPass {};

// The inputs of one cell in each of the four cell kinds: its shape bytes, whether they are read
// in bit pairs, and its colours.
namespace {

using chargen_detail::BitmapCell;
using chargen_detail::MultiBitmapCell;
using chargen_detail::MultiTextCell;
using chargen_detail::TextCell;

struct CellInput {
    const uint8_t* Shape;
    bool Multi;
    uint32_t Colors[4];
};

template <int Kind>
inline CellInput InputOf(const CharGen::Pass& p, int cell);

template <>
inline CellInput InputOf<TextCell>(const CharGen::Pass& p, int cell)
{
    uint8_t code = p.Screen[cell];
    uint8_t background = p.Background[0];
    if (p.Extended) {
        background = p.Background[code >> 6];
        code &= 63;
    }
    return {p.Charset + code * 8, false, {p.Pal[background], p.Pal[p.ColorRam[cell] & 15], 0, 0}};
}

template <>
inline CellInput InputOf<MultiTextCell>(const CharGen::Pass& p, int cell)
{
    const uint8_t colour = p.ColorRam[cell] & 15;
    if (colour < 8)
        return InputOf<TextCell>(p, cell);
    return {p.Charset + p.Screen[cell] * 8,
            true,
            {p.Pal[p.Background[0]], p.Pal[p.Background[1]], p.Pal[p.Background[2]], p.Pal[colour & 7]}};
}

template <>
inline CellInput InputOf<BitmapCell>(const CharGen::Pass& p, int cell)
{
    const uint8_t screen = p.Screen[cell];
    return {p.Bitmap + cell * 8, false, {p.Pal[screen & 15], p.Pal[screen >> 4], 0, 0}};
}

template <>
inline CellInput InputOf<MultiBitmapCell>(const CharGen::Pass& p, int cell)
{
    const uint8_t screen = p.Screen[cell];
    return {p.Bitmap + cell * 8,
            true,
            {p.Pal[p.Background[0]], p.Pal[screen >> 4], p.Pal[screen & 15], p.Pal[p.ColorRam[cell] & 15]}};
}

int CellKindOf(const MachineState& m)
{
    const bool bitmap = m.Reg(D011) & 0x20;
    const bool multi = m.Reg(D016) & 0x10;
    if (bitmap)
        return multi ? MultiBitmapCell : BitmapCell;
    return multi ? MultiTextCell : TextCell;
}

template <int Kind>
void DrawOne(const CharGen::Pass& p, const Canvas& c, int column, int row, int x, int y, int zoom)
{
    const CellInput in = InputOf<Kind>(p, CellIndex(column, row));
    CharGen::Emit(c, in.Shape, in.Multi, in.Colors, x, y, zoom);
}

} // namespace

namespace chargen_detail {

ScreenPass PassOf(const MachineState& m)
{
    ScreenPass p;
    p.Screen = m.C64Mem.data() + ScreenAddr(m);
    p.ColorRam = m.C64Mem.data() + ColorRamAddr;
    p.Bitmap = m.C64Mem.data() + BitmapAddr(m);
    p.Charset = CurrentCharset(m);
    for (int i = 0; i < 16; ++i)
        p.Pal[i] = ColorRefToPixel(m.PaletteColor[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        p.Background[i] = m.Reg(uint16_t(D021 + i)) & 15;
    p.Extended = m.Reg(D011) & 0x40;
    p.Kind = CellKindOf(m);
    return p;
}

} // namespace chargen_detail

CharGen::Pass CharGen::Prepare() const { return Pass{chargen_detail::PassOf(m_)}; }

void CharGen::DrawScreen(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    // Every flag is cleared, drawn or not.
    m_.DirtyCells.fill(0);
    const Pass p = Prepare();
    if (chargen_detail::Avx2Available())
        chargen_detail::DrawScreenAvx2(p, c, offsetX, offsetY, zoom, width, height);
    else
        chargen_detail::DrawScreenPortable(p, c, offsetX, offsetY, zoom, width, height);
}

void CharGen::DrawCell(const Canvas& c, int offsetX, int offsetY, int column, int row, int zoom)
{
    const int x = (8 * column + offsetX + 32) * zoom;
    const int y = (8 * row + offsetY + 32) * zoom;
    switch (CellKindOf(m_)) {
    case TextCell: DrawTextCell(c, column, row, x, y, zoom); break;
    case MultiTextCell: DrawMultiTextCell(c, column, row, x, y, zoom); break;
    case BitmapCell: DrawBitmapCell(c, column, row, x, y, zoom); break;
    default: DrawMultiBitmapCell(c, column, row, x, y, zoom); break;
    }
}

void CharGen::DrawGlyph(const Canvas& c, uint8_t foreground, uint8_t background, uint8_t code, int x, int y, int zoom)
{
    const uint32_t colors[4] = {Pixel(background), Pixel(foreground), 0, 0};
    Emit(c, CurrentCharset(m_) + code * 8, false, colors, x, y, zoom);
}

void CharGen::DrawMultiGlyph(const Canvas& c, uint8_t colour, uint8_t background, uint8_t code, int x, int y, int zoom)
{
    const uint32_t colors[4] = {Pixel(background), Pixel(m_.Reg(D022) & 15), Pixel(m_.Reg(D023) & 15), Pixel(colour)};
    Emit(c, CurrentCharset(m_) + code * 8, true, colors, x, y, zoom);
}

void CharGen::DrawRomGlyph(const Canvas& c, uint8_t foreground, uint8_t background, uint8_t code, int x, int y, int zoom)
{
    const uint32_t colors[4] = {Pixel(background), Pixel(foreground), 0, 0};
    Emit(c, m_.CharRom.data() + code * 8, false, colors, x, y, zoom);
}

void CharGen::DrawTextCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    DrawOne<TextCell>(Prepare(), c, column, row, x, y, zoom);
}

void CharGen::DrawMultiTextCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    DrawOne<MultiTextCell>(Prepare(), c, column, row, x, y, zoom);
}

void CharGen::DrawBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    DrawOne<BitmapCell>(Prepare(), c, column, row, x, y, zoom);
}

void CharGen::DrawMultiBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    DrawOne<MultiBitmapCell>(Prepare(), c, column, row, x, y, zoom);
}

} // namespace pixlor
