// The main view's paint passes on a 1920x1080 view, beside a plain fill of the same buffer: the
// full repaint (border and screen straight onto the surface's backing image), the repaint of one
// dirty cell, and a 100-step pan, once with a full repaint per step and once moving the picture
// and repainting only what came into view.
#include <benchmark/benchmark.h>

#include "bench/support/BusyPicture.h"
#include "main/MainViewLogic.h"

using namespace pixlor;
using namespace pixlor::bench;

namespace {

constexpr int ViewWidth = 1920, ViewHeight = 1080;

// A busy multicolour bitmap (every cell different), laid out as the view does at this zoom.
void Prepare(MachineState& m, int zoom)
{
    PrepareBusyBitmap(m);
    LayOutMainView(m, zoom, ViewWidth, ViewHeight);
}

// The floor: one plain fill of the same 1920x1080 buffer.
void BM_Fill(benchmark::State& state)
{
    FillBuffer(state, ViewWidth, ViewHeight);
}

void BM_FullRepaint(benchmark::State& state)
{
    static MachineState m;
    Prepare(m, int(state.range(0)));
    FrameImage backing(ViewWidth, ViewHeight);
    for (auto _ : state) {
        PaintFullView(m, backing.canvas());
        benchmark::DoNotOptimize(backing.At(ViewWidth / 2, ViewHeight / 2));
    }
}

void BM_CellRepaint(benchmark::State& state)
{
    static MachineState m;
    Prepare(m, int(state.range(0)));
    FrameImage backing(ViewWidth, ViewHeight);
    const Canvas c = backing.canvas();
    int cell = 0;
    for (auto _ : state) {
        // The cells around the middle of the screen, which are on the canvas at every zoom.
        const int column = 18 + cell % 4, row = 11 + (cell / 4) % 3;
        ++cell;
        m.DirtyCells[size_t(DirtyIndex(column, row))] = 1;
        benchmark::DoNotOptimize(PaintCell(m, c, column, row));
    }
}

// The hand tool's moves: 50 steps one way and 50 back, a few C64 pixels each.
constexpr int PanSteps = 100;
std::pair<int, int> PanStep(int i) { return i < PanSteps / 2 ? std::pair{3, 2} : std::pair{-3, -2}; }

void ReportPan(benchmark::State& state, long long rendered)
{
    state.counters["rendered_px_per_step"] =
        benchmark::Counter(double(rendered) / double(PanSteps), benchmark::Counter::kAvgIterations);
    state.counters["view_px"] = double(ViewWidth) * ViewHeight;
}

// The way a pan used to go: a full repaint for every step.
void BM_PanFullRepaint(benchmark::State& state)
{
    static MachineState m;
    Prepare(m, int(state.range(0)));
    FrameImage backing(ViewWidth, ViewHeight);
    long long rendered = 0;
    for (auto _ : state) {
        for (int i = 0; i < PanSteps; ++i) {
            const auto [dx, dy] = PanStep(i);
            m.ScrollX += dx;
            m.ScrollY += dy;
            PaintFullView(m, backing.canvas());
            rendered += (long long)ViewWidth * ViewHeight;
        }
        benchmark::DoNotOptimize(backing.At(ViewWidth / 2, ViewHeight / 2));
    }
    ReportPan(state, rendered);
}

void BM_PanScroll(benchmark::State& state)
{
    static MachineState m;
    Prepare(m, int(state.range(0)));
    FrameImage backing(ViewWidth, ViewHeight);
    PaintFullView(m, backing.canvas());
    long long rendered = 0;
    ChangedRects exposed;
    for (auto _ : state) {
        for (int i = 0; i < PanSteps; ++i) {
            const auto [dx, dy] = PanStep(i);
            m.ScrollX += dx;
            m.ScrollY += dy;
            exposed.clear();
            if (!PanView(m, backing.canvas(), dx, dy, &exposed)) {
                PaintFullView(m, backing.canvas());
                exposed.push_back({0, 0, ViewWidth, ViewHeight});
            }
            for (const ViewRect& r : exposed)
                rendered += (long long)(r.X1 - r.X0) * (r.Y1 - r.Y0);
        }
        benchmark::DoNotOptimize(backing.At(ViewWidth / 2, ViewHeight / 2));
    }
    ReportPan(state, rendered);
}

} // namespace

BENCHMARK(BM_PanFullRepaint)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanScroll)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(4)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellRepaint)->Arg(1)->Arg(4)->Arg(24)->Unit(benchmark::kMicrosecond);
