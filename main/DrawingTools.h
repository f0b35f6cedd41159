// The main view's mouse tools as plain logic: dot, freehand, line, flood fill and the hand, each
// drawing with one of four brushes in the logical pixels of the current graphics mode; the right
// button erases and the middle button picks a colour. The window feeds it canvas positions and
// does what it asks through its host (undo snapshots, repaints, the status bar).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "machine/MachineState.h"
#include "machine/Pixeloperator.h"
#include "machine/Undobuffer.h"
#include "main/FloodFill.h"
#include "main/MainViewHost.h"

namespace pixlor {

// Tool numbers (CurrentTool, the tool buttons' tags).
enum DrawTool : int { ToolNone = 0, ToolText = 1, ToolDot = 2, ToolFreehand = 3, ToolLine = 4, ToolFloodFill = 7, ToolHand = 8 };

// The grid points of a line, both ends included. It steps along the longer axis; the other
// coordinate is i * d / D truncated toward zero. A line whose ends coincide has no points.
void LinePoints(int x1, int y1, int x2, int y2, const std::function<void(int, int)>& plot);

// The grid points of a brush (0-3) at (gx, gy), row by row from the top, left to right.
void BrushPoints(int brush, int gx, int gy, const std::function<void(int, int)>& plot);

// The snapshot the main view takes before an edit with this tool in the current mode.
struct DrawUndo {
    int Kind;                // 0: none
    const char* Description; // null when none
};
DrawUndo DrawUndoFor(const MachineState& m, int tool);

// Screen pixel (0-319, 0-199 on the screen area, unclamped) under a canvas point of the main view.
void CanvasToScreen(const MachineState& m, int X, int Y, int& px, int& py);
// Grid point of the current mode for a screen pixel.
void ScreenToGrid(const MachineState& m, int px, int py, int& gx, int& gy);

class DrawingTools {
public:
    explicit DrawingTools(MachineState& m) : m_(m) {}
    DrawingTools(const DrawingTools&) = delete;
    DrawingTools& operator=(const DrawingTools&) = delete;

    void SetHost(std::unique_ptr<DrawToolHost> host) { host_ = std::move(host); }
    DrawToolHost* Host() const { return host_.get(); }

    // Editing state.
    bool ButtonDown = false;   // a button went down on the view and has not come up
    bool Drawing = false;      // a stroke of the dot, freehand or line tool is in progress
    bool Erasing = false;      // the stroke was started with the right button
    bool MiddleButton = false; // the button that went down was the middle one
    int LastX = -1, LastY = -1;          // freehand: the previous grid point; line: the anchor
    int PanAnchorX = 0, PanAnchorY = 0;  // screen pixel where the hand was pressed
    int LastMousePx = 0, LastMousePy = 0; // last clamped screen pixel under the mouse
    int LastMouseX = 0, LastMouseY = 0;   // last mouse position on the canvas
    int Brush = 0;                        // 0-3: brush1, brush2, brush3, Brush4

    PixelOptions Options; // DontReplaceColors and the "No free colors!" warning
    PixelStack Preview;   // what the line tool's preview wrote

    void ClearEditingState();

    // Mouse events on the canvas (positions in canvas pixels).
    void MouseDown(MouseButton button, int X, int Y);
    void MouseMove(int X, int Y);
    void MouseUp(MouseButton button, int X, int Y);

    void StartDrawing(int X, int Y, MouseButton button);
    void DotToolMove(int px, int py);
    void DrawToolMove(int px, int py);
    void LineToolMove(int px, int py);
    void LineToolUp(int px, int py);
    void FloodFill(int px, int py, MouseButton button);
    void PickColour(int px, int py);

    void PlotBrush(int gx, int gy);
    void PlotPreviewBrush(int gx, int gy);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawPreviewLine(int x1, int y1, int x2, int y2);
    void RestorePreview();

private:
    // The next layout of the view centres near (px, py); (gx, gy) is its grid point.
    void CentreOn(int px, int py, int& gx, int& gy);
    bool HasLastPoint() const { return LastX != -1 || LastY != -1; }

    MachineState& m_;
    std::unique_ptr<DrawToolHost> host_;
};

} // namespace pixlor
