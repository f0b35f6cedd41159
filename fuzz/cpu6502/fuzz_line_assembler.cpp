// The line assembler's input parser on arbitrary screen-code lines and texts. A real run and a
// dry run must agree, a failure must write nothing, and a success must write one documented
// instruction of the length it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cpu6502/P6502.h"

using namespace pixlor;

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static MachineState m;
    const uint16_t at = uint16_t(data[0] << 8 | data[1]);
    data += 2;
    size -= 2;
    const int length = int(size > 200 ? 200 : size);

    for (int pass = 0; pass < 2; ++pass) {
        m.C64Mem.fill(0x5A);
        P6502 dry(m), real(m);
        dry.PC = real.PC = at;
        bool okDry, okReal;
        if (pass == 0) {
            okDry = dry.Assemble(at, data, length, true);
            Check(m.C64Mem[at] == 0x5A);
            okReal = real.Assemble(at, data, length, false);
        } else {
            const std::string text(reinterpret_cast<const char*>(data), size_t(length));
            okDry = dry.AssembleText(text, true);
            Check(m.C64Mem[at] == 0x5A);
            okReal = real.AssembleText(text, false);
        }
        Check(okDry == okReal);
        Check(dry.PC == real.PC);
        const int advanced = uint16_t(real.PC - at);
        if (!okReal) {
            Check(advanced == 0);
            for (int i = 0; i < 3; ++i) Check(m.C64Mem[uint16_t(at + i)] == 0x5A);
            continue;
        }
        const uint8_t opcode = m.C64Mem[at];
        Check(OpcodeInstr[opcode] != 0);
        Check(advanced == InstructionLength(opcode));
        std::string line;
        uint16_t pc = at;
        real.Disassemble(line, pc);
        Check(pc == real.PC);
        Check(line.size() == 25 || line.size() == 26);
    }
    return 0;
}
