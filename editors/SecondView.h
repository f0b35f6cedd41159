// The second view's logic: the same C64 picture as the main view, drawn by the same renderer at a
// zoom of its own (1-12), with a pulsing grey frame around the part the main view shows.
//
// Canvas coordinates are the renderer's 384x264 picture (the 320x200 screen inside a 32-pixel
// border). Canvas point (cx, cy) lands on the view at ((cx + OffsetX) x Zoom, (cy + OffsetY) x Zoom).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/ViewCanvas.h"

namespace pixlor {

constexpr int SecondViewMinZoom = 1;
constexpr int SecondViewMaxZoom = 12;

// What the scroll bars show after a layout; both run from 0 to the picture's size.
struct SecondViewBars {
    bool XVisible = false;
    bool YVisible = false;
    int PageX = 0; // visible picture width in canvas pixels: page size and large step
    int PageY = 0;
    int PositionX = 0;
    int PositionY = 0;
};

// What a key does in the view.
enum class SecondViewKey { None, ZoomIn, ZoomOut, ResetZoom, Hide };
// The action of a virtual key: the numeric pad's + and the +/= key zoom in, the numeric pad's -
// and the - key zoom out, R resets the zoom to 1, Escape hides the window.
SecondViewKey SecondViewKeyFor(int key);

class SecondView {
public:
    int Zoom = 1;
    int OffsetX = 0, OffsetY = 0; // the negated canvas position at the view's left and top edge
    // The canvas point that layouts put in the middle; it never changes.
    static constexpr int CentreX = ViewPictureWidth / 2, CentreY = ViewPictureHeight / 2;
    // The main view's visible area in canvas pixels.
    int FrameX = -1, FrameY = 0, FrameWidth = 0, FrameHeight = 0;
    uint8_t Grey = 0; // the frame's grey level, 0-250
    bool Rising = true;
    bool Dragging = false;

    // Centres the canvas in a paint box of this size and answers what the scroll bars show.
    SecondViewBars UpdateScrollBars(int paintWidth, int paintHeight);
    // The main view's scroll offsets, zoom and paint-box size give the frame.
    void SetMarker(int scrollX, int scrollY, int mainZoom, int mainWidth, int mainHeight);
    // The zoom, limited to 1-12 (the wheel and the keys step it by one); lay the view out
    // again afterwards.
    void SetZoom(int zoom);
    // "Pixlor - SecondView - 4x".
    static std::string Caption(int zoom);

    // A scroll bar moved by the user: the offset follows its position, limited to maximum - page.
    void ScrollToX(int position, int pageSize);
    void ScrollToY(int position, int pageSize);

    // The canvas point under view point (x, y): where a drag centres the main view.
    std::pair<int, int> CanvasPointAt(int x, int y) const;

    // Border and all 1,000 cells onto the canvas. The main view's dirty-cell flags are its own:
    // this pass leaves them as they were.
    void Paint(MachineState& m, const Canvas& c) const;
    // One cell at the view's offsets and zoom; answers its rectangle on the view.
    ViewRect PaintCell(MachineState& m, const Canvas& c, int column, int row) const;

    // One tick of the frame's pulse: 0, 50, ..., 250, 200, ..., 0.
    void StepFrame() { StepPulse(Grey, Rising); }
    // The frame's pen, R = G = B = grey.
    uint32_t FramePixel() const { return 0xFF000000u | (uint32_t(Grey) << 16) | (uint32_t(Grey) << 8) | Grey; }
    // Lines through the frame's four corners and back to the first; answers the rectangle they
    // cover on the view and adds the changed part of each side to `changed`.
    ViewRect DrawFrame(const Canvas& c, uint32_t pixel, ChangedRects* changed = nullptr) const;
};

} // namespace pixlor
