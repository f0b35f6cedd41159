// The second view's full repaint at zoom 4 beside the main view's renderer on the same frame and
// the same surface, with a plain fill of that surface as the floor: once in the window's first
// size and once on a surface that shows the whole picture at zoom 4. Also its one-cell redraw.
#include <benchmark/benchmark.h>

#include "bench/support/BusyPicture.h"
#include "editors/SecondView.h"
#include "main/MainViewLogic.h"

using namespace pixlor;
using namespace pixlor::bench;

namespace {

constexpr int Zoom = 4;
// Arg 0: the window's first paint box; arg 1: the whole 384 x 264 picture at zoom 4.
constexpr int Sizes[2][2] = {{406, 314}, {384 * Zoom, 264 * Zoom}};

void BM_Fill(benchmark::State& state)
{
    FillBuffer(state, Sizes[state.range(0)][0], Sizes[state.range(0)][1]);
}

void BM_MainViewRepaint(benchmark::State& state)
{
    const int w = Sizes[state.range(0)][0], h = Sizes[state.range(0)][1];
    static MachineState m;
    PrepareBusyBitmap(m);
    LayOutMainView(m, Zoom, w, h);
    FrameImage backing(w, h);
    for (auto _ : state) {
        PaintFullView(m, backing.canvas());
        benchmark::DoNotOptimize(backing.At(w / 2, h / 2));
    }
}

void BM_SecondViewRepaint(benchmark::State& state)
{
    const int w = Sizes[state.range(0)][0], h = Sizes[state.range(0)][1];
    static MachineState m;
    PrepareBusyBitmap(m);
    SecondView v;
    v.SetZoom(Zoom);
    v.UpdateScrollBars(w, h);
    FrameImage backing(w, h);
    for (auto _ : state) {
        v.Paint(m, backing.canvas());
        benchmark::DoNotOptimize(backing.At(w / 2, h / 2));
    }
}

void BM_SecondViewCell(benchmark::State& state)
{
    static MachineState m;
    PrepareBusyBitmap(m);
    SecondView v;
    v.SetZoom(Zoom);
    v.UpdateScrollBars(Sizes[0][0], Sizes[0][1]);
    FrameImage backing(Sizes[0][0], Sizes[0][1]);
    const Canvas c = backing.canvas();
    int cell = 0;
    for (auto _ : state) {
        const int column = 18 + cell % 4, row = 11 + (cell / 4) % 3;
        ++cell;
        benchmark::DoNotOptimize(v.PaintCell(m, c, column, row));
    }
}

} // namespace

BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainViewRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondViewRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondViewCell)->Unit(benchmark::kMicrosecond);
