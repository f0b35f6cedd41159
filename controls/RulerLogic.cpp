/*
 * Paints a text ruler and a value ruler into a kit canvas and holds their state. Both map a value
 * to a screen column by subtracting the scroll start, scaling by the zoom and adding ScaleOffset,
 * clamped through Coord. In that order, both paint the background, ticks with labels, caption,
 * border, current-position marks, left shading and corner square. The text ruler moves a tab in
 * four calls, PickTab, StartMoveTab, MoveTab and EndMoveTab, through a pointer to the picked tab
 * and a ghost copy written back only at the end. The value ruler turns mouse calls into press,
 * drag and release, each step put to handlers that may refuse it.
 */
#include "controls/RulerLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/KitNumbers.h"

namespace pixlor::kit {

namespace {

// A drawing coordinate: anything beyond the canvas is clipped anyway.
int Coord(long double v)
{
    // NaN fails this test too and lands at the left limit; 2.5e7 becomes 10000000 and -3.7
    // truncates to -3.
    if (!(v > -1e7L))
        return -10000000;
    if (v > 1e7L)
        return 10000000;
    return int(v);
}

void Line(Canvas32& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void PolyLine(Canvas32& c, std::initializer_list<std::pair<int, int>> pts)
{
    auto it = pts.begin();
    c.MoveTo(it->first, it->second);
    for (++it; it != pts.end(); ++it)
        c.LineTo(it->first, it->second);
}

// How many labelled ticks a paint visits from the first one that can show: one per spacing
// across the width, never more than the width has columns, and two more for the ends.
int64_t TickBudget(int width, double spacing)
{
    // Zero, negative or NaN spacing gets the minimum budget of 2.
    if (!(spacing > 0))
        return 2;
    const double n = std::ceil(double(width) / spacing);
    // E.g. width 800 at spacing 100: ceil(8) = 8, giving 11; at spacing 0.01 the count is held at
    // 4 x 800 = 3200, giving 3203.
    return int64_t(std::min(n, 4.0 * width)) + 3;
}

// r(f) = floor(step x f + 0.5) for f = 0.1 ... 0.9.
void Subdivisions(int step, int64_t r[10])
{
    // Only r[1..9] are written. For step 50, 50 x 0.1 + 0.5 = 5.5 floors to 5, and r[5] = 25.
    for (int i = 1; i <= 9; ++i)
        r[i] = int64_t(std::floor(double(step) * (i / 10.0) + 0.5));
}

void DrawUpArrow(Canvas32& c, int x, int y, TColor face)
{
    c.PenColor = clBlack;
    PolyLine(c, {{x, y}, {x - 4, y + 4}, {x - 4, y + 7}, {x + 4, y + 7}, {x + 4, y + 4}, {x, y}});
    c.PenColor = clWhite;
    PolyLine(c, {{x - 1, y + 2}, {x - 3, y + 4}, {x - 3, y + 6}});
    c.PenColor = clGray;
    PolyLine(c, {{x - 3, y + 6}, {x + 3, y + 6}, {x + 3, y + 3}});
    Line(c, x + 2, y + 3, x - 1, y);
    c.PenColor = face;
    Line(c, x - 2, y + 4, x - 2, y + 6);
    Line(c, x - 1, y + 3, x - 1, y + 6);
    Line(c, x, y + 2, x, y + 6);
    Line(c, x + 1, y + 3, x + 1, y + 6);
    Line(c, x + 2, y + 4, x + 2, y + 6);
}

void DrawDownArrow(Canvas32& c, int x, int y, TColor face)
{
    c.PenColor = clBlack;
    PolyLine(c, {{x - 4, y}, {x - 4, y + 3}, {x, y + 7}, {x + 4, y + 3}, {x + 4, y}, {x - 4, y}});
    c.PenColor = clWhite;
    Line(c, x - 3, y + 1, x + 3, y + 1);
    PolyLine(c, {{x - 3, y + 1}, {x - 3, y + 3}, {x, y + 6}});
    c.PenColor = clGray;
    PolyLine(c, {{x + 3, y + 1}, {x + 3, y + 3}, {x - 1, y + 7}});
    c.PenColor = face;
    Line(c, x - 2, y + 2, x - 2, y + 4);
    Line(c, x - 1, y + 2, x - 1, y + 5);
    Line(c, x, y + 2, x, y + 6);
    Line(c, x + 1, y + 2, x + 1, y + 5);
    Line(c, x + 2, y + 2, x + 2, y + 4);
}

void DrawBottom(Canvas32& c, int x, int y, TColor face)
{
    c.PenColor = clBlack;
    PolyLine(c, {{x - 4, y}, {x + 4, y}, {x + 4, y + 4}, {x - 4, y + 4}, {x - 4, y}});
    c.PenColor = clWhite;
    Line(c, x - 3, y + 1, x - 3, y + 3);
    c.PenColor = clGray;
    PolyLine(c, {{x - 3, y + 3}, {x + 3, y + 3}, {x + 3, y}});
    c.PenColor = face;
    Line(c, x - 2, y + 1, x + 3, y + 1);
    Line(c, x - 2, y + 2, x + 3, y + 2);
}

void CornerSquare(Canvas32& c, int h, TColor colour)
{
    // E.g. h = 20 gives a = 4 and b = 16, an outline inset a fifth of the height into the top-left
    // corner.
    const int a = h / 5, b = h - h / 5;
    c.PenColor = colour;
    PolyLine(c, {{a, a}, {a, b}, {b, b}, {b, a}, {a, a}});
}

TColor LerpHsl(TColor from, TColor to, double t)
{
    int h1, s1, l1, h2, s2, l2;
    RGBToHSL(GetRValue(from), GetGValue(from), GetBValue(from), h1, s1, l1);
    RGBToHSL(GetRValue(to), GetGValue(to), GetBValue(to), h2, s2, l2);
    int r, g, b;
    HSLToRGB(int(Lerp(h1, h2, t)), int(Lerp(s1, s2, t)), int(Lerp(l1, l2, t)), r, g, b);
    return RGB(r, g, b);
}

} // namespace

int RulerTickStep(double z)
{
    // Labelled spacing in logical units: zoom 100 gives 100, i.e. 100 pixels apart, and zoom 50
    // gives 200, again 100 pixels.
    if (z <= 3)
        return 5000;
    if (z <= 13)
        return 1000;
    if (z <= 35)
        return 500;
    if (z <= 70)
        return 200;
    if (z <= 138)
        return 100;
    if (z <= 346)
        return 50;
    return 20;
}

int ValueRulerBigTick(double z)
{
    // The thresholds of RulerTickStep divided by 100, since this zoom is pixels per unit; zoom 1.0
    // gives 100.
    if (z <= 0.03)
        return 5000;
    if (z <= 0.13)
        return 1000;
    if (z <= 0.35)
        return 500;
    if (z <= 0.7)
        return 200;
    if (z <= 1.38)
        return 100;
    if (z <= 3.46)
        return 50;
    return 20;
}

TColor AddLight(TColor c, double amount)
{
    int h, s, l;
    RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), h, s, l);
    // Rounded half up before clamping: lightness 240 plus 25 is 265, kept at 255.
    const double nl = std::floor(l + amount + 0.5);
    l = nl < 0 ? 0 : nl > 255 ? 255 : int(nl);
    int r, g, b;
    HSLToRGB(h, s, l, r, g, b);
    return RGB(r, g, b);
}

