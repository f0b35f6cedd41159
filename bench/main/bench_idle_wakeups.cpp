// Idle wake-ups: how often the program wakes up a second while it sits still with the CPU
// window, the memory bitmap view and the monitor open. A copy of the program runs from a
// folder of its own (the data folders beside it, a settings file that loads the window layout
// at start and a layout that shows those three windows) on a private Xvfb that this benchmark
// starts. After its main window maps and 4 s more, the voluntary context switches of all its
// threads are summed over the measuring time. Counters: WakeUpsPerSecond (median over the
// iterations) and Threads.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/PrivateX.h"

namespace {

namespace fs = std::filesystem;
using namespace pixlor;

// The voluntary context switches of all threads of pid, and how many threads it has.
long long VoluntarySwitches(pid_t pid, int& threads)
{
    long long sum = 0;
    threads = 0;
    std::error_code ec;
    for (const fs::directory_entry& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream status(t.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sum += std::stoll(line.substr(line.find(':') + 1));
        ++threads;
    }
    return sum;
}

// A folder with a copy of the program beside its data folders and the settings that open the
// three windows at start.
fs::path MakeProgramFolder()
{
    const fs::path dir = fs::temp_directory_path() / ("pixlor-bench-idle-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Settings");
    const fs::path exe(PIXLOR_EXE);
    fs::copy_file(exe, dir / "pixlor");
    for (const char* data : {"Bin", "Help"})
        if (fs::exists(exe.parent_path() / data))
            fs::create_directory_symlink(fs::canonical(exe.parent_path() / data), dir / data);
    std::ofstream(dir / "pixlor.ini") << "[Editor]\nLoadLayoutAtStart=1\n";
    std::ofstream(dir / "Settings" / "WindowLayout.ini")
        << "[ProcessorWnd]\nVisible=1\n[BitmapMemView]\nVisible=1\n[MonitorWindow]\nVisible=1\n";
    return dir;
}

void BM_IdleWakeUps(benchmark::State& state)
{
    bench::PrivateX x;
    if (!x.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const fs::path dir = MakeProgramFolder();
    const auto measure = std::chrono::seconds(state.range(0));
    std::vector<double> rates;
    int threads = 0;
    for (auto _ : state) {
        x.Drain();
        const pid_t pid = bench::Spawn({(dir / "pixlor").string()},
                                       {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + dir.string()});
        int width = 0, height = 0;
        const bool mapped = pid > 0 && x.WaitForMap(width, height, 20000);
        double rate = -1;
        if (mapped) {
            std::this_thread::sleep_for(std::chrono::seconds(4)); // start-up settles
            const long long before = VoluntarySwitches(pid, threads);
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(measure);
            const long long after = VoluntarySwitches(pid, threads);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            rate = double(after - before) / seconds;
            state.SetIterationTime(seconds);
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (rate < 0) {
            state.SkipWithError("pixlor did not map a window");
            break;
        }
        rates.push_back(rate);
    }
    if (!rates.empty()) {
        state.counters["WakeUpsPerSecond"] = bench::Median(rates);
        state.counters["Threads"] = threads;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_IdleWakeUps)->Arg(10)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

} // namespace
