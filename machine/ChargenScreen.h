// The whole-screen pass of CharGen: the 1,000 cells drawn line by line into the frame, each
// screen line expanded once per zoom group and copied to the group's other rows. Two builds of
// the same loop: a portable one and one for CPUs with AVX2; CharGen picks one at run time.
#pragma once

#include <cstdint>

#include "machine/FrameBuffer.h"

namespace pixlor {
struct MachineState;
}

namespace pixlor::chargen_detail {

enum CellKind { TextCell, MultiTextCell, BitmapCell, MultiBitmapCell };

// What a pass needs of the machine, read once.
struct ScreenPass {
    const uint8_t* Screen;
    const uint8_t* ColorRam;
    const uint8_t* Bitmap;
    const uint8_t* Charset;
    uint32_t Pal[16];
    uint8_t Background[4]; // $D021-$D024, low nibbles
    bool Extended;         // $D011 bit 6
    int Kind;              // CellKind
};

// The pass CharGen draws the machine's screen with.
ScreenPass PassOf(const MachineState& m);

// Draws every cell that DrawScreen draws (a cell wholly outside (0, 0) - (width, height) is
// skipped), clipped to the canvas. Leaves DirtyCells to the caller.
void DrawScreenPortable(const ScreenPass& p, const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height);
void DrawScreenAvx2(const ScreenPass& p, const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height);
// Whether DrawScreenAvx2 is built and this CPU runs it.
bool Avx2Available();

} // namespace pixlor::chargen_detail
