// What the main view's logic (the drawing tools and the text tool) asks of its window: one
// interface, implemented once by the main window (main/MainDraw.cpp) and faked in the tests.
// The drawing tools need every call of the first group; the text tool's calls have defaults
// that do nothing, and its getters answer "none".
#pragma once

#include <array>

namespace pixlor {

enum class MouseButton { Left, Right, Middle, Other };

class MainViewHost {
public:
    virtual ~MainViewHost() = default;

    // Drawing tools (and the text tool where named).
    virtual void SaveDrawUndo() = 0;                   // the snapshot for the current tool (also text)
    virtual void RepaintDirtyCells() = 0;
    virtual void RepaintCell(int column, int row) = 0;
    virtual void ActiveCellMoved() = 0;                // run the view timer's tick now
    virtual void UpdateStatusBar(int px, int py) = 0;  // screen pixel 0-319, 0-199 (also text)
    virtual void ColourPicked() = 0;                   // repaint the colour picker (also text)
    virtual void TextToolMouseDown(int column, int row, MouseButton button) = 0;
    virtual void Panned(int dx, int dy) = 0;           // ScrollX/ScrollY moved by (dx, dy)
    virtual void StrokeEnded() = 0;                    // button up: full repaint, live update

    // Text tool: views and windows.
    virtual void RepaintView() {}        // memory changed: every view (the main view first)
    virtual void RefreshAll() {}         // the main window's refresh-all
    virtual void RedrawRegisterView() {} // a register changed
    virtual void FocusView() {}          // keyboard focus to the main view
    virtual void SetPanCursor(bool sizeAll) {} // four-arrow cursor on, or the default back
    // Insert/overwrite display: status panel `panel` gets `text`; the label beside the mode box.
    virtual void SetStatusText(int panel, const char* text) {}
    virtual void SetInsertLabel(const char* text) {}
    // Colour index in the tag of status colour panel 0-3 (background, colour 1-3), -1 = not in use.
    virtual int ColorPanelIndex(int panel) const { return -1; }
    virtual void SetColorPanelIndex(int panel, int index) {}
    // The colour editor, shown modally with the four panel indexes (negative = row not in use);
    // answers true on OK with the chosen colour of each row. Without one: false.
    virtual bool EditColors(const std::array<int, 4>& indexes, std::array<int, 4>& chosen) { return false; }

    // Text tool: undo and live updates.
    virtual void PushUndo(int kind, const char* description) {}
    virtual void StopTransferTimer() {}
    virtual void RestartTransferTimer() {} // starts it only when live updates are on

    // Text tool: commands of the view and the tool panel.
    virtual void SetZoom(int zoom) {}  // the zoom operation, without repaint
    virtual void ToggleGrid() {}       // as View > "View grid"
    virtual void ShowBrush(int brush) {} // the button of brush 1-4 goes down
    virtual void PutToolDown(int tool) {} // the tool button with this tag goes down
    // Bank > "Select charbank": the item of bank 1 or 2 gets the check.
    virtual void CheckCharbank(int bank) {}
};

// `host`, or without one a host whose calls do nothing (main/DrawingTools.cpp).
MainViewHost& HostOr(MainViewHost* host);

} // namespace pixlor
