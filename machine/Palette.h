// The eleven C64 palettes and their installation into PaletteRGB / PaletteColor.
#pragma once

#include <array>
#include <cstdint>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"

namespace pixlor {

using PaletteTable = std::array<uint8_t, 48>; // 16 x R,G,B

extern const PaletteTable PresetPaletteDefault;
extern const PaletteTable PresetPaletteMedian;
extern const PaletteTable PresetPaletteAverage;
extern const PaletteTable PresetPaletteTarn;
extern const PaletteTable PresetPaletteC64s;
extern const PaletteTable PresetPaletteCcs64;
extern const PaletteTable PresetPaletteFrodo;
extern const PaletteTable PresetPaletteGodot;
extern const PaletteTable PresetPalettePc64;
extern const PaletteTable PresetPaletteVice;
extern PaletteTable PresetPaletteCustom; // edited by the preferences, stored in the settings

constexpr int PresetPaletteCount = 11;
// The presets in menu order, with their menu captions.
const PaletteTable& PresetPalette(int index); // 0-10; anything else gives the default
extern const char* const PresetPaletteCaptions[PresetPaletteCount];

// 0x00BBGGRR from R, G, B.
constexpr uint32_t MakeColorRef(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr uint8_t ColorRefR(uint32_t c) { return uint8_t(c); }
constexpr uint8_t ColorRefG(uint32_t c) { return uint8_t(c >> 8); }
constexpr uint8_t ColorRefB(uint32_t c) { return uint8_t(c >> 16); }

// Copies the table into PaletteRGB, converts it into PaletteColor 0-15 and sets entries 16 and
// 17 from the system's window-text and button-face colours (0x00BBGGRR).
void ApplyPalette(MachineState& m, const PaletteTable& table, uint32_t windowText, uint32_t buttonFace);

// The 16-colour picker, drawn in its paint box: the background swatch ($D021) with the pen
// swatch over its lower right, then two columns of eight colour squares; the squares of the
// pen and the background colour get a black and white frame. Only the shapes are drawn, not the box's
// own background.
// A swatch: (x0, y0)-(x1, y1), right and bottom edges exclusive, outlined black and filled.
void DrawSwatch(const Canvas& c, int x0, int y0, int x1, int y1, uint32_t fill);
// A selection mark: a closed 1-pixel black frame through the corners (x0, y0) and (x1, y1),
// both included, with a white one around it, so that it stands out on a dark look, a light
// look and every C64 colour alike.
void DrawSwatchFrame(const Canvas& c, int x0, int y0, int x1, int y1);
constexpr int PickerSwatchBottom = 34; // clicks at or above this line hit the big swatches
void DrawPalette(const Canvas& c, const MachineState& m, uint32_t pen);
// The colour 0-15 under (x, y), or -1 for the big swatches (y <= 34). Positions past the
// squares count as the last column or row.
int PaletteHitTest(int x, int y);
// A click on the picker: the left button sets pen to the colour, any other button sets $D021.
// False when the click hit no colour, so nothing needs repainting.
bool PaletteClick(MachineState& m, int x, int y, bool leftButton, uint32_t& pen);

} // namespace pixlor
