/*
 * Holds the colour windows' shared parts: the colour names, the hit test and drawing of the
 * two-row swatch grid (19-pixel steps after a 5-pixel margin), and the rule that turns an editor
 * row's tag into its preselection.
 */
#include "editors/ColorPick.h"

#include <algorithm>

#include "machine/MachineState.h"
#include "machine/Palette.h"

namespace pixlor {

const std::array<const char*, 16> ColorNames = {
    "Black",  "White", "Red",       "Cyan",      "Purple", "Green",       "Blue",       "Yellow",
    "Orange", "Brown", "Light red", "Dark gray", "Gray",   "Light green", "Light blue", "Light gray",
};

int ColorGridHit(int x, int y)
{
    // For x = 50 and y = 40: column 45 / 19 = 2 and row 35 / 19 = 1, which gives colour 10. A
    // point left of the margin truncates towards 0 and is clamped in any case.
    const int column = std::clamp((x - 5) / 19, 0, 7);
    const int row = std::clamp((y - 5) / 19, 0, 1);
    return column + 8 * row;
}

int ColorRowFromTag(int tag) { return tag < 0 ? ColorRowUnused : std::min(tag, 15); }

void DrawColorGrid(const MachineState& m, const Canvas& c, int selected)
{
    for (int i = 0; i < 16; ++i) {
        const int x = 19 * (i % 8), y = 19 * (i / 8);
        // Each square is filled with the machine's palette entry converted to a display pixel.
        DrawSwatch(c, x + 5, y + 5, x + 19, y + 19, ColorRefToPixel(m.PaletteColor[size_t(i)]));
        if (i == selected)
            DrawSwatchFrame(c, x + 3, y + 3, x + 20, y + 20);
    }
}

} // namespace pixlor
