// A whole 384x264 frame (border and screen) per mode and zoom, beside a plain fill of the same
// buffer, which is the memory-bandwidth floor.
#include <benchmark/benchmark.h>

#include <random>

#include "machine/Chargen.h"
#include "machine/Palette.h"

using namespace pixlor;

namespace {

MachineState MakeMachine(int mode)
{
    MachineState m;
    ApplyPalette(m, PresetPaletteDefault, 0, 0xC0C0C0);
    ResetVicRegisters(m);
    std::mt19937 rng(64);
    for (auto& b : m.C64Mem)
        b = uint8_t(rng());
    for (auto& b : m.CharRom)
        b = uint8_t(rng());
    ApplyGfxMode(m, mode);
    return m;
}

void BM_Fill(benchmark::State& state)
{
    const int zoom = int(state.range(0));
    FrameImage frame(384 * zoom, 264 * zoom);
    Canvas c = frame.canvas();
    uint32_t colour = 0xFF000000;
    for (auto _ : state) {
        c.FillRect(0, 0, c.Width, c.Height, colour++);
        benchmark::DoNotOptimize(c.Pixels);
        benchmark::ClobberMemory();
    }
}

void BM_Frame(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int zoom = int(state.range(1));
    MachineState m = MakeMachine(mode);
    FrameImage frame(384 * zoom, 264 * zoom);
    Canvas c = frame.canvas();
    for (auto _ : state) {
        CharGen gen(m);
        gen.DrawBorder(c, 0, 0, zoom, c.Width, c.Height);
        gen.DrawScreen(c, 0, 0, zoom, c.Width, c.Height);
        benchmark::DoNotOptimize(c.Pixels);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Fill)->Arg(1)->Arg(4);
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4}})->ArgNames({"mode", "zoom"});
