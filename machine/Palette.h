// The eleven C64 palettes and their installation into PaletteRGB / PaletteColor.
#pragma once

#include <array>
#include <cstdint>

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

} // namespace pixlor
