// The two-pass assembler on arbitrary source text (split into lines, as the memo gives them).
// Whatever the text, it must finish with a verdict; a failure leaves nothing to commit and a
// success writes only the bytes its image changes. Source bytes go through the file decoder
// first, as a loaded file would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cpu6502/AsmSource.h"
#include "cpu6502/TwoPassAssembler.h"
#include "machine/Undobuffer.h"

using namespace pixlor;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static MachineState m;
    m.C64Mem.fill(0x5A);
    const std::string text = DecodeSourceText(std::vector<uint8_t>(data, data + size));
    const std::vector<std::string> lines = SplitSourceLines(text);

    TwoPassAssembler a(m);
    const AsmResult r = a.Compile(lines);
    Check(r.Verdict != AsmVerdict::None);
    Check(size_t(std::count(r.Text.begin(), r.Text.end(), '\n')) + 1 == lines.size());
    Check(!r.Messages.empty() && r.Messages.front().Text == "Compiling...");
    for (const AsmMessage& msg : r.Messages)
        Check(msg.Line == -1 || (msg.Line >= 1 && size_t(msg.Line) <= lines.size()));
    UndoBuffer undo;
    if (!r.Ok()) {
        Check(r.CodeStart == -1);
        Check(!CommitAssembly(m, r, &undo));
        Check(undo.Count() == 0);
        return 0;
    }
    Check(CommitAssembly(m, r, &undo));
    for (size_t i = 0; i < m.C64Mem.size(); ++i)
        Check(m.C64Mem[i] == r.Image[i]);
    if (undo.Count()) {
        Check(undo.Undo(m));
        for (uint8_t b : m.C64Mem)
            Check(b == 0x5A);
    }
    // The rewritten source assembles to the same image.
    MachineState again;
    again.C64Mem.fill(0x5A);
    TwoPassAssembler b(again);
    const AsmResult r2 = b.CompileText(r.Text);
    Check(r2.Ok() && r2.Image == r.Image && r2.CodeStart == r.CodeStart);
    return 0;
}