bool TZRRulerTabList::Add(int kind, int position)
{
    // Always succeeds; each tab has its own heap allocation, so a pointer from Get keeps naming it
    // while the list grows.
    tabs_.push_back(std::make_unique<TZRRulerTab>(TZRRulerTab{kind, position, false}));
    return true;
}

bool TZRRulerTabList::Clear()
{
    if (tabs_.empty())
        return false;
    tabs_.clear();
    return true;
}

TZRRulerTab* TZRRulerTabList::Get(int index) const
{
    if (index < 0 || index >= int(tabs_.size()))
        return nullptr;
    return tabs_[size_t(index)].get();
}

// ---- Text ruler ---------------------------------------------------------------------------

HorizontalRulerLogic::HorizontalRulerLogic()
{
    for (int p : {25, 50, 75, 100})
        Tabs.Add(0, p);
}

bool HorizontalRulerLogic::SetZoom(double zoom)
{
    // TickStep follows Zoom only through this method; assigning Zoom directly leaves TickStep as
    // it was.
    if (!std::isfinite(zoom) || zoom == Zoom)
        return false;
    Zoom = zoom;
    TickStep = RulerTickStep(zoom);
    return true;
}

int64_t HorizontalRulerLogic::Column(int64_t x) const
{
    const long double z = (long double)Zoom * 0.01L;
    // E.g. ScaleOffset 20, Zoom 200 and ViewPortX 50 put x = 100 at 20 + 200 - 100 = 120.
    const long double v = ScaleOffset + (long double)x * z - (long double)ViewPortX * z;
    return Coord(v);
}

