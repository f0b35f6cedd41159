/*
 * Turns mouse events on the zoomed canvas into edits of machine memory for the dot, freehand,
 * line, flood-fill, text and hand tools. Each event maps from canvas to 320x200 screen pixels,
 * then to the mode's pixel grid. Strokes plot brush shapes along integer lines. The line tool
 * draws its preview for real and records the changed bytes so the next move can restore them.
 * Repaints, undo snapshots and status text go through a host interface; HostOr puts in a
 * do-nothing host when none is set. MouseDown must come first, since it sets the flags and anchors
 * that MouseMove and MouseUp read.
 */
#include "main/DrawingTools.h"

#include <algorithm>
#include <cstdlib>

namespace pixlor {

namespace {

// Every call does nothing; the colour panels are not in use and the colour editor is cancelled.
class NoHost final : public DrawToolHost, public TextToolHost {
public:
    void SaveDrawUndo() override {}
    void RepaintDirtyCells() override {}
    void RepaintCell(int, int) override {}
    void ActiveCellMoved() override {}
    void UpdateStatusBar(int, int) override {}
    void ColourPicked() override {}
    void TextToolMouseDown(int, int, MouseButton) override {}
    void Panned(int, int) override {}
    void StrokeEnded() override {}

    void RefreshMachineViews() override {}
    void FocusView() override {}
    void SetPanCursor(bool) override {}
    void SetStatusText(int, const char*) override {}
    void SetInsertLabel(const char*) override {}
    int ColorPanelIndex(int) const override { return -1; }
    void SetColorPanelIndex(int, int) override {}
    bool EditColors(const std::array<int, 4>&, std::array<int, 4>&) override { return false; }
    void PushUndo(int, const char*) override {}
    void KeyEnded() override {}
    void SetZoom(int) override {}
    void ToggleGrid() override {}
    void ShowBrush(int) override {}
    void PutToolDown(int) override {}
    void CheckCharbank(int) override {}
};

// One shared instance, built on first use, stands in for every missing host of either kind.
NoHost& None()
{
    static NoHost none;
    return none;
}

} // namespace

DrawToolHost& HostOr(DrawToolHost* host) { return host ? *host : None(); }
TextToolHost& HostOr(TextToolHost* host) { return host ? *host : None(); }

// Steps one unit along the longer axis and scales the other by integer division, which truncates
// toward zero. (0,0) to (4,2) plots (0,0), (1,0), (2,1), (3,1), (4,2). A zero-length line plots
// nothing, not even its single point.
void LinePoints(int x1, int y1, int x2, int y2, const std::function<void(int, int)>& plot)
{
    const int dx = x2 - x1, dy = y2 - y1;
    if (std::abs(dy) >= std::abs(dx)) {
        if (dy == 0)
            return; // the ends coincide
        const int step = dy < 0 ? -1 : 1;
        for (int i = 0;; i += step) {
            plot(x1 + i * dx / dy, y1 + i);
            if (i == dy)
                break;
        }
    } else {
        const int step = dx < 0 ? -1 : 1;
        for (int i = 0;; i += step) {
            plot(x1 + i, y1 + i * dy / dx);
            if (i == dx)
                break;
        }
    }
}

void BrushPoints(int brush, int gx, int gy, const std::function<void(int, int)>& plot)
{
    switch (brush) {
    case 1:
        // Brush 1 is the full 3 by 3 square, nine points.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                plot(gx + dx, gy + dy);
        break;
    case 2: {
        // The half-widths per row give a diamond of 1 + 3 + 5 + 3 + 1 = 13 points.
        static const int widths[5] = {0, 1, 2, 1, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -widths[dy + 2]; dx <= widths[dy + 2]; ++dx)
                plot(gx + dx, gy + dy);
        break;
    }
    case 3: {
        // A checker aligned to even grid points, so it lays the same dither wherever it goes.
        if (gx & 1)
            ++gx;
        if (gy & 1)
            ++gy;
        // After rounding up to even, rows with odd dy plot dx -2, 0, 2 and even rows plot -1, 1.
        // That makes twelve points, each with an odd coordinate sum. A brush at (3, 4) centres on
        // (4, 4).
        for (int dy = -2; dy <= 2; ++dy) {
            const int first = (dy & 1) ? -2 : -1;
            for (int dx = first; dx <= 2; dx += 2)
                plot(gx + dx, gy + dy);
        }
        break;
    }
    // Brush 0, and any other value, plots a single point.
    default: plot(gx, gy); break;
    }
}

DrawUndo DrawUndoFor(const MachineState& m, int tool)
{
    const bool bitmap = m.Reg(D011) & 0x20;
    const bool multi = bitmap && (m.Reg(D016) & 0x10);
    // Text modes take the text undo kind. Bitmap modes take multicolour or hires, chosen by $D016
    // bit 4.
    auto pick = [&](const char* text, const char* multicolor, const char* hires) {
        if (!bitmap)
            return DrawUndo{UndoText, text};
        return multi ? DrawUndo{UndoMulticolor, multicolor} : DrawUndo{UndoHires, hires};
    };
    switch (tool) {
    case ToolDot:
    case ToolFreehand:
    case ToolLine: return pick("textmode drawing", "multicolor drawing", "hires drawing");
    case ToolFloodFill: return pick("textmode floodfill", "multicolor floodfill", "hires floodfill");
    case ToolText: return pick("text", "multicolor text", "hires text");
    // Tools that do not draw get undo kind 0 and no text.
    default: return DrawUndo{0, nullptr};
    }
}

void CanvasToScreen(const MachineState& m, int X, int Y, int& px, int& py)
{
    // A zoom below 1 counts as 1, so the division is never by zero. Example: at zoom 2 with
    // ScrollX 10, X 100 gives (100 - 20) / 2 - 32 = 8.
    const int zoom = std::max(m.Zoom, 1);
    px = (X - m.ScrollX * zoom) / zoom - 32;
    py = (Y - m.ScrollY * zoom) / zoom - 32;
}

void ScreenToGrid(const MachineState& m, int px, int py, int& gx, int& gy)
{
    gx = px;
    gy = py;
    // Text grid: 80 by 50 cells of 4 by 4 pixels. Multicolour: 160 by 200, each pixel two wide.
    // Hires: the 320 by 200 pixels themselves.
    switch (GridOf(m)) {
    case PixelGrid::Text:
        gx = px / 4;
        gy = py / 4;
        break;
    case PixelGrid::Multicolor:
        gx = px / 2;
        gy = py;
        break;
    case PixelGrid::Hires: break;
    }
}

void DrawingTools::ClearEditingState()
{
    ButtonDown = Drawing = Erasing = MiddleButton = false;
    LastX = LastY = -1;
    PanAnchorX = PanAnchorY = 0;
    LastMousePx = LastMousePy = 0;
    LastMouseX = LastMouseY = 0;
    Preview.Clear();
}

void DrawingTools::MouseDown(MouseButton button, int X, int Y)
{
    int px, py;
    CanvasToScreen(m_, X, Y, px, py);
    ButtonDown = true;
    if (button == MouseButton::Middle)
        MiddleButton = true;
    switch (m_.CurrentTool) {
    // The text tool gets 8 by 8 character cell coordinates, not pixels.
    case ToolText: HostOr(host_.get()).TextToolMouseDown(px / 8, py / 8, button); break;
    case ToolDot:
    case ToolFreehand:
    case ToolLine: StartDrawing(X, Y, button); break;
    case ToolFloodFill: FloodFill(px, py, button); break;
    case ToolHand:
        // The anchor is stored unclamped, like the ux and uy that MouseMove compares it with.
        PanAnchorX = px;
        PanAnchorY = py;
        break;
    default: break;
    }
}

void DrawingTools::StartDrawing(int X, int Y, MouseButton button)
{
    if (button == MouseButton::Middle) {
        int px, py;
        CanvasToScreen(m_, X, Y, px, py);
        PickColour(px, py);
        return;
    }
    // The undo snapshot is saved before the first pixel, so the whole stroke undoes in one step.
    HostOr(host_.get()).SaveDrawUndo();
    Erasing = button == MouseButton::Right;
    Drawing = true;
    LastX = LastY = -1;
    Preview.Clear(); // a preview left by an earlier stroke stays as drawn
    // Running the move at once lets the press itself plot a point, or set the line tool's anchor.
    MouseMove(X, Y);
}

void DrawingTools::MouseMove(int X, int Y)
{
    DrawToolHost& host = HostOr(host_.get());
    int ux, uy;
    CanvasToScreen(m_, X, Y, ux, uy);
    // Drawing uses clamped coordinates, so a drag past the edge keeps painting on the border.
    // Panning below uses the raw ux and uy.
    const int px = std::clamp(ux, 0, 319), py = std::clamp(uy, 0, 199);
    if (m_.CurrentTool == ToolDot || m_.CurrentTool == ToolFreehand) {
        // Dot and freehand track the 8 by 8 cell under the pointer: px 100, py 50 is column 12,
        // row 6. The old cell is repainted before the host hears of the move.
        const int column = px / 8, row = py / 8;
        if (column != m_.CursorCol || row != m_.CursorRow) {
            host.RepaintCell(m_.CursorCol, m_.CursorRow);
            m_.CursorCol = column;
            m_.CursorRow = row;
            host.ActiveCellMoved();
        }
    }
    LastMousePx = px;
    LastMousePy = py;
    LastMouseX = X;
    LastMouseY = Y;
    host.UpdateStatusBar(px, py);
    if (m_.CurrentTool == ToolHand) {
        if (ButtonDown) {
            // ScrollX feeds back into CanvasToScreen. After this shift the next event maps the
            // pointer back onto the anchor, and dx stays 0 until the mouse moves again, so the
            // anchor can stay fixed.
            const int dx = ux - PanAnchorX, dy = uy - PanAnchorY;
            m_.ScrollX += dx;
            m_.ScrollY += dy;
            host.Panned(dx, dy);
        }
        return;
    }
    // A middle-button press only picks a colour, so moves made while it is held draw nothing.
    if (!Drawing || MiddleButton)
        return;
    switch (m_.CurrentTool) {
    case ToolDot: DotToolMove(px, py); break;
    case ToolFreehand: DrawToolMove(px, py); break;
    case ToolLine: LineToolMove(px, py); break;
    default: break;
    }
}

void DrawingTools::MouseUp(MouseButton, int X, int Y)
{
    // Only a stroke started on the view ends in a line: a release whose press went elsewhere
    // must not join the old anchor to this point.
    const bool stroke = Drawing;
    Drawing = false;
    ButtonDown = false;
    if (stroke && m_.CurrentTool == ToolLine && !MiddleButton) {
        int px, py;
        CanvasToScreen(m_, X, Y, px, py);
        LineToolUp(std::clamp(px, 0, 319), std::clamp(py, 0, 199));
    }
    HostOr(host_.get()).StrokeEnded();
    MiddleButton = false;
}

void DrawingTools::CentreOn(int px, int py, int& gx, int& gy)
{
    m_.ViewCentreX = px + 36;
    m_.ViewCentreY = py + 36;
    ScreenToGrid(m_, px, py, gx, gy);
}

void DrawingTools::DotToolMove(int px, int py)
{
    int gx, gy;
    CentreOn(px, py, gx, gy);
    PlotBrush(gx, gy);
    HostOr(host_.get()).RepaintDirtyCells();
}

void DrawingTools::DrawToolMove(int px, int py)
{
    int gx, gy;
    CentreOn(px, py, gx, gy);
    // Joining from the previous grid point fills the gaps a fast drag would leave between events.
    if (HasLastPoint())
        DrawLine(LastX, LastY, gx, gy);
    else
        PlotBrush(gx, gy);
    LastX = gx;
    LastY = gy;
    HostOr(host_.get()).RepaintDirtyCells();
}

void DrawingTools::LineToolMove(int px, int py)
{
    int gx, gy;
    CentreOn(px, py, gx, gy);
    if (HasLastPoint()) {
        // The old preview is undone before the new one is drawn, so only the latest preview line
        // is in memory.
        RestorePreview();
        DrawPreviewLine(LastX, LastY, gx, gy);
    } else {
        // The first move only records the anchor. The preview starts with the next move.
        LastX = gx;
        LastY = gy;
    }
    HostOr(host_.get()).RepaintDirtyCells();
}

void DrawingTools::LineToolUp(int px, int py)
{
    int gx, gy;
    CentreOn(px, py, gx, gy);
    if (HasLastPoint()) {
        // The preview comes off before the final line, so none of its bytes stay beside the real
        // stroke.
        RestorePreview();
        DrawLine(LastX, LastY, gx, gy);
    }
    HostOr(host_.get()).RepaintDirtyCells();
}

void DrawingTools::FloodFill(int px, int py, MouseButton button)
{
    if (button == MouseButton::Middle) {
        PickColour(px, py);
        return;
    }
    int gx, gy;
    ScreenToGrid(m_, px, py, gx, gy);
    DrawToolHost& host = HostOr(host_.get());
    host.SaveDrawUndo();
    // Drawing stays false, so moves while the button is held do nothing and the release draws no
    // line.
    Drawing = false;
    FloodFillGrid(m_, gx, gy, Options);
    host.RepaintDirtyCells();
}

void DrawingTools::PickColour(int px, int py)
{
    int gx, gy;
    ScreenToGrid(m_, px, py, gx, gy);
    const uint8_t c = GetPixel(m_, gx, gy);
    // A point with no colour (NoColor) leaves the pen as it was. The host is told either way.
    if (c != NoColor)
        m_.CurrentColor = c;
    HostOr(host_.get()).ColourPicked();
}

void DrawingTools::PlotBrush(int gx, int gy)
{
    BrushPoints(Brush, gx, gy, [this](int x, int y) { SetPixel(m_, x, y, Erasing, Options); });
}

void DrawingTools::PlotPreviewBrush(int gx, int gy)
{
    // Uses the same brush as PlotBrush, but each change is also recorded in Preview so that
    // RestorePreview can put it back.
    BrushPoints(Brush, gx, gy, [this](int x, int y) { SetPixelRemember(m_, x, y, Erasing, Preview, Options); });
}

void DrawingTools::DrawLine(int x1, int y1, int x2, int y2)
{
    LinePoints(x1, y1, x2, y2, [this](int x, int y) { PlotBrush(x, y); });
}

void DrawingTools::DrawPreviewLine(int x1, int y1, int x2, int y2)
{
    LinePoints(x1, y1, x2, y2, [this](int x, int y) { PlotPreviewBrush(x, y); });
}

void DrawingTools::RestorePreview()
{
    // The preview was drawn for real; put back exactly the bytes it changed, newest first.
    Preview.Restore(m_);
    HostOr(host_.get()).RepaintDirtyCells();
}

} // namespace pixlor
