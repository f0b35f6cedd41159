/*
 * Edits the character set in C64Mem and works out the grids, hits and captions the character
 * windows use. Every write reaches memory through CharPtr or CharsetAddr and is refused with
 * false, leaving memory untouched, while CharsetInRomWindow holds; callers repaint only on true.
 * Hires pixels are single bits and multicolour pixels are bit pairs, with the leftmost pixel in
 * the highest bit. The grid functions map paint-box positions to cells with floor division, so a
 * position left of or above a grid clamps or misses instead of rounding into cell 0.
 */
#include "editors/CharOps.h"
#include "machine/NumberConvert.h"
#include "ui/WindowList.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

// Indexed by column: column 0 is bit 7, the leftmost pixel of a character row.
const uint8_t SetBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const uint8_t ClearBitMask[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};

// The one clipboard that cut, copy and paste share: eight row bytes of one character.
CharBytes CharClipboard{};

namespace {

uint8_t* CharPtr(MachineState& m, uint8_t code) { return m.C64Mem.data() + CharAddr(m, code); }

// Integer division rounding towards minus infinity, so positions left of or above a grid never
// land in its first column or row.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

bool CharSetPixel(MachineState& m, uint8_t code, int column, int row, bool erasing, bool multicolor, int pen)
{
    if (CharsetInRomWindow(m))
        return false;
    // Out-of-range positions are clamped onto the nearest edge cell.
    column = std::clamp(column, 0, 7);
    row = std::clamp(row, 0, 7);
    uint8_t& b = CharPtr(m, code)[row];
    if (!multicolor) {
        if (erasing)
            b &= ClearBitMask[column];
        else
            b |= SetBitMask[column];
        return true;
    }
    // column & 6 gives the pair's first bit index. Pen 1 writes 01, pen 2 writes 10, pen 3 writes
    // 11 and erasing writes 00: column 5 with pen 2 sets bit 0x08 and clears bit 0x04.
    const int p = column & 6;
    const bool high = !erasing && (pen == PenColor2 || pen == PenColor3);
    const bool low = !erasing && (pen == PenColor1 || pen == PenColor3);
    b = high ? uint8_t(b | SetBitMask[p]) : uint8_t(b & ClearBitMask[p]);
    b = low ? uint8_t(b | SetBitMask[p + 1]) : uint8_t(b & ClearBitMask[p + 1]);
    return true;
}

void CharCopy(const MachineState& m, uint8_t code, CharBytes& clip)
{
    // Reads through CurrentCharset, not C64Mem, and is never refused, so copying works in the ROM
    // window too.
    std::memcpy(clip.data(), CurrentCharset(m) + 8 * code, 8);
}

bool CharCut(MachineState& m, uint8_t code, CharBytes& clip)
{
    // In the ROM window the clipboard is still filled while the clear is refused, so a cut there
    // acts as a copy that returns false.
    CharCopy(m, code, clip);
    return CharClear(m, code);
}

bool CharPaste(MachineState& m, uint8_t code, const CharBytes& clip)
{
    if (CharsetInRomWindow(m))
        return false;
    std::memcpy(CharPtr(m, code), clip.data(), 8);
    return true;
}

bool CharClear(MachineState& m, uint8_t code)
{
    if (CharsetInRomWindow(m))
        return false;
    std::memset(CharPtr(m, code), 0, 8);
    return true;
}

bool CharCopyFromRom(MachineState& m, uint8_t code, int romSet)
{
    if (CharsetInRomWindow(m))
        return false;
    // romSet 2 takes the second 2 KiB of CharRom; any other value takes the first.
    std::memcpy(CharPtr(m, code), m.CharRom.data() + (romSet == 2 ? 2048 : 0) + 8 * code, 8);
    return true;
}

bool CharInvert(MachineState& m, uint8_t code)
{
    if (CharsetInRomWindow(m))
        return false;
    uint8_t* c = CharPtr(m, code);
    for (int i = 0; i < 8; ++i)
        c[i] = uint8_t(~c[i]);
    return true;
}

bool CharFlip(MachineState& m, uint8_t code)
{
    if (CharsetInRomWindow(m))
        return false;
    uint8_t* c = CharPtr(m, code);
    std::reverse(c, c + 8);
    return true;
}

bool CharMirror(MachineState& m, uint8_t code, bool multicolor)
{
    if (CharsetInRomWindow(m))
        return false;
    uint8_t* c = CharPtr(m, code);
    for (int i = 0; i < 8; ++i) {
        const uint8_t b = c[i];
        uint8_t r = 0;
        if (multicolor) {
            // Multicolour mirroring reverses the four bit pairs and keeps the bits within each
            // pair: 0xC1 becomes 0x43.
            for (int pair = 0; pair < 4; ++pair)
                r |= uint8_t(((b >> (2 * pair)) & 3) << (6 - 2 * pair));
        } else {
            for (int bit = 0; bit < 8; ++bit)
                if (b & (1 << bit))
                    r |= uint8_t(0x80 >> bit);
        }
        c[i] = r;
    }
    return true;
}

bool ClearCharset(MachineState& m)
{
    if (CharsetInRomWindow(m))
        return false;
    std::memset(m.C64Mem.data() + CharsetAddr(m), 0, 2048);
    return true;
}

bool LoadCharsetFromRom(MachineState& m, int romSet)
{
    if (CharsetInRomWindow(m))
        return false;
    std::memcpy(m.C64Mem.data() + CharsetAddr(m), m.CharRom.data() + (romSet == 2 ? 2048 : 0), 2048);
    return true;
}

std::string CharSlotCaption(int bank, int slot)
{
    // Slots count from 1, each 2 KiB within the 16 KiB VIC bank: bank 2 slot 3 starts at $9000 and
    // ends at $97FF, and is marked ROM like slots 3 and 4 of bank 0.
    const uint32_t start = uint32_t(bank & 3) * 0x4000 + uint32_t(slot - 1) * 0x800;
    const bool rom = ((bank & 3) == 0 || (bank & 3) == 2) && (slot == 3 || slot == 4);
    return std::to_string(slot) + " (" + HexAtLeast(start, 4) + "-" + HexAtLeast(start + 0x7FF, 4) + (rom ? ") ROM" : ")");
}

void SelectCharSlot(MachineState& m, int slot)
{
    // The upper nibble of $D018 is kept and bit 0 is cleared; bits 1-3 take slot & 7.
    m.Reg(D018) = uint8_t((m.Reg(D018) & 0xF0) | ((slot & 7) * 2));
}

std::string CharCodeName(int code)
{
    code &= 0xFF;
    std::string prefix;
    // Codes from 128 up are the reversed forms of codes 0 to 127 and get the same name with a
    // prefix.
    if (code >= 128) {
        prefix = "rev. ";
        code -= 128;
    }
    if (code >= 1 && code <= 26)
        return prefix + char('a' + code - 1);
    if (code >= 65 && code <= 90)
        return prefix + char(code);
    if (code >= 48 && code <= 57)
        return prefix + char(code);
    switch (code) {
    case 0: return prefix + "@";
    case 27: return prefix + "[";
    case 28: return prefix + "\u00A3";
    case 29: return prefix + "]";
    case 30: return prefix + "up arrow";
    case 31: return prefix + "left arrow";
    case 32: return prefix + "space";
    default: break;
    }
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 63))
        return prefix + char(code);
    // Codes with no name here give an empty string, and the callers then add no brackets.
    return {};
}

