#include "editors/BitmapMemView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pixlor {

namespace {

constexpr int MemoryBits = 0x10000 * 8;

// Eight pixels of bit mode per byte value, bit 0 in the first (leftmost) pixel.
using EightPixels = std::array<uint8_t, 8>;
constexpr std::array<EightPixels, 256> MakeBitPixels()
{
    std::array<EightPixels, 256> t{};
    for (int v = 0; v < 256; ++v)
        for (int bit = 0; bit < 8; ++bit)
            t[size_t(v)][size_t(bit)] = uint8_t((v >> bit) & 1);
    return t;
}
constexpr std::array<EightPixels, 256> BitPixels = MakeBitPixels();

// Byte mode: three bits of red, three of green and two of blue, each spread over 0-255, so
// that neighbouring values differ visibly and zero is black.
constexpr std::array<uint32_t, 256> MakeByteColors()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t r = ((v >> 5) & 7) * 255 / 7, g = ((v >> 2) & 7) * 255 / 7, b = (v & 3) * 255 / 3;
        t[v] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return t;
}

constexpr std::array<uint32_t, 256> MakeBitColors()
{
    std::array<uint32_t, 256> t{};
    t.fill(0xFF000000u);
    t[1] = 0xFFFF0000u;
    return t;
}

constexpr std::array<uint32_t, 256> ByteColors = MakeByteColors();
constexpr std::array<uint32_t, 256> BitColors = MakeBitColors();

} // namespace

int MemViewRows(int mode, int width)
{
    if (width <= 0)
        return 0;
    return (mode == MemViewBits ? MemoryBits : int(MemViewMemory().size())) / width;
}

void FillMemView(const MemViewMemory& memory, int mode, int width, uint8_t* pixels, ptrdiff_t stride)
{
    const int rows = MemViewRows(mode, width);
    if (mode != MemViewBits) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(pixels + y * stride, memory.data() + size_t(y) * size_t(width), size_t(width));
        return;
    }
    // A row of bits starts anywhere inside a byte when the width is no multiple of eight: the
    // whole bytes go eight pixels at a time, the ragged ends one pixel at a time.
    for (int y = 0; y < rows; ++y) {
        uint8_t* out = pixels + y * stride;
        int i = y * width;
        const int end = i + width;
        for (; i < end && (i & 7); ++i)
            *out++ = (memory[size_t(i >> 3)] >> (i & 7)) & 1;
        for (; i + 8 <= end; i += 8, out += 8)
            std::memcpy(out, BitPixels[memory[size_t(i >> 3)]].data(), 8);
        for (; i < end; ++i)
            *out++ = (memory[size_t(i >> 3)] >> (i & 7)) & 1;
    }
}

const std::array<uint32_t, 256>& MemViewColors(int mode) { return mode == MemViewBits ? BitColors : ByteColors; }

void ShowMemView(const uint8_t* pixels, ptrdiff_t stride, int width, int rows, int mode, const Canvas& c)
{
    const auto& colours = MemViewColors(mode);
    const int shown = std::min(rows, c.Height), across = std::min(width, c.Width);
    for (int y = 0; y < shown; ++y) {
        const uint8_t* in = pixels + y * stride;
        uint32_t* out = c.Row(y);
        for (int x = 0; x < across; ++x)
            out[x] = colours[in[x]];
    }
}

std::string MemViewPositionText(int mode, int width, int x, int y)
{
    if (width <= 0)
        return {};
    const long long i = (long long)width * y + x;
    char text[160];
    if (mode == MemViewBits)
        std::snprintf(text, sizeof text, "Memory position   HEX: %llX     DEC: %lld     BIT: %lld      XY: (%i, %i)",
                      i / 8, i / 8, i & 7, x, y);
    else
        std::snprintf(text, sizeof text, "Memory position   HEX: %llX     DEC: %lld      XY: (%i, %i)", i, i, x, y);
    return text;
}

} // namespace pixlor
