/*
 * SpriteGen renders in two steps. A Draw call decodes the block into the 24 x 21 bitmap_, and then
 * Stretch copies that bitmap onto the canvas with each pixel as a zoom x zoom square. bitmap_
 * keeps the last picture, which Pixel reads.
 */
#include "editors/Spritegen.h"

#include <algorithm>

namespace pixlor {

namespace {

const uint8_t* BlockBytes(const MachineState& m, uint8_t block)
{
    return m.C64Mem.data() + SpriteBlockAddr(m, block); // at most $FFC0 + 63: always inside
}

} // namespace

void SpriteGen::DrawHires(const Canvas& c, const MachineState& m, uint8_t block, uint8_t colour,
                          uint8_t background, int zoom, int x, int y)
{
    const uint8_t* data = BlockBytes(m, block);
    const uint32_t ink = ColorRefToPixel(m.PaletteColor[colour & 15]);
    const uint32_t paper = ColorRefToPixel(m.PaletteColor[background & 15]);
    for (int r = 0; r < SpriteHeight; ++r)
        for (int b = 0; b < 3; ++b) {
            const uint8_t byte = data[3 * r + b];
            for (int i = 0; i < 8; ++i)
                bitmap_[size_t(r * SpriteWidth + 8 * b + i)] = (byte & (0x80 >> i)) ? ink : paper;
        }
    Stretch(c, zoom, x, y);
}

void SpriteGen::DrawMulticolor(const Canvas& c, const MachineState& m, uint8_t block, uint8_t colour,
                               uint8_t background, int zoom, int x, int y)
{
    const uint8_t* data = BlockBytes(m, block);
    const uint32_t pairColours[4] = {
        ColorRefToPixel(m.PaletteColor[background & 15]),
        ColorRefToPixel(m.PaletteColor[m.Reg(0xD025) & 15]),
        ColorRefToPixel(m.PaletteColor[colour & 15]),
        ColorRefToPixel(m.PaletteColor[m.Reg(0xD026) & 15]),
    };
    for (int r = 0; r < SpriteHeight; ++r)
        for (int b = 0; b < 3; ++b) {
            const uint8_t byte = data[3 * r + b];
            for (int k = 0; k < 4; ++k) {
                // Pairs are read from the top: byte 0x1B (00 01 10 11) gives background, $D025,
                // the sprite's colour and $D026, two pixels each.
                const uint32_t p = pairColours[(byte >> (6 - 2 * k)) & 3];
                uint32_t* out = &bitmap_[size_t(r * SpriteWidth + 8 * b + 2 * k)];
                out[0] = p;
                out[1] = p;
            }
        }
    Stretch(c, zoom, x, y);
}

void SpriteGen::Stretch(const Canvas& c, int zoom, int x, int y) const
{
    zoom = std::max(zoom, 1);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + SpriteWidth * zoom, c.Width), y1 = std::min(y + SpriteHeight * zoom, c.Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int py = y0; py < y1; ++py) {
        // py is at least y, so the source row (py - y) / zoom is never negative; with y = 10, zoom
        // 3 and py = 15 it reads row 1.
        const uint32_t* src = &bitmap_[size_t((py - y) / zoom * SpriteWidth)];
        uint32_t* row = c.Row(py);
        // Runs of `zoom` equal pixels, clipped at both ends.
        for (int sx = (x0 - x) / zoom; sx < SpriteWidth; ++sx) {
            const int from = std::max(x + sx * zoom, x0), to = std::min(x + (sx + 1) * zoom, x1);
            if (from >= x1)
                break;
            std::fill(row + from, row + to, src[sx]);
        }
    }
}

} // namespace pixlor
