// Colour maths of the control kit. Colours are TColor values, 0x00BBGGRR: red in the low byte.
// A system colour (clBtnFace and friends) has 0xFF in the high byte and an index below it; the
// functions here never resolve one, they simply take its low three bytes as red, green and blue.
// Colours they return always have a zero high byte.
//
// HSL values are ints: hue in degrees 0..360, saturation and lightness 0..255 (the usual 0..1
// scale stretched). The rounding is part of the contract: results are rounded down, so
// (255, 128, 128) reads as (0, 253, 191) and HSL (0, 255, 127) comes back as (253, 0, 0).
#pragma once

#include <cstdint>

namespace pixlor::kit {

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
// System colours: resolved by the widgets through their palette, never by the maths.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clBtnHighlight = 0xFF000014;
constexpr TColor clWindowFrame = 0xFF000006;
constexpr TColor clWindowText = 0xFF000008;

constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == clSystemColor; }
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }
constexpr TColor RGB(int r, int g, int b)
{
    return TColor(uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16));
}

inline int IntMax(int a, int b) { return a > b ? a : b; }
inline int IntMin(int a, int b) { return a < b ? a : b; }

void RGBToHSL(int red, int green, int blue, int& hue, int& saturation, int& lightness);
void HSLToRGB(int hue, int saturation, int lightness, int& red, int& green, int& blue);
// One channel from the two HSL helper values (0..1 scale) and a hue in degrees.
int HueToRGB(double m1, double m2, double hue);
// c1 moved toward c2 by percent (clamped to 0..100), each channel truncated toward zero.
TColor BlendColors(TColor c1, TColor c2, int percent);
// The base colour with its lightness lowered by 5, 10, 15 and 20 (not below 0).
void MakeDarkerShades(TColor base, TColor& s1, TColor& s2, TColor& s3, TColor& s4);

// The colour's lightness moved by delta and kept within 0..255, hue and saturation kept.
TColor ChangeLightness(TColor c, int delta);

} // namespace pixlor::kit
