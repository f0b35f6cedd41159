// PC pictures for the import: a decoded true-colour picture, the JPEG decoder (libjpeg), the
// size bounds every decoder checks before it allocates, and the stretch onto the C64 width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/FrameBuffer.h"

namespace pixlor {

// A decoded picture, 0xFFRRGGBB per pixel, rows without padding.
struct PcPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    Canvas canvas() { return Canvas{Pixels.data(), Width, Height, Width}; }
    void Clear()
    {
        Width = Height = 0;
        Pixels.clear();
        Pixels.shrink_to_fit();
    }
};

enum class PictureError { None, Open, UnknownFormat, Decode, TooLarge };
// The fixed English message of an error.
const char* PictureErrorText(PictureError e);

// Pictures larger than this are refused before anything is allocated for them.
constexpr int MaxPictureSide = 16384;
constexpr int64_t MaxPicturePixels = int64_t(64) * 1024 * 1024;
bool PictureSizeAllowed(int64_t width, int64_t height);

enum class PcPictureKind { Unknown, Jpeg, Bmp };
// By the file name's extension, without regard to case: ".jpg"/".jpeg" or ".bmp".
PcPictureKind PcPictureKindOf(std::string_view fileName);

// Decodes a JPEG. The picture may come out scaled down by libjpeg (in steps of 1/8), but never
// below minWidth x minHeight unless the picture itself is smaller. libjpeg's fatal errors come
// back as PictureError::Decode; a truncated file gives the part that could be decoded.
PictureError DecodeJpegFile(const std::string& path, int minWidth, int minHeight, PcPicture& out);
PictureError DecodeJpegMemory(const uint8_t* data, size_t size, int minWidth, int minHeight, PcPicture& out);

// Draws the source stretched over the whole destination (nearest pixel, aspect not kept).
void StretchDraw(const Canvas& source, const Canvas& dest);

} // namespace pixlor
