/*
 * Small canvas helpers for the picture views: clamping a scroll position, copying one canvas onto
 * another, drawing a straight pen line while tracking which pixels it changed, and stepping a
 * pulse level up and down.
 */
#include "machine/ViewCanvas.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

int LimitScrollPosition(int position, int maximum, int pageSize)
{
    // The 0 bound is applied last, so a page larger than the maximum gives 0. Position 500,
    // maximum 400 and page 100 give 300.
    return std::max(0, std::min(position, maximum - pageSize));
}

void CopyCanvas(const Canvas& dst, const Canvas& src)
{
    const int w = std::min(dst.Width, src.Width);
    const int h = std::min(dst.Height, src.Height);
    if (w <= 0)
        return;
    // Four bytes per pixel, because canvas rows hold uint32_t.
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.Row(y), src.Row(y), size_t(w) * 4);
}

ViewRect DrawPenLine(const Canvas& c, int x0, int y0, int x1, int y1, uint32_t pixel)
{
    // The pixels from (fx, fy) up to (tx, ty), edges exclusive, clipped to the canvas.
    int fx, fy, tx, ty;
    if (y0 == y1) {
        // From x0 towards x1, x1 itself left out.
        fx = x1 >= x0 ? x0 : x1 + 1;
        tx = x1 >= x0 ? x1 : x0 + 1;
        fy = y0;
        ty = y0 + 1;
    } else if (x0 == x1) {
        fy = y1 >= y0 ? y0 : y1 + 1;
        ty = y1 >= y0 ? y1 : y0 + 1;
        fx = x0;
        tx = x0 + 1;
    } else {
        return {};
    }
    fx = std::max(fx, 0);
    fy = std::max(fy, 0);
    tx = std::min(tx, c.Width);
    ty = std::min(ty, c.Height);
    // Starts inverted, with X0 at the far edge, so the first changed pixel sets the bounds; if no
    // pixel changes, the rectangle stays empty.
    ViewRect changed{tx, ty, fx, fy}; // grows around each changed pixel
    for (int y = fy; y < ty; ++y) {
        uint32_t* row = c.Row(y);
        for (int x = fx; x < tx; ++x)
            if (row[x] != pixel) {
                row[x] = pixel;
                changed.X0 = std::min(changed.X0, x);
                changed.Y0 = std::min(changed.Y0, y);
                changed.X1 = std::max(changed.X1, x + 1);
                changed.Y1 = std::max(changed.Y1, y + 1);
            }
    }
    return changed.Empty() ? ViewRect{} : changed;
}

void StepPulse(uint8_t& level, bool& rising)
{
    if (rising) {
        // Turns at 250 before another step could wrap past 255, and turns back up at 0.
        level = uint8_t(level + 50);
        if (level >= 250)
            rising = false;
    } else {
        level = uint8_t(level - 50);
        if (level == 0)
            rising = true;
    }
}

} // namespace pixlor
