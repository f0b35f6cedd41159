// A generated 6502 program, written once in the assembler window's syntax and once in acme's,
// for the cross-check and the benchmark: blocks of instructions under labels, branches to the
// neighbouring blocks, jumps and subroutine calls forward and back, tables further down read
// with ,X and ,Y, variables, the location counter and every data directive.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace pixlor::test {

struct GeneratedSource {
    std::vector<std::string> Ours;
    std::string Acme;
    uint16_t Origin = 0x0800;
};

inline GeneratedSource GenerateAsmSource(int lineCount, unsigned seed)
{
    GeneratedSource g;
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto both = [&](const std::string& ours, const std::string& acme) {
        g.Ours.push_back(ours);
        g.Acme += acme + "\n";
    };
    auto hex2 = [](unsigned v) {
        char b[8];
        std::snprintf(b, sizeof b, "$%02X", v & 0xFF);
        return std::string(b);
    };
    auto hex4 = [](unsigned v) {
        char b[8];
        std::snprintf(b, sizeof b, "$%04X", v & 0xFFFF);
        return std::string(b);
    };

    both(std::string("*=") + hex4(g.Origin) + " ; start", std::string("* = ") + hex4(g.Origin) + " ; start");
    both("ZP = $FB", "ZP = $FB");
    both("SCREEN = $0400", "SCREEN = $0400");
    both("BORDER = $D020", "BORDER = $D020");

    const int tables = 8;
    // The code: blocks of 2-4 lines; the tables and subroutines follow at the end.
    const int codeLines = lineCount - 4 - 52 - 4 - tables * 4;
    int block = 0;
    int lines = 0;
    while (lines < codeLines) {
        const std::string label = std::string("L") + std::to_string(block);
        const int size = 2 + pick(3);
        for (int k = 0; k < size && lines < codeLines; ++k, ++lines) {
            std::string ours, acme;
            const std::string t = std::string("T") + std::to_string(pick(tables));
            switch (pick(16)) {
                case 0: ours = std::string("LDA #") + hex2(unsigned(pick(256))); break;
                case 1: ours = std::string("LDX #<") + t; break;
                case 2: ours = std::string("LDY #>") + t; break;
                case 3: ours = "STA SCREEN,X"; break;
                case 4: ours = "LDA (ZP),Y"; break;
                case 5: ours = "STA (ZP,X)"; break;
                case 6: ours = std::string("LDA ") + t + ",X"; break;
                case 7: ours = std::string("ORA ") + t + ",Y"; break;
                case 8: ours = "INC BORDER"; break;
                case 9: ours = std::string("ADC ") + hex2(unsigned(0x10 + pick(0xE0))); break;
                case 10: ours = pick(2) ? "ROL" : "DEX"; break;
                case 11: ours = std::string("BNE L") + std::to_string(block > 0 && pick(2) ? block - 1 : block + 1); break;
                case 12: ours = std::string("JMP L") + std::to_string(block + 1 + pick(50)); break;
                case 13: ours = std::string("JSR S") + std::to_string(pick(4)); break;
                case 14: ours = "BEQ *+4"; break;
                default: ours = std::string("CMP ") + hex4(unsigned(0x1000 + pick(0xB000))) + ",Y"; break;
            }
            acme = ours;
            // acme wants its mnemonics after a blank or a label.
            for (size_t i = 0; i < 3; ++i)
                acme[i] = char(acme[i] - 'A' + 'a');
            if (k == 0) {
                ours = label + " " + ours;
                acme = label + " " + acme;
            } else {
                ours = std::string("  ") + ours;
                acme = std::string("  ") + acme;
            }
            both(ours, acme);
        }
        ++block;
    }
    // Every label a jump may name exists: jumps reach up to 50 blocks ahead.
    for (int b = block; b <= block + 51; ++b)
        both(std::string("L") + std::to_string(b) + " RTS", std::string("L") + std::to_string(b) + " rts");
    // Subroutines and tables.
    for (int s = 0; s < 4; ++s)
        both(std::string("S") + std::to_string(s) + " RTS", std::string("S") + std::to_string(s) + " rts");
    for (int t = 0; t < tables; ++t) {
        both(std::string("T") + std::to_string(t), std::string("T") + std::to_string(t));
        both(".byte 1, $02, 255", "  !byte 1, $02, 255");
        if (t % 2)
            both(".word $1234, 4660", "  !word $1234, 4660");
        else
            both(".wordhl $1234", "  !be16 $1234");
        both(".text \"PIXLOR\"", "  !raw \"PIXLOR\"");
    }
    return g;
}

} // namespace pixlor::test
