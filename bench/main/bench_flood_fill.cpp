// Flood fill of a whole empty screen in each of the five modes, beside the single-pixel walk and the floor: a plain fill of the bytes the fill writes (bitmap and
// screen, or screen and colour RAM).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "machine/MachineState.h"
#include "main/FloodFill.h"

using namespace pixlor;

namespace {

bool TextMode(int mode) { return mode < GfxHiresBitmap; }

MachineState EmptyScreen(int mode)
{
    MachineState m;
    ResetVicRegisters(m);
    ApplyGfxMode(m, mode);
    m.Reg(D021) = 0;
    m.C64Mem.fill(0);
    return m;
}

template <void (*Fill)(MachineState&, int, int, const PixelOptions&)>
void FillEmptyScreen(benchmark::State& state)
{
    const int mode = int(state.range(0));
    MachineState m = EmptyScreen(mode);
    if (TextMode(mode))
        std::fill_n(m.C64Mem.begin() + ScreenAddr(m), 1000, uint8_t(0x20));
    const MachineState empty = m;
    for (auto _ : state) {
        state.PauseTiming();
        m.C64Mem = empty.C64Mem;
        m.CurrentColor = 5;
        state.ResumeTiming();
        Fill(m, 10, 10, {});
        benchmark::DoNotOptimize(m.C64Mem.data());
    }
}

// The fill, and the single-pixel walk it takes where the order of the walk decides.
void BM_FloodFill(benchmark::State& state) { FillEmptyScreen<FloodFillGrid>(state); }
void BM_FloodFillWalk(benchmark::State& state) { FillEmptyScreen<FloodFillWalk>(state); }

void BM_PlainFill(benchmark::State& state)
{
    const int mode = int(state.range(0));
    MachineState m = EmptyScreen(mode);
    const MachineState empty = m;
    uint8_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.C64Mem = empty.C64Mem;
        state.ResumeTiming();
        ++value;
        if (TextMode(mode)) {
            std::fill_n(m.C64Mem.begin() + ScreenAddr(m), 1000, value);
            std::fill_n(m.C64Mem.begin() + ColorRamAddr, 1000, value);
        } else {
            std::fill_n(m.C64Mem.begin() + BitmapAddr(m), 8000, value);
            std::fill_n(m.C64Mem.begin() + ScreenAddr(m), 1000, value);
        }
        benchmark::DoNotOptimize(m.C64Mem.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_PlainFill)->DenseRange(0, GfxModeCount - 1)->ArgName("mode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFillWalk)->DenseRange(0, GfxModeCount - 1)->ArgName("mode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFill)->DenseRange(0, GfxModeCount - 1)->ArgName("mode")->Unit(benchmark::kMicrosecond);