int HorizontalRulerLogic::ChangeHeight(int x, int h) const
{
    // E.g. EditAreaLeft 0, EditAreaWidth 100 and Zoom 100 give right = 200, so x = 150 returns h -
    // 7, while x = 0 or 200 returns h.
    const double right = double(EditAreaLeft) + EditAreaWidth + EditAreaWidth * Zoom / 100;
    return UseEditArea && EditAreaLeft < x && x < right ? h - 7 : h;
}

bool HorizontalRulerLogic::PickTab(int index)
{
    TZRRulerTab* t = Tabs.Get(index);
    // A Kind of 10 or more marks a tab already being moved, which cannot be picked again.
    if (!t || t->Kind >= 10)
        return false;
    moved_ = t;
    ghost_.CopyFrom(*t);
    moving_ = 1;
    return true;
}

void HorizontalRulerLogic::StartMoveTab()
{
    if (!moved_ || moved_->Kind >= 10)
        return;
    // Adding 10 to both marks the move as begun; the guard above stops a second call adding it
    // twice.
    ghost_.Kind += 10;
    moved_->Kind += 10;
    if (Repaint)
        Repaint();
}

bool HorizontalRulerLogic::MoveTab(int x)
{
    // x is in logical units within 0..EditAreaWidth; only the ghost moves, the real tab stays put
    // until EndMoveTab.
    if (!moved_ || x < 0 || x > EditAreaWidth)
        return false;
    ghost_.Position = x;
    if (Repaint)
        Repaint();
    return true;
}

void HorizontalRulerLogic::EndMoveTab()
{
    if (!moved_)
        return;
    // The picked tab takes the ghost's kind and position, with Flag cleared; the 10 added by
    // StartMoveTab is then removed.
    moved_->CopyFrom(ghost_);
    if (moved_->Kind >= 10)
        moved_->Kind -= 10;
    moved_ = nullptr;
    moving_ = 0;
    // Kind -1 reaches DrawTab's default case, so a leftover ghost draws nothing.
    ghost_ = TZRRulerTab{-1, 0, false};
}

