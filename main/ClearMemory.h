// Edit > Clear: the memory areas the current graphics mode shows, the bytes each option fills
// them with, and the clear itself (undo snapshot first, then the fills, then the text cursor home).
//
// Areas, from the registers and bank as they are when asked:
//   screen matrix  bank base + ($D018 AND $F0) x 64, 1000 bytes   always
//   bitmap         bank base + ($D018 AND 8) x 1024, 8192 bytes   bitmap modes ($D011 bit 5)
//   colour RAM     $D800, 1000 bytes                              text modes and multicolour bitmap
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/MachineState.h"
#include "machine/Undobuffer.h"

namespace pixlor {

struct ClearAreas {
    uint32_t Screen;      // start of the screen matrix
    uint32_t Bitmap;      // start of the bitmap (used only when ClearsBitmap)
    bool BitmapMode;      // $D011 bit 5
    bool Multicolor;      // $D016 bit 4 (matters in the bitmap modes only)
    bool ClearsBitmap;    // the bitmap modes
    bool ClearsColorRam;  // the text modes and multicolour bitmap
};

ClearAreas ClearAreasOf(const MachineState& m);

// The dialog's list of areas: "This will erase:", one line per area with its range in lower-case
// hexadecimal, then "Are you sure?".
std::string ClearAreasText(const ClearAreas& a);

// The dialog's four options.
enum class ClearOption { Background, Zero, FF, Value };

// What each area is filled with.
struct ClearFill {
    uint8_t Screen;
    uint8_t Bitmap;
    uint8_t ColorRam;
};

// Background: spaces (text modes) or pen colour over background $D021 (bitmap modes), bitmap
// and colour RAM 0. Zero, FF: every area that byte. Value: every area `value`.
ClearFill ClearFillOf(const MachineState& m, ClearOption option, uint8_t value);

// The value text of "Clear with value": "$" followed by hexadecimal digits of either case (none at
// all reads as 0), else a decimal integer, of which only the low 8 bits are used (300 gives 44);
// decimal text that is no number reads as 0. Nothing for "$" followed by anything but up to eight
// hexadecimal digits: such text is refused, not filled.
std::optional<uint8_t> ParseClearValue(std::string_view text);

// The message shown when ParseClearValue refuses the text.
std::string ClearValueError(std::string_view text);

// Pushes one undo snapshot of the areas (text modes: text kind, "clear screen"; multicolour
// bitmap: multicolour kind, "clear multicolor"; hires bitmap: multicolour kind, "clear hires", so
// it covers the colour RAM too), fills them and puts the text cursor at column 0, row 0.
void ClearMemory(MachineState& m, UndoBuffer& undo, ClearOption option, uint8_t value);

} // namespace pixlor
