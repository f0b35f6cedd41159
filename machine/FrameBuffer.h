// Our own 32-bit frame buffer (0xFFRRGGBB per pixel, rows of `stride` pixels) that every
// renderer draws into; a QImage of Format_RGB32 wraps the same memory without copying.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pixlor {

struct Canvas {
    uint32_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0; // in pixels

    uint32_t* Row(int y) const { return Pixels + size_t(y) * size_t(Stride); }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
    // Fills (x0, y0) - (x1, y1), right and bottom edges exclusive, clipped to the buffer.
    void FillRect(int x0, int y0, int x1, int y1, uint32_t argb) const
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, Width);
        y1 = std::min(y1, Height);
        if (x0 >= x1 || y0 >= y1)
            return;
        for (int y = y0; y < y1; ++y)
            std::fill(Row(y) + x0, Row(y) + x1, argb);
    }
};

// A frame buffer that owns its pixels.
class FrameImage {
public:
    FrameImage() = default;
    FrameImage(int width, int height) { Resize(width, height); }
    void Resize(int width, int height)
    {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        pixels_.assign(size_t(width_) * size_t(height_), 0xFF000000u);
    }
    Canvas canvas() { return Canvas{pixels_.data(), width_, height_, width_}; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

private:
    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

// 0x00BBGGRR (a palette entry) to a frame-buffer pixel 0xFFRRGGBB.
constexpr uint32_t ColorRefToPixel(uint32_t c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

} // namespace pixlor
