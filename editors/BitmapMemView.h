// The memory bitmap view's plain part: the whole 64 KiB of memory as a picture of 8-bit palette
// indexes, one pixel per byte or one pixel per bit, in rows of the view's width, and the text
// that a click on a pixel shows.
//
// Byte mode: pixel (x, y) is byte y * width + x, its value the palette index; only whole rows
// are shown. Bit mode: pixel i = y * width + x is bit (i & 7) of byte i / 8, the lowest bit
// leftmost; index 1 (red) for a set bit, 0 (black) for a clear one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/FrameBuffer.h"

namespace pixlor {

enum MemViewModes { MemViewBytes = 0, MemViewBits = 1 };

using MemViewMemory = std::array<uint8_t, 0x10000>;

// The rows a width shows: 65,536 / width bytes or 524,288 / width bits; 0 for a width of 0 or
// less (a collapsed window shows nothing).
int MemViewRows(int mode, int width);

// Fills MemViewRows(mode, width) scan lines of `width` indexes each; line y starts at
// pixels + y * stride. Does nothing for a width of 0 or less.
void FillMemView(const MemViewMemory& memory, int mode, int width, uint8_t* pixels, ptrdiff_t stride);

// The colour of each index, 0xFFRRGGBB: in byte mode a fixed 256-colour palette, in bit mode
// black (0) and red (1).
const std::array<uint32_t, 256>& MemViewColors(int mode);

// Draws `rows` scan lines of `width` indexes (line y at pixels + y * stride) unscaled at the top
// left of `c` in the mode's colours; what does not fit is cut off.
void ShowMemView(const uint8_t* pixels, ptrdiff_t stride, int width, int rows, int mode, const Canvas& c);

// The status text for a click at (x, y): the memory position it stands for, as computed also
// below the last row; empty for a width of 0 or less.
std::string MemViewPositionText(int mode, int width, int x, int y);

} // namespace pixlor