void HorizontalRulerLogic::DrawBackground(Canvas32& c, TColor colour, int first, int end, double light,
                                          double step) const
{
    const TColor saved = c.PenColor;
    first = std::max(first, 0);
    // When the clamped range is empty the loop never runs, so end - first is never zero inside it.
    end = std::min(end, c.Height());
    for (int y = first; y < end; ++y) {
        if (NewColorDrawMode) {
            // Each band carries hue, saturation and lightness a quarter of the way toward 255 over
            // its rows.
            const double t = 0.25 * double(y - first) / double(end - first);
            int h, s, l;
            RGBToHSL(GetRValue(GradientStartColor), GetGValue(GradientStartColor), GetBValue(GradientStartColor), h,
                     s, l);
            int r, g, b;
            HSLToRGB(int(Lerp(h, 255, t)), int(Lerp(s, 255, t)), int(Lerp(l, 255, t)), r, g, b);
            c.PenColor = RGB(r, g, b);
        } else {
            // E.g. Paint's first band with h = 20 passes light 25 and step -2.5: +25 on row 0 down
            // to +2.5 on row 9.
            c.PenColor = AddLight(colour, light + (y - first) * step);
        }
        Line(c, 0, y, c.Width(), y);
    }
    c.PenColor = saved;
}

void HorizontalRulerLogic::DrawTab(Canvas32& c, int kind, int x, int y) const
{
    // Kinds 0 to 3 only; a kind raised by 10, or the ghost's -1, draws nothing.
    switch (kind) {
    case 0:
        PolyLine(c, {{x, y}, {x, y + 6}, {x + 5, y + 6}});
        PolyLine(c, {{x + 1, y}, {x + 1, y + 5}, {x + 5, y + 5}});
        break;
    case 1:
        PolyLine(c, {{x, y}, {x, y + 6}, {x - 5, y + 6}});
        PolyLine(c, {{x - 1, y}, {x - 1, y + 5}, {x - 5, y + 5}});
        break;
    case 2:
    case 3:
        // Centre and decimal tabs add a leftward bar to the left-tab glyph, making an inverted T;
        // decimal also gets a dot on the right.
        DrawTab(c, 0, x, y);
        Line(c, x, y + 5, x - 5, y + 5);
        Line(c, x, y + 6, x - 5, y + 6);
        if (kind == 3) {
            Line(c, x + 3, y + 2, x + 5, y + 2);
            Line(c, x + 3, y + 3, x + 5, y + 3);
        }
        break;
    default: break;
    }
}

void HorizontalRulerLogic::DrawTabs(Canvas32& c, int x0) const
{
    const double z = Zoom * 0.01;
    const double limit = EditAreaWidth * z;
    auto draw = [&](const TZRRulerTab& t, int kindOffset) {
        if (t.Position * z < limit)
            DrawTab(c, t.Kind - kindOffset, Coord((long double)x0 + t.Position * z), 6);
    };
    c.PenColor = clBlack;
    for (int i = 0; TZRRulerTab* t = Tabs.Get(i); ++i) {
        // The picked tab is skipped here and drawn below in grey twice, at its old place and at
        // the ghost's, with 10 taken off their kinds.
        if (moving_ == 1 && t == moved_)
            continue;
        draw(*t, 0);
    }
    if (moving_ == 1 && moved_) {
        c.PenColor = clGray;
        draw(*moved_, 10);
        draw(ghost_, 10);
    }
    c.PenColor = clBlack;
}

