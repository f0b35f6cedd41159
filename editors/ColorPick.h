// The colour windows' plain parts: the swatch grid of the colour window (two rows of eight) and
// the rows of the colour editor, each either a colour 0-15 or not in use.
#pragma once

#include <array>
#include <cstdint>

#include "machine/FrameBuffer.h"

namespace pixlor {

struct MachineState;

// The 16 C64 colours' names in colour order, as the colour editor's lists show them.
extern const std::array<const char*, 16> ColorNames;

constexpr int ColorRowUnused = -1;

// The colour under (x, y) of a swatch grid: column (x - 5) div 19 and row (y - 5) div 19,
// each limited to the grid (the 5-pixel margin counts as column or row 0).
int ColorGridHit(int x, int y);

// A colour editor row's preselection from the opener's tag: negative = not in use
// (ColorRowUnused), anything above 15 is taken as 15.
int ColorRowFromTag(int tag);

// Draws a swatch grid: colour i = c + 8r is the square (19c + 5, 19r + 5)-(19c + 19, 19r + 19),
// right and bottom edges exclusive, outlined black and filled with its display colour; the
// `selected` colour gets the selection frame through (19c + 3, 19r + 3) and (19c + 20, 19r + 20).
void DrawColorGrid(const MachineState& m, const Canvas& c, int selected);

} // namespace pixlor
