// The memory bitmap view's full fill at its widest row (1280) into a 1280 x 1000 view, in both
// modes: the picture of indexes from memory, then its colours into the view. The floor fills
// the same index buffer and view with a constant.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "editors/BitmapMemView.h"

using namespace pixlor;

namespace {

constexpr int Width = 1280, ViewHeight = 1000;

struct Fixture {
    MemViewMemory memory;
    std::vector<uint8_t> indexes;
    FrameImage view{Width, ViewHeight};
    explicit Fixture(int mode) : indexes(size_t(Width) * size_t(MemViewRows(mode, Width)))
    {
        std::mt19937 rng(1);
        for (auto& b : memory)
            b = uint8_t(rng());
    }
};

void MemViewFill(benchmark::State& state, int mode)
{
    Fixture f(mode);
    const int rows = MemViewRows(mode, Width);
    for (auto _ : state) {
        FillMemView(f.memory, mode, Width, f.indexes.data(), Width);
        ShowMemView(f.indexes.data(), Width, Width, rows, mode, f.view.canvas());
        benchmark::ClobberMemory();
    }
}

void BM_MemViewFullFillBytes1280(benchmark::State& state) { MemViewFill(state, MemViewBytes); }
void BM_MemViewFullFillBits1280(benchmark::State& state) { MemViewFill(state, MemViewBits); }

void PlainFill(benchmark::State& state, int mode)
{
    Fixture f(mode);
    const int rows = std::min(MemViewRows(mode, Width), ViewHeight);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(f.indexes.data(), ++value, f.indexes.size());
        f.view.canvas().FillRect(0, 0, Width, rows, 0xFF000000u | value);
        benchmark::ClobberMemory();
    }
}

void BM_FloorPlainFillBytes1280(benchmark::State& state) { PlainFill(state, MemViewBytes); }
void BM_FloorPlainFillBits1280(benchmark::State& state) { PlainFill(state, MemViewBits); }

} // namespace

BENCHMARK(BM_FloorPlainFillBytes1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemViewFullFillBytes1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorPlainFillBits1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemViewFullFillBits1280)->Unit(benchmark::kMicrosecond);
