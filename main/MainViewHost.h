// What the main view's logic asks of its window, one interface per client: the drawing tools
// (main/DrawingTools.h) and the text tool (main/TextTool.h). The main window implements both in
// one adapter (main/MainDraw.cpp); the tests fake both in one host.
#pragma once

#include <array>

namespace pixlor {

enum class MouseButton { Left, Right, Middle, Other };

// What the drawing tools ask of the main window.
class DrawToolHost {
public:
    virtual ~DrawToolHost() = default;

    virtual void SaveDrawUndo() = 0;                   // the snapshot for the current tool
    virtual void RepaintDirtyCells() = 0;
    virtual void RepaintCell(int column, int row) = 0;
    virtual void ActiveCellMoved() = 0;                // run the view timer's tick now
    virtual void UpdateStatusBar(int px, int py) = 0;  // screen pixel 0-319, 0-199
    virtual void ColourPicked() = 0;                   // repaint the colour picker
    virtual void TextToolMouseDown(int column, int row, MouseButton button) = 0;
    virtual void Panned(int dx, int dy) = 0;           // ScrollX/ScrollY moved by (dx, dy)
    virtual void StrokeEnded() = 0;                    // button up: full repaint, live update
};

// What the text tool and the main view's keys ask of the main window.
class TextToolHost {
public:
    virtual ~TextToolHost() = default;

    virtual void SaveDrawUndo() = 0;                  // the snapshot for the current tool
    virtual void UpdateStatusBar(int px, int py) = 0; // screen pixel 0-319, 0-199
    virtual void ColourPicked() = 0;                  // repaint the colour picker

    // Views and windows.
    virtual void RefreshMachineViews() = 0; // memory changed: every view (the main view first)
    virtual void FocusView() = 0;          // keyboard focus to the main view
    virtual void SetPanCursor(bool sizeAll) = 0; // four-arrow cursor on, or the default back
    // Insert/overwrite display: status panel `panel` gets `text`; the label beside the mode box.
    virtual void SetStatusText(int panel, const char* text) = 0;
    virtual void SetInsertLabel(const char* text) = 0;
    // Colour index in the tag of status colour panel 0-3 (background, colour 1-3), -1 = not in use.
    virtual int ColorPanelIndex(int panel) const = 0;
    virtual void SetColorPanelIndex(int panel, int index) = 0;
    // The colour editor, shown modally with the four panel indexes (negative = row not in use);
    // answers true on OK with the chosen colour of each row.
    virtual bool EditColors(const std::array<int, 4>& indexes, std::array<int, 4>& chosen) = 0;

    // Undo and live updates.
    virtual void PushUndo(int kind, const char* description) = 0;
    // A key of the text tool was handled: with live updates on, the transfer timer starts
    // again, so the picture goes to the real C64 a moment after the last key.
    virtual void KeyEnded() = 0;

    // Commands of the view and the tool panel.
    virtual void SetZoom(int zoom) = 0;    // the zoom operation, without repaint
    virtual void ToggleGrid() = 0;         // as View > "View grid"
    virtual void ShowBrush(int brush) = 0; // the button of brush 1-4 goes down
    virtual void PutToolDown(int tool) = 0; // the tool button with this tag goes down
    // Bank > "Select charbank": the item of bank 1 or 2 gets the check.
    virtual void CheckCharbank(int bank) = 0;
};

// `host`, or without one a host whose calls do nothing and whose getters answer "none"
// (main/DrawingTools.cpp).
DrawToolHost& HostOr(DrawToolHost* host);
TextToolHost& HostOr(TextToolHost* host);

} // namespace pixlor
