// The two-pass assembler on generated 20,000-line programs, against acme assembling the same
// program. Each benchmark runs on two sources (its argument): 0 the mixed program (labels used
// above and below their lines, variables, the location counter, every directive), 1 a program
// in which nearly every label is used before its line (jumps, calls, ,X and ,Y, #< and #>,
// forward branches).
// - BM_FirstCompile: the way a user meets it, a fresh process per compile that reads the file
//   and compiles it once (bench_asm_file), against acme on the same program; both net of their
//   own process start (the same program on an empty file), the runs alternated, the bytes of
//   the two compared. Counters: medians in ms, Ratio = ours net / acme net, and the page faults
//   (ru_minflt) each takes beyond its start, where a machine that makes a first touch of
//   memory dear loses its time.
// - BM_TwoPassAssemblerWarm: compiles again and again in this process on lines held in memory.
// Files live in RAM (/dev/shm) where there is one.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/Processes.h"
#include "cpu6502/TwoPassAssembler.h"
#include "tests/cpu6502/AsmSourceGen.h"

using namespace pixlor;

namespace {

constexpr int Lines = 20000;

const test::GeneratedSource& Source(int64_t shape)
{
    static const test::GeneratedSource mixed = test::GenerateAsmSource(Lines, 7);
    static const test::GeneratedSource forward = test::GenerateForwardSource(Lines, 7);
    return shape == 0 ? mixed : forward;
}

std::string RamDir() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Run {
    double seconds = -1; // the wall time, -1 when the program could not start or failed
    double faults = 0;   // its minor page faults
};

// Runs the program to its end.
Run TimedRun(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = bench::SpawnQuiet(args);
    if (pid < 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {seconds, double(usage.ru_minflt)};
}

using bench::Median;

void BM_FirstCompile(benchmark::State& state)
{
    const std::string base = RamDir() + "/pixlor-bench-" + std::to_string(getpid());
    const std::string oursSrc = base + ".asm", oursEmpty = base + "-empty.asm", oursOut = base + "-ours.bin";
    const std::string acmeSrc = base + ".a", acmeEmpty = base + "-empty.a", acmeOut = base + "-acme.bin";
    const test::GeneratedSource& source = Source(state.range(0));
    std::string text;
    for (const std::string& l : source.Ours)
        text += l + "\n";
    WriteText(oursSrc, text);
    WriteText(oursEmpty, "");
    WriteText(acmeSrc, source.Acme);
    WriteText(acmeEmpty, "");

    // The four runs of one round; each round starts one later, so none always goes first.
    const std::vector<std::vector<std::string>> runs = {
        {BENCH_ASM_FILE, oursSrc, oursOut},
        {BENCH_ASM_FILE, oursEmpty, oursOut + ".empty"},
        {"acme", "-f", "plain", "-o", acmeOut, acmeSrc},
        {"acme", "-f", "plain", "-o", acmeOut + ".empty", acmeEmpty},
    };
    std::vector<double> times[4], faults[4];
    size_t round = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < runs.size(); ++k) {
            const size_t which = (round + k) % runs.size();
            const Run run = TimedRun(runs[which]);
            if (run.seconds < 0) {
                state.SkipWithError(which < 2 ? "bench_asm_file failed" : "acme is missing or failed");
                break;
            }
            times[which].push_back(run.seconds);
            faults[which].push_back(run.faults);
        }
        if (round++ == 0 && ReadAll(oursOut) != ReadAll(acmeOut))
            state.SkipWithError("the bytes differ from acme's");
        if (state.error_occurred())
            break;
        state.SetIterationTime(times[0].back());
    }
    if (!state.error_occurred()) {
        const double ours = Median(times[0]), oursStart = Median(times[1]);
        const double acme = Median(times[2]), acmeStart = Median(times[3]);
        state.counters["OursMs"] = ours * 1e3;
        state.counters["OursStartMs"] = oursStart * 1e3;
        state.counters["AcmeMs"] = acme * 1e3;
        state.counters["AcmeStartMs"] = acmeStart * 1e3;
        state.counters["OursNetMs"] = (ours - oursStart) * 1e3;
        state.counters["AcmeNetMs"] = (acme - acmeStart) * 1e3;
        state.counters["Ratio"] = (ours - oursStart) / (acme - acmeStart);
        state.counters["OursFaults"] = Median(faults[0]) - Median(faults[1]);
        state.counters["AcmeFaults"] = Median(faults[2]) - Median(faults[3]);
    }
    for (const std::string& f : {oursSrc, oursEmpty, oursOut, oursOut + ".empty", acmeSrc, acmeEmpty, acmeOut,
                                 acmeOut + ".empty"})
        std::remove(f.c_str());
}
BENCHMARK(BM_FirstCompile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

void BM_TwoPassAssemblerWarm(benchmark::State& state)
{
    MachineState m;
    const auto& lines = Source(state.range(0)).Ours;
    for (auto _ : state) {
        TwoPassAssembler a(m);
        AsmResult r = a.Compile(lines);
        if (!r.Ok()) {
            state.SkipWithError("the program did not compile");
            break;
        }
        benchmark::DoNotOptimize(r.Image.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_TwoPassAssemblerWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
