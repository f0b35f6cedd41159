// The main view's keyboard: the text tool that types screen codes at the text cursor, the
// single-key commands for tools, brushes, zoom and grid, the F5-F9 colour keys, the cell
// clipboard and the character-bank switch. Plain logic on the machine state; everything it
// needs from the window goes through its host (main/MainViewHost.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "machine/KeyCodes.h"
#include "machine/MachineState.h"
#include "main/DrawingTools.h"
#include "main/MainViewHost.h"

namespace pixlor {

class TextTool {
public:
    // The brush and the last mouse pixel are the drawing tools' own.
    TextTool(MachineState& machine, DrawingTools& tools) : m(machine), Tools(tools) {}

    MachineState& m;
    DrawingTools& Tools;
    // The window (not owned); none: every call does nothing.
    TextToolHost* Host = nullptr;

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
    void SetBrush(int brush); // 1-4
    void Repaint();
    TextToolHost& host() const;
};

} // namespace pixlor
