#include "machine/Chargen.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

uint32_t CharGen::Pixel(uint8_t paletteIndex) const
{
    return ColorRefToPixel(m_.PaletteColor[paletteIndex < 18 ? paletteIndex : 0]);
}

void CharGen::Build(const GlyphKey& key)
{
    key_ = key;
    cacheValid_ = true;
    for (int row = 0; row < 8; ++row) {
        uint8_t bits = uint8_t(key.Shape >> (8 * row));
        uint32_t* out = glyph_ + row * 8;
        if (key.Multi) {
            for (int pair = 0; pair < 4; ++pair) {
                uint32_t colour = key.Colors[(bits >> (6 - 2 * pair)) & 3];
                out[2 * pair] = colour;
                out[2 * pair + 1] = colour;
            }
        } else {
            for (int px = 0; px < 8; ++px)
                out[px] = (bits & (0x80 >> px)) ? key.Colors[1] : key.Colors[0];
        }
    }
}

void CharGen::BuildAndStretch(const Canvas& c, const uint8_t* shape, bool multi, const uint32_t colors[4], int x,
                              int y, int zoom)
{
    GlyphKey key{};
    for (int i = 0; i < 8; ++i)
        key.Shape |= uint64_t(shape[i]) << (8 * i);
    std::memcpy(key.Colors, colors, sizeof key.Colors);
    key.Multi = multi;
    if (!cacheValid_ || !(key == key_))
        Build(key);
    Stretch(c, x, y, zoom);
}

// Nearest-neighbour stretch of the 8x8 glyph onto (x, y) - (x + 8*zoom, y + 8*zoom).
void CharGen::Stretch(const Canvas& c, int x, int y, int zoom) const
{
    if (zoom < 1)
        return;
    const int size = 8 * zoom;
    const int x0 = std::max(x, 0), x1 = std::min(x + size, c.Width);
    const int y0 = std::max(y, 0), y1 = std::min(y + size, c.Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    if (zoom == 1) {
        for (int py = y0; py < y1; ++py)
            std::memcpy(c.Row(py) + x0, glyph_ + (py - y) * 8 + (x0 - x), size_t(x1 - x0) * 4);
        return;
    }
    int py = y0;
    while (py < y1) {
        const int gy = (py - y) / zoom;
        const uint32_t* src = glyph_ + gy * 8;
        uint32_t* first = c.Row(py) + x0;
        uint32_t* out = first;
        int px = x0;
        while (px < x1) {
            const int gx = (px - x) / zoom;
            const int runEnd = std::min(x + (gx + 1) * zoom, x1);
            std::fill(out, out + (runEnd - px), src[gx]);
            out += runEnd - px;
            px = runEnd;
        }
        const int rowEnd = std::min(y + (gy + 1) * zoom, y1);
        for (int ry = py + 1; ry < rowEnd; ++ry)
            std::memcpy(c.Row(ry) + x0, first, size_t(x1 - x0) * 4);
        py = rowEnd;
    }
}

void CharGen::DrawBorder(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height)
{
    const uint32_t border = Pixel(m_.Reg(D020) & 15);
    c.FillRect(0, 0, width, (offsetY + 32) * zoom, border);
    c.FillRect(0, (offsetY + 232) * zoom, width, height, border);
    c.FillRect(0, 0, (offsetX + 32) * zoom, height, border);
    c.FillRect((offsetX + 352) * zoom, 0, width, height, border);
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
    BuildAndStretch(c, CurrentCharset(m_) + code * 8, false, colors, x, y, zoom);
}

void CharGen::DrawMultiGlyph(const Canvas& c, uint8_t colour, uint8_t background, uint8_t code, int x, int y, int zoom)
{
    const uint32_t colors[4] = {Pixel(background), Pixel(m_.Reg(D022) & 15), Pixel(m_.Reg(D023) & 15), Pixel(colour)};
    BuildAndStretch(c, CurrentCharset(m_) + code * 8, true, colors, x, y, zoom);
}

void CharGen::DrawRomGlyph(const Canvas& c, uint8_t foreground, uint8_t background, uint8_t code, int x, int y, int zoom)
{
    const uint32_t colors[4] = {Pixel(background), Pixel(foreground), 0, 0};
    BuildAndStretch(c, m_.CharRom.data() + code * 8, false, colors, x, y, zoom);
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
    BuildAndStretch(c, CurrentCharset(m_) + code * 8, false, colors, x, y, zoom);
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
    BuildAndStretch(c, CurrentCharset(m_) + code * 8, true, colors, x, y, zoom);
}

void CharGen::DrawBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    const int cell = row * 40 + column;
    const uint8_t screen = m_.C64Mem[ScreenAddr(m_) + cell];
    const uint32_t colors[4] = {Pixel(screen & 15), Pixel(screen >> 4), 0, 0};
    BuildAndStretch(c, m_.C64Mem.data() + BitmapAddr(m_) + cell * 8, false, colors, x, y, zoom);
}

void CharGen::DrawMultiBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom)
{
    const int cell = row * 40 + column;
    const uint8_t screen = m_.C64Mem[ScreenAddr(m_) + cell];
    const uint8_t colour = m_.C64Mem[ColorRamAddr + cell] & 15;
    const uint32_t colors[4] = {Pixel(m_.Reg(D021) & 15), Pixel(screen >> 4), Pixel(screen & 15), Pixel(colour)};
    BuildAndStretch(c, m_.C64Mem.data() + BitmapAddr(m_) + cell * 8, true, colors, x, y, zoom);
}

} // namespace pixlor
