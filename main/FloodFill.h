// Flood fill of the current mode's pixel grid with CurrentColor.
//
// The fill's rule is a walk over single pixels: from the start point, pixels are popped off a
// stack; one that does not already have the pen colour is set and its four neighbours (up,
// left, right, down) are pushed when they have the start pixel's colour. Each point is visited
// at most once, so a pixel that cannot take the colour does not hold the fill up.
//
// Setting a pixel may recolour other pixels of its cell (a hires cell takes the pen and the
// background as its two colours, a text cell the pen as its colour, a multicolour cell may hand
// one of its slots to the pen), so in general the result depends on the order of the walk.
// Where it does not (every cell the area touches keeps which of its pixels have the start
// colour), the fill runs over whole runs of pixels and writes whole bytes instead.
#pragma once

#include "machine/MachineState.h"
#include "machine/Pixeloperator.h"

namespace pixlor {

// Fills from grid point (gx, gy) with CurrentColor: pixels of the start pixel's colour joined to
// it through their four neighbours, exactly as the pixel walk above does.
void FloodFillGrid(MachineState& m, int gx, int gy, const PixelOptions& opt = {});

// The run fill alone: true when it filled (the walk's result does not depend on its order
// here), false with nothing changed when the walk is needed (a touched cell would change
// which of its pixels have the start colour, the screen, colour RAM or bitmap overlap, a pen
// colour above 15, or a journal of single writes asked for).
bool FloodFillRuns(MachineState& m, int gx, int gy, const PixelOptions& opt = {});

// The pixel walk alone.
void FloodFillWalk(MachineState& m, int gx, int gy, const PixelOptions& opt = {});

} // namespace pixlor
