/*
 * Tests the memory view that paints the 64 KiB of MemViewMemory as pixels, one byte or one bit per
 * pixel, filled row by row at a given width. MemViewRows gives how many whole rows fit, and
 * FillMemView writes exactly those rows into a caller's buffer with its own stride. MemViewColors
 * gives each mode's palette, and MemViewPositionText describes the memory behind a point.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "editors/BitmapMemView.h"

using namespace pixlor;

namespace {

struct RowsCase {
    const char* name;
    int mode, width, rows;
};

// Whole rows only: 65536 / 640 = 102.4 gives 102 rows and leaves 256 bytes out. In bit mode,
// 524288 bits / 320 gives 1638 rows.
const RowsCase RowsCases[] = {
    {"bytes at 640: the last 256 bytes stay out", MemViewBytes, 640, 102},
    {"bytes at 160", MemViewBytes, 160, 409},
    {"bytes at 1280", MemViewBytes, 1280, 51},
    {"bits at 320", MemViewBits, 320, 1638},
    {"bits at 1280", MemViewBits, 1280, 409},
    {"a collapsed view shows nothing", MemViewBytes, 0, 0},
    {"a negative width shows nothing in bit mode", MemViewBits, -3, 0},
};

TEST(MemViewRows, PerModeAndWidth)
{
    for (const RowsCase& c : RowsCases)
        EXPECT_EQ(MemViewRows(c.mode, c.width), c.rows) << c.name;
}

struct Picture {
    std::vector<uint8_t> pixels;
    ptrdiff_t stride;
};

// One spare line and some spare bytes per line, filled with 0xEE, so that writes past the rows
// or the width show.
Picture Fill(const MemViewMemory& mem, int mode, int width)
{
    const int rows = MemViewRows(mode, width);
    // A negative width counts as zero, so the buffer still has one line of five spare bytes.
    Picture p{std::vector<uint8_t>(size_t((rows + 1) * (std::max(width, 0) + 5)), 0xEE), std::max(width, 0) + 5};
    FillMemView(mem, mode, width, p.pixels.data(), p.stride);
    return p;
}

TEST(MemViewFill, BitModeStartsWithTheLowestBitOfTheFirstByte)
{
    MemViewMemory mem{};
    // Bits are taken lowest first: 0b1010'0101 gives 1,0,1,0,0,1,0,1, and the 0x01 byte then gives
    // 1,0.
    mem[0] = 0b1010'0101;
    mem[1] = 0x01;
    const Picture p = Fill(mem, MemViewBits, 320);
    const uint8_t want[] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(p.pixels[size_t(x)], want[x]) << "pixel " << x;
}

TEST(MemViewFill, EveryPixelFollowsTheMappingAtAnyWidth)
{
    MemViewMemory mem;
    std::mt19937 random(7);
    for (uint8_t& b : mem)
        b = uint8_t(random());
    for (int mode : {MemViewBytes, MemViewBits}) {
        for (int width : {1, 13, 100, 160, 321, 640, 1280}) {
            const Picture p = Fill(mem, mode, width);
            const int rows = MemViewRows(mode, width);
            int wrong = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x) {
                    // Pixel (x, y) shows memory unit y * width + x. In bit mode that is bit i & 7
                    // of byte i / 8.
                    const int i = y * width + x;
                    const int want = mode == MemViewBits ? (mem[size_t(i / 8)] >> (i & 7)) & 1 : mem[size_t(i)];
                    wrong += p.pixels[size_t(y * p.stride + x)] != want;
                }
            EXPECT_EQ(wrong, 0) << "mode " << mode << ", width " << width;
            for (ptrdiff_t at = 0; at < ptrdiff_t(p.pixels.size()); ++at) {
                // Past the last row, or right of the width in any line, the 0xEE filler must
                // remain.
                if (at >= rows * p.stride || at % p.stride >= width) {
                    ASSERT_EQ(p.pixels[size_t(at)], 0xEE) << "written outside, mode " << mode << ", width " << width;
                }
            }
        }
    }
}

TEST(MemViewFill, ACollapsedViewWritesNothing)
{
    MemViewMemory mem{};
    uint8_t pixel = 0xEE;
    for (int mode : {MemViewBytes, MemViewBits}) {
        // A zero or negative width writes nothing, so a one-byte buffer with zero stride is
        // enough.
        FillMemView(mem, mode, 0, &pixel, 0);
        FillMemView(mem, mode, -1, &pixel, 0);
    }
    EXPECT_EQ(pixel, 0xEE);
}

TEST(MemViewColors, BitModeIsRedOnBlackAndByteModeHas256Colours)
{
    EXPECT_EQ(MemViewColors(MemViewBits)[0], 0xFF000000u);
    EXPECT_EQ(MemViewColors(MemViewBits)[1], 0xFFFF0000u);
    const auto& bytes = MemViewColors(MemViewBytes);
    EXPECT_EQ(std::set<uint32_t>(bytes.begin(), bytes.end()).size(), 256u);
    EXPECT_EQ(bytes[0], 0xFF000000u);
}

struct TextCase {
    const char* name;
    int mode, width, x, y;
    const char* text;
};

// In bit mode at 320, (3, 2) is bit 643, which is byte 80 = 0x50, bit 3. In byte mode at 640, (5,
// 2) is 1285 = 0x505, and (0, 200) still gives 128000 although that lies past the memory.
const TextCase TextCases[] = {
    {"bit mode, second bit of the second byte", MemViewBits, 320, 9, 0,
     "Memory position   HEX: 1     DEC: 1     BIT: 1      XY: (9, 0)"},
    {"bit mode, a later row", MemViewBits, 320, 3, 2, "Memory position   HEX: 50     DEC: 80     BIT: 3      XY: (3, 2)"},
    {"byte mode at 640", MemViewBytes, 640, 5, 2, "Memory position   HEX: 505     DEC: 1285      XY: (5, 2)"},
    {"byte mode below the last row, as computed", MemViewBytes, 640, 0, 200,
     "Memory position   HEX: 1F400     DEC: 128000      XY: (0, 200)"},
    {"a collapsed view says nothing", MemViewBytes, 0, 5, 2, ""},
    {"nor in bit mode", MemViewBits, -1, 5, 2, ""},
};

TEST(MemViewPositionText, PerModeAndPoint)
{
    for (const TextCase& c : TextCases)
        EXPECT_EQ(MemViewPositionText(c.mode, c.width, c.x, c.y), c.text) << c.name;
}

} // namespace
