/*
 * Free functions behind the sprite view: which sprites show a block, pointer and address text,
 * painting the eight sprites, hit-testing clicks and applying a typed pointer. Each reads pointers
 * through SpritePointer, so a pointer set by TypeSpritePointer shows at the next paint and label
 * rewrite.
 */
#include "editors/SpriteView.h"

#include "editors/Spritegen.h"
#include "machine/NumberConvert.h"

namespace pixlor {

int SpritesShowing(const MachineState& m, int block)
{
    int mask = 0;
    for (int n = 0; n < SpriteCount; ++n)
        if (SpritePointer(m, n) == (block & 0xFF))
            mask |= 1 << n;
    return mask;
}

std::string HexByte(int value) { return HexFixed(uint32_t(value), 2, HexCase::Lower); }

std::string BlockAddressText(const MachineState& m, int block)
{
    return DollarHex(SpriteBlockAddr(m, block), 4, HexCase::Lower);
}

void PaintSpriteView(const Canvas& c, const MachineState& m)
{
    SpriteGen gen;
    const uint8_t background = m.Reg(D021);
    for (int n = 0; n < SpriteCount; ++n) {
        const int x = SpriteViewLeft + SpriteViewStep * n;
        const uint8_t colour = m.Reg(uint16_t(0xD027 + n));
        if (m.Reg(0xD01C) & (1 << n))
            gen.DrawMulticolor(c, m, SpritePointer(m, n), colour, background, SpriteViewZoom, x, SpriteViewTop);
        else
            gen.DrawHires(c, m, SpritePointer(m, n), colour, background, SpriteViewZoom, x, SpriteViewTop);
    }
}

int SpriteViewHit(int x, int y)
{
    if (y < 10 || y > 73)
        return -1;
    for (int n = 0; n < SpriteCount; ++n)
        if (x > 10 + 82 * n && x < 82 + 82 * n)
            return n;
    return -1;
}

PointerEdit TypeSpritePointer(MachineState& m, UndoBuffer& undo, int n, const std::string& text)
{
    const std::optional<int> value = ReadTwoHexDigits(text);
    if (!value)
        return PointerEdit::Ignored;
    if (*value == SpritePointer(m, n))
        return PointerEdit::Normalised;
    // The undo entry is pushed before the write, so undoing brings back the old pointer.
    undo.Push(m, UndoSprites, "Prite pointer change");
    m.C64Mem[(SpritePointersAddr(m) + uint32_t(n & 7)) & 0xFFFF] = uint8_t(*value);
    return PointerEdit::Changed;
}

} // namespace pixlor
