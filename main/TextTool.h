// The main view's keyboard: the text tool that types screen codes at the text cursor, the
// single-key commands for tools, brushes, zoom and grid, the F5-F9 colour keys, the cell
// clipboard and the character-bank switch. Plain logic on the machine state; everything it
// needs from the window goes through Hooks (an empty hook does nothing, an empty getter
// answers "none").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "machine/KeyCodes.h"
#include "machine/MachineState.h"

namespace pixlor {

struct TextToolHooks {
    // Views and windows.
    std::function<void()> RepaintView;        // full repaint of the main view
    std::function<void()> RefreshAll;         // the main window's refresh-all
    std::function<void()> RepaintColorPicker;
    std::function<void()> RedrawRegisterView; // when it is visible
    std::function<void()> FocusView;          // keyboard focus to the main view
    std::function<void(bool sizeAll)> SetPanCursor; // four-arrow cursor on, or the default back
    // Insert/overwrite display: status panel `panel` gets `text`; the label beside the mode box.
    std::function<void(int panel, const char* text)> SetStatusText;
    std::function<void(const char* text)> SetInsertLabel;
    // Status bar for a screen pixel (0-319, 0-199), and the last such pixel under the mouse.
    std::function<void(int x, int y)> UpdateStatusBar;
    std::function<std::pair<int, int>()> LastMousePixel; // empty: (0, 0)
    // Colour index in the tag of status colour panel 0-3 (background, colour 1-3), −1 = not in use.
    std::function<int(int panel)> ColorPanelIndex; // empty: −1
    std::function<void(int panel, int index)> SetColorPanelIndex;
    // The colour editor, shown modally with the four panel indexes (negative = row not in use);
    // answers true on OK with the chosen colour of each row.
    std::function<bool(const std::array<int, 4>& indexes, std::array<int, 4>& chosen)> EditColors;

    // Undo: the main view's snapshot for the current tool, and a snapshot of a given kind.
    std::function<void()> SaveDrawUndo;
    std::function<void(int kind, const char* description)> PushUndo;
    // Live updates: the one-shot timer that sends the picture after the last key.
    std::function<void()> StopTransferTimer;
    std::function<void()> RestartTransferTimer; // starts it only when live updates are on

    // Commands of the view and the tool panel.
    std::function<void(int zoom)> SetZoom; // the zoom operation, without repaint
    std::function<void()> ToggleGrid;      // as View > "View grid"
    std::function<int()> CurrentBrush;     // 1-4; empty: 1
    std::function<void(int brush)> SelectBrush;
    std::function<void(int tool)> PutToolDown; // the tool button with this tag goes down

    // Bank > "Select charbank": whether "Charbank 2" is checked, and checking one item (1 or 2).
    std::function<bool()> Charbank2Checked;
    std::function<void(int bank)> CheckCharbank;
};

class TextTool {
public:
    explicit TextTool(MachineState& machine) : m(machine) {}

    MachineState& m;
    TextToolHooks Hooks;

    // Set when the text tool is chosen or a click moves the cursor to another cell: the next
    // typed character first pushes a text snapshot, which clears it.
    uint8_t CursorMoved = 0;
    // The tool that comes back when Space is released after panning.
    int32_t SavedTool = 1;

    // Key events of the main view.
    void KeyDown(int key, ShiftState shift);
    void KeyUp(int key, ShiftState shift);
    void TextToolKey(int key, ShiftState shift);
    // A click with the text tool on a cell (unclamped); middle button picks the cell's colour.
    void TextToolMouseDown(int column, int row, bool middleButton);

    void PutCharText(uint8_t code);
    void PutCharBitmap(uint8_t code);
    void DeleteChar(); // DeleteCharText in text modes, nothing in bitmap modes
    void DeleteCharText();
    void InsertCharText();
    // Types a picked character at the cursor when the text tool is active.
    void TypeChar(uint8_t code);

    void CopyCell();
    void PasteCell();

    // F5-F8 (panel 0-3) and F9 on the cell under the last mouse pixel.
    void ColorKey(int panel, ShiftState shift);
    void EditCellColors();

    // Bank > "Select charbank" > "Charbank 1" / "Charbank 2".
    void SelectCharbank(int bank);

private:
    bool BitmapMode() const { return m.Reg(D011) & 0x20; }
    bool MultiText() const { return !BitmapMode() && (m.Reg(D016) & 0x10); }
    int CursorOffset() const; // row x 40 + column of the cursor cell
    std::pair<int, int> MouseCell() const;
    void WriteBackground(uint8_t cellByte, int colour);
    void ToggleCharset();
    void Repaint();
};

} // namespace pixlor
