// The format table, the look-up by extension and every loader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "machine/MachineState.h"
#include "pictures/ImageFormats.h"

using namespace pixlor;

namespace {

// Data bytes that tell their offsets apart well enough to catch a block read from the wrong place.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = uint8_t((i * 131) ^ (i >> 8) ^ (i >> 13) ^ 0x5A);
    return d;
}

// A machine whose memory and registers all hold known values, with the bank and $D018 given.
MachineState Prepared(uint16_t bank, uint8_t d018)
{
    MachineState m;
    for (size_t a = 0; a < m.C64Mem.size(); ++a)
        m.C64Mem[a] = uint8_t(a * 7 + 3);
    for (size_t i = 0; i < m.VicReg.size(); ++i)
        m.VicReg[i] = uint8_t(0xA0 + i);
    m.Reg(D011) = 0x1B;
    m.Reg(D016) = 0x08;
    m.Reg(D018) = d018;
    m.VicBank = bank;
    for (size_t i = 0; i < m.CharRom.size(); ++i)
        m.CharRom[i] = uint8_t(i);
    return m;
}

struct Run {
    uint32_t dst, src, count;
};

struct LoaderCase {
    int id;
    size_t length;
    int mode;
    bool result;
    std::vector<Run> runs;
    int background = -1; // data offset of $D021, -1: unchanged
    int border = -1;     // data offset of $D020
    int colorFill = -1;  // data offset of the byte that fills colour RAM
};

// Expected machine: the prepared one (made with $D018 = $10) with the runs copied in, the single
// bytes set and the registers of the mode: both bitmap modes set $D011 bit 5 and $D018 bit 3,
// multicolour bitmap also $D016 bit 4.
MachineState Expected(const MachineState& before, const LoaderCase& c, const std::vector<uint8_t>& data)
{
    MachineState e = before;
    EXPECT_TRUE(c.mode == 3 || c.mode == 4) << "no case for mode " << c.mode;
    e.Reg(D011) = 0x3B;
    e.Reg(D016) = c.mode == 4 ? 0x18 : 0x08;
    e.Reg(D018) = 0x18;
    for (const Run& r : c.runs)
        std::memcpy(e.C64Mem.data() + r.dst, data.data() + r.src, r.count);
    if (c.colorFill >= 0)
        std::memset(e.C64Mem.data() + 0xD800, data[size_t(c.colorFill)], 1000);
    if (c.background >= 0)
        e.Reg(D021) = data[size_t(c.background)];
    if (c.border >= 0)
        e.Reg(D020) = data[size_t(c.border)];
    return e;
}

void ExpectSame(const MachineState& got, const MachineState& want)
{
    for (size_t a = 0; a < want.C64Mem.size(); ++a)
        if (got.C64Mem[a] != want.C64Mem[a]) {
            ADD_FAILURE() << "memory differs first at $" << std::hex << a << ": " << int(got.C64Mem[a]) << " not "
                          << int(want.C64Mem[a]);
            break;
        }
    for (size_t i = 0; i < want.VicReg.size(); ++i)
        EXPECT_EQ(got.VicReg[i], want.VicReg[i]) << "register $" << std::hex << 0xD000 + i;
    EXPECT_EQ(got.CharRom, want.CharRom);
    EXPECT_EQ(got.VicBank, want.VicBank);
}

TEST(PictureTable, RowsAndAccessors)
{
    ASSERT_EQ(GetImageFormatCount(), 29);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(GetImageFormatId(i), uint32_t(i));
    EXPECT_STREQ(GetImageFormatName(0), "Koala Image");
    EXPECT_STREQ(GetImageFormatExtensions(1), "*.hir;*.hbm;*.gih;*.fgs;*.mon;*.gcd;*.ish");
    EXPECT_STREQ(GetImageFormatFilter(24),
                 "Create With Garfield (*.cwg)|*.cwg|Interpaint Multicolour (*.ipt)|*.ipt");
    EXPECT_STREQ(GetImageFormatDescription(27), "320/160x200 pixels\nInterlaced\nUncompressed format\nNot tested!!!");
    EXPECT_STREQ(GetImageFormatName(28), "Truepaint");
    for (int outside : {-1, 29, 1000}) {
        EXPECT_STREQ(GetImageFormatName(outside), "");
        EXPECT_STREQ(GetImageFormatFilter(outside), "");
        EXPECT_STREQ(GetImageFormatDescription(outside), "");
        EXPECT_STREQ(GetImageFormatExtensions(outside), "");
        EXPECT_EQ(GetImageFormatId(outside), 0u);
    }
}

