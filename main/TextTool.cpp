/*
 * Handles the keys and clicks of the text tool and the main view's shortcuts, writing characters
 * and colours straight into the emulated memory in m. In the text modes each cell is a screen code
 * plus a colour-RAM byte. In bitmap mode a glyph's 8 bytes are copied from the character ROM into
 * the bitmap, and the colours are packed into the screen byte. Most changes end with Repaint,
 * which asks the host to refresh the machine views.
 */
#include "main/TextTool.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

TextToolHost& TextTool::host() const { return HostOr(Host); }

int TextTool::CursorOffset() const
{
    // Row-major offset of the cursor cell into screen and colour RAM, with both coordinates
    // clamped so an out-of-range cursor still lands on the screen.
    return std::clamp(m.CursorRow, 0, LastRow) * ScreenColumns + std::clamp(m.CursorCol, 0, LastColumn);
}

std::pair<int, int> TextTool::MouseCell() const
{
    // The mouse pixel divided by 8 gives the cell, returned as (column, row): pixel (100, 20) is
    // column 12, row 2.
    return {std::clamp(Tools.LastMousePx / 8, 0, LastColumn), std::clamp(Tools.LastMousePy / 8, 0, LastRow)};
}

void TextTool::Repaint() { host().RefreshMachineViews(); }

// ---------------------------------------------------------------------------------------------
// Keys of the main view

void TextTool::KeyDown(int key, ShiftState shift)
{
    const bool noModifiers = (shift & (ssShift | ssAlt | ssCtrl)) == 0;
    // Every branch except the function keys checks this, so a key typed into the text tool
    // triggers no shortcut.
    const auto notText = [this] { return m.CurrentTool != ToolText; };

    if (m.CurrentTool == ToolText) {
        TextToolKey(key, shift);
        host().KeyEnded();
    }
    // Space swaps in the hand tool while it is held, and SavedTool keeps the previous tool for
    // KeyUp. Key repeats find ToolHand already set and keep the first saved tool.
    if (key == vk::Space && m.CurrentTool != ToolText && m.CurrentTool != ToolHand) {
        SavedTool = m.CurrentTool;
        m.CurrentTool = ToolHand;
        host().SetPanCursor(true);
    }
    if ((key == vk::Add || key == vk::OemPlus) && notText() && m.Zoom < 24) {
        host().SetZoom(m.Zoom + 1);
        Repaint();
    }
    if ((key == 'A' || key == 'Z') && notText() && noModifiers) {
        // Tools.Brush is zero-based while the shortcuts work on 1-4. A narrows the brush and Z
        // widens it, each stopping at the end of the range.
        const int brush = Tools.Brush + 1;
        if (key == 'A' && brush > 1)
            SetBrush(brush - 1);
        if (key == 'Z' && brush < 4)
            SetBrush(brush + 1);
    }
    if (key == 'C' && notText() && noModifiers)
        CopyCell();
    if (key == 'V' && notText() && noModifiers)
        PasteCell();
    if (key == 'G' && notText() && noModifiers)
        host().ToggleGrid();
    if ((key == 'D' || key == 'P' || key == 'L' || key == 'F') && notText() && noModifiers) {
        const int tool = key == 'D' ? 2 : key == 'P' ? 3 : key == 'L' ? 4 : 7;
        host().PutToolDown(tool);
        m.CurrentTool = tool;
        host().FocusView();
        Repaint();
    }
    if ((key == vk::Subtract || key == vk::OemMinus) && notText() && m.Zoom >= 2) {
        host().SetZoom(m.Zoom - 1);
        Repaint();
    }
    if (key == 'R' && notText()) {
        host().SetZoom(2);
        Repaint();
    }
    // F5-F8 drive colour panels 0-3, and F9 opens the cell colour editor, in any tool.
    if (key >= vk::F5 && key <= vk::F8)
        ColorKey(key - vk::F5, shift);
    if (key == vk::F9)
        EditCellColors();
    host().UpdateStatusBar(Tools.LastMousePx, Tools.LastMousePy);
}

void TextTool::KeyUp(int key, ShiftState)
{
    // The saved tool is restored only while the hand tool is still active, so a tool chosen during
    // the hold is kept.
    if (key == vk::Space && m.CurrentTool == ToolHand) {
        m.CurrentTool = SavedTool;
        host().SetPanCursor(false);
    }
}

