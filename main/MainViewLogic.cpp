/*
 * Turns the view's zoom and view centre into ScrollX and ScrollY, then uses those offsets to map
 * between canvas points, screen pixels and cells. The paint passes all draw through CharGen with
 * the current offsets: a full pass, one cell, or a clipped part of the view. PanView depends on
 * that to reuse pixels that are already on the canvas. The cursor box and the grid are pen lines
 * drawn over the painted picture, and StatusAt reads memory and VIC registers to build the
 * status-bar texts and colour panels.
 */
#include "main/MainViewLogic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/Chargen.h"
#include "machine/NumberConvert.h"

namespace pixlor {

ViewLayout LayoutView(MachineState& m, int paintWidth, int paintHeight)
{
    // A zoom below 1 counts as 1, so the divisions below never divide by zero.
    const int zoom = std::max(m.Zoom, 1);
    ViewLayout l;
    l.PageX = paintWidth / zoom;
    l.ScrollBarXVisible = l.PageX < ViewPictureWidth;
    if (!l.ScrollBarXVisible)
        m.ViewCentreX = ViewPictureWidth / 2;
    l.PageY = paintHeight / zoom;
    l.ScrollBarYVisible = l.PageY < ViewPictureHeight;
    if (!l.ScrollBarYVisible)
        m.ViewCentreY = ViewPictureHeight / 2;
    // Worked example: a 600-pixel-wide box at zoom 3 gives PageX 200; with ViewCentreX 150,
    // ScrollX is 100 - 150 = -50, so the scroll bar position is 50.
    m.ScrollX = l.PageX / 2 - m.ViewCentreX;
    m.ScrollY = l.PageY / 2 - m.ViewCentreY;
    l.PositionX = m.ScrollX < 0 ? -m.ScrollX : 0;
    l.PositionY = m.ScrollY < 0 ? -m.ScrollY : 0;
    return l;
}

void CentreOnCursorCell(MachineState& m)
{
    // 32 skips the border and 4 reaches the middle of the 8-pixel cell; column 10 gives centre
    // 116.
    m.ViewCentreX = m.CursorCol * 8 + 36;
    m.ViewCentreY = m.CursorRow * 8 + 36;
}

void CanvasToScreenPixel(const MachineState& m, int x, int y, int& px, int& py)
{
    const int zoom = std::max(m.Zoom, 1);
    // Inverse of the header's mapping: at zoom 2 with ScrollX 8, canvas x 100 gives (100 - 16) / 2
    // - 32 = 10, and screen pixel 10 maps back to (10 + 8 + 32) x 2 = 100.
    px = (x - m.ScrollX * zoom) / zoom - 32;
    py = (y - m.ScrollY * zoom) / zoom - 32;
}

void ClampScreenPixel(int& px, int& py)
{
    px = std::clamp(px, 0, 319);
    py = std::clamp(py, 0, 199);
}

ViewRect CellRect(const MachineState& m, int column, int row)
{
    // Uses m.Zoom unclamped; at zoom 2 with ScrollX 0, column 1 spans canvas x 80 to 96.
    const int x = (8 * column + m.ScrollX + 32) * m.Zoom;
    const int y = (8 * row + m.ScrollY + 32) * m.Zoom;
    return {x, y, x + 8 * m.Zoom, y + 8 * m.Zoom};
}

void PaintFullView(MachineState& m, FrameImage& image, int width, int height)
{
    // The image is at least 1x1 even for an empty paint box.
    image.Resize(std::max(width, 1), std::max(height, 1));
    PaintFullView(m, image.canvas());
}

void PaintFullView(MachineState& m, const Canvas& c)
{
    CharGen gen(m);
    gen.DrawBorder(c, m.ScrollX, m.ScrollY, m.Zoom, c.Width, c.Height);
    gen.DrawScreen(c, m.ScrollX, m.ScrollY, m.Zoom, c.Width, c.Height);
}

ViewRect PaintCell(MachineState& m, const Canvas& c, int column, int row)
{
    CharGen gen(m);
    gen.DrawCell(c, m.ScrollX, m.ScrollY, column, row, m.Zoom);
    m.DirtyCells[size_t(DirtyIndex(column, row))] = 0;
    return CellRect(m, column, row);
}

ViewRect PaintCellChanges(MachineState& m, const Canvas& c, int column, int row)
{
    const ViewRect cell = CellRect(m, column, row);
    const int x0 = std::max(cell.X0, 0), y0 = std::max(cell.Y0, 0);
    const int x1 = std::min(cell.X1, c.Width), y1 = std::min(cell.Y1, c.Height);
    // A cell wholly outside the canvas is still drawn so that its dirty flag is cleared; nothing
    // visible changed.
    if (x1 <= x0 || y1 <= y0) {
        PaintCell(m, c, column, row); // off the canvas: only the flag goes
        return {};
    }
    const int w = x1 - x0;
    std::vector<uint32_t> before(size_t(w) * size_t(y1 - y0));
    for (int y = y0; y < y1; ++y)
        std::memcpy(&before[size_t(y - y0) * size_t(w)], c.Row(y) + x0, size_t(w) * sizeof(uint32_t));
    PaintCell(m, c, column, row);
    // Starts inverted (X0 at the right, X1 at the left) so that the first changed row sets both
    // bounds through min and max.
    ViewRect changed{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y) {
        const uint32_t* now = c.Row(y) + x0;
        const uint32_t* was = &before[size_t(y - y0) * size_t(w)];
        if (std::memcmp(now, was, size_t(w) * sizeof(uint32_t)) == 0)
            continue;
        int first = 0, last = w - 1;
        // Both scans stop inside the row because memcmp has already found a difference in it.
        while (now[first] == was[first])
            ++first;
        while (now[last] == was[last])
            --last;
        changed.X0 = std::min(changed.X0, x0 + first);
        changed.X1 = std::max(changed.X1, x0 + last + 1);
        changed.Y0 = std::min(changed.Y0, y);
        // Rows are visited in ascending order, so the last changed row gives the bottom bound.
        changed.Y1 = y + 1;
    }
    // When no row differs, the inverted start stays empty and an empty rectangle is answered.
    return changed.Empty() ? ViewRect{} : changed;
}

namespace {
void Note(ChangedRects* changed, const ViewRect& r)
{
    // A null list or an empty rectangle adds nothing.
    if (changed && !r.Empty())
        changed->push_back(r);
}
} // namespace

void PaintViewPart(MachineState& m, const Canvas& c, const ViewRect& r)
{
    // A part that starts on a display pixel boundary of the picture is a canvas of its own
    // whose offsets are whole C64 pixels: the renderer draws it as it draws the full view.
    const int zoom = std::max(m.Zoom, 1);
    // The start is rounded down to a whole display pixel, so at zoom 3 an X0 of 10 becomes 9; the
    // end is only clipped to the canvas.
    const int x0 = std::max(r.X0, 0) / zoom * zoom, y0 = std::max(r.Y0, 0) / zoom * zoom;
    const int x1 = std::min(r.X1, c.Width), y1 = std::min(r.Y1, c.Height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const Canvas part{c.Row(y0) + x0, x1 - x0, y1 - y0, c.Stride};
    // Shifting the offsets by the part's origin in C64 pixels makes the part's pixel (0, 0) the
    // same picture pixel as canvas (x0, y0).
    const int offsetX = m.ScrollX - x0 / zoom, offsetY = m.ScrollY - y0 / zoom;
    // The dirty flags are copied here and restored after drawing, so cells this pass only partly
    // covered keep their flags.
    const auto dirty = m.DirtyCells; // a partial pass leaves the other cells' flags alone
    CharGen gen(m);
    gen.DrawBorder(part, offsetX, offsetY, zoom, part.Width, part.Height);
    gen.DrawScreen(part, offsetX, offsetY, zoom, part.Width, part.Height);
    m.DirtyCells = dirty;
}

bool PanView(MachineState& m, const Canvas& c, int dx, int dy, ChangedRects* exposed)
{
    const int zoom = std::max(m.Zoom, 1);
    // The product is taken in long long, so a large dx cannot overflow before the size check.
    const long long sx = (long long)dx * zoom, sy = (long long)dy * zoom;
    if (std::llabs(sx) >= c.Width || std::llabs(sy) >= c.Height)
        return false;
    // If any cell is dirty, the pixels on the canvas are out of date and moving them would spread
    // stale content.
    for (uint8_t f : m.DirtyCells)
        if (f)
            return false;
    const int mx = int(sx), my = int(sy);
    // Move the rows that stay in view, in the order that never overwrites a row still to move.
    const int keepW = c.Width - std::abs(mx), keepH = c.Height - std::abs(my);
    const int fromX = mx < 0 ? -mx : 0, toX = mx > 0 ? mx : 0;
    if (mx != 0 || my != 0) {
        auto move = [&](int y) {
            std::memmove(c.Row(y + my) + toX, c.Row(y) + fromX, size_t(keepW) * sizeof(uint32_t));
        };
        // When moving down, rows go bottom first; when moving up, top first. memmove covers the
        // overlap within a row when only x moves.
        if (my > 0)
            for (int y = c.Height - 1 - my; y >= 0; --y)
                move(y);
        else
            for (int y = -my; y < c.Height; ++y)
                move(y);
    }
    // The strips that came into view: whole rows above or below, then the side of the rest.
    ChangedRects strips;
    if (my > 0)
        strips.push_back({0, 0, c.Width, my});
    else if (my < 0)
        strips.push_back({0, keepH, c.Width, c.Height});
    // The side strip covers only the rows the vertical strip left out, so no pixel is repainted
    // twice.
    const int restY0 = my > 0 ? my : 0, restY1 = my < 0 ? keepH : c.Height;
    // Example: my = 6 and mx = -4 on a 100-row canvas give rows 0-6 across the full width, then
    // columns Width-4 to Width over rows 6-100.
    if (mx > 0)
        strips.push_back({0, restY0, mx, restY1});
    else if (mx < 0)
        strips.push_back({keepW, restY0, c.Width, restY1});
    for (const ViewRect& r : strips) {
        PaintViewPart(m, c, r);
        Note(exposed, r);
    }
    return true;
}

bool CursorBoxShown(int tool, bool showActiveChar)
{
    // Tool 1 always shows the box; tools 2 and 3 show it only with showActiveChar; any other tool
    // never does.
    return tool == 1 || ((tool == 2 || tool == 3) && showActiveChar);
}

uint32_t CursorBoxPixel(int tool, uint8_t level)
{
    // Only tool 1 pulses with level: level 0x40 gives 0xFF404040. Other tools get a fixed
    // 0xFF808080.
    const uint32_t grey = tool == 1 ? level : 0x80u;
    return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
}

ViewRect DrawCursorBox(const Canvas& c, const MachineState& m, uint32_t pixel, ChangedRects* changed)
{
    const ViewRect r = CellRect(m, m.CursorCol, m.CursorRow);
    // e puts each side on the cell's last pixel inside it: at zoom 2, e = 15 across a 16-pixel
    // cell.
    const int x0 = r.X0, y0 = r.Y0, e = 8 * m.Zoom - 1;
    Note(changed, DrawPenLine(c, x0, y0, x0 + e, y0, pixel));
    Note(changed, DrawPenLine(c, x0 + e, y0, x0 + e, y0 + e, pixel));
    Note(changed, DrawPenLine(c, x0 + e, y0 + e, x0, y0 + e, pixel));
    Note(changed, DrawPenLine(c, x0, y0 + e, x0, y0, pixel));
    return r;
}

ViewRect DrawGrid(const Canvas& c, const MachineState& m, uint32_t pixel, ChangedRects* changed)
{
    const int z = m.Zoom;
    // The lines run from the border's inner edge at 32 to 32 + 200 down and 32 + 320 across.
    const int top = (m.ScrollY + 32) * z, bottom = (m.ScrollY + 232) * z;
    const int left = (m.ScrollX + 32) * z, right = (m.ScrollX + 352) * z;
    for (int i = 0; i <= ScreenColumns; ++i) {
        const int x = (8 * i + m.ScrollX + 32) * z;
        Note(changed, DrawPenLine(c, x, top, x, bottom, pixel));
    }
    for (int i = 0; i <= ScreenRows; ++i) {
        const int y = (8 * i + m.ScrollY + 32) * z;
        Note(changed, DrawPenLine(c, left, y, right, y, pixel));
    }
    // Plus one because the last lines lie on right and bottom themselves.
    return {left, top, right + 1, bottom + 1};
}

bool MainWindowMoved(bool captured, int& lastLeft, int& lastTop, int left, int top, int& dx, int& dy)
{
    // When the position is not recorded or is (0, 0), last position and outputs are left
    // untouched.
    if (!captured || (left == 0 && top == 0))
        return false;
    // Last (100, 50) and new (110, 45) give dx 10, dy -5.
    dx = left - lastLeft;
    dy = top - lastTop;
    lastLeft = left;
    lastTop = top;
    return true;
}

namespace {

// Each char16_t is cut to a char; this is used for the digit strings of the number conversions.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string Upper(std::string s)
{
    // Only a-f are raised, which is enough for hex digits.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'f')
            ch = char(ch - 'a' + 'A');
    return s;
}

std::string PadLeft(std::string s, size_t width)
{
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

} // namespace

StatusInfo StatusAt(const MachineState& m, int x, int y)
{
    ClampScreenPixel(x, y);
    // Screen pixel (17, 10) lies in column 2, row 1.
    const int column = x / 8, row = y / 8;
    const uint32_t screen = ScreenAddr(m);
    const uint8_t s = m.C64Mem[screen + uint32_t(row * ScreenColumns + column)];
    const bool bitmap = m.Reg(D011) & 0x20;
    const bool multi = m.Reg(D016) & 0x10;
    const bool extended = m.Reg(D011) & 0x40;

    int shownX, shownY;
    uint32_t address;
    if (!bitmap) {
        shownX = column;
        shownY = row;
        address = screen + uint32_t(row * ScreenColumns + column);
    } else {
        // In multicolour bitmap mode, pixels are two screen pixels wide, so x is halved.
        shownX = multi ? x / 2 : x;
        shownY = y;
        // Each cell has 8 bytes and each cell row has 320 bytes: pixel (17, 10) lies at offset 320
        // + 16 + 2 = 338.
        address = BitmapAddr(m) + uint32_t(row * 320 + column * 8 + (y & 7));
    }
    // Keeps the address inside the 64K memory image.
    address &= 0xFFFF;

    StatusInfo st;
    st.Position = "Pos: " + std::to_string(shownX) + " x " + std::to_string(shownY);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(address));
    st.Address = std::string("Mem: 0x") + hex;
    const uint8_t d = m.C64Mem[address];
    const std::string dec = std::to_string(d);
    const std::u16string dec16(dec.begin(), dec.end());
    st.Data = "Data: %" + PadLeft(Narrow(DecToBin(dec16)), 8) + "  0x" + PadLeft(Upper(Narrow(DecToHex(dec16))), 2) +
              "  " + dec;

    // Background - F5
    if (extended)
        st.ColorIndex[0] = m.Reg(uint16_t(D021 + (s >> 6))) & 15;
    else if (!bitmap || multi)
        st.ColorIndex[0] = m.Reg(D021) & 15;
    // Color 1 - F6, Color 2 - F7
    if (bitmap) {
        // In bitmap mode, the screen byte holds two colours, high nibble first; hires bitmap has
        // no background or colour 3 slot, so those stay -1.
        st.ColorIndex[1] = s >> 4;
        st.ColorIndex[2] = s & 15;
    } else if (multi) {
        st.ColorIndex[1] = m.Reg(D022) & 15;
        st.ColorIndex[2] = m.Reg(D023) & 15;
    }
    // Color 3 - F8
    if (!bitmap || multi)
        st.ColorIndex[3] = m.C64Mem[ColorRamAddr + uint32_t(row * ScreenColumns + column)] & 15;
    return st;
}

uint32_t ColorPanelRGB(const MachineState& m, int index)
{
    if (index < 0 || index > 15)
        return 0x808080u;
    // Three bytes per palette entry, so index 2 reads bytes 6 to 8.
    const uint8_t* rgb = m.PaletteRGB.data() + index * 3;
    return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

} // namespace pixlor
