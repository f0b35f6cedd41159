/*
 * Clamps window rectangles to a screen area and moves them off a menu rectangle, with edges worked
 * in 64 bits so that Left plus Width cannot overflow.
 */
#include "ui/Placement.h"

#include <algorithm>
#include <cstdint>

namespace pixlor::ui {

PlaceRect KeptInside(PlaceRect r, const PlaceRect& area)
{
    // Example: area 0..1919, Left 1800, Width 300 gives min(1800, 1620) = 1620; with Width 2000
    // the min is -80 and the max keeps Left at 0.
    r.Left = int32_t(std::max<int64_t>(area.Left, std::min<int64_t>(r.Left, area.Right() + 1 - r.Width)));
    r.Top = int32_t(std::max<int64_t>(area.Top, std::min<int64_t>(r.Top, area.Bottom() + 1 - r.Height)));
    return r;
}

PlaceRect KeptOffMenu(const PlaceRect& r, const PlaceRect& area, const PlaceRect& menu, int32_t minHeight)
{
    if (!r.Intersects(menu))
        return r;
    PlaceRect below = r;
    below.Top = int32_t(menu.Bottom() + 1);
    if (below.Bottom() <= area.Bottom())
        return below;
    PlaceRect right = r, left = r;
    right.Left = int32_t(menu.Right() + 1);
    left.Left = int32_t(int64_t(menu.Left) - r.Width);
    if (area.Contains(right))
        return right;
    if (area.Contains(left))
        return left;
    // The rows between the menu's bottom and the area's bottom; a minHeight below 1 still needs
    // one row.
    const int64_t room = area.Bottom() - menu.Bottom();
    if (room >= std::max(minHeight, 1)) {
        below.Height = int32_t(room);
        return below;
    }
    return r;
}

} // namespace pixlor::ui