TEST(PictureTable, FindByExtension)
{
    const std::pair<const char*, int> cases[] = {
        {".koa", 0}, {".KOA", 0}, {".gig", 0}, {".raw", 3}, {".RAW", 3}, {".ish", 1}, {".ism", 20},
        {".dd", 8},  {".dol", 19}, {".ipt", 24}, {".mci", 28}, {".xyz", -1}, {"", -1}, {".", -1}, {"koa", -1},
    };
    for (auto [ext, row] : cases)
        EXPECT_EQ(FindImageFormatByExtension(ext), row) << ext;
}

// Bank 2 with $D018 = $10: bitmap $A000, screen $8400 once the mode sets bit 3. The interlaced
// formats ignore the bank: bitmap $2000, screen $0400, second frame $6000 and $4400.
const std::vector<LoaderCase>& FullLengthCases()
{
    static const std::vector<LoaderCase> cases = {
        {0, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8000, 1000}, {0xD800, 9000, 1000}}, 10000},
        {1, 70000, 3, true, {{0xA000, 0, 8000}}},
        {2, 70000, 3, true, {{0xA000, 0, 8000}, {0x8400, 8000, 1000}}},
        {7, 70000, 3, true, {{0xA000, 0, 8000}, {0x8400, 8192, 1000}}},
        {8, 70000, 3, true, {{0xA000, 1024, 8000}, {0x8400, 0, 1000}}},
        {9, 70000, 4, true, {{0xA000, 0, 8000}}},
        {10, 70000, 4, true, {{0xA000, 114, 8000}, {0x8400, 8306, 1000}}, 8114, 8118, 8117},
        {11, 70000, 4, true, {{0xA000, 2048, 8000}, {0x8400, 1024, 1000}, {0xD800, 0, 1000}}, 2047},
        {12, 70000, 4, true, {{0xA000, 1024, 8000}, {0x8400, 0, 1000}, {0xD800, 9216, 1000}}, 9215},
        {13, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8000, 1000}, {0xD800, 9016, 1000}}, 9001},
        {14, 70000, 4, true, {{0xA000, 1024, 8000}, {0x8400, 0, 1000}, {0xD800, 9216, 1000}}, 1008},
        {15, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8192, 1000}, {0xD800, 9216, 1000}}, 8064},
        {16, 70000, 4, true, {{0xA000, 2020, 8000}, {0x8400, 20, 1000}, {0xD800, 1020, 1000}}},
        {17, 70000, 4, true, {{0xA000, 273, 8000}, {0x8400, 8273, 1000}, {0xD800, 9273, 1000}}, 10273},
        {18, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8192, 1000}, {0xD800, 9216, 1000}}, 10239},
        {19, 70000, 4, true, {{0xA000, 2048, 8000}, {0x8400, 1024, 1000}, {0xD800, 0, 1000}}, 2024},
        {20, 70000, 4, true, {{0xA000, 1024, 8000}, {0x8400, 9216, 1000}, {0xD800, 0, 1000}}, 9215},
        {21, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8000, 1000}, {0xD800, 9000, 1000}}, 10002},
        {22, 70000, 4, true, {{0xA000, 2048, 8000}, {0x8400, 1024, 1000}, {0xD800, 0, 1000}}, 10048},
        {23, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 16896, 1000}, {0xD800, 18432, 1000}}},
        {24, 70000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8000, 1000}, {0xD800, 9000, 1000}}, 10001},
        {25, 70000, 3, true, {{0x2000, 0, 8000}, {0x0400, 8000, 1000}, {0x6000, 16384, 8000}, {0x4400, 24576, 1000}}},
        {26, 70000, 3, true, {{0x2000, 0, 8000}, {0x0400, 8000, 1000}, {0x6000, 16384, 8000}, {0x4400, 9216, 1000}}},
        {27, 70000, 4, true, {{0x2000, 2048, 8000}, {0x0400, 1024, 1000}, {0x6000, 10240, 8000}, {0xD800, 0, 1000}},
         10048},
        {28, 70000, 4, true,
         {{0x2000, 1024, 8000}, {0x0400, 0, 1000}, {0x6000, 9216, 8000}, {0x4400, 17408, 1000}, {0xD800, 18432, 1000}},
         1000},
    };
    return cases;
}

