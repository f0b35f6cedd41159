// A whole 384x264 frame (border and screen) per mode and zoom, beside a plain fill of the same
// buffer, which is the memory-bandwidth floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "machine/Chargen.h"
#include "machine/ChargenScreen.h"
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

// The frame and the fill in turns within one run, so that both meet the same load on a shared
// machine: the counters give each one's time per pass and the frame's cost in fills. `portable`
// draws the screen through the portable build of the screen loop.
template <bool Portable>
void FrameBesideFill(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int zoom = int(state.range(1));
    MachineState m = MakeMachine(mode);
    const chargen_detail::ScreenPass p = chargen_detail::PassOf(m);
    FrameImage frame(384 * zoom, 264 * zoom);
    Canvas c = frame.canvas();
    using Clock = std::chrono::steady_clock;
    Clock::duration fill{}, draw{};
    uint32_t colour = 0xFF000000;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        c.FillRect(0, 0, c.Width, c.Height, colour++);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        CharGen gen(m);
        gen.DrawBorder(c, 0, 0, zoom, c.Width, c.Height);
        if constexpr (Portable)
            chargen_detail::DrawScreenPortable(p, c, 0, 0, zoom, c.Width, c.Height);
        else
            gen.DrawScreen(c, 0, 0, zoom, c.Width, c.Height);
        benchmark::DoNotOptimize(c.Pixels);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        fill += t1 - t0;
        draw += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["fill_us"] = std::chrono::duration<double, std::micro>(fill).count() / n;
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(draw).count() / n;
    state.counters["fills"] = double(draw.count()) / double(fill.count());
}

void BM_FrameBesideFill(benchmark::State& state) { FrameBesideFill<false>(state); }
void BM_PortableBesideFill(benchmark::State& state) { FrameBesideFill<true>(state); }

// The same frame through the portable build of the screen loop, which CPUs without AVX2 run.
void BM_FramePortable(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int zoom = int(state.range(1));
    MachineState m = MakeMachine(mode);
    FrameImage frame(384 * zoom, 264 * zoom);
    Canvas c = frame.canvas();
    const chargen_detail::ScreenPass p = chargen_detail::PassOf(m);
    for (auto _ : state) {
        CharGen gen(m);
        gen.DrawBorder(c, 0, 0, zoom, c.Width, c.Height);
        chargen_detail::DrawScreenPortable(p, c, 0, 0, zoom, c.Width, c.Height);
        benchmark::DoNotOptimize(c.Pixels);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Fill)->Arg(1)->Arg(4);
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4}})->ArgNames({"mode", "zoom"});
BENCHMARK(BM_FramePortable)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4}})->ArgNames({"mode", "zoom"});
BENCHMARK(BM_FrameBesideFill)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4}})->ArgNames({"mode", "zoom"});
BENCHMARK(BM_PortableBesideFill)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4}})->ArgNames({"mode", "zoom"});
