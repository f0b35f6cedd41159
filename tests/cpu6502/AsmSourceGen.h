// Generated 6502 programs, written once in the assembler window's syntax and once in acme's,
// for the cross-check and the benchmark.
// - GenerateAsmSource: blocks of instructions under labels, branches to the neighbouring
//   blocks, jumps and subroutine calls forward and back, tables further down read with ,X and
//   ,Y, variables, the location counter and every data directive.
// - GenerateForwardSource: nearly every operand names a label defined further down (jumps,
//   calls, ,X and ,Y reads, the address bytes with #< and #>, forward branches), as in a
//   program whose main loop comes first and its routines and tables after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pixlor::test {

struct GeneratedSource {
    std::vector<std::string> Ours;
    std::string Acme;
    uint16_t Origin = 0x0800;
};

namespace gen {

// The two spellings of a program, written line by line, and the random choices that make it.
struct Writer {
    explicit Writer(unsigned seed) : rng(seed) {}
    GeneratedSource g;
    std::mt19937 rng;
    int Pick(int n) { return int(rng() % unsigned(n)); }
    void Both(const std::string& ours, const std::string& acme)
    {
        g.Ours.push_back(ours);
        g.Acme += acme + "\n";
    }
};

// acme wants its mnemonics in lower case after a blank or a label.
inline std::string AcmeLine(const std::string& ours, size_t mnemonicAt)
{
    std::string acme = ours;
    for (size_t i = mnemonicAt; i < mnemonicAt + 3 && i < acme.size(); ++i)
        if (acme[i] >= 'A' && acme[i] <= 'Z')
            acme[i] = char(acme[i] - 'A' + 'a');
    return acme;
}

} // namespace gen

