// Start-up: from exec to the main window mapped on the X server, for pixlor and for a minimal
// Qt Widgets program that shows a window of the same size (bench_min_window). Each iteration
// starts both, the order swapped every time, on a private Xvfb that this benchmark starts, with
// an empty settings folder. A window counts as mapped when the server reports MapNotify for a
// top-level window (no window manager runs, so nothing reparents it). After the map the
// program is killed. Counters: medians in ms, Ratio = pixlor / minimal; the CPU time of each
// program up to its kill (user and system, all threads) and CpuRatio; their peak resident
// memory (MB).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Processes.h"

namespace {

using namespace pixlor;
using Clock = std::chrono::steady_clock;

using bench::Median;

// Starts the program with extraEnv over this process's environment.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        const std::string name = var.substr(0, var.find('='));
        if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.rfind(name + "=", 0) == 0; }))
            env.push_back(var);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    return bench::SpawnQuiet(args, envp.data());
}

// A private X server and a connection that watches the root window for maps.
class PrivateX {
public:
    PrivateX()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            server_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char buf[32] = {};
        ssize_t got = 0, n = 0;
        while (got < ssize_t(sizeof buf - 1) && (n = read(fds[0], buf + got, sizeof buf - 1 - size_t(got))) > 0) {
            got += n;
            if (buf[got - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (server_ < 0 || got <= 0)
            return;
        display_ = ":" + std::string(buf, size_t(got - 1));
        conn_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        ok_ = true;
    }
    ~PrivateX()
    {
        if (conn_)
            xcb_disconnect(conn_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    bool Ok() const { return ok_; }
    const std::string& Display() const { return display_; }

    void Drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            free(e);
    }

    // Waits for the first top-level window to map: its size, false on a time-out.
    bool WaitForMap(int& width, int& height, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
        while (Clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const bool map = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                const xcb_window_t w = m->window;
                const bool top = map && !m->override_redirect;
                free(e);
                if (top) {
                    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
                    width = g ? g->width : 0;
                    height = g ? g->height : 0;
                    free(g);
                    return true;
                }
            }
            if (xcb_connection_has_error(conn_))
                return false;
            poll(&p, 1, 50);
        }
        return false;
    }

private:
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

    pid_t server_ = -1;
    std::string display_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    bool ok_ = false;
};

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
    Run(x, minimal, config.string());

    std::vector<double> ours, theirs, oursCpu, theirsCpu, oursRss, theirsRss;
    bool swap = false;
    for (auto _ : state) {
        Start a, b;
        if (swap) {
            b = Run(x, minimal, config.string());
            a = Run(x, {PIXLOR_EXE}, config.string());
        } else {
            a = Run(x, {PIXLOR_EXE}, config.string());
            b = Run(x, minimal, config.string());
        }
        swap = !swap;
        if (a.Seconds < 0 || b.Seconds < 0) {
            state.SkipWithError("a program did not map its window");
            break;
        }
        if (a.Width != b.Width || a.Height != b.Height) {
            state.SkipWithError("the windows differ in size");
            break;
        }
        ours.push_back(a.Seconds);
        theirs.push_back(b.Seconds);
        oursCpu.push_back(a.CpuSeconds);
        theirsCpu.push_back(b.CpuSeconds);
        oursRss.push_back(a.RssMB);
        theirsRss.push_back(b.RssMB);
        state.SetIterationTime(a.Seconds);
    }
    if (!ours.empty()) {
        state.counters["PixlorMs"] = Median(ours) * 1e3;
        state.counters["MinimalMs"] = Median(theirs) * 1e3;
        state.counters["Ratio"] = Median(ours) / Median(theirs);
        state.counters["PixlorCpuMs"] = Median(oursCpu) * 1e3;
        state.counters["MinimalCpuMs"] = Median(theirsCpu) * 1e3;
        state.counters["CpuRatio"] = Median(oursCpu) / Median(theirsCpu);
        state.counters["PixlorRssMB"] = Median(oursRss);
        state.counters["MinimalRssMB"] = Median(theirsRss);
        state.counters["Width"] = first.Width;
        state.counters["Height"] = first.Height;
    }
    std::filesystem::remove_all(config);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace
