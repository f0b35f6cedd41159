// Writes BMP headers by hand (tests and benchmarks make their own fixtures, including kinds Qt
// does not write: stored top down, 16 bits, an alpha mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixlor::test {

// Stores value as that many little-endian bytes at the offset.
inline void PutLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The file header and an info header of infoSize bytes (40, or 108 for version 4) for width x
// height pixels of bits each (a negative height: stored top down), the pixel data right after
// them; the masks of a version 4 header are left 0. The file size it states counts the rows of
// pixel data, padded to 4 bytes, without a colour table.
inline std::vector<uint8_t> BmpHeader(uint32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                                      uint32_t infoSize = 40)
{
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint32_t offset = 14 + infoSize;
    const uint64_t size = offset + rowBytes * uint64_t(height < 0 ? -int64_t(height) : height);
    std::vector<uint8_t> b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 2, uint32_t(size), 4);
    PutLe(b, 10, offset, 4);
    PutLe(b, 14, infoSize, 4);
    PutLe(b, 18, width, 4);
    PutLe(b, 22, uint32_t(height), 4);
    PutLe(b, 26, 1, 2); // planes
    PutLe(b, 28, bits, 2);
    PutLe(b, 30, compression, 4);
    return b;
}

} // namespace pixlor::test
