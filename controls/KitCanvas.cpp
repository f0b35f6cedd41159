/*
 * Implements the canvas primitives and the free bitmap routines on the premultiplied pixel buffer.
 * Pen and brush colours are converted by PixelOf at drawing time. Lines go through Plot, which
 * honours PenMode_, while fills, rectangle outlines and copies write raw values. Each routine
 * clips for itself, with 64-bit arithmetic where an end point plus one or a position plus a size
 * could overflow int.
 */
#include "controls/KitCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace pixlor::kit {

void Canvas32::Resize(int width, int height, uint32_t fill)
{
    // Negative sizes become 0, and every pixel is refilled, so the old contents are lost even when
    // the size is unchanged.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(size_t(width_) * size_t(height_), fill);
}

TColor Canvas32::Pixel(int x, int y) const
{
    const uint32_t v = Raw(x, y);
    return RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

void Canvas32::SetPixel(int x, int y, TColor c)
{
    if (Inside(x, y))
        SetRaw(x, y, PixelOf(c));
}

void Canvas32::Plot(int x, int y)
{
    if (!Inside(x, y))
        return;
    // NotXor undoes itself on the colour bytes: plotting the same pen twice restores them. For
    // example, a black pen turns white to black and black to white. Alpha is always set to 255.
    if (PenMode_ == PenMode::NotXor)
        SetRaw(x, y, 0xFF000000u | (~(PixelOf(PenColor) ^ Raw(x, y)) & 0x00FFFFFFu));
    else
        SetRaw(x, y, PixelOf(PenColor));
}

void Canvas32::LineTo(int x, int y)
{
    const int x0 = penX_, y0 = penY_;
    // The pen moves to the end point before any clipping return, so the next line starts from it
    // even when nothing was drawn.
    penX_ = x;
    penY_ = y;
    if (y0 == y) { // horizontal: clip the run, whatever its length
        // The run covers x0 to x - 1 going right, or x + 1 to x0 going left; a zero-length line
        // gets a > b and draws nothing.
        const int64_t a = x0 < x ? x0 : int64_t(x) + 1, b = x0 < x ? int64_t(x) - 1 : x0;
        if (y < 0 || y >= height_)
            return;
        for (int64_t px = std::max<int64_t>(a, 0); px <= std::min<int64_t>(b, width_ - 1); ++px)
            Plot(int(px), y);
        return;
    }
    if (x0 == x) { // vertical
        const int64_t a = y0 < y ? y0 : int64_t(y) + 1, b = y0 < y ? int64_t(y) - 1 : y0;
        if (x < 0 || x >= width_)
            return;
        for (int64_t py = std::max<int64_t>(a, 0); py <= std::min<int64_t>(b, height_ - 1); ++py)
            Plot(x, int(py));
        return;
    }
    // Bresenham, leaving out the end point. The kit's slanted lines are a few pixels long; a
    // slanted line longer than any bitmap could show is left out.
    const int64_t dx = std::abs(int64_t(x) - x0), dy = -std::abs(int64_t(y) - y0);
    if (dx > (int64_t(1) << 16) || -dy > (int64_t(1) << 16))
        return;
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int64_t err = dx + dy;
    int cx = x0, cy = y0;
    // Each pixel is plotted before stepping, so the end point is left out: (0, 0) to (3, 1) plots
    // (0, 0), (1, 0) and (2, 1).
    while (cx != x || cy != y) {
        Plot(cx, cy);
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

void Canvas32::FillRect(int x1, int y1, int x2, int y2)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    const uint32_t v = PixelOf(BrushColor);
    for (int y = y1; y < y2; ++y)
        std::fill(ScanLine(y) + x1, ScanLine(y) + std::max(x1, x2), v);
}

void Canvas32::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    // The brush fills the interior first, then the pen colour is written directly for the outline,
    // so PenMode_ does not apply. Rectangle(0, 0, 3, 3) fills only (1, 1) and outlines the other
    // eight pixels.
    FillRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    const uint32_t v = PixelOf(PenColor);
    auto put = [&](int x, int y) {
        if (Inside(x, y))
            SetRaw(x, y, v);
    };
    for (int x = std::max(x1, 0); x < std::min(x2, width_); ++x) {
        put(x, y1);
        put(x, y2 - 1);
    }
    for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y) {
        put(x1, y);
        put(x2 - 1, y);
    }
}

void Canvas32::Draw(int x, int y, const Canvas32& src)
{
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx)
            if (Inside(x + sx, y + sy))
                SetRaw(x + sx, y + sy, src.Raw(sx, sy));
}

