/*
 * Checks the helpers for PC pictures: telling JPEG and BMP apart by extension, the size bounds
 * checked before allocating, JPEG decoding from memory and from files with downscaling and error
 * returns, and nearest-pixel stretching. Test pictures come from Blocks and pass through
 * EncodeJpeg. JPEG is lossy, so decoded colours are compared with Near rather than exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "pictures/PcPicture.h"
#include "support/TempDir.h"
#include "JpegWriter.h"

using namespace pixlor;
using pixlor::test::EncodeJpeg;
using pixlor::test::TempDir;

namespace {

// Packs an opaque 0xAARRGGBB value; Rgb(0x89, 0x40, 0x36) is 0xFF894036.
uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Four flat 16 x 16 blocks in a row, repeated down the picture.
const uint32_t BlockColours[4] = {Rgb(0x89, 0x40, 0x36), Rgb(0x68, 0xA9, 0x41), Rgb(0xFF, 0xFF, 0xFF),
                                  Rgb(0x3E, 0x31, 0xA2)};
// Column x takes BlockColours[(x / 16) % 4], so the four colours repeat every 64 columns and every
// row is alike.
std::vector<uint32_t> Blocks(int width, int height)
{
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[size_t(y) * size_t(width) + size_t(x)] = BlockColours[(x / 16) % 4];
    return p;
}

// Checks blue, green and red each within tolerance, but alpha only on a. With the default 4,
// 0xFF894036 is near 0xFF8A3D38 but not near 0xFF894030.
bool Near(uint32_t a, uint32_t b, int tolerance = 4)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return (a >> 24) == 0xFF;
}

// Only the part after the last dot of the last path component counts, so "dir.bmp/file" takes
// nothing from the folder name.
TEST(PcPictureKind, ByExtensionWithoutRegardToCase)
{
    struct Case {
        const char* name;
        PcPictureKind kind;
    } cases[] = {
        {"a.jpg", PcPictureKind::Jpeg},     {"a.JPG", PcPictureKind::Jpeg},  {"b.jpeg", PcPictureKind::Jpeg},
        {"/x/y/c.JpEg", PcPictureKind::Jpeg}, {"d.bmp", PcPictureKind::Bmp},  {"D.BMP", PcPictureKind::Bmp},
        {"e.png", PcPictureKind::Unknown},  {"jpg", PcPictureKind::Unknown}, {"f.jpg.txt", PcPictureKind::Unknown},
        {"dir.bmp/file", PcPictureKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcPictureKindOf(c.name), c.kind) << c.name;
}

// Each side must be from 1 to MaxPictureSide, and the pixel count has its own cap, which one more
// row at MaxPictureSide width exceeds.
TEST(PcPictureSize, BoundsBeforeAllocation)
{
    EXPECT_TRUE(PictureSizeAllowed(1, 1));
    EXPECT_TRUE(PictureSizeAllowed(8192, 8192));
    EXPECT_TRUE(PictureSizeAllowed(MaxPictureSide, 4096));
    EXPECT_FALSE(PictureSizeAllowed(MaxPictureSide, 4097)); // more pixels than allowed
    EXPECT_FALSE(PictureSizeAllowed(MaxPictureSide + 1, 1));
    EXPECT_FALSE(PictureSizeAllowed(0, 10));
    EXPECT_FALSE(PictureSizeAllowed(10, -1));
}

TEST(JpegDecode, SmallPictureAtFullSize)
{
    for (bool progressive : {false, true}) {
        const auto jpeg = EncodeJpeg(Blocks(64, 48), 64, 48, 100, progressive);
        PcPicture pic;
        ASSERT_EQ(DecodeJpegMemory(jpeg.data(), jpeg.size(), 320, 200, pic), PictureError::None);
        EXPECT_EQ(pic.Width, 64);
        EXPECT_EQ(pic.Height, 48);
        for (int b = 0; b < 4; ++b)
            EXPECT_TRUE(Near(pic.Pixels[size_t(20 * 64 + b * 16 + 8)], BlockColours[b])) << std::hex
                                                                                         << pic.Pixels[size_t(b * 16 + 8)];
    }
}

// The decoder shrinks by eighths and takes the smallest scale at which both sides still reach 320
// x 200. For 700 x 300, 5/8 would give a height of 187.5, so 6/8 is used and gives 525 x 225.
TEST(JpegDecode, LargePicturesComeOutScaledButNotBelowTheMinimum)
{
    struct Case {
        int width, height, outWidth, outHeight;
    } cases[] = {
        {2560, 1600, 320, 200}, // 1/8
        {1280, 800, 320, 200},  // 2/8
        {700, 300, 525, 225},   // the height needs 6/8
        {320, 200, 320, 200},
    };
    for (const Case& c : cases) {
        const auto jpeg = EncodeJpeg(Blocks(c.width, c.height), c.width, c.height, 90);
        PcPicture pic;
        ASSERT_EQ(DecodeJpegMemory(jpeg.data(), jpeg.size(), 320, 200, pic), PictureError::None);
        EXPECT_EQ(pic.Width, c.outWidth) << c.width;
        EXPECT_EQ(pic.Height, c.outHeight) << c.width;
    }
}

// The offset of the SOF0 marker's height field.
size_t SofOffset(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return i + 5;
    return 0;
}

// 20000 x 8 is refused as too large despite its few pixels, so one overlong side is enough, while
// a zero width is a decode error; every failure leaves pic without pixels.
TEST(JpegDecode, ErrorsComeBackWithoutEndingTheProgram)
{
    const auto good = EncodeJpeg(Blocks(64, 48), 64, 48);
    auto withSize = [&](int w, int h) {
        auto j = good;
        const size_t at = SofOffset(j);
        j[at] = uint8_t(h >> 8), j[at + 1] = uint8_t(h), j[at + 2] = uint8_t(w >> 8), j[at + 3] = uint8_t(w);
        return j;
    };
    const std::vector<uint8_t> garbage(300, 0x5A);
    const std::vector<uint8_t> header(good.begin(), good.begin() + 20);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        PictureError error;
    } cases[] = {
        {"empty", {}, PictureError::Decode},
        {"garbage", garbage, PictureError::Decode},
        {"cut in the header", header, PictureError::Decode},
        {"60000 x 60000", withSize(60000, 60000), PictureError::TooLarge},
        {"20000 x 8", withSize(20000, 8), PictureError::TooLarge},
        {"zero width", withSize(0, 48), PictureError::Decode},
    };
    for (const Case& c : cases) {
        PcPicture pic;
        EXPECT_EQ(DecodeJpegMemory(c.bytes.data(), c.bytes.size(), 320, 200, pic), c.error) << c.what;
        EXPECT_TRUE(pic.Empty()) << c.what;
        EXPECT_TRUE(pic.Pixels.empty()) << c.what;
    }
}

TEST(JpegDecode, TruncatedScanGivesThePartDecoded)
{
    // Noise, so that the scan data and not the tables make up most of the file.
    std::vector<uint32_t> pixels = Blocks(256, 256);
    // Noise starts at index 256 * 64, the first pixel of row 64, so rows 0 to 63 keep their blocks
    // for the check after the cut.
    for (size_t i = 256 * 64; i < pixels.size(); ++i)
        pixels[i] = Rgb(int(i * 37 % 251), int(i * 91 % 241), int(i * 13 % 239));
    const auto good = EncodeJpeg(pixels, 256, 256);
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() * 2 / 3));
    PcPicture pic;
    ASSERT_EQ(DecodeJpegMemory(cut.data(), cut.size(), 256, 256, pic), PictureError::None);
    EXPECT_EQ(pic.Width, 256);
    EXPECT_TRUE(Near(pic.Pixels[8], BlockColours[0]));
}

// A failed open also empties pic, even though the decode before it had filled it.
TEST(JpegDecode, Files)
{
    TempDir dir;
    const auto jpeg = EncodeJpeg(Blocks(32, 16), 32, 16);
    dir.Write("p.jpg", jpeg);
    PcPicture pic;
    EXPECT_EQ(DecodeJpegFile(dir / "p.jpg", 320, 200, pic), PictureError::None);
    EXPECT_EQ(pic.Width, 32);
    EXPECT_EQ(DecodeJpegFile(dir / "missing.jpg", 320, 200, pic), PictureError::Open);
    EXPECT_TRUE(pic.Empty());
    dir.Write("bad.jpg", {0xFF, 0xD8, 0xFF});
    EXPECT_EQ(DecodeJpegFile(dir / "bad.jpg", 320, 200, pic), PictureError::Decode);
}

// Each output pixel takes the source pixel under its centre. For 3 x 4, the column centres scale
// by 4/3 to 0.67, 2 and 3.33, giving columns 0, 2 and 3, and the row centres scale by 1/2 to 0.25,
// 0.75, 1.25 and 1.75, giving rows 0, 0, 1 and 1.
TEST(Stretch, NearestPixelUnderEachCentre)
{
    // Source 4 x 2 with pixel value = y * 10 + x.
    uint32_t src[8];
    for (int i = 0; i < 8; ++i)
        src[i] = uint32_t((i / 4) * 10 + i % 4);
    const Canvas s{src, 4, 2, 4};
    struct Case {
        int w, h;
        std::vector<uint32_t> expected;
    } cases[] = {
        {4, 2, {0, 1, 2, 3, 10, 11, 12, 13}},
        {2, 1, {11, 13}},
        {8, 1, {10, 10, 11, 11, 12, 12, 13, 13}},
        {3, 4, {0, 2, 3, 0, 2, 3, 10, 12, 13, 10, 12, 13}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out(size_t(c.w * c.h), 99);
        StretchDraw(s, Canvas{out.data(), c.w, c.h, c.w});
        EXPECT_EQ(out, c.expected) << c.w << "x" << c.h;
    }
}

} // namespace
