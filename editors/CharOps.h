// Character operations of the character editor and the character-set window, on the character
// set the VIC-II sees (bank base + ($D018 AND $0E) x 1,024, character n at +8n, bit 7 = leftmost
// pixel). In the ROM window (offset $1000 or $1800 in bank 0 or 2) the shapes come from CharRom:
// every write returns false and changes nothing; Copy and Cut read the CharRom half that the slot
// shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/MachineState.h"

namespace pixlor {

extern const uint8_t SetBitMask[8];
extern const uint8_t ClearBitMask[8];

using CharBytes = std::array<uint8_t, 8>;
// The process-wide clipboard of Cut, Copy and Paste; starts as zeros.
extern CharBytes CharClipboard;

// The memory address of character `code` of the current character set (ROM window not applied).
inline uint32_t CharAddr(const MachineState& m, uint8_t code) { return CharsetAddr(m) + 8u * code; }

// The multicolour pens: 1 = bit pair 01, 2 = 10, 3 = 11.
enum CharPen : int { PenColor1 = 1, PenColor2 = 2, PenColor3 = 3 };

// One pixel of character `code` at column, row (0-7): hires sets or clears the bit; multicolour
// writes the pair starting at column AND 6 (erasing gives 00, else the pen's pair).
bool CharSetPixel(MachineState& m, uint8_t code, int column, int row, bool erasing, bool multicolor, int pen);

// The one-character commands.
bool CharCut(MachineState& m, uint8_t code, CharBytes& clip);  // in the ROM window: a copy only
void CharCopy(const MachineState& m, uint8_t code, CharBytes& clip);
bool CharPaste(MachineState& m, uint8_t code, const CharBytes& clip);
bool CharClear(MachineState& m, uint8_t code);
bool CharCopyFromRom(MachineState& m, uint8_t code, int romSet); // romSet 1 or 2
bool CharInvert(MachineState& m, uint8_t code);
bool CharFlip(MachineState& m, uint8_t code);
bool CharMirror(MachineState& m, uint8_t code, bool multicolor); // multicolour: by bit pairs

// The whole-set commands.
bool ClearCharset(MachineState& m);
bool LoadCharsetFromRom(MachineState& m, int romSet); // romSet 1 or 2

// The caption of slot item N (1-8) in `bank` (0-3): "N (start-end)", ") ROM" for 3 and 4 in
// banks 0 and 2.
std::string CharSlotCaption(int bank, int slot);
// Selecting slot 0-7: $D018 = ($D018 AND $F0) OR (slot x 2).
void SelectCharSlot(MachineState& m, int slot);

// The printable name of a screen code (possibly empty): "a"-"z", "A"-"Z", "0"-"9", "@", "£",
// "space", "up arrow", punctuation; "rev. " before the name of a code of 128 or more.
std::string CharCodeName(int code);

// "Pixlor - Character editor - Memory position: $3008 (a)".
std::string CharEditorCaption(const MachineState& m, uint8_t code);

// The character number box: the first two characters as hexadecimal digits, other characters
// skipped; nothing for a text shorter than two characters.
std::optional<uint8_t> ParseCharNumber(std::string_view text);

// The editor's grid: cells of min(w, h) div 8 (at least 1), centred.
struct CharGridGeometry {
    int Cell = 1;
    int Left = 0;
    int Top = 0;
    bool Empty = true; // the area has no pixels: nothing is drawn or hit
};
CharGridGeometry CharGrid(int width, int height);
// The cell under (x, y), each coordinate clamped to 0-7.
void CharGridCell(const CharGridGeometry& g, int x, int y, int& column, int& row);

// The character-set window's 32 x 8 grid: zoom 1-9, pitch 8z + 1, centred.
struct CharSetGeometry {
    int Zoom = 1;
    int Left = 0;
    int Top = 0;
    int Pitch() const { return 8 * Zoom + 1; }
};
CharSetGeometry CharSetGrid(int width, int height);
// The glyph under (x, y): true only inside the 32 x 8 grid (gaps count to the glyph before them).
bool CharSetHit(const CharSetGeometry& g, int x, int y, int& column, int& row);
// The code a click at (x, y) picks: (32 x row + column) modulo 256, never negative.
uint8_t CharSetClickCode(const CharSetGeometry& g, int x, int y);
// The caption while pointing at (x, y).
std::string CharSetCaption(const MachineState& m, const CharSetGeometry& g, int x, int y);

} // namespace pixlor
