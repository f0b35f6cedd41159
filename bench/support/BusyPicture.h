// The picture the view benchmarks paint: a busy multicolour bitmap, every cell different; the
// main view laid out over it; and the floor they are measured against, a plain fill.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/Palette.h"
#include "main/MainViewLogic.h"

namespace pixlor::bench {

// The VIC registers reset, the default palette (black text on a grey button face), multicolour
// bitmap mode and every byte of memory random from a fixed seed.
inline void PrepareBusyBitmap(MachineState& m)
{
    ResetVicRegisters(m);
    ApplyPalette(m, PresetPaletteDefault, 0, 0xC0C0C0);
    ApplyGfxMode(m, GfxMultiBitmap);
    std::mt19937 rng(1);
    for (auto& b : m.C64Mem)
        b = uint8_t(rng());
}

// The main view at `zoom` on a paint box of width x height, centred on the middle of the frame.
inline void LayOutMainView(MachineState& m, int zoom, int width, int height)
{
    m.Zoom = zoom;
    m.ViewCentreX = 192;
    m.ViewCentreY = 132;
    LayoutView(m, width, height);
}

// The floor: one plain fill of a width x height buffer an iteration.
inline void FillBuffer(benchmark::State& state, int width, int height)
{
    FrameImage backing(width, height);
    const Canvas c = backing.canvas();
    uint32_t pixel = 0xFF000000u;
    for (auto _ : state) {
        c.FillRect(0, 0, width, height, pixel++);
        benchmark::DoNotOptimize(backing.At(width / 2, height / 2));
    }
}

} // namespace pixlor::bench
