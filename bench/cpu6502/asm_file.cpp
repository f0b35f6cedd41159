// Assembles one source file the way the assembler window does after "Load" and "Compile!":
// reads the file, decodes it and compiles its text once. Writes the assembled
// bytes from the code start up to the final address (acme's "plain" output for a program with
// one origin). bench_two_pass runs it as a fresh process per compile.
//
//   bench_asm_file <source> <output>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cpu6502/AsmSource.h"
#include "cpu6502/TwoPassAssembler.h"
#include "machine/MachineState.h"

int main(int argc, char** argv)
{
    using namespace pixlor;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source> <output>\n", argv[0]);
        return 2;
    }
    std::string text;
    if (!ReadSourceText(argv[1], text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    static MachineState m;
    TwoPassAssembler assembler(m);
    const AsmResult r = assembler.CompileText(text);
    if (!r.Ok()) {
        for (const AsmMessage& msg : r.Messages)
            std::fprintf(stderr, "%s\n", msg.Text.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out)
        return 1;
    if (r.CodeStart >= 0 && r.FinalPC > r.CodeStart)
        std::fwrite(r.Image.data() + r.CodeStart, 1, size_t(r.FinalPC - r.CodeStart), out);
    // What the user waits for ends here: the process goes without freeing what the compile
    // made, as a program that ends after one job does.
    std::_Exit(std::fclose(out) == 0 ? 0 : 1);
}
