// The sprite view's logic: the eight hardware sprites side by side at three times their size,
// each above its pointer edit and its block address, and the click that hands a sprite to the
// sprite editor.
#pragma once

#include <optional>
#include <string>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/NumberConvert.h" // ReadTwoHexDigits, for the editors' number boxes
#include "machine/Undobuffer.h"

namespace pixlor {

constexpr int SpriteViewZoom = 3;
constexpr int SpriteViewLeft = 10, SpriteViewTop = 10, SpriteViewStep = 82;
constexpr int SpriteCount = 8;

// Sprite n's pointer (the block it shows).
inline uint8_t SpritePointer(const MachineState& m, int n)
{
    return m.C64Mem[(SpritePointersAddr(m) + uint32_t(n & 7)) & 0xFFFF];
}
// The sprites that show `block`, bit n for sprite n.
int SpritesShowing(const MachineState& m, int block);

// Two lower-case hexadecimal digits.
std::string HexByte(int value);
// "$" and the block's address in the current bank, four lower-case digits.
std::string BlockAddressText(const MachineState& m, int block);

// Draws sprite n at (10 + 82n, 10), zoom 3, from its pointer with its colour on $D021, in
// multicolour when its bit of $D01C is set. The space between the sprites is left alone.
void PaintSpriteView(const Canvas& c, const MachineState& m);
// The sprite under a click of the view (10 <= y <= 73, 10 + 82n < x < 82 + 82n), or -1.
int SpriteViewHit(int x, int y);

enum class PointerEdit { Ignored, Normalised, Changed };
// Typing into sprite n's pointer edit: too short is ignored; the same value only asks for the
// text to be normalised; another value pushes "Prite pointer change" and sets the pointer.
PointerEdit TypeSpritePointer(MachineState& m, UndoBuffer& undo, int n, const std::string& text);

} // namespace pixlor
