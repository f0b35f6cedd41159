/*
 * Works out from the registers and the bank which memory blocks Edit > Clear erases, writes them
 * out for the dialog, picks the fill byte for each block and performs the clear. ClearAreasOf
 * feeds both the dialog text and the clear itself. What the user is told and what gets erased
 * therefore come from the same reading of the registers.
 */
#include "main/ClearMemory.h"

#include "machine/NumberConvert.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pixlor {

namespace {

constexpr uint32_t ScreenBytes = 1000, BitmapBytes = 8192, ColorRamBytes = 1000;

std::string RangeLine(const char* what, uint32_t start, uint32_t length)
{
    char line[80];
    // Example: a screen at $0400 gives "Videomem at $0400 - $07e7 (1000 bytes)". The end is start
    // + length - 1.
    std::snprintf(line, sizeof line, "%s at $%04x - $%04x (%u bytes)\n", what, unsigned(start),
                  unsigned(start + length - 1), unsigned(length));
    return line;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void Fill(MachineState& m, uint32_t start, uint32_t length, uint8_t value)
{
    // Areas lie inside the 64 KiB by construction; the clamp keeps a stray bank from reaching past.
    const uint32_t end = std::min<uint32_t>(start + length, uint32_t(m.C64Mem.size()));
    // The end is exclusive. The clamp to the memory size keeps std::fill inside the array when
    // start + length runs past it.
    std::fill(m.C64Mem.begin() + start, m.C64Mem.begin() + end, value);
}

} // namespace

ClearAreas ClearAreasOf(const MachineState& m)
{
    ClearAreas a{};
    a.Screen = ScreenAddr(m);
    a.Bitmap = BitmapAddr(m);
    a.BitmapMode = (m.Reg(D011) & 0x20) != 0;
    a.Multicolor = (m.Reg(D016) & 0x10) != 0;
    a.ClearsBitmap = a.BitmapMode;
    // A hires bitmap leaves colour RAM out of the clear: only text modes and multicolour bitmap
    // clear it.
    a.ClearsColorRam = !a.BitmapMode || a.Multicolor;
    return a;
}

std::string ClearAreasText(const ClearAreas& a)
{
    std::string text = "This will erase:\n";
    text += RangeLine("Videomem", a.Screen, ScreenBytes);
    if (a.ClearsBitmap)
        text += RangeLine("Bitmapmem", a.Bitmap, BitmapBytes);
    if (a.ClearsColorRam)
        text += RangeLine("Colormem", ColorRamAddr, ColorRamBytes);
    text += "Are you sure?";
    return text;
}

ClearFill ClearFillOf(const MachineState& m, ClearOption option, uint8_t value)
{
    switch (option) {
    case ClearOption::Background:
        if (m.Reg(D011) & 0x20)
            return {uint8_t(((m.CurrentColor & 15) << 4) | (m.Reg(D021) & 15)), 0, 0};
        // Text modes fill the screen with 32, a space, and the bitmap and colour RAM with 0.
        return {32, 0, 0};
    case ClearOption::Zero: return {0, 0, 0};
    case ClearOption::FF: return {0xFF, 0xFF, 0xFF};
    case ClearOption::Value: break;
    }
    // Reached for Value, and also for any option value outside the four.
    return {value, value, value};
}

std::optional<uint8_t> ParseClearValue(std::string_view text)
{
    const std::string_view t = TrimBlanks(text);
    // After "$", no digits read as 0. A negative result from HexToInt is refused. Otherwise the
    // low byte is kept, so "$1FF" gives $FF.
    if (!t.empty() && t.front() == '$') {
        const std::string_view digits = t.substr(1);
        if (digits.empty())
            return uint8_t(0);
        const int64_t v = HexToInt(digits);
        if (v < 0)
            return std::nullopt;
        return uint8_t(v & 0xFF);
    }
    // A whole decimal integer with an optional sign, in 32 bits; anything else reads as 0.
    std::string_view d = t;
    // from_chars takes a minus sign but not a plus, so the plus is stripped here: "+12" gives 12.
    if (!d.empty() && d.front() == '+')
        d.remove_prefix(1);
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), v, 10);
    // Out-of-range numbers, trailing characters and empty text all read as 0 rather than being
    // refused. "12a" and "3000000000" both give 0.
    if (ec != std::errc() || end != d.data() + d.size() || d.empty())
        return uint8_t(0);
    // Negative numbers wrap through the unsigned cast: "-1" gives 255 and "300" gives 44.
    return uint8_t(uint32_t(v) & 0xFF);
}

std::string ClearValueError(std::string_view text)
{
    return "\"" + std::string(text) +
           "\" is no hexadecimal value.\nAfter \"$\" use up to eight of the digits 0-9 and A-F.";
}

void ClearMemory(MachineState& m, UndoBuffer& undo, ClearOption option, uint8_t value)
{
    const ClearAreas a = ClearAreasOf(m);
    const ClearFill f = ClearFillOf(m, option, value);
    // The snapshot goes on the stack before any byte changes, so undo brings back the memory as it
    // was before the clear.
    if (!a.BitmapMode)
        undo.Push(m, UndoText, "clear screen");
    else
        undo.Push(m, UndoMulticolor, a.Multicolor ? "clear multicolor" : "clear hires");

    Fill(m, a.Screen, ScreenBytes, f.Screen);
    if (a.ClearsBitmap)
        Fill(m, a.Bitmap, BitmapBytes, f.Bitmap);
    if (a.ClearsColorRam)
        Fill(m, ColorRamAddr, ColorRamBytes, f.ColorRam);
    m.CursorCol = 0;
    m.CursorRow = 0;
}

} // namespace pixlor
