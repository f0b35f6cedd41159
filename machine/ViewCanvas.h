// What every view of the picture shares, whatever its zoom: the size of the picture the renderer
// draws (the 320x200 screen inside a 32-pixel border), canvas rectangles, the scroll limit, the
// pen lines the views draw over the picture and the pulse of their outlines.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/FrameBuffer.h"

namespace pixlor {

constexpr int ViewPictureWidth = 384;
constexpr int ViewPictureHeight = 264;

// A canvas rectangle, right and bottom edges exclusive.
struct ViewRect {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool operator==(const ViewRect&) const = default;
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
};
// The rectangles whose pixels a drawing step actually changed, for the surface to copy to the
// screen; pixels that already had the pen's colour are left out.
using ChangedRects = std::vector<ViewRect>;

// A scroll bar position limited to maximum - page size (and not below 0).
int LimitScrollPosition(int position, int maximum, int pageSize);

// Copies src onto dst at (0, 0), clipped to both.
void CopyCanvas(const Canvas& dst, const Canvas& src);

// A pen line of one pixel from (x0, y0) to (x1, y1), the end point left out; horizontal or
// vertical lines only (the cursor box and the grid need no others). Answers the bounds of the
// pixels it changed (empty when the line was already there or lies off the canvas).
ViewRect DrawPenLine(const Canvas& c, int x0, int y0, int x1, int y1, uint32_t pixel);

// The pulse of the text cursor: 0, 50, ..., 250, 200, ..., 0, one step per 100 ms tick.
void StepPulse(uint8_t& level, bool& rising);

} // namespace pixlor
