/*
 * Converts between packed colours and the header's integer HSL scale, and builds blends, darker
 * shade sets and lightness shifts on top of the two conversions. Each derived colour goes from RGB
 * to HSL and back, so the rounding down on both legs can move it even when nothing is asked to
 * change.
 */
#include "controls/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace pixlor::kit {

void RGBToHSL(int red, int green, int blue, int& hue, int& saturation, int& lightness)
{
    const double r = red, g = green, b = blue;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) * 0.5;
    double h = 0, s = 0;
    // A grey such as (100, 100, 100) skips this branch and gives hue 0, saturation 0, lightness
    // 100.
    if (mx != mn) {
        const double d = mx - mn;
        // 511, not 510: a light colour never quite reaches saturation 255.
        s = l < 128 ? d * 255 / (mx + mn) : d * 255 / (511 - mx - mn);
        // The hue sector comes from the largest channel; on a tie the first test wins, so red
        // beats green and green beats blue.
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        h *= 60;
        if (h < 0)
            h += 360;
        else if (h > 360)
            h -= 360;
    }
    hue = int(std::floor(h));
    saturation = int(std::floor(s));
    lightness = int(std::floor(l));
}

int HueToRGB(double m1, double m2, double h)
{
    if (h > 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    double v;
    if (h < 60)
        v = m1 + (m2 - m1) * h / 60;
    else if (h < 180)
        v = m2;
    else if (h < 240)
        v = m1 + (m2 - m1) * (240 - h) / 60;
    else
        v = m1;
    // Out-of-range HSL input must still give a channel byte.
    return std::clamp(int(std::floor(v * 255)), 0, 255);
}

void HSLToRGB(int hue, int saturation, int lightness, int& red, int& green, int& blue)
{
    if (saturation == 0) {
        red = green = blue = lightness;
        return;
    }
    const double s = saturation == 255 ? 254.9 : double(saturation);
    const double l = lightness;
    const double m2 = l < 128 ? (255 + s) * l / (255.0 * 255.0) : (l + s - l * s / 255) / 255;
    const double m1 = 2 * l / 255 - m2;
    red = HueToRGB(m1, m2, hue + 120.0);
    green = HueToRGB(m1, m2, hue);
    blue = HueToRGB(m1, m2, hue - 120.0);
}

TColor BlendColors(TColor c1, TColor c2, int percent)
{
    const int p = std::clamp(percent, 0, 100);
    // Integer division truncates toward zero, so blending 255 toward 0 by 50 percent gives 255 +
    // (-12750 / 100) = 128, while 0 toward 255 gives 127.
    auto mix = [p](int a, int b) { return a + (b - a) * p / 100; };
    return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)), mix(GetBValue(c1), GetBValue(c2)));
}

void MakeDarkerShades(TColor base, TColor& s1, TColor& s2, TColor& s3, TColor& s4)
{
    int h, s, l;
    RGBToHSL(GetRValue(base), GetGValue(base), GetBValue(base), h, s, l);
    TColor* out[4] = {&s1, &s2, &s3, &s4};
    for (TColor* o : out) {
        // Lightness drops cumulatively from the base: a base lightness of 12 yields 7, 2, 0 and 0.
        l = std::max(l - 5, 0);
        int r, g, b;
        HSLToRGB(h, s, l, r, g, b);
        *o = RGB(r, g, b);
    }
}

TColor ChangeLightness(TColor c, int delta)
{
    int h, s, l;
    RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), h, s, l);
    // Even with delta 0 the round trip can shift the colour: (255, 128, 128) becomes HSL (0, 253,
    // 191) and comes back as (254, 127, 127).
    l = std::clamp(l + delta, 0, 255);
    int r, g, b;
    HSLToRGB(h, s, l, r, g, b);
    return RGB(r, g, b);
}

} // namespace pixlor::kit