inline GeneratedSource GenerateAsmSource(int lineCount, unsigned seed)
{
    gen::Writer w(seed);
    GeneratedSource& g = w.g;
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

    w.Both(std::string("*=") + hex4(g.Origin) + " ; start", std::string("* = ") + hex4(g.Origin) + " ; start");
    w.Both("ZP = $FB", "ZP = $FB");
    w.Both("SCREEN = $0400", "SCREEN = $0400");
    w.Both("BORDER = $D020", "BORDER = $D020");

    const int tables = 8;
    // The code: blocks of 2-4 lines; the tables and subroutines follow at the end.
    const int codeLines = lineCount - 4 - 52 - 4 - tables * 4;
    int block = 0;
    int lines = 0;
    while (lines < codeLines) {
        const std::string label = std::string("L") + std::to_string(block);
        const int size = 2 + w.Pick(3);
        for (int k = 0; k < size && lines < codeLines; ++k, ++lines) {
            std::string ours, acme;
            const std::string t = std::string("T") + std::to_string(w.Pick(tables));
            switch (w.Pick(16)) {
                case 0: ours = std::string("LDA #") + hex2(unsigned(w.Pick(256))); break;
                case 1: ours = std::string("LDX #<") + t; break;
                case 2: ours = std::string("LDY #>") + t; break;
                case 3: ours = "STA SCREEN,X"; break;
                case 4: ours = "LDA (ZP),Y"; break;
                case 5: ours = "STA (ZP,X)"; break;
                case 6: ours = std::string("LDA ") + t + ",X"; break;
                case 7: ours = std::string("ORA ") + t + ",Y"; break;
                case 8: ours = "INC BORDER"; break;
                case 9: ours = std::string("ADC ") + hex2(unsigned(0x10 + w.Pick(0xE0))); break;
                case 10: ours = w.Pick(2) ? "ROL" : "DEX"; break;
                case 11: ours = std::string("BNE L") + std::to_string(block > 0 && w.Pick(2) ? block - 1 : block + 1); break;
                case 12: ours = std::string("JMP L") + std::to_string(block + 1 + w.Pick(50)); break;
                case 13: ours = std::string("JSR S") + std::to_string(w.Pick(4)); break;
                case 14: ours = "BEQ *+4"; break;
                default: ours = std::string("CMP ") + hex4(unsigned(0x1000 + w.Pick(0xB000))) + ",Y"; break;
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
            w.Both(ours, acme);
        }
        ++block;
    }
    // Every label a jump may name exists: jumps reach up to 50 blocks ahead.
    for (int b = block; b <= block + 51; ++b)
        w.Both(std::string("L") + std::to_string(b) + " RTS", std::string("L") + std::to_string(b) + " rts");
    // Subroutines and tables.
    for (int s = 0; s < 4; ++s)
        w.Both(std::string("S") + std::to_string(s) + " RTS", std::string("S") + std::to_string(s) + " rts");
    for (int t = 0; t < tables; ++t) {
        w.Both(std::string("T") + std::to_string(t), std::string("T") + std::to_string(t));
        w.Both(".byte 1, $02, 255", "  !byte 1, $02, 255");
        if (t % 2)
            w.Both(".word $1234, 4660", "  !word $1234, 4660");
        else
            w.Both(".wordhl $1234", "  !be16 $1234");
        w.Both(".text \"PIXLOR\"", "  !raw \"PIXLOR\"");
    }
    return std::move(w.g);
}


inline GeneratedSource GenerateForwardSource(int lineCount, unsigned seed)
{
    gen::Writer w(seed);
    GeneratedSource& g = w.g;
    const std::string origin = "$1000";
    g.Origin = 0x1000;
    w.Both("*=" + origin, "* = " + origin);

    // Blocks of 3-5 lines under the labels F0, F1, ...; every operand names a block further
    // down (up to Reach blocks ahead) or one of the tables after the last block. A branch goes
    // to the next block, which lies at most 5 lines of 3 bytes ahead.
    constexpr int Reach = 40;
    constexpr int Tables = 16;
    const int codeLines = lineCount - 1 - (Reach + 1) - Tables * 3;
    int block = 0;
    int lines = 0;
    auto ahead = [&] { return std::string("F") + std::to_string(block + 1 + w.Pick(Reach)); };
    auto table = [&] { return std::string("TAB") + std::to_string(w.Pick(Tables)); };
    while (lines < codeLines) {
        const int size = 3 + w.Pick(3);
        for (int k = 0; k < size && lines < codeLines; ++k, ++lines) {
            std::string op;
            switch (w.Pick(12)) {
                case 0: op = "JMP " + ahead(); break;
                case 1: op = "JSR " + ahead(); break;
                case 2: op = "LDA " + table() + ",X"; break;
                case 3: op = "LDX " + table() + ",Y"; break;
                case 4: op = "LDA #<" + ahead(); break;
                case 5: op = "LDY #>" + ahead(); break;
                case 6: op = "BNE F" + std::to_string(block + 1); break;
                case 7: op = "BCC F" + std::to_string(block + 1); break;
                case 8: op = "STA " + ahead() + ",Y"; break;
                case 9: op = "LDA " + ahead(); break;
                case 10: op = "CMP #>" + table(); break;
                default: op = "STA " + table() + ",X"; break;
            }
            if (k == 0) {
                const std::string label = "F" + std::to_string(block);
                w.Both(label + " " + op, gen::AcmeLine(label + " " + op, label.size() + 1));
            } else {
                w.Both("  " + op, gen::AcmeLine("  " + op, 2));
            }
        }
        ++block;
    }
    for (int b = block; b <= block + Reach; ++b) {
        const std::string label = "F" + std::to_string(b);
        w.Both(label + " RTS", label + " rts");
    }
    for (int t = 0; t < Tables; ++t) {
        w.Both("TAB" + std::to_string(t), "TAB" + std::to_string(t));
        w.Both(".byte 1, 2, 3, 4", "  !byte 1, 2, 3, 4");
        w.Both(".word $1234, 4660", "  !word $1234, 4660");
    }
    return std::move(w.g);
}

} // namespace pixlor::test
