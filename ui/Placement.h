// Where a window goes on the screen, as plain rectangles (screen pixels): kept inside the
// screen's usable area and clear of the main window's menu bar. Used by a window's first
// place and by a loaded window layout.
#pragma once

#include <cstdint>

namespace pixlor::ui {

struct PlaceRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;

    int64_t Right() const { return int64_t(Left) + Width - 1; }
    int64_t Bottom() const { return int64_t(Top) + Height - 1; }
    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool Contains(const PlaceRect& r) const
    {
        return r.Left >= Left && r.Top >= Top && r.Right() <= Right() && r.Bottom() <= Bottom();
    }
    bool Intersects(const PlaceRect& r) const
    {
        return !Empty() && !r.Empty() && r.Left <= Right() && Left <= r.Right() && r.Top <= Bottom() &&
               Top <= r.Bottom();
    }
    bool operator==(const PlaceRect&) const = default;
};

// `r` moved into `area`; a rectangle larger than the area keeps its top-left corner, and so a
// window's title bar, inside.
PlaceRect KeptInside(PlaceRect r, const PlaceRect& area);

// `r` (inside `area`) kept off `menu` (empty for none): one that covers the menu goes just below
// it; one too tall for that beside the menu bar, right or left, whichever lies inside the area;
// one that fits neither below the menu, as tall as the room there, unless that is less than
// `minHeight` (the window can be no shorter): then where it was.
PlaceRect KeptOffMenu(const PlaceRect& r, const PlaceRect& area, const PlaceRect& menu, int32_t minHeight = 1);

} // namespace pixlor::ui