void TextTool::TextToolKey(int key, ShiftState shift)
{
    const bool withShift = shift & ssShift;
    int& col = m.CursorCol;
    int& row = m.CursorRow;
    switch (key) {
    case vk::Back:
        // Backspace at column 0 only moves to the last column of the row above (staying on row 0
        // at the top) and deletes nothing. Otherwise the cursor steps left and the character there
        // is removed.
        if (--col < 0) {
            col = LastColumn;
            row = std::max(row - 1, 0);
        } else {
            DeleteChar();
        }
        break;
    case vk::Return:
        col = 0;
        row = row >= LastRow ? 0 : row + 1;
        break;
    case vk::Shift:
    case vk::Control:
        // Shift pressed with Ctrl held, or Ctrl with Shift held, flips the character set; either
        // key alone only repaints.
        if ((key == vk::Shift && (shift & ssCtrl)) || (key == vk::Control && (shift & ssShift)))
            ToggleCharset();
        Repaint();
        return;
    case vk::Left:
    case vk::Right: {
        // Shift reverses the arrow's direction, and movement wraps within the row: Right at the
        // last column goes to column 0.
        const bool right = (key == vk::Right) != withShift;
        col = right ? (col >= LastColumn ? 0 : col + 1) : (col <= 0 ? LastColumn : col - 1);
        break;
    }
    case vk::Up:
    case vk::Down: {
        const bool down = (key == vk::Down) != withShift;
        row = down ? (row >= LastRow ? 0 : row + 1) : (row <= 0 ? LastRow : row - 1);
        break;
    }
    case vk::Insert:
        m.InsertMode = m.InsertMode ? 0 : 1;
        host().SetStatusText(1, m.InsertMode ? "Insert" : "Overwrite");
        host().SetInsertLabel(m.InsertMode ? "Insert" : "");
        return;
    case vk::Delete:
        DeleteChar();
        break;
    default: {
        const uint8_t code = KeyToScreenCode(key, shift);
        // 255 marks a key with no screen code, which writes nothing.
        if (code == 255)
            break;
        // The first character after a mouse move of the cursor saves an undo step, so a run of
        // typing in one place undoes as one step.
        if (CursorMoved) {
            CursorMoved = 0;
            host().SaveDrawUndo();
        }
        if (BitmapMode()) {
            PutCharBitmap(code);
        } else {
            // In insert mode the row shifts right first, and its last cell is lost.
            if (m.InsertMode)
                InsertCharText();
            PutCharText(code);
        }
        // Typing past the last column continues at the start of the next row, wrapping to row 0
        // after the last row.
        if (++col > LastColumn) {
            col = 0;
            row = row >= LastRow ? 0 : row + 1;
        }
        break;
    }
    }
    Repaint();
}

void TextTool::ToggleCharset() { m.Reg(D018) ^= 0x02; }

void TextTool::SetBrush(int brush)
{
    Tools.Brush = brush - 1;
    host().ShowBrush(brush);
}

// ---------------------------------------------------------------------------------------------
// Cursor and cells

void TextTool::TextToolMouseDown(int column, int row, bool middleButton)
{
    // Clicks beyond the screen (in the border) belong to the nearest cell.
    column = std::clamp(column, 0, LastColumn);
    row = std::clamp(row, 0, LastRow);
    if (middleButton) {
        // A middle click picks the cell's colour from colour RAM, low nibble only.
        m.CurrentColor = m.C64Mem[ColorRamAddr + row * ScreenColumns + column] & 15;
        host().ColourPicked();
        return;
    }
    // A click on the cursor's own cell does not set CursorMoved, so it starts no new undo step.
    if (column != m.CursorCol || row != m.CursorRow) {
        m.CursorCol = column;
        m.CursorRow = row;
        CursorMoved = 1;
    }
    m.ViewCentreX = column * 8 + 36;
    m.ViewCentreY = row * 8 + 36;
    Repaint();
}

void TextTool::PutCharText(uint8_t code)
{
    const int at = CursorOffset();
    m.C64Mem[ScreenAddr(m) + at] = code;
    m.C64Mem[ColorRamAddr + at] = uint8_t(m.CurrentColor);
}

