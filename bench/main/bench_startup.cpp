// Start-up: from exec to the main window mapped on the X server, for pixlor and for a minimal
// Qt Widgets program that shows a window of the same size (bench_min_window), empty and with one
// label. Each iteration starts all three, the order rotated every time, on a private Xvfb that
// this benchmark starts, with an empty settings folder. A window counts as mapped when the server
// reports MapNotify for a top-level window (no window manager runs, so nothing reparents it).
// After the map the program is killed. Counters: medians in ms, Ratio = pixlor / empty window,
// LabelRatio = pixlor / labelled window, LabelCost = labelled / empty window; the CPU time of
// each program up to its kill (user and system, all threads) and CpuRatio; their peak resident
// memory (MB).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/PrivateX.h"

namespace {

using namespace pixlor;
using Clock = std::chrono::steady_clock;

using bench::Median;
using bench::PrivateX;
using bench::Spawn;

struct Start {
    double Seconds = -1; // exec to map
    int Width = 0, Height = 0;
    double CpuSeconds = 0;
    double RssMB = 0;
};

Start Run(PrivateX& x, const std::vector<std::string>& args, const std::string& configDir)
{
    Start s;
    x.Drain();
    const auto t0 = Clock::now();
    const pid_t pid = Spawn(args, {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + configDir});
    if (pid < 0)
        return s;
    const bool mapped = x.WaitForMap(s.Width, s.Height, 20000);
    const auto t1 = Clock::now();
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (mapped) {
        s.Seconds = std::chrono::duration<double>(t1 - t0).count();
        s.RssMB = double(usage.ru_maxrss) / 1024.0;
        s.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return s;
}

void BM_StartUp(benchmark::State& state)
{
    PrivateX x;
    if (!x.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("pixlor-bench-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(config);
    // One start first: the size of the main window for the minimal program, and warm caches.
    const Start first = Run(x, {PIXLOR_EXE}, config.string());
    if (first.Seconds < 0) {
        state.SkipWithError("pixlor did not map a window");
        return;
    }
    const std::vector<std::string> minimal = {BENCH_MIN_WINDOW, std::to_string(first.Width), std::to_string(first.Height)};
    std::vector<std::string> labelled = minimal;
    labelled.push_back("label");
    Run(x, minimal, config.string());
    Run(x, labelled, config.string());

    // Pixlor, the empty window, the labelled window; each round starts one later, so none always
    // goes first.
    const std::vector<std::string> programs[3] = {{PIXLOR_EXE}, minimal, labelled};
    std::vector<Start> starts[3];
    int turn = 0;
    for (auto _ : state) {
        Start s[3];
        for (int i = 0; i < 3; ++i) {
            const int which = (turn + i) % 3;
            s[which] = Run(x, programs[which], config.string());
        }
        turn = (turn + 1) % 3;
        if (std::any_of(s, s + 3, [](const Start& r) { return r.Seconds < 0; })) {
            state.SkipWithError("a program did not map its window");
            break;
        }
        if (std::any_of(s, s + 3, [&](const Start& r) { return r.Width != s[0].Width || r.Height != s[0].Height; })) {
            state.SkipWithError("the windows differ in size");
            break;
        }
        for (int k = 0; k < 3; ++k)
            starts[k].push_back(s[k]);
        state.SetIterationTime(s[0].Seconds);
    }
    if (!starts[0].empty()) {
        const auto median = [&](int k, double Start::*field) {
            std::vector<double> v;
            for (const Start& r : starts[k])
                v.push_back(r.*field);
            return Median(v);
        };
        const double ours = median(0, &Start::Seconds), empty = median(1, &Start::Seconds), label = median(2, &Start::Seconds);
        state.counters["PixlorMs"] = ours * 1e3;
        state.counters["MinimalMs"] = empty * 1e3;
        state.counters["LabelMs"] = label * 1e3;
        state.counters["Ratio"] = ours / empty;
        state.counters["LabelRatio"] = ours / label;
        state.counters["LabelCost"] = label / empty;
        state.counters["PixlorCpuMs"] = median(0, &Start::CpuSeconds) * 1e3;
        state.counters["MinimalCpuMs"] = median(1, &Start::CpuSeconds) * 1e3;
        state.counters["CpuRatio"] = median(0, &Start::CpuSeconds) / median(1, &Start::CpuSeconds);
        state.counters["PixlorRssMB"] = median(0, &Start::RssMB);
        state.counters["MinimalRssMB"] = median(1, &Start::RssMB);
        state.counters["Width"] = first.Width;
        state.counters["Height"] = first.Height;
    }
    std::filesystem::remove_all(config);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace
