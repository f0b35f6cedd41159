#include "editors/ColorPick.h"

#include <algorithm>

namespace pixlor {

int ColorGridHit(int x, int y)
{
    const int column = std::clamp((x - 5) / 19, 0, 7);
    const int row = std::clamp((y - 5) / 19, 0, 1);
    return column + 8 * row;
}

int ColorRowFromTag(int tag) { return tag < 0 ? ColorRowUnused : std::min(tag, 15); }

} // namespace pixlor