// Files that end inside a block: the count follows the walking order, not the offsets.
const std::vector<LoaderCase>& TruncatedCases()
{
    static const std::vector<LoaderCase> cases = {
        // Koala ending in the screen: no colour RAM, no background.
        {0, 8500, 4, true, {{0xA000, 0, 8000}, {0x8400, 8000, 500}}},
        // Koala of 10,000 data bytes: everything but the background.
        {0, 10000, 4, true, {{0xA000, 0, 8000}, {0x8400, 8000, 1000}, {0xD800, 9000, 1000}}},
        // Doodle of 1,000 bytes: the bitmap block takes the whole count and finds no data.
        {8, 1000, 3, true, {}},
        // Doodle of 9,500 bytes: bitmap from 1024 (8,000 bytes), then the last 1,000 of the count go to the screen.
        {8, 9500, 3, true, {{0xA000, 1024, 8000}, {0x8400, 0, 1000}}},
        // Picasso 64 of 3,000 bytes: only the bitmap block, as far as the data reaches.
        {11, 3000, 4, true, {{0xA000, 2048, 952}}},
        // Rainbow Painter ending in colour RAM: colour RAM as far as the data goes, background still taken.
        {12, 9500, 4, true, {{0xA000, 1024, 8000}, {0x8400, 0, 1000}, {0xD800, 9216, 284}}, 9215},
        // Paint Magick short of its screen: the background byte lies inside, fill and border do not.
        {10, 8116, 4, true, {{0xA000, 114, 8000}}, 8114},
        // Micro Illustrator of 5,000 bytes: bitmap from 2020 up to the end, nothing else.
        {16, 5000, 4, true, {{0xA000, 2020, 2980}}},
        // Truepaint ending in the second screen: the count runs out there, no colour RAM, no background.
        {28, 18000, 4, true, {{0x2000, 1024, 8000}, {0x0400, 0, 1000}, {0x6000, 9216, 8000}, {0x4400, 17408, 592}}},
        // Truepaint of 20,000 bytes: colour RAM as far as the data goes and the background.
        {28, 20000, 4, true,
         {{0x2000, 1024, 8000}, {0x0400, 0, 1000}, {0x6000, 9216, 8000}, {0x4400, 17408, 1000}, {0xD800, 18432, 1000}},
         1000},
        // Hires Interlace of 9,500 bytes: second screen block at 9216 gets what is there.
        {26, 9500, 3, true, {{0x2000, 0, 8000}, {0x0400, 8000, 1000}}},
        // One byte: the first block gets it.
        {1, 1, 3, true, {{0xA000, 0, 1}}},
    };
    return cases;
}

void RunCase(const LoaderCase& c)
{
    SCOPED_TRACE(testing::Message() << "format " << c.id << ", " << c.length << " bytes");
    const std::vector<uint8_t> data = Pattern(c.length);
    MachineState m = Prepared(2, 0x10);
    const MachineState want = Expected(m, c, data);
    const PictureLoad loaded = LoadC64Picture(m, data.data(), c.id, data.size());
    EXPECT_EQ(loaded.Ok, c.result);
    EXPECT_EQ(loaded.Mode, c.mode);
    EXPECT_EQ(GfxModeFromRegisters(m), c.mode);
    ExpectSame(m, want);
}

