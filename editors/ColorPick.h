// The colour windows' plain parts: the swatch grid of the colour window (two rows of eight) and
// the rows of the colour editor, each either a colour 0-15 or not in use.
#pragma once

namespace pixlor {

constexpr int ColorRowUnused = -1;

// The colour under (x, y) of a swatch grid: column (x - 5) div 19 and row (y - 5) div 19,
// each limited to the grid (the 5-pixel margin counts as column or row 0).
int ColorGridHit(int x, int y);

// A colour editor row's preselection from the opener's tag: negative = not in use
// (ColorRowUnused), anything above 15 is taken as 15.
int ColorRowFromTag(int tag);

} // namespace pixlor