void HorizontalRulerLogic::Paint(Canvas32& c, KitText& text, TColor face) const
{
    const int w = c.Width(), h = c.Height();
    if (w <= 0 || h <= 0)
        return;
    // Outside NewColorDrawMode the top half starts 25 lighter and fades to about the base at
    // mid-height; the bottom half keeps the base lightness.
    DrawBackground(c, 0xEBE2E0, 0, h / 2, 25.0, -25 / (h * 0.5));
    DrawBackground(c, 0xEBE2E0, h / 2, h, 0.0, 0.0);

    const long double z = (long double)Zoom * 0.01L;
    const long double xL = ScaleOffset + ((long double)EditAreaLeft - ViewPortX) * z;
    const long double xR = xL + (long double)EditAreaWidth * z;
    if (UseEditArea) {
        c.BrushColor = clWhite;
        c.FillRect(Coord(xL), 4, Coord(xR), 14);
        c.PenColor = clGray;
        Line(c, Coord(xL - 1), 3, Coord(xR + 1), 3);
        Line(c, Coord(xL - 1), 3, Coord(xL - 1), 16);
        c.PenColor = clBlack;
        Line(c, Coord(xL), 4, Coord(xR), 4);
        Line(c, Coord(xR), 4, Coord(xR), 14);
        Line(c, Coord(xL), 4, Coord(xL), 14);
        c.PenColor = clWhite;
        Line(c, Coord(xL), 15, Coord(xR + 1), 15);
        Line(c, Coord(xR + 1), 4, Coord(xR + 1), 16);
        c.PenColor = clBlack;
    }

    // The scale: only ticks whose subdivisions can reach the visible columns.
    const std::u16string caption = u"pixels";
    const int cw = text.TextWidth(caption);
    int64_t r[10];
    Subdivisions(TickStep, r);
    auto vline = [&](int64_t x, int y1, int y2) {
        if (x < ViewPortX)
            return;
        const int col = int(Column(x));
        Line(c, col, y1, col, y2);
    };
    c.PenColor = clBlack;
    const int64_t step = TickStep;
    const int64_t end = int64_t(RulerLeft) + RulerWidth;
    int64_t k = 0;
    // Starts one step before the last tick at or left of ViewPortX: RulerLeft -4000, ViewPortX 250
    // and step 100 give k = 41, first tick 100, whose marks all fall left of 250 and are skipped;
    // 200 then shows its 250.
    if (int64_t(ViewPortX) - RulerLeft > step)
        k = (int64_t(ViewPortX) - RulerLeft) / step - 1;
    for (int64_t x = RulerLeft + k * step, budget = TickBudget(w, double(step) * double(z)); x < end && budget > 0;
         x += step, --budget) {
        // For a positive zoom the loop stops at the first tick past the right edge; otherwise the
        // budget bounds it.
        if (z > 0 && Column(x) >= w)
            break;
        vline(x, h - 3, h - 10);
        vline(x + r[5], h - 3, h - 6);
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9})
            vline(x + r[i], h - 3, h - 5);
        // The label is centred on its tick and drawn only while its left edge stays left of the
        // caption.
        if (x >= ViewPortX) {
            const std::u16string label = ToText(x);
            const int dx = -(text.TextWidth(label) / 2);
            const long double left = ScaleOffset + ((long double)x - ViewPortX) * z + dx;
            if (left < (long double)w - cw - ScaleOffset - 1)
                text.TextOut(c, int(Column(x)) + dx, 1, label);
        }
    }
    text.TextOut(c, w - cw - 1, 1, caption);

    c.PenColor = clGray;
    // Grey border along row h - 2 from column h - 2 rightward, and a short line down column h - 2.
    Line(c, h - 2, h - 2, w, h - 2);
    Line(c, h - 2, h - 2, h - 2, h);

    if (UseEditArea) {
        const int xE = Coord(xL), xF = Coord(xR);
        DrawTabs(c, xE);
        DrawDownArrow(c, xE, 2, face);
        DrawUpArrow(c, xE, 8, face);
        DrawBottom(c, xE, 15, face);
        DrawUpArrow(c, xF, 8, face);
    }

    c.PenColor = clBlack;
    // NotXor inverts the pixels beneath, so the marks show on any background; the mode returns to
    // Copy afterward.
    c.PenMode_ = PenMode::NotXor;
    if (ShowCurrentPos) {
        const int64_t v = int64_t(ScaleOffset) + CurrentPos;
        vline(v, 2, 6);
        vline(v, 10, 14);
    }
    c.PenMode_ = PenMode::Copy;

    const TColor saved = c.PenColor;
    for (int i = 0; i < h / 2 && i < w; ++i) {
        // Column i is shaded from row i down at lightness 25 - 50i/h: for h = 20, +25 at column 0
        // to +2.5 at column 9.
        c.PenColor = AddLight(0xEBE2E0, 25 - i * 50.0 / h);
        Line(c, i, i, i, h);
    }
    CornerSquare(c, h, 0xD7C5C6);
    c.PenColor = saved;
    c.PenColor = clBlack;

    // The selected tab kind, when 0 to 3, is shown at (9, 7) in the corner.
    if (UseEditArea && SelectedTab >= 0 && SelectedTab <= 3)
        DrawTab(c, SelectedTab, 9, 7);
}

