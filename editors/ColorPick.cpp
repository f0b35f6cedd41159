#include "editors/ColorPick.h"

#include <algorithm>

#include "machine/MachineState.h"

namespace pixlor {

const std::array<const char*, 16> ColorNames = {
    "Black",  "White", "Red",       "Cyan",      "Purple", "Green",       "Blue",       "Yellow",
    "Orange", "Brown", "Light red", "Dark gray", "Gray",   "Light green", "Light blue", "Light gray",
};

int ColorGridHit(int x, int y)
{
    const int column = std::clamp((x - 5) / 19, 0, 7);
    const int row = std::clamp((y - 5) / 19, 0, 1);
    return column + 8 * row;
}

int ColorRowFromTag(int tag) { return tag < 0 ? ColorRowUnused : std::min(tag, 15); }

namespace {

constexpr uint32_t Black = 0xFF000000u;

// The outline of (x0, y0)-(x1, y1), both corners inclusive, one pixel wide.
void Frame(const Canvas& c, int x0, int y0, int x1, int y1)
{
    c.FillRect(x0, y0, x1 + 1, y0 + 1, Black);
    c.FillRect(x0, y1, x1 + 1, y1 + 1, Black);
    c.FillRect(x0, y0, x0 + 1, y1 + 1, Black);
    c.FillRect(x1, y0, x1 + 1, y1 + 1, Black);
}

} // namespace

void DrawColorGrid(const MachineState& m, const Canvas& c, int selected)
{
    for (int i = 0; i < 16; ++i) {
        const int x = 19 * (i % 8), y = 19 * (i / 8);
        Frame(c, x + 5, y + 5, x + 18, y + 18);
        c.FillRect(x + 6, y + 6, x + 18, y + 18, ColorRefToPixel(m.PaletteColor[size_t(i)]));
        if (i == selected)
            Frame(c, x + 3, y + 3, x + 20, y + 20);
    }
}

} // namespace pixlor