void TextTool::PutCharBitmap(uint8_t code)
{
    const bool charset2 = m.Reg(D018) & 0x02; // the bank the text modes show
    // Each glyph is 8 bytes, and the second bank starts 2048 bytes in: code 1 in that bank starts
    // at 2056.
    const uint8_t* glyph = m.CharRom.data() + (charset2 ? 2048 : 0) + code * 8;
    const int col = std::clamp(m.CursorCol, 0, LastColumn), row = std::clamp(m.CursorRow, 0, LastRow);
    // Bitmap cells are 8 consecutive bytes and each cell row is 320 bytes, so row 1, column 2
    // starts at 336.
    std::memcpy(m.C64Mem.data() + BitmapAddr(m) + row * 320 + col * 8, glyph, 8);
    // The current colour goes into the high nibble and D021's low nibble into the low nibble:
    // colour 1 over 6 gives 0x16.
    m.C64Mem[ScreenAddr(m) + CursorOffset()] = uint8_t((m.CurrentColor << 4) | (m.Reg(D021) & 15));
}

void TextTool::DeleteChar()
{
    if (!BitmapMode())
        DeleteCharText();
}

void TextTool::DeleteCharText()
{
    const int rowStart = std::clamp(m.CursorRow, 0, LastRow) * ScreenColumns;
    const int col = std::clamp(m.CursorCol, 0, LastColumn);
    uint8_t* screen = m.C64Mem.data() + ScreenAddr(m) + rowStart;
    uint8_t* colour = m.C64Mem.data() + ColorRamAddr + rowStart;
    // Cells after the cursor move one left in both screen and colour RAM. The last screen cell
    // becomes code 32, and the last colour cell keeps its old value.
    std::memmove(screen + col, screen + col + 1, size_t(LastColumn - col));
    std::memmove(colour + col, colour + col + 1, size_t(LastColumn - col));
    screen[LastColumn] = 32;
}

void TextTool::InsertCharText()
{
    if (BitmapMode())
        return;
    const int rowStart = std::clamp(m.CursorRow, 0, LastRow) * ScreenColumns;
    const int col = std::clamp(m.CursorCol, 0, LastColumn);
    uint8_t* screen = m.C64Mem.data() + ScreenAddr(m) + rowStart;
    uint8_t* colour = m.C64Mem.data() + ColorRamAddr + rowStart;
    // Cells from the cursor on move one right and the last cell drops off. The cursor cell keeps
    // its old bytes until the caller writes it.
    std::memmove(screen + col + 1, screen + col, size_t(LastColumn - col));
    std::memmove(colour + col + 1, colour + col, size_t(LastColumn - col));
}

void TextTool::TypeChar(uint8_t code)
{
    if (m.CurrentTool != ToolText)
        return;
    // Bit 4 of D016 decides which of the two bitmap undo kinds is pushed.
    if (BitmapMode()) {
        if (m.Reg(D016) & 0x10)
            host().PushUndo(3, "multicolor text");
        else
            host().PushUndo(2, "hires text");
        PutCharBitmap(code);
    } else {
        host().PushUndo(1, "text");
        PutCharText(code);
    }
    // The cursor advances with wrapping inside the same row, unlike typed keys, which move on to
    // the next row.
    m.CursorCol = m.CursorCol >= LastColumn ? 0 : m.CursorCol + 1;
    Repaint();
}

void TextTool::CopyCell()
{
    const int at = CursorOffset();
    // Bitmap bytes are copied only in bitmap mode, while the screen code and colour are always
    // taken.
    if (BitmapMode()) {
        const int col = std::clamp(m.CursorCol, 0, LastColumn), row = std::clamp(m.CursorRow, 0, LastRow);
        std::memcpy(m.CellClipboard.Bitmap.data(), m.C64Mem.data() + BitmapAddr(m) + row * 320 + col * 8, 8);
    }
    m.CellClipboard.ScreenCode = m.C64Mem[ScreenAddr(m) + at];
    m.CellClipboard.Color = m.C64Mem[ColorRamAddr + at];
}

