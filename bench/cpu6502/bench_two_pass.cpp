// The two-pass assembler on a generated 20,000-line program with forward labels, against acme
// assembling the same program in the same run. Ours runs in this process on lines held in
// memory; acme reads and writes RAM files (/dev/shm), and its figure includes its process
// start, which cannot be left out.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cpu6502/TwoPassAssembler.h"
#include "tests/cpu6502/AsmSourceGen.h"

extern char** environ;

using namespace pixlor;

namespace {

constexpr int Lines = 20000;

const test::GeneratedSource& Source()
{
    static const test::GeneratedSource g = test::GenerateAsmSource(Lines, 7);
    return g;
}

void BM_TwoPassAssembler(benchmark::State& state)
{
    MachineState m;
    const auto& lines = Source().Ours;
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
BENCHMARK(BM_TwoPassAssembler)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string RamDir() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

void BM_Acme(benchmark::State& state)
{
    const std::string base = RamDir() + "/pixlor-bench-" + std::to_string(getpid());
    const std::string src = base + ".a", out = base + ".bin";
    std::ofstream(src) << Source().Acme;
    std::string a0 = "acme", a1 = "-f", a2 = "plain", a3 = "-o";
    char* argv[] = {
        a0.data(), a1.data(), a2.data(), a3.data(), const_cast<char*>(out.c_str()), const_cast<char*>(src.c_str()),
        nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "acme", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("acme is missing");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("acme failed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Source().Ours.size()));
    std::remove(src.c_str());
    std::remove(out.c_str());
}
BENCHMARK(BM_Acme)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
