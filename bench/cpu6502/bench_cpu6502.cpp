// The interpreter's speed on a loop that touches no VIC-II register: loads, stores, arithmetic,
// shifts, branches, a subroutine call and a jump. Items per second are instructions per second.
#include <benchmark/benchmark.h>

#include "cpu6502/P6502.h"

using namespace pixlor;

namespace {

void LoadLoop(MachineState& m)
{
    const uint8_t loop[] = {
        0xA2, 0x00,       // C000 LDX #$00
        0xBD, 0x00, 0x20, // C002 LDA $2000,X
        0x18,             // C005 CLC
        0x69, 0x03,       // C006 ADC #$03
        0x9D, 0x00, 0x21, // C008 STA $2100,X
        0x51, 0xFB,       // C00B EOR ($FB),Y
        0x85, 0x10,       // C00D STA $10
        0xE8,             // C00F INX
        0xD0, 0xF0,       // C010 BNE $C002
        0xC8,             // C012 INY
        0x20, 0x20, 0xC0, // C013 JSR $C020
        0x4C, 0x00, 0xC0, // C016 JMP $C000
    };
    const uint8_t sub[] = {
        0x06, 0x10, // C020 ASL $10
        0x2A,       // C022 ROL A
        0x48,       // C023 PHA
        0x68,       // C024 PLA
        0x60,       // C025 RTS
    };
    for (size_t i = 0; i < sizeof loop; ++i) m.C64Mem[0xC000 + i] = loop[i];
    for (size_t i = 0; i < sizeof sub; ++i) m.C64Mem[0xC020 + i] = sub[i];
    m.C64Mem[0xFB] = 0x00;
    m.C64Mem[0xFC] = 0x30;
}

void BM_InterpreterLoop(benchmark::State& state)
{
    MachineState m;
    LoadLoop(m);
    P6502 cpu(m);
    cpu.PC = 0xC000;
    constexpr int StepsPerIteration = 10000;
    for (auto _ : state) {
        for (int i = 0; i < StepsPerIteration; ++i) cpu.Step();
        benchmark::DoNotOptimize(cpu.A);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * StepsPerIteration);
    if (cpu.Halted) state.SkipWithError("the loop halted");
}
BENCHMARK(BM_InterpreterLoop);

} // namespace
