#include "machine/Chargen.h"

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
void CharGen::Emit(const Canvas& canvas, const uint8_t* shapeIn, bool multi, const uint32_t colorsIn[4], int x,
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

void CharGen::DrawBorder(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    const uint32_t border = Pixel(m_.Reg(D020) & 15);
    const int top = (offsetY + 32) * zoom, bottom = (offsetY + 232) * zoom;
    c.FillRect(0, 0, width, top, border);
    c.FillRect(0, bottom, width, height, border);
    // The side rectangles run the full height; their parts above and below the screen area
    // are already filled, so only the band between is drawn again.
    const int bandTop = std::max(top, 0), bandBottom = std::min(bottom, height);
    c.FillRect(0, bandTop, (offsetX + 32) * zoom, bandBottom, border);
    c.FillRect((offsetX + 352) * zoom, bandTop, width, bandBottom, border);
}

CharGen::CellRoutine CharGen::RoutineForRegisters() const
{
    const bool bitmap = m_.Reg(D011) & 0x20;
    const bool multi = m_.Reg(D016) & 0x10;
    if (bitmap)
        return multi ? &CharGen::DrawMultiBitmapCell : &CharGen::DrawBitmapCell;
    return multi ? &CharGen::DrawMultiTextCell : &CharGen::DrawTextCell;
}

void CharGen::DrawScreen(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    const CellRoutine routine = RoutineForRegisters();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 40; ++column) {
            m_.DirtyCells[size_t(DirtyIndex(column, row))] = 0;
            const int x = (8 * column + offsetX + 32) * zoom;
            const int y = (8 * row + offsetY + 32) * zoom;
            if (x + 8 * zoom < 0 || x >= width || y + 8 * zoom <= 0 || y >= height)
                continue;
            (this->*routine)(c, column, row, x, y, zoom);
        }
    }
}

void CharGen::DrawCell(const Canvas& c, int offsetX, int offsetY, int column, int row, int zoom)
{
    const int x = (8 * column + offsetX + 32) * zoom;
    const int y = (8 * row + offsetY + 32) * zoom;
    (this->*RoutineForRegisters())(c, column, row, x, y, zoom);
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
    const int cell = row * 40 + column;
    uint8_t code = m_.C64Mem[ScreenAddr(m_) + cell];
    const uint8_t colour = m_.C64Mem[ColorRamAddr + cell] & 15;
    uint8_t background;
    if (m_.Reg(D011) & 0x40) {
        background = m_.Reg(uint16_t(D021 + (code >> 6))) & 15;
        code &= 63;
    } else {
        background = m_.Reg(D021) & 15;
    }
    const uint32_t colors[4] = {Pixel(background), Pixel(colour), 0, 0};
    Emit(c, CurrentCharset(m_) + code * 8, false, colors, x, y, zoom);
}

void CharGen::DrawMultiTextCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    const int cell = row * 40 + column;
    const uint8_t colour = m_.C64Mem[ColorRamAddr + cell] & 15;
    if (colour < 8) {
        DrawTextCell(c, column, row, x, y, zoom);
        return;
    }
    const uint8_t code = m_.C64Mem[ScreenAddr(m_) + cell];
    const uint32_t colors[4] = {Pixel(m_.Reg(D021) & 15), Pixel(m_.Reg(D022) & 15), Pixel(m_.Reg(D023) & 15),
                                Pixel(colour & 7)};
    Emit(c, CurrentCharset(m_) + code * 8, true, colors, x, y, zoom);
}

void CharGen::DrawBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    const int cell = row * 40 + column;
    const uint8_t screen = m_.C64Mem[ScreenAddr(m_) + cell];
    const uint32_t colors[4] = {Pixel(screen & 15), Pixel(screen >> 4), 0, 0};
    Emit(c, m_.C64Mem.data() + BitmapAddr(m_) + cell * 8, false, colors, x, y, zoom);
}

void CharGen::DrawMultiBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    const int cell = row * 40 + column;
    const uint8_t screen = m_.C64Mem[ScreenAddr(m_) + cell];
    const uint8_t colour = m_.C64Mem[ColorRamAddr + cell] & 15;
    const uint32_t colors[4] = {Pixel(m_.Reg(D021) & 15), Pixel(screen >> 4), Pixel(screen & 15), Pixel(colour)};
    Emit(c, m_.C64Mem.data() + BitmapAddr(m_) + cell * 8, true, colors, x, y, zoom);
}

} // namespace pixlor