std::string CharEditorCaption(const MachineState& m, uint8_t code)
{
    std::string caption = "Pixlor - Character editor - Memory position: $" + HexAtLeast(CharAddr(m, code), 4);
    const std::string name = CharCodeName(code);
    if (!name.empty())
        caption += " (" + name + ")";
    return caption;
}

std::optional<uint8_t> ParseCharNumber(std::string_view text)
{
    if (const std::optional<int> value = ReadTwoHexDigits(text))
        return uint8_t(*value);
    return std::nullopt;
}

CharGridGeometry CharGrid(int width, int height)
{
    CharGridGeometry g;
    g.Empty = width <= 0 || height <= 0;
    // The cell is at least 1 pixel, so a box under 8 pixels gets a grid larger than itself with a
    // negative Left or Top.
    g.Cell = std::max(1, std::min(width, height) / 8);
    g.Left = (width - 8 * g.Cell) / 2;
    g.Top = (height - 8 * g.Cell) / 2;
    return g;
}

void CharGridCell(const CharGridGeometry& g, int x, int y, int& column, int& row)
{
    column = std::clamp(FloorDiv(x - g.Left, g.Cell), 0, 7);
    row = std::clamp(FloorDiv(y - g.Top, g.Cell), 0, 7);
}

CharSetGeometry CharSetGrid(int width, int height)
{
    CharSetGeometry g;
    int z = 1;
    // The zoom grows while the next one still fits, up to 9: in an 800 by 300 box zoom 3 needs 800
    // by 200 and fits, zoom 4 needs 1056 and does not, so Zoom is 3 with Left 0.
    while (z < 9 && width >= 256 * (z + 1) + 32 && height >= 64 * (z + 1) + 8)
        ++z;
    g.Zoom = z;
    g.Left = (width - (256 * z + 32)) / 2;
    g.Top = (height - (64 * z + 8)) / 2;
    return g;
}

bool CharSetHit(const CharSetGeometry& g, int x, int y, int& column, int& row)
{
    column = FloorDiv(x - g.Left, g.Pitch());
    row = FloorDiv(y - g.Top, g.Pitch());
    return column >= 0 && column <= 31 && row >= 0 && row <= 7;
}

uint8_t CharSetClickCode(const CharSetGeometry& g, int x, int y)
{
    int column = 0, row = 0;
    CharSetHit(g, x, y, column, row);
    // The hit result is ignored and the code wraps into 0-255, so a click outside still picks a
    // character: row -1, column 0 gives 224.
    const long long code = 32LL * row + column;
    return uint8_t(((code % 256) + 256) % 256);
}

std::string CharSetCaption(const MachineState& m, const CharSetGeometry& g, int x, int y)
{
    std::string caption = ui::WindowCaption(ui::WindowId::CharSetWnd);
    int column = 0, row = 0;
    if (!CharSetHit(g, x, y, column, row))
        return caption;
    // Reached only after a hit, so row 0-7 and column 0-31 give codes 0 to 255.
    const auto code = uint8_t(32 * row + column);
    caption += " - Charcode: $" + HexAtLeast(code, 2);
    const std::string name = CharCodeName(code);
    if (!name.empty())
        caption += " (" + name + ")";
    return caption + " Memory Position: $" + HexAtLeast(CharAddr(m, code), 4);
}

} // namespace pixlor
