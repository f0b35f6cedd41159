/*
 * Holds the second view's geometry: a zoom, a picture offset that keeps a centre point in the
 * middle, and a marker frame for the main view's visible area. Key codes map to zoom, reset and
 * hide actions. Painting renders the border and screen through a CharGen while keeping the main
 * view's dirty cells. PaintCell and DrawFrame return the pixel rectangles they touched.
 */
#include "editors/SecondView.h"

#include <algorithm>

#include "machine/Chargen.h"
#include "machine/KeyCodes.h"

namespace pixlor {

SecondViewKey SecondViewKeyFor(int key)
{
    switch (key) {
    case vk::Add:
    case vk::OemPlus: return SecondViewKey::ZoomIn;
    case vk::Subtract:
    case vk::OemMinus: return SecondViewKey::ZoomOut;
    case 'R': return SecondViewKey::ResetZoom;
    case vk::Escape: return SecondViewKey::Hide;
    default: return SecondViewKey::None;
    }
}

SecondViewBars SecondView::UpdateScrollBars(int paintWidth, int paintHeight)
{
    SecondViewBars b;
    // Page sizes are in picture pixels: a 400-pixel box at zoom 3 shows 133.
    b.PageX = paintWidth / Zoom;
    b.XVisible = b.PageX < ViewPictureWidth;
    b.PageY = paintHeight / Zoom;
    b.YVisible = b.PageY < ViewPictureHeight;
    // The offset puts the centre point mid-page: page 133 with CentreX 160 gives OffsetX 66 - 160
    // = -94 and a bar position of 94.
    OffsetX = b.PageX / 2 - CentreX;
    OffsetY = b.PageY / 2 - CentreY;
    b.PositionX = OffsetX < 0 ? -OffsetX : 0;
    b.PositionY = OffsetY < 0 ? -OffsetY : 0;
    return b;
}

void SecondView::SetMarker(int scrollX, int scrollY, int mainZoom, int mainWidth, int mainHeight)
{
    // A zoom below 1 counts as 1, so the divisions below never divide by zero.
    const int zoom = std::max(mainZoom, 1);
    FrameX = -scrollX;
    FrameY = -scrollY;
    FrameWidth = mainWidth / zoom;
    FrameHeight = mainHeight / zoom;
}

void SecondView::SetZoom(int zoom) { Zoom = std::clamp(zoom, SecondViewMinZoom, SecondViewMaxZoom); }

std::string SecondView::Caption(int zoom) { return "Pixlor - SecondView - " + std::to_string(zoom) + "x"; }

void SecondView::ScrollToX(int position, int pageSize)
{
    // The offset is the negated scroll position, the inverse of PositionX = -OffsetX in
    // UpdateScrollBars.
    OffsetX = -LimitScrollPosition(position, ViewPictureWidth, pageSize);
}

void SecondView::ScrollToY(int position, int pageSize)
{
    OffsetY = -LimitScrollPosition(position, ViewPictureHeight, pageSize);
}

std::pair<int, int> SecondView::CanvasPointAt(int x, int y) const
{
    // This reverses the paint mapping, turning a window pixel into a picture pixel at the current
    // offset and zoom.
    return {(x - OffsetX * Zoom) / Zoom, (y - OffsetY * Zoom) / Zoom};
}

void SecondView::Paint(MachineState& m, const Canvas& c) const
{
    // The renderer's screen pass clears every dirty flag; the main view still has to draw those
    // cells, so they are put back.
    const auto dirty = m.DirtyCells;
    CharGen gen(m);
    gen.DrawBorder(c, OffsetX, OffsetY, Zoom, c.Width, c.Height);
    gen.DrawScreen(c, OffsetX, OffsetY, Zoom, c.Width, c.Height);
    m.DirtyCells = dirty;
}

ViewRect SecondView::PaintCell(MachineState& m, const Canvas& c, int column, int row) const
{
    CharGen gen(m);
    gen.DrawCell(c, OffsetX, OffsetY, column, row, Zoom);
    // Cell (2, 1) at zoom 2 with zero offsets covers x 96-112 and y 80-96.
    const int x = (8 * column + OffsetX + 32) * Zoom, y = (8 * row + OffsetY + 32) * Zoom;
    return {x, y, x + 8 * Zoom, y + 8 * Zoom};
}

ViewRect SecondView::DrawFrame(const Canvas& c, uint32_t pixel, ChangedRects* changed) const
{
    const int x0 = (OffsetX + FrameX) * Zoom, y0 = (OffsetY + FrameY) * Zoom;
    const int x1 = (OffsetX + FrameX + FrameWidth) * Zoom, y1 = (OffsetY + FrameY + FrameHeight) * Zoom;
    const int corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    // Draws the four sides around the closed corner list; a side that changed no pixels is not
    // added to changed.
    for (int i = 0; i < 4; ++i) {
        const ViewRect side = DrawPenLine(c, corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1], pixel);
        if (changed && !side.Empty())
            changed->push_back(side);
    }
    // The bounding rectangle is exclusive at its right and bottom edges, hence the + 1.
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
}

} // namespace pixlor
