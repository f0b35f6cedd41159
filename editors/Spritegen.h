// SpriteGen: turns one 64-byte sprite block of the current VIC bank into a 24 x 21 picture,
// hires or multicolour, and stretches it (nearest neighbour) onto a frame buffer.
//
// Block layout: 21 rows of 3 bytes, bit 7 of a row's first byte is the leftmost pixel; the 64th
// byte is not shown. Colour indexes are used AND 15. Multicolour pairs: 00 background,
// 01 $D025, 10 the sprite's colour, 11 $D026; each pair fills two pixels.
#pragma once

#include <array>
#include <cstdint>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"

namespace pixlor {

constexpr int SpriteWidth = 24, SpriteHeight = 21, SpriteBytes = 64;

class SpriteGen {
public:
    // Each draws `block` into the rectangle (x, y)-(x + 24 x zoom, y + 21 x zoom), clipped to
    // the canvas. A zoom below 1 counts as 1.
    void DrawHires(const Canvas& c, const MachineState& m, uint8_t block, uint8_t colour,
                   uint8_t background, int zoom, int x, int y);
    void DrawMulticolor(const Canvas& c, const MachineState& m, uint8_t block, uint8_t colour,
                        uint8_t background, int zoom, int x, int y);

    // The picture of the last draw, row-major 24 x 21 (frame-buffer pixels).
    uint32_t Pixel(int x, int y) const { return bitmap_[size_t(y * SpriteWidth + x)]; }

private:
    void Stretch(const Canvas& c, int zoom, int x, int y) const;
    std::array<uint32_t, SpriteWidth * SpriteHeight> bitmap_{};
};

} // namespace pixlor