TEST(PictureLoaders, EveryBlockAndByteOfEveryFormat)
{
    for (const LoaderCase& c : FullLengthCases())
        RunCase(c);
}

TEST(PictureLoaders, FilesEndingInsideABlock)
{
    for (const LoaderCase& c : TruncatedCases())
        RunCase(c);
}

// A refused load leaves the machine as it was, the mode registers included: an id outside the
// table, and data without a single picture byte in any format.
TEST(PictureLoaders, RefusedLoadsChangeNothing)
{
    const std::vector<uint8_t> data = Pattern(20000);
    std::vector<std::pair<int, size_t>> cases = {{-1, data.size()}, {29, data.size()}, {255, data.size()}};
    for (int id = 0; id < 29; ++id)
        cases.push_back({id, 0});
    for (const auto& [id, length] : cases) {
        SCOPED_TRACE(testing::Message() << "format " << id << ", " << length << " bytes");
        MachineState m = Prepared(1, 0x14);
        m.Reg(D011) = 0x5B; // extended background text
        const MachineState before = m;
        const PictureLoad loaded = LoadC64Picture(m, data.data(), id, length);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.Mode, -1);
        ExpectSame(m, before);
    }
}

TEST(PictureLoaders, TheLoaderAppliesTheModeToTheMachine)
{
    const std::vector<uint8_t> data = Pattern(10001);
    MachineState m = Prepared(0, 0x14);
    ASSERT_TRUE(LoadC64Picture(m, data.data(), 0, data.size()));
    EXPECT_EQ(GfxModeFromRegisters(m), GfxMultiBitmap);
    EXPECT_EQ(m.C64Mem[0x2000], data[0]);
    EXPECT_EQ(m.C64Mem[0x0400], data[8000]);
}

TEST(PictureLoaders, BankDecidesWhereNonInterlacedPicturesGo)
{
    const std::vector<uint8_t> data = Pattern(20000);
    for (uint16_t bank = 0; bank < 4; ++bank) {
        SCOPED_TRACE(bank);
        MachineState koala = Prepared(bank, 0xF0);
        ASSERT_TRUE(LoadKoala(koala, data.data(), data.size()));
        // Bitmap at bank + $2000 (the top one ends at $FF3F), screen at bank + $3C00, written
        // after the bitmap and so over its last 832 bytes.
        EXPECT_EQ(0, std::memcmp(koala.C64Mem.data() + bank * 0x4000 + 0x2000, data.data(), 0x1C00));
        EXPECT_EQ(0, std::memcmp(koala.C64Mem.data() + bank * 0x4000 + 0x3C00, data.data() + 8000, 1000));

        MachineState draz = Prepared(bank, 0x10);
        ASSERT_TRUE(LoadDrazlace(draz, data.data(), data.size()));
        EXPECT_EQ(0, std::memcmp(draz.C64Mem.data() + 0x2000, data.data() + 2048, 8000));
        EXPECT_EQ(0, std::memcmp(draz.C64Mem.data() + 0x6000, data.data() + 10240, 8000));
        EXPECT_EQ(0, std::memcmp(draz.C64Mem.data() + 0x0400, data.data() + 1024, 1000));
    }
}

// Row 0 of the bitmap in hires layout: the byte for pixels 8*k .. 8*k+7 of row 0 is bitmap + 8*k.
uint8_t Row0Byte(const MachineState& m, int k) { return m.C64Mem[BitmapAddr(m) + 8 * k]; }