void FillGradientV(Canvas32& c, int x1, int y1, int x2, int y2, TColor top, TColor bottom)
{
    if (y2 <= y1 || x2 <= x1)
        return;
    // Channels widened to 16 bits, as the platform's gradient fill takes them.
    const int64_t span = int64_t(y2) - y1;
    auto channel = [&](int a, int b, int64_t row) {
        const int64_t a16 = int64_t(a) << 8, b16 = int64_t(b) << 8;
        // Truncated interpolation on the 16-bit scale: from top 0 to bottom 255 over two rows, row
        // y1 gets 0 and the next row gets 65280 / 2 >> 8 = 127. Rows clipped away above the bitmap
        // still count in row, so the visible part keeps its place in the gradient.
        return int((a16 + (b16 - a16) * row / span) >> 8);
    };
    const int xa = std::max(x1, 0), xb = std::min(x2, c.Width());
    for (int y = std::max(y1, 0); y < std::min(y2, c.Height()); ++y) {
        const int64_t row = int64_t(y) - y1;
        const TColor col = RGB(channel(GetRValue(top), GetRValue(bottom), row),
                               channel(GetGValue(top), GetGValue(bottom), row),
                               channel(GetBValue(top), GetBValue(bottom), row));
        std::fill(c.ScanLine(y) + xa, c.ScanLine(y) + std::max(xa, xb), PixelOf(col));
    }
}

namespace {
// Source-over with a constant alpha and an opaque one-colour source.
void BlendConstant(Canvas32& c, int x, int y, int width, int height, uint8_t alpha, uint32_t srcByte)
{
    const int64_t xe = int64_t(x) + width, ye = int64_t(y) + height;
    const int xa = std::max(x, 0), ya = std::max(y, 0);
    const int xb = int(std::min<int64_t>(xe, c.Width())), yb = int(std::min<int64_t>(ye, c.Height()));
    const uint32_t a = alpha, inv = 255 - a;
    for (int py = ya; py < yb; ++py) {
        uint32_t* row = c.ScanLine(py);
        for (int px = xa; px < xb; ++px) {
            const uint32_t d = row[px];
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t dv = (d >> shift) & 0xFF;
                // For example, Lighten with alpha 128 over opaque black gives (32640 + 127) / 255
                // = 128 per colour byte and 255 for alpha.
                out |= ((srcByte * a + dv * inv + 127) / 255) << shift;
            }
            const uint32_t da = d >> 24;
            out |= ((255 * a + da * inv + 127) / 255) << 24;
            row[px] = out;
        }
    }
}
} // namespace

void LightenRect(Canvas32& c, int x, int y, int width, int height, uint8_t alpha)
{
    BlendConstant(c, x, y, width, height, alpha, 255);
}

void DarkenRect(Canvas32& c, int x, int y, int width, int height, uint8_t alpha)
{
    BlendConstant(c, x, y, width, height, alpha, 0);
}

void GrayscaleBitmap32(Canvas32& bmp)
{
    for (int y = 0; y < bmp.Height(); ++y) {
        uint32_t* row = bmp.ScanLine(y);
        for (int x = 0; x < bmp.Width(); ++x) {
            const uint32_t v = row[x];
            const uint32_t avg = ((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3;
            // All four bytes get the truncated mean, so the result stays valid premultiplied:
            // 0xFF402010 becomes 0x25252525, and black becomes fully transparent.
            row[x] = avg | (avg << 8) | (avg << 16) | (avg << 24);
        }
    }
}

void GrayToAlphaMask(Canvas32& bmp)
{
    for (int y = 0; y < bmp.Height(); ++y) {
        uint32_t* row = bmp.ScanLine(y);
        for (int x = 0; x < bmp.Width(); ++x) {
            const uint32_t v = row[x];
            const uint32_t avg = ((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3;
            // With the colour bytes zero, the pixel is premultiplied black whose coverage is the
            // mean brightness.
            row[x] = avg << 24;
        }
    }
}

void AlphaBlendStretch(Canvas32& dst, int x, int y, int width, int height, const Canvas32& src)
{
    if (width <= 0 || height <= 0 || src.Empty())
        return;
    const int xa = std::max(x, 0), ya = std::max(y, 0);
    const int xb = int(std::min<int64_t>(int64_t(x) + width, dst.Width()));
    const int yb = int(std::min<int64_t>(int64_t(y) + height, dst.Height()));
    for (int py = ya; py < yb; ++py) {
        // Sampling is nearest-neighbour by truncation: a source 2 wide stretched over 4 reads
        // columns 0, 0, 1, 1.
        const int sy = int((int64_t(py) - y) * src.Height() / height);
        for (int px = xa; px < xb; ++px) {
            const int sx = int((int64_t(px) - x) * src.Width() / width);
            const uint32_t s = src.Raw(sx, sy), d = dst.Raw(px, py);
            const uint32_t inv = 255 - (s >> 24);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t sv = (s >> shift) & 0xFF, dv = (d >> shift) & 0xFF;
                // Each byte, alpha included, is blended premultiplied source-over; the min keeps a
                // byte at 255 when a source colour byte exceeds its alpha.
                out |= std::min<uint32_t>(255, sv + (dv * inv + 127) / 255) << shift;
            }
            dst.SetRaw(px, py, out);
        }
    }
}

} // namespace pixlor::kit