// ---- Value ruler --------------------------------------------------------------------------

bool ValueRulerLogic::SetZoom(double zoom)
{
    if (!std::isfinite(zoom) || zoom == Zoom)
        return false;
    Zoom = zoom;
    // BigTickValue is not touched here; Paint derives it from Zoom each time.
    return true;
}

int64_t ValueRulerLogic::Column(double v) const
{
    const long double z = Zoom;
    // E.g. EditScreenStart 10, Zoom 2 and ScaleOffset 20 put v = 100 at 200 - 20 + 20 = 200.
    return Coord((long double)v * z - (long double)EditScreenStart * z + ScaleOffset);
}

void ValueRulerLogic::Release()
{
    pressed_ = false;
    dragging_ = false;
    if (Capture)
        Capture(false);
}

void ValueRulerLogic::MouseDown(bool left, int x, int y)
{
    if (!left)
        return;
    pressed_ = true;
    pressX_ = x;
    pressY_ = y;
    if (Capture)
        Capture(true);
}

void ValueRulerLogic::MouseMove(int x, int y)
{
    // A refusal from OnDragging ends the drag and releases capture; with no handler the move
    // counts as accepted.
    if (dragging_) {
        if (OnDragging) {
            bool accept = false;
            OnDragging(x, y, accept);
            if (!accept) {
                Release();
                return;
            }
        }
    }
    // The first move after a press asks OnStartDragging with the press point, not the current one;
    // OnDragging is not asked on that move.
    if (pressed_) {
        if (OnStartDragging) {
            bool accept = false;
            OnStartDragging(pressX_, pressY_, accept);
            if (!accept) {
                Release();
                return;
            }
        }
        pressed_ = false;
        dragging_ = true;
    }
}

void ValueRulerLogic::MouseUp(int x, int y)
{
    if (dragging_) {
        if (OnStopDragging) {
            bool accept = false;
            // The handler's accept answer is not read; the drag ends either way.
            OnStopDragging(x, y, accept);
        }
        if (Capture)
            Capture(false);
    } else if (pressed_ && Capture) {
        Capture(false);
    }
    pressed_ = false;
    dragging_ = false;
}

void ValueRulerLogic::DrawBackground2(Canvas32& c, TColor c1, TColor c2, int first, int end) const
{
    const TColor saved = c.PenColor;
    end = std::min(end, c.Height());
    for (int y = std::max(first, 0); y < end; ++y) {
        // Percent of the way from first to end: first 0 and end 10 give 50 on row 5.
        const int p = int((int64_t(y - first) * 100) / (end - first));
        c.PenColor = BlendColors(c2, c1, p);
        Line(c, 0, y, c.Width(), y);
    }
    c.PenColor = saved;
}

void ValueRulerLogic::DrawBackground3(Canvas32& c) const
{
    const int h = c.Height();
    // A GradientHeight of 0 or less spans the whole height; h = 20 and GradientHeight 8 give
    // gradient rows 0..7 at t = y / 8, and rows 8..19 take the end colour.
    const int n = GradientHeight > 0 ? GradientHeight : h;
    const TColor saved = c.PenColor;
    for (int y = 0; y < n && y < h; ++y) {
        c.PenColor = LerpHsl(GradientStartColor, GradientEndColor, double(y) / n);
        Line(c, 0, y, c.Width(), y);
    }
    if (n > 0 && n < h) {
        c.BrushColor = GradientEndColor;
        c.FillRect(0, n, c.Width(), h);
    }
    c.PenColor = saved;
}

