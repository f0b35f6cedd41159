// The main view's plain logic: how zoom, scroll offsets and the view centre relate, the full
// and per-cell paint passes, the pulsing cursor box and the grid drawn over the picture, the
// main window's position tracking for the tool windows, and the status-bar texts.
//
// The view shows the 384x264 picture (the 320x200 screen inside a 32-pixel border). Screen pixel
// (px, py) lands on the canvas at ((px + ScrollX + 32) x Zoom, (py + ScrollY + 32) x Zoom).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/ViewCanvas.h"

namespace pixlor {

constexpr int ViewMinZoom = 1;
constexpr int ViewMaxZoom = 24;

// What the scroll bars show after a layout.
struct ViewLayout {
    bool ScrollBarXVisible = false;
    bool ScrollBarYVisible = false;
    int PageX = 0; // visible picture width in C64 pixels: page size and large change
    int PageY = 0;
    int PositionX = 0;
    int PositionY = 0;
};

// Lays the view out for a paint box of width x height display pixels: ScrollX and ScrollY put
// the view centre in the middle; a dimension that shows the whole picture centres on it.
ViewLayout LayoutView(MachineState& m, int paintWidth, int paintHeight);
// The centre the next layout uses after a zoom: the middle of the cursor's cell.
void CentreOnCursorCell(MachineState& m);

// The screen pixel under a canvas point, unclamped (integer division).
void CanvasToScreenPixel(const MachineState& m, int x, int y, int& px, int& py);
// Clamps to 0-319, 0-199.
void ClampScreenPixel(int& px, int& py);

// Where cell (column, row) lies on the canvas.
ViewRect CellRect(const MachineState& m, int column, int row);

// Full repaint: border and screen straight onto the canvas, every pixel of it written once;
// clears every dirty flag.
void PaintFullView(MachineState& m, const Canvas& c);
// The same into `image`, made width x height.
void PaintFullView(MachineState& m, FrameImage& image, int width, int height);
// Draws one cell onto the canvas and clears its dirty flag; answers the cell's rectangle.
ViewRect PaintCell(MachineState& m, const Canvas& c, int column, int row);
// Repaints only the part of the view inside `r` (widened left and up to whole display pixels of
// the picture), exactly as a full repaint would draw it there. Dirty flags stay as they are.
void PaintViewPart(MachineState& m, const Canvas& c, const ViewRect& r);
// The offsets moved by (dx, dy) C64 pixels (ScrollX and ScrollY already hold the new values):
// moves the picture on the canvas by (dx x Zoom, dy x Zoom) and repaints only the strips that
// came into view, which it adds to `exposed`. Answers false, touching nothing, when a full
// repaint is needed instead: the move is at least the canvas's size, or a cell is dirty (the
// picture being moved is not the current one).
bool PanView(MachineState& m, const Canvas& c, int dx, int dy, ChangedRects* exposed = nullptr);
// The same, answering only the bounds of the pixels that changed (empty when the cell looked
// the same before), for the surface to copy to the screen.
ViewRect PaintCellChanges(MachineState& m, const Canvas& c, int column, int row);

// Whether the timer draws the cursor box for this tool, and in which colour (0xFFRRGGBB).
bool CursorBoxShown(int tool, bool showActiveChar);
uint32_t CursorBoxPixel(int tool, uint8_t level);
// The outline of the cursor's cell; answers its rectangle and adds the changed parts of its
// four sides to `changed`.
ViewRect DrawCursorBox(const Canvas& c, const MachineState& m, uint32_t pixel, ChangedRects* changed = nullptr);
// 41 vertical and 26 horizontal lines between the cells; answers the rectangle they cover and
// adds the changed part of each line to `changed` (nothing once the grid is on the canvas).
ViewRect DrawGrid(const Canvas& c, const MachineState& m, uint32_t pixel, ChangedRects* changed = nullptr);

// Tool windows follow the main window. Answers the distance the main window moved since the last
// recorded position and records the new one; false when nothing is to be moved (no position
// recorded yet, or the new position is (0, 0)).
bool MainWindowMoved(bool captured, int& lastLeft, int& lastTop, int left, int top, int& dx, int& dy);

// The status bar for screen pixel (x, y).
struct StatusInfo {
    std::string Position; // panel 0
    std::string Address;  // panel 1
    std::string Data;     // panel 2
    // Colour indexes of the four colour panels (background, colour 1, colour 2, colour 3);
    // -1 where the slot does not exist in the current mode.
    int ColorIndex[4] = {-1, -1, -1, -1};
};
StatusInfo StatusAt(const MachineState& m, int x, int y);
// The colour a colour panel shows (0x00RRGGBB): the palette's RGB, grey $808080 for -1.
uint32_t ColorPanelRGB(const MachineState& m, int index);

} // namespace pixlor
