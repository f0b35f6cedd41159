// The sprite editor's logic: one 64-byte sprite block of the current bank, edited in place on a
// 24 x 21 grid, hires or multicolour, with its own colour, three pens, block commands and the
// assignment of the block to the hardware sprites.
//
// The sprites that show the block are those whose pointer equals its number; the first one is
// the lowest. Every operation changes the machine only; the window refreshes the views after it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/Undobuffer.h"

namespace pixlor {

// The one sprite clipboard of the program.
extern std::array<uint8_t, 64> SpriteClipboard;

class SpriteEditor {
public:
    SpriteEditor(MachineState& m, UndoBuffer& undo);

    // State.
    bool Drawing = false;
    bool Erasing = false;
    int CellSize = 1;
    int LeftMargin = 0;
    int TopMargin = 0;
    int Block = 0;  // 0-255
    int Colour = 0; // 0-15
    int Pen = 2;    // 1 = $D025, 2 = the colour, 3 = $D026
    bool Multi = false;

    uint32_t BlockAddr() const { return SpriteBlockAddr(m_, Block); }
    // The lowest sprite that shows the block, or -1.
    int FirstSprite() const;

    // The colour of the first sprite that shows the block; true when the colour changed.
    bool SyncColorFromSprite();
    // Multi from the first sprite's bit of $D01C; without such a sprite Multi stays.
    void SyncMultiButton();
    // Multi into the $D01C bit of every sprite that shows the block.
    void ApplyMulticolorBit();
    // "$0340 (SPRITE 0) (SPRITE 3)": the block's address and every sprite that shows it.
    std::string AddressText() const;

    // Painting: the cell size and margins for a grid of width x height (cell size at least 1),
    // then the border bands in $D020 and the block at the cell size.
    void Layout(int width, int height);
    void PaintGrid(const Canvas& c);
    // The preview: the block at zoom 2 at (0, 0).
    void PaintPreview(const Canvas& c) const;

    // Drawing on the grid. MouseDown pushes "Edit sprite" and draws at the point.
    void MouseDown(bool rightButton, int x, int y);
    // Draws while a button is down; false when nothing is drawing.
    bool MouseMove(int x, int y);
    void MouseUp() { Drawing = false; }
    void SetPixel(int column, int row);

    // Choosing the block.
    enum class NumberEdit { Ignored, Normalised, Changed };
    NumberEdit TypeBlockNumber(const std::string& text);
    void StepBlock(int delta);    // "<<" -1, ">>" +1, wrapping within 0-255
    void SelectFromMenu(int n);   // Select > Sprite n
    void SelectSpriteSlot(int n); // a click in the sprite view, the start-up
    // Assign to > Sprite n: "Prite pointer change" only when the pointer changes.
    void AssignTo(int n);
    void SetMulti(bool multi); // the Multi button
    void SelectBank(int bank);

    // A click on the palette box (0-15 under the point or none); false when no colour was hit.
    bool PaletteClick(int x, int y, bool leftButton);
    // A click on the pen box.
    void PenClick(int y);

    // Block commands (no undo).
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    void Invert();
    void Flip();
    void Mirror();
    void ClearAllSprites();

private:
    uint8_t* Data() { return m_.C64Mem.data() + BlockAddr(); }
    void PushEditUndo();

    MachineState& m_;
    UndoBuffer& undo_;
};

} // namespace pixlor
