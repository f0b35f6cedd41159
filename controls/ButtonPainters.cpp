/*
 * Paints the bitmap button's four styles into a Canvas32. Derive turns the ButtonColors and the
 * state flags into shades and the pressed offset, Face fills the body, and Frame draws the bevel,
 * the border and the rounded corners. The PaintStyle functions combine these with a glyph, a
 * caption or a colour swatch. On each side whose StateLink flag is set, the border, the inner
 * light line and the corners are left out, so neighbouring buttons join.
 */
#include "controls/ButtonPainters.h"

#include <initializer_list>
#include <utility>

namespace pixlor::kit {

namespace {

struct Derived {
    TColor face, light, edge25, edge50, edge75, dark, pressed;
    int half, shift;
    bool hot, down;
};

Derived Derive(const ButtonColors& bc, int h, int state)
{
    Derived d{};
    d.hot = (state & StateHot) != 0;
    d.down = (state & StateDown) != 0;
    d.face = d.hot ? BlendColors(bc.Color, bc.HiliteColor, 50) : bc.Color;
    d.light = d.hot ? bc.HiliteColor : BlendColors(bc.Color, clWhite, 30);
    d.edge25 = BlendColors(d.face, bc.BorderColor, 25);
    d.edge50 = BlendColors(d.face, bc.BorderColor, 50);
    d.edge75 = BlendColors(d.face, bc.BorderColor, 75);
    d.dark = BlendColors(d.face, clBlack, bc.DarkPercent);
    d.pressed = BlendColors(d.face, clBlack, bc.DownPercent);
    d.half = h / 2;
    // A pressed button shifts its contents right and down by h / 20, at least 1: h = 24 gives 1
    // and h = 60 gives 3. When up the shift is 0.
    d.shift = d.down ? IntMax(1, h / 20) : 0;
    return d;
}

void Line(Canvas32& c, TColor pen, int x1, int y1, int x2, int y2)
{
    c.PenColor = pen;
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void Face(const Derived& d, Canvas32& c, int w, int h)
{
    // The upper part, down to half + shift, is one flat colour, the pressed shade when down. Below
    // it a vertical gradient runs from dark to face.
    c.BrushColor = d.down ? d.pressed : d.face;
    c.FillRect(0, 0, w, d.half + d.shift);
    FillGradientV(c, 0, d.half + d.shift, w, h, d.dark, d.face);
}

// Edge shading, inner light lines, border lines and rounded corners.
void Frame(const ButtonColors& bc, const Derived& d, Canvas32& c, int w, int h, int state)
{
    // Down: a band t = max(shift, 2) thick along the left and top is darkened, then the outermost
    // column and row are darkened once more.
    if (d.down) {
        const int t = IntMax(d.shift, 2);
        DarkenRect(c, 0, 0, t, h, 40);
        DarkenRect(c, t, 0, w, t, 40);
        DarkenRect(c, 0, 0, 1, h, 40);
        DarkenRect(c, 1, 0, w, 1, 40);
    } else {
        // Up: the outer top and left lines are lightened and the bottom and right ones darkened,
        // then light lines are drawn one pixel inside on each unlinked side.
        LightenRect(c, 0, 0, w, 1, 100);
        LightenRect(c, 0, 0, 1, h, 100);
        DarkenRect(c, 0, h - 1, w, 1, 40);
        DarkenRect(c, w - 1, 0, 1, h, 40);
        if (!(state & StateLinkTop))
            Line(c, d.light, 0, 1, w, 1);
        if (!(state & StateLinkRight))
            Line(c, d.light, w - 2, 0, w - 2, h);
        if (!(state & StateLinkLeft))
            Line(c, d.light, 1, 0, 1, h);
        if (!(state & StateLinkBottom))
            Line(c, d.light, 0, h - 2, w, h - 2);
    }
    if (!(state & StateLinkTop))
        Line(c, bc.BorderColor, 0, 0, w, 0);
    if (!(state & StateLinkRight))
        Line(c, bc.BorderColor, w - 1, 0, w - 1, h);
    if (!(state & StateLinkLeft))
        Line(c, bc.BorderColor, 0, 0, 0, h);
    if (!(state & StateLinkBottom))
        Line(c, bc.BorderColor, 0, h - 1, w, h - 1);

    // The top-left pattern, mirrored into the other corners.
    auto corner = [&](bool right, bool bottom) {
        // put mirrors the top-left offsets: with right set, x becomes w - 1 - x, and with bottom
        // set, y becomes h - 1 - y, so one pattern serves all four corners.
        auto put = [&](int x, int y, TColor col) {
            c.SetPixel(right ? w - 1 - x : x, bottom ? h - 1 - y : y, col);
        };
        // The very corner pixel takes the background colour above or below the button, which
        // rounds the corner off.
        put(0, 0, bottom ? bc.BkBottomColor : bc.BkTopColor);
        put(1, 0, d.edge50);
        put(2, 0, bc.BorderColor);
        put(0, 1, d.edge50);
        put(1, 1, d.edge75);
        put(2, 1, d.edge25);
        put(0, 2, bc.BorderColor);
        put(1, 2, d.edge25);
    };
    const bool l = state & StateLinkLeft, r = state & StateLinkRight, t = state & StateLinkTop,
               b = state & StateLinkBottom;
    if (!l && !t)
        corner(false, false);
    if (!r && !t)
        corner(true, false);
    if (!l && !b)
        corner(false, true);
    if (!r && !b)
        corner(true, true);
}

} // namespace

void PaintStyleNormal(const ButtonColors& bc, Canvas32& c, int w, int h, int state, const KitBitmap* glyph,
                      bool stretch)
{
    const Derived d = Derive(bc, h, state);
    Face(d, c, w, h);
    Frame(bc, d, c, w, h, state);
    // With no glyph, or one that cannot be drawn, the button keeps only its face and frame.
    if (!glyph || !glyph->Drawable())
        return;
    const Canvas32& g = glyph->Pixels;
    // Stretched, the glyph fills the face inset by 2 on each side. Otherwise it is centred at its
    // own size: a 16-pixel glyph on a 32-pixel button starts at x = 8 + shift.
    if (stretch)
        AlphaBlendStretch(c, d.shift + 2, d.shift + 2, w - 4, h - 4, g);
    else
        AlphaBlendStretch(c, (w - g.Width()) / 2 + d.shift, (h - g.Height()) / 2 + d.shift, g.Width(), g.Height(), g);
}

void PaintStyleBig(const ButtonColors& bc, Canvas32& c, int w, int h, int state, const KitBitmap* glyph,
                   const std::u16string& caption, int margin, bool stretch, KitText* text)
{
    const Derived d = Derive(bc, h, state);
    // Down darkens each band by DownPercent first, then hot blends it with the highlight colour;
    // both can apply at once.
    auto band = [&](TColor col) {
        if (d.down)
            col = BlendColors(col, clBlack, bc.DownPercent);
        if (d.hot)
            col = BlendColors(col, bc.HiliteColor, 50);
        return col;
    };
    c.BrushColor = band(bc.BkTopColor);
    c.FillRect(0, 0, w, margin + d.shift);
    c.BrushColor = band(bc.BkBottomColor);
    c.FillRect(0, margin + d.shift, w, h);
    if (d.hot || d.down)
        Frame(bc, d, c, w, h, state);
    // The caption is drawn after the glyph, so with no drawable glyph neither appears.
    if (!glyph || !glyph->Drawable())
        return;
    // The caption's height th, plus 2, is kept free at the bottom of the glyph's area. With no
    // caption or no text object, tw and th stay 0.
    int tw = 0, th = 0;
    if (!caption.empty() && text) {
        tw = text->TextWidth(caption);
        th = text->TextHeight(caption);
    }
    const Canvas32& g = glyph->Pixels;
    if (stretch)
        AlphaBlendStretch(c, d.shift + 2, d.shift + 2, w - 4, h - th - 2, g);
    else
        AlphaBlendStretch(c, (w - g.Width()) / 2 + d.shift, (h - th - 2 - g.Height()) / 2 + d.shift, g.Width(),
                          g.Height(), g);
    if (!caption.empty() && text)
        text->TextOut(c, (w - tw) / 2 + d.shift, h - th + d.shift - 2, caption);
}

void PaintStyleColor(const ButtonColors& bc, Canvas32& c, int w, int h, int state)
{
    const Derived d = Derive(bc, h, state);
    Face(d, c, w, h);
    Frame(bc, d, c, w, h, state);
    // Draws a sunken outline m = Margin + 2 pixels in from the edges: dark on the left and top,
    // light on the right and bottom. With Margin 2 it sits 4 pixels in, and the swatch starts one
    // pixel further in, at 5.
    int m = bc.Margin + 2;
    const int s = d.shift;
    c.PenColor = d.dark;
    c.MoveTo(m + s, h - m + s - 1);
    c.LineTo(m + s, m + s);
    c.LineTo(w - m + s - 1, m + s);
    c.PenColor = d.light;
    c.LineTo(w - m + s - 1, h - m + s - 1);
    c.LineTo(m + s, h - m + s - 1);
    ++m;
    c.BrushColor = bc.SelectedColor;
    c.FillRect(m + s, m + s, w - m + s, d.half + s);
    FillGradientV(c, m + s, d.half + s, w - m + s, h - m + s, BlendColors(bc.SelectedColor, clBlack, bc.DarkPercent),
                  bc.SelectedColor);
}

void PaintStyleColor2(const ButtonColors& bc, Canvas32& c, int w, int h, int state)
{
    const bool down = state & StateDown, hot = state & StateHot;
    const int x0 = 6, y0 = 2, x1 = w - 3, y1 = h - 3;
    TColor s1, s2, s3, s4;
    MakeDarkerShades(bc.Color, s1, s2, s3, s4);
    const TColor rim = down ? ChangeLightness(bc.BorderColor, -40) : bc.BorderColor;
    const TColor bg = bc.BackgroundColor;
    // When up, the D30 and L30 shades equal the background and the other shades are unused, so fa
    // and fb blend the background with the rim.
    TColor bgD10 = 0, bgD20 = 0, bgD30 = bg, bgL10 = 0, bgL20 = 0, bgL30 = bg;
    if (down) {
        bgD10 = ChangeLightness(bg, -10);
        bgD20 = ChangeLightness(bg, -20);
        bgD30 = ChangeLightness(bg, -30);
        bgL10 = ChangeLightness(bg, 10);
        bgL20 = ChangeLightness(bg, 20);
        bgL30 = ChangeLightness(bg, 30);
    }
    const TColor mix1 = BlendColors(bgD10, bgL10, 50), mix2 = BlendColors(bgD20, bgL20, 50),
                 mix3 = BlendColors(bgD30, bgL30, 50);
    // Hot changes only f99, through back.
    const TColor back = hot ? BlendColors(bg, bc.HiliteColor, 50) : bg;
    const TColor f25 = BlendColors(bc.Color, rim, 25), f75 = BlendColors(bc.Color, rim, 75);
    const TColor fa = BlendColors(bgD30, rim, 50), fb = BlendColors(bgL30, rim, 50);
    const TColor f99 = BlendColors(back, rim, 99);

    c.PenColor = bc.Color;
    c.BrushColor = bc.Color;
    c.Rectangle(7, 3, w - 3, h - 3);

    auto poly = [&](TColor pen, std::initializer_list<std::pair<int, int>> pts) {
        c.PenColor = pen;
        auto it = pts.begin();
        c.MoveTo(it->first, it->second);
        for (++it; it != pts.end(); ++it)
            c.LineTo(it->first, it->second);
    };
    // Down: three bevel lines per side, darkened background on the top and left and lightened
    // background on the right and bottom. The pixels where each pair meets are set to that pair's
    // mix.
    if (down) {
        poly(bgD10, {{w - 1, 0}, {4, 0}, {4, h}});
        poly(bgD20, {{w - 2, 1}, {5, 1}, {5, h - 1}});
        poly(bgD30, {{w - 3, 2}, {6, 2}, {6, h - 2}});
        poly(bgL10, {{w - 1, 1}, {w - 1, h - 1}, {4, h - 1}});
        poly(bgL20, {{w - 2, 2}, {w - 2, h - 2}, {5, h - 2}});
        poly(bgL30, {{w - 3, 3}, {w - 3, h - 3}, {6, h - 3}});
        c.SetPixel(w - 1, 0, mix1);
        c.SetPixel(4, h - 1, mix1);
        c.SetPixel(w - 2, 1, mix2);
        c.SetPixel(5, h - 2, mix2);
        c.SetPixel(w - 3, 2, mix3);
        c.SetPixel(6, h - 3, mix3);
    }

    // The shaded rows start at the middle row. When down they move one row lower, or two when h >
    // 25, and they reach one pixel further right. Each later pair is drawn only while its first
    // row lies above h.
    int y = h / 2, xe = w - 3;
    if (down) {
        ++y;
        xe = w - 2;
        if (h > 25)
            ++y;
    }
    auto row = [&](TColor pen, int ry) { Line(c, pen, 6, ry, xe, ry); };
    row(s4, y);
    row(s4, y + 1);
    row(s3, y + 2);
    row(s3, y + 3);
    if (y + 4 < h) {
        row(s2, y + 4);
        row(s2, y + 5);
    }
    if (y + 6 < h) {
        row(s1, y + 6);
        row(s1, y + 7);
    }

    // Down, the left inner column takes s3 and the right one the face colour; up, the two are the
    // other way round. Down also adds two top rows and a second left column.
    const TColor inner = down ? s3 : bc.Color;
    Line(c, inner, 7, 3, 7, h - 4);
    if (down) {
        Line(c, inner, w - 4, 3, 7, 3);
        Line(c, inner, w - 4, 4, 7, 4);
        Line(c, inner, 8, 4, 8, h - 4);
    }
    Line(c, down ? bc.Color : s3, w - 4, 3, w - 4, h - 4);

    if (!(state & StateLinkTop))
        Line(c, rim, 8, y0, w - 4, y0);
    if (!(state & StateLinkRight))
        Line(c, rim, x1, 4, x1, h - 4);
    if (!(state & StateLinkLeft))
        Line(c, rim, x0, 4, x0, h - 4);
    if (!(state & StateLinkBottom))
        Line(c, rim, 8, y1, w - 4, y1);

    const bool l = state & StateLinkLeft, r = state & StateLinkRight, t = state & StateLinkTop,
               b = state & StateLinkBottom;
    if (!l && !t) {
        c.SetPixel(x0 + 1, y0, fa), c.SetPixel(x0 + 2, y0, f99), c.SetPixel(x0, y0 + 1, fa);
        c.SetPixel(x0 + 1, y0 + 1, f75), c.SetPixel(x0 + 2, y0 + 1, f25), c.SetPixel(x0, y0 + 2, f99);
        c.SetPixel(x0 + 1, y0 + 2, f25);
    }
    if (!r && !t) {
        c.SetPixel(x1 - 2, y0, f99), c.SetPixel(x1 - 1, y0, fa), c.SetPixel(x1 - 2, y0 + 1, f25);
        c.SetPixel(x1 - 1, y0 + 1, f75), c.SetPixel(x1, y0 + 1, fb), c.SetPixel(x1 - 1, y0 + 2, f25);
        c.SetPixel(x1, y0 + 2, f99);
    }
    if (!l && !b) {
        c.SetPixel(x0, y1 - 2, f99), c.SetPixel(x0 + 1, y1 - 2, f25), c.SetPixel(x0, y1 - 1, fa);
        c.SetPixel(x0 + 1, y1 - 1, f75), c.SetPixel(x0 + 2, y1 - 1, f25), c.SetPixel(x0 + 1, y1, fb);
        c.SetPixel(x0 + 2, y1, f99);
    }
    if (!r && !b) {
        c.SetPixel(x1 - 1, y1 - 2, f25), c.SetPixel(x1, y1 - 2, f99), c.SetPixel(x1 - 2, y1 - 1, f25);
        c.SetPixel(x1 - 1, y1 - 1, f75), c.SetPixel(x1, y1 - 1, fb), c.SetPixel(x1 - 2, y1, f99);
        c.SetPixel(x1 - 1, y1, fb);
    }

    // Down, a rim-coloured wedge is drawn: four vertical lines at x = 1 to 4, each shorter than
    // the last, centred on the middle row.
    if (down) {
        const int m = h / 2;
        Line(c, rim, 1, m - 3, 1, m + 4);
        Line(c, rim, 2, m - 2, 2, m + 3);
        Line(c, rim, 3, m - 1, 3, m + 2);
        Line(c, rim, 4, m, 4, m + 1);
    }
}

} // namespace pixlor::kit
