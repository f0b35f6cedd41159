// Flood fill of a whole empty screen in hires and in multicolour bitmap mode.
#include <benchmark/benchmark.h>

#include "machine/MachineState.h"
#include "main/DrawingTools.h"

using namespace pixlor;

namespace {

void FillWholeScreen(benchmark::State& state, int mode)
{
    MachineState m;
    ResetVicRegisters(m);
    ApplyGfxMode(m, mode);
    m.Reg(D021) = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.C64Mem.fill(0);
        m.CurrentColor = 5;
        state.ResumeTiming();
        FloodFillGrid(m, 10, 10);
        benchmark::DoNotOptimize(m.C64Mem.data());
    }
}

void BM_FloodFillHires(benchmark::State& state) { FillWholeScreen(state, GfxHiresBitmap); }
void BM_FloodFillMulticolor(benchmark::State& state) { FillWholeScreen(state, GfxMultiBitmap); }

} // namespace

BENCHMARK(BM_FloodFillHires)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFillMulticolor)->Unit(benchmark::kMillisecond);