void ValueRulerLogic::Paint(Canvas32& c, KitText& text) const
{
    const int w = c.Width(), h = c.Height();
    if (w <= 0 || h <= 0)
        return;
    if (NewColorDrawMode) {
        DrawBackground3(c);
    } else {
        DrawBackground2(c, Color, BlendColors(Color, clWhite, 75), 0, h / 2);
        c.BrushColor = Color;
        c.FillRect(0, h / 2, w, h);
    }

    // The member is mutable so this const paint can store the value.
    BigTickValue = ValueRulerBigTick(Zoom);
    int64_t r[10];
    Subdivisions(BigTickValue, r);
    const int cw = text.TextWidth(UnitCaption);
    c.PenColor = MarksColor;
    auto inRange = [&](long double v) { return EditScreenStart <= v && v <= EditScreenEnd; };
    auto vline = [&](int64_t v, int y1, int y2) {
        if (!inRange((long double)v))
            return;
        const int col = int(Column(double(v)));
        Line(c, col, y1, col, y2);
    };
    const int64_t step = BigTickValue;
    const long double z = Zoom;
    int64_t k = 0;
    // Skipped for a non-finite start; k is capped at 4e9, so MinValue + k * step stays within 64
    // bits even at step 5000.
    if (std::isfinite(EditScreenStart) && (long double)EditScreenStart - MinValue > step)
        k = int64_t(std::min<long double>(((long double)EditScreenStart - MinValue) / step - 1, 4.0e9L));
    for (int64_t v = MinValue + k * step, budget = TickBudget(w, double(step) * double(z)); v < MaxValue && budget > 0;
         v += step, --budget) {
        if ((long double)v > EditScreenEnd || (z > 0 && Column(double(v)) >= w))
            break;
        vline(v, h - 3, h - 10);
        vline(v + r[5], h - 3, h - 6);
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9})
            vline(v + r[i], h - 3, h - 5);
        if (inRange((long double)v)) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%i", int(v));
            const std::string s = buf;
            const std::u16string label(s.begin(), s.end());
            const int dx = -(text.TextWidth(label) / 2);
            // Drawn only when the tick's pixel distance from EditScreenStart plus half the label
            // width stays below w - cw - ScaleOffset - 1.
            if (((long double)v - EditScreenStart) * z - dx < (long double)w - cw - ScaleOffset - 1)
                text.TextOut(c, int(Column(double(v))) + dx, 1, label);
        }
    }
    text.TextOut(c, w - cw - 1, 1, UnitCaption);

    c.PenColor = MarksColor;
    Line(c, h - 2, h - 2, w, h - 2);
    Line(c, h - 2, h - 2, h - 2, h);

    c.PenColor = clBlack;
    c.PenMode_ = PenMode::NotXor;
    if (ShowCurrentPos && std::isfinite(CurrentPos)) {
        // Non-finite positions get no mark; the sum is clamped to ±4e18 so the conversion to
        // int64_t stays in range.
        const int64_t v = int64_t(std::trunc(std::clamp(ScaleOffset + CurrentPos, -4.0e18, 4.0e18)));
        vline(v, 2, 6);
        vline(v, 10, 14);
    }
    c.PenMode_ = PenMode::Copy;
    const TColor saved = c.PenColor;

    if (NewColorDrawMode) {
        const int n = GradientHeight > 0 ? GradientHeight : h;
        for (int i = 0; i < n && i < w; ++i) {
            c.PenColor = LerpHsl(GradientStartColor, GradientEndColor, double(i) / n);
            Line(c, i, i, i, h);
        }
    } else {
        for (int i = 0; i < h / 2 && i < w; ++i) {
            c.PenColor = AddLight(Color, 25 - 2.5 * i);
            Line(c, i, i, i, h);
        }
    }
    CornerSquare(c, h, MarksColor);
    c.PenColor = saved;
}

} // namespace pixlor::kit
