// The control kit's drawing surface: a 32-bit premultiplied bitmap (bytes blue, green, red,
// alpha; one uint32_t 0xAARRGGBB per pixel, the layout of QImage::Format_ARGB32_Premultiplied)
// with the pen, brush and line rules of the platform the controls were designed on:
// - a line from a to b covers a and stops before b;
// - a filled rectangle (x1, y1, x2, y2) covers x1..x2 - 1 and y1..y2 - 1;
// - everything is clipped to the bitmap.
// Colours given to the canvas are TColor (0x00BBGGRR) and are drawn opaque; system colours
// must have been resolved by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/ColorMath.h"

namespace pixlor::kit {

enum class PenMode { Copy, NotXor };

class Canvas32 {
public:
    Canvas32() = default;
    Canvas32(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }

    void Resize(int width, int height, uint32_t fill = 0);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    uint32_t* Bits() { return pixels_.data(); }
    const uint32_t* Bits() const { return pixels_.data(); }
    uint32_t* ScanLine(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const uint32_t* ScanLine(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint32_t Raw(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    void SetRaw(int x, int y, uint32_t v) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = v; }
    // The pixel's colour bytes as a TColor (alpha ignored).
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    TColor PenColor = clBlack;
    PenMode PenMode_ = PenMode::Copy;
    TColor BrushColor = clWhite;

    void MoveTo(int x, int y) { penX_ = x, penY_ = y; }
    void LineTo(int x, int y);
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }
    void FillRect(int x1, int y1, int x2, int y2); // brush
    void Rectangle(int x1, int y1, int x2, int y2); // pen outline, brush inside
    // Copies src with its top-left corner at (x, y), clipped.
    void Draw(int x, int y, const Canvas32& src);

private:
    void Plot(int x, int y);
    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    int penX_ = 0, penY_ = 0;
};

// Opaque pixel value of a TColor.
constexpr uint32_t PixelOf(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// A glyph as the button painters see it: only a device-independent bitmap of 32 bits per pixel
// is drawn.
struct KitBitmap {
    Canvas32 Pixels;
    int BitsPerPixel = 32;
    bool DeviceIndependent = true;
    bool Drawable() const { return !Pixels.Empty() && DeviceIndependent && BitsPerPixel == 32; }
};

// Drawing routines.
// Vertical gradient over (x1, y1) - (x2, y2): the top colour on row y1, the bottom colour
// reached on row y2 (which lies outside the rectangle).
void FillGradientV(Canvas32& c, int x1, int y1, int x2, int y2, TColor top, TColor bottom);
// White (Lighten) or black (Darken) laid over (x, y, width, height) with constant alpha.
void LightenRect(Canvas32& c, int x, int y, int width, int height, uint8_t alpha);
void DarkenRect(Canvas32& c, int x, int y, int width, int height, uint8_t alpha);
// In place: grey with alpha from brightness; a black mask with alpha from brightness.
void GrayscaleBitmap32(Canvas32& bmp);
void GrayToAlphaMask(Canvas32& bmp);
// Premultiplied per-pixel blend of src, stretched into (x, y, width, height).
void AlphaBlendStretch(Canvas32& dst, int x, int y, int width, int height, const Canvas32& src);

// Text on a canvas: measured and written by the windowing layer (fonts live there).
class KitText {
public:
    virtual ~KitText() = default;
    virtual int TextWidth(const std::u16string& text) = 0;
    virtual int TextHeight(const std::u16string& text) = 0;
    // Writes text with its top-left corner at (x, y), background transparent.
    virtual void TextOut(Canvas32& c, int x, int y, const std::u16string& text) = 0;
};

} // namespace pixlor::kit