void TextTool::PasteCell()
{
    const int at = CursorOffset();
    if (BitmapMode()) {
        const int col = std::clamp(m.CursorCol, 0, LastColumn), row = std::clamp(m.CursorRow, 0, LastRow);
        std::memcpy(m.C64Mem.data() + BitmapAddr(m) + row * 320 + col * 8, m.CellClipboard.Bitmap.data(), 8);
    }
    m.C64Mem[ScreenAddr(m) + at] = m.CellClipboard.ScreenCode;
    m.C64Mem[ColorRamAddr + at] = m.CellClipboard.Color;
    Repaint();
}

// ---------------------------------------------------------------------------------------------
// Colour keys

void TextTool::WriteBackground(uint8_t cellByte, int colour)
{
    // With bit 6 of D011 set, the top two bits of the cell byte choose one of four registers from
    // D021 upward: byte 0x85 writes D021 + 2.
    if (m.Reg(D011) & 0x40)
        m.Reg(uint16_t(D021 + (cellByte >> 6))) = uint8_t(colour);
    else
        m.Reg(D021) = uint8_t(colour);
}

void TextTool::ColorKey(int panel, ShiftState shift)
{
    if (panel < 0 || panel > 3)
        return;
    const int index = host().ColorPanelIndex(panel);
    if (index < 0)
        return;
    // Shift steps the colour down, otherwise up, wrapping within 0-15: 15 goes to 0, and 0 with
    // Shift goes to 15.
    const int v = (shift & ssShift) ? (index - 1) & 15 : (index + 1) & 15;
    host().SetColorPanelIndex(panel, v);
    // Colour keys act on the cell under the mouse, not on the text cursor.
    const auto [col, row] = MouseCell();
    uint8_t& s = m.C64Mem[ScreenAddr(m) + row * ScreenColumns + col];
    switch (panel) {
    case 0:
        WriteBackground(s, v);
        Repaint();
        host().ColourPicked();
        return;
    case 1:
        // Panel 1 is the screen byte's high nibble in bitmap mode and D022 in multicolour text. In
        // other modes only the panel's index changes.
        if (BitmapMode())
            s = uint8_t((s & 0x0F) | (v << 4));
        else if (MultiText())
            m.Reg(D022) = uint8_t(v);
        break;
    case 2:
        if (BitmapMode())
            s = uint8_t((s & 0xF0) | v);
        else if (MultiText())
            m.Reg(D023) = uint8_t(v);
        break;
    case 3:
        m.C64Mem[ColorRamAddr + row * ScreenColumns + col] = uint8_t(v);
        break;
    }
    Repaint();
}

void TextTool::EditCellColors()
{
    std::array<int, 4> indexes{};
    for (int panel = 0; panel < 4; ++panel)
        indexes[size_t(panel)] = host().ColorPanelIndex(panel);
    std::array<int, 4> chosen = indexes;
    // A false return means the editor was cancelled, and nothing is written.
    if (!host().EditColors(indexes, chosen))
        return;
    // Only the rows in use carry a colour; the others leave their slot alone.
    const auto use = [&](int row) { return indexes[size_t(row)] >= 0 && chosen[size_t(row)] >= 0; };
    const auto colour = [&](int row) { return chosen[size_t(row)] & 15; };
    const auto [col, row] = MouseCell();
    uint8_t& s = m.C64Mem[ScreenAddr(m) + row * ScreenColumns + col];
    if (use(0))
        WriteBackground(s, colour(0));
    if (BitmapMode()) {
        if (use(1))
            s = uint8_t((s & 0x0F) | (colour(1) << 4));
        if (use(2))
            s = uint8_t((s & 0xF0) | colour(2));
    } else if (MultiText()) {
        if (use(1))
            m.Reg(D022) = uint8_t(colour(1));
        if (use(2))
            m.Reg(D023) = uint8_t(colour(2));
    }
    if (use(3))
        m.C64Mem[ColorRamAddr + row * ScreenColumns + col] = uint8_t(colour(3));
    Repaint();
}

// ---------------------------------------------------------------------------------------------
// Character bank

void TextTool::SelectCharbank(int bank)
{
    // While the host is updating its controls, a call changes neither D018 nor the focus.
    if (m.UpdatingControls)
        return;
    // Only bank 2 sets the bit; any other value selects bank 1.
    if (bank == 2)
        m.Reg(D018) |= 0x02;
    else
        m.Reg(D018) &= uint8_t(~0x02);
    host().CheckCharbank(bank == 2 ? 2 : 1);
    Repaint();
    host().FocusView();
}

} // namespace pixlor