TEST(RawLoaders, PixelPackings)
{
    struct Case {
        int id;
        std::vector<uint8_t> data;
        uint8_t firstByte; // row 0, pixels 0-7
    } cases[] = {
        {3, {1, 0, 0, 9, 0, 0, 255, 1}, 0b10010011},
        {4, {0x10, 0x01, 0x00, 0x11}, 0b10010011},
        {5, {0xC3, 0x05}, 0b10010011},
        {6, {0x93}, 0b10010011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MachineState m = Prepared(0, 0x14);
        const PictureLoad loaded = LoadC64Picture(m, c.data.data(), c.id, c.data.size());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded.Mode, GfxHiresBitmap);
        EXPECT_EQ(Row0Byte(m, 0), c.firstByte);
        // Everything after the data keeps its bits.
        MachineState untouched = Prepared(0, 0x14);
        ApplyGfxMode(untouched, GfxHiresBitmap);
        EXPECT_EQ(Row0Byte(m, 1), Row0Byte(untouched, 1));
        EXPECT_EQ(m.C64Mem[BitmapAddr(m) + 1], untouched.C64Mem[BitmapAddr(m) + 1]);
    }
}

TEST(RawLoaders, WholePictureLayout)
{
    // One full picture per packing, with a single pixel set at (x, y) = (17, 123).
    const int x = 17, y = 123;
    for (int bits : {8, 4, 2, 1}) {
        SCOPED_TRACE(bits);
        std::vector<uint8_t> data(size_t(64000 * bits / 8), 0);
        const int pixel = y * 320 + x, perByte = 8 / bits;
        data[size_t(pixel / perByte)] = uint8_t(1 << ((perByte - 1 - pixel % perByte) * bits));
        MachineState m = Prepared(1, 0x14);
        ASSERT_TRUE(LoadRawBits(m, data.data(), data.size(), bits));
        const uint32_t bitmap = BitmapAddr(m);
        EXPECT_EQ(bitmap, 0x6000u);
        for (uint32_t i = 0; i < 8000; ++i) {
            const uint8_t want = i == uint32_t((y / 8) * 320 + (x / 8) * 8 + (y & 7)) ? uint8_t(0x80 >> (x & 7)) : 0;
            if (m.C64Mem[bitmap + i] != want) {
                ADD_FAILURE() << "bitmap byte " << i;
                break;
            }
        }
    }
}

TEST(RawLoaders, EightBitRowZeroLeavesOtherRows)
{
    MachineState m = Prepared(0, 0x14);
    const std::vector<uint8_t> row(320, 1);
    ASSERT_TRUE(LoadRawBits(m, row.data(), row.size(), 8));
    MachineState before = Prepared(0, 0x14);
    ApplyGfxMode(before, GfxHiresBitmap);
    const uint32_t bitmap = BitmapAddr(m);
    for (uint32_t i = 0; i < 8000; ++i) {
        const bool rowZero = (i % 320) % 8 == 0 && i < 320;
        ASSERT_EQ(m.C64Mem[bitmap + i], rowZero ? 0xFF : before.C64Mem[bitmap + i]) << i;
    }
}

TEST(RawPicture, ClearsWhatTheDataDoesNotReach)
{
    MachineState m = Prepared(0, 0x14);
    std::vector<uint8_t> row(320, 1);
    ASSERT_TRUE(LoadRawPicture(m, row.data(), row.size()));
    EXPECT_EQ(GfxModeFromRegisters(m), GfxHiresBitmap);
    const uint32_t bitmap = BitmapAddr(m);
    for (uint32_t i = 0; i < 8000; ++i) {
        const bool rowZero = (i % 320) % 8 == 0 && i < 320;
        ASSERT_EQ(m.C64Mem[bitmap + i], rowZero ? 0xFF : 0) << i;
    }
    EXPECT_EQ(m.C64Mem[bitmap + 8000], Prepared(0, 0x14).C64Mem[bitmap + 8000]);

    // Bytes past 64,000 are not used: the last pixel comes from byte 63,999.
    std::vector<uint8_t> big(64001, 0);
    big[63999] = 1;
    big[64000] = 1;
    ASSERT_TRUE(LoadRawPicture(m, big.data(), big.size()));
    EXPECT_EQ(m.C64Mem[bitmap + 24 * 320 + 39 * 8 + 7], 0x01);

    MachineState empty = Prepared(0, 0x14);
    const MachineState before = empty;
    const PictureLoad none = LoadRawPicture(empty, nullptr, 0);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Mode, -1) << "mode switched";
    ExpectSame(empty, before);
}

} // namespace
