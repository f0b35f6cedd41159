// Checks against independent 6502 tools: acme as the reference for the line assembler and the
// two-pass assembler, and
// sim65 (cc65) as the reference for the interpreter's arithmetic, compares and shifts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AsmSourceGen.h"
#include "cpu6502/P6502.h"
#include "cpu6502/TwoPassAssembler.h"
#include "support/HaveTool.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::GenerateAsmSource;
using pixlor::test::GenerateForwardSource;
using pixlor::test::GeneratedSource;
using pixlor::test::HaveTool;
using pixlor::test::ReadAll;
using pixlor::test::TempDir;

namespace {

int RunShell(const std::string& command)
{
    return std::system(command.c_str());
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string Hex4(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04X", v & 0xFFFF);
    return buf;
}

// ---- Line assembler against acme ----

struct AsmLine {
    uint16_t at;
    std::string mnemonic, operand;
    bool zeroPageForm; // "$12", "$12,x" or "$12,y": acme widens these to absolute where needed
    std::string Text() const { return operand.empty() ? mnemonic : mnemonic + " " + operand; }
};

bool IsBranch(const std::string& mnemonic)
{
    static const std::set<std::string> branches = {"bcc", "bcs", "beq", "bmi", "bne", "bpl", "bvc", "bvs"};
    return branches.count(mnemonic) != 0;
}

// Every mnemonic with every operand syntax, each line at its own address.
std::vector<AsmLine> AllForms()
{
    const char* forms[] = {"",        "#$12",     "$12",      "$12,x",    "$12,y",   "$0012",   "$0012,x",
                           "$0012,y", "$1234",    "$1234,x",  "$1234,y",  "($12,x)", "($12),y", "($1234)",
                           "($12)",   "FORWARD",  "BACKWARD"};
    std::vector<AsmLine> lines;
    for (int id = 1; id <= InstrCount; ++id) {
        std::string mnemonic = InstrMnemonics[id];
        for (char& c : mnemonic) c = char(c - 'A' + 'a');
        for (const char* form : forms) {
            AsmLine l;
            l.at = uint16_t(0x1000 + 4 * lines.size());
            l.mnemonic = mnemonic;
            l.operand = form;
            if (l.operand == "FORWARD") l.operand = Hex4(l.at + 2 + 0x50);
            if (l.operand == "BACKWARD") l.operand = Hex4(l.at + 2 - 0x80);
            l.zeroPageForm = l.operand == "$12" || l.operand == "$12,x" || l.operand == "$12,y";
            // For a branch our zero-page number is the offset itself, for acme it is the target.
            if (IsBranch(mnemonic) && l.zeroPageForm) continue;
            lines.push_back(l);
        }
    }
    return lines;
}

// The plain output starts at the lowest address written; a marker byte just below the first
// line fixes that address at $0FFF.
std::string AcmeSource(const std::vector<AsmLine>& lines, const std::set<size_t>& leaveOut)
{
    std::string src = "* = $0fff\n !byte $ea\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        src += "* = " + Hex4(lines[i].at) + "\n";
        src += leaveOut.count(i) ? "\n" : " " + lines[i].Text() + "\n";
    }
    return src;
}

TEST(CrossCheck, LineAssemblerAgreesWithAcme)
{
    ASSERT_TRUE(HaveTool("acme")) << "acme is missing (scripts/install-deps.sh installs it)";
    TempDir dir;
    const std::vector<AsmLine> lines = AllForms();

    // Pass 1: which lines does acme refuse or warn about? Line 2i + 4 holds instruction i.
    WriteText(dir / "all.a", AcmeSource(lines, {}));
    RunShell("acme --maxerrors 100000 -f plain -o '" + dir / "all.bin" + "' '" + dir / "all.a" + "' 2>'" + dir / "err.txt" +
        "'");
    std::set<size_t> refused;
    const std::regex lineNo(R"(line (\d+))");
    std::istringstream err(ReadText(dir / "err.txt"));
    for (std::string msg; std::getline(err, msg);) {
        std::smatch mt;
        if (std::regex_search(msg, mt, lineNo)) refused.insert(size_t(std::stoi(mt[1]) - 4) / 2);
    }
    ASSERT_FALSE(refused.empty());

    // Pass 2: the accepted lines, twice with different empty-memory bytes, so that an
    // instruction's length shows as the bytes both outputs share.
    WriteText(dir / "ok.a", AcmeSource(lines, refused));
    for (const char* fill : {"0", "255"}) {
        ASSERT_EQ(RunShell(std::string("acme -f plain --initmem ") + fill + " -o '" + dir / ("ok" + std::string(fill) + ".bin") +
                      "' '" + dir / "ok.a" + "'"),
                  0);
    }
    const auto low = ReadAll(dir / "ok0.bin");
    const auto high = ReadAll(dir / "ok255.bin");
    ASSERT_EQ(low.size(), high.size());

    std::set<int> opcodesSeen;
    int compared = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const AsmLine& l = lines[i];
        SCOPED_TRACE(l.Text());
        MachineState m;
        P6502 cpu(m);
        cpu.PC = l.at;
        const bool ours = cpu.AssembleText(l.Text(), false);
        if (refused.count(i)) {
            EXPECT_FALSE(ours) << "acme refuses this line";
            continue;
        }
        const size_t off = l.at - 0x0FFFu;
        size_t acmeLength = 0;
        while (acmeLength < 3 && off + acmeLength < low.size() && low[off + acmeLength] == high[off + acmeLength])
            ++acmeLength;
        ASSERT_GE(acmeLength, 1u);
        if (l.zeroPageForm && acmeLength == 3) {
            // acme widened a zero-page operand to absolute; we never do.
            EXPECT_FALSE(ours) << "zero-page operand of an absolute-only form";
            continue;
        }
        ASSERT_TRUE(ours) << "acme accepts this line";
        EXPECT_EQ(cpu.PC, uint16_t(l.at + acmeLength));
        for (size_t k = 0; k < acmeLength; ++k) EXPECT_EQ(m.C64Mem[uint16_t(l.at + k)], low[off + k]) << k;
        opcodesSeen.insert(low[off]);
        ++compared;
    }
    // Every documented opcode was produced and compared.
    std::set<int> documented;
    for (int op = 0; op < 256; ++op)
        if (OpcodeInstr[op]) documented.insert(op);
    EXPECT_EQ(opcodesSeen, documented);
    EXPECT_GE(compared, 151);
}

// ---- Interpreter against sim65 ----

// Runs a sim65 program in our interpreter, with the simulator's write and exit hooks; answers
// what it wrote to standard output.
std::vector<uint8_t> RunLikeSim65(const std::vector<uint8_t>& program, int& exitCode)
{
    // Header: "sim65", version, CPU, zero-page address of the parameter stack pointer, load
    // address, reset address.
    EXPECT_GE(program.size(), 12u);
    EXPECT_EQ(std::string(program.begin(), program.begin() + 5), "sim65");
    const uint8_t spAddr = program[7];
    const uint16_t load = uint16_t(program[8] | program[9] << 8);
    const uint16_t reset = uint16_t(program[10] | program[11] << 8);

    MachineState m;
    for (size_t i = 12; i < program.size(); ++i) m.C64Mem[uint16_t(load + i - 12)] = program[i];
    P6502 cpu(m);
    int stackFaults = 0;
    cpu.OnStackFault = [&](StackFault) { ++stackFaults; };
    cpu.PC = reset;
    std::vector<uint8_t> out;
    exitCode = -1;
    auto popParam = [&]() {
        const uint16_t sp = uint16_t(m.C64Mem[spAddr] | m.C64Mem[uint8_t(spAddr + 1)] << 8);
        const uint16_t v = uint16_t(m.C64Mem[sp] | m.C64Mem[uint16_t(sp + 1)] << 8);
        const uint16_t next = uint16_t(sp + 2);
        m.C64Mem[spAddr] = uint8_t(next);
        m.C64Mem[uint8_t(spAddr + 1)] = uint8_t(next >> 8);
        return v;
    };
    for (long steps = 0; steps < 400'000'000L; ++steps) {
        if (cpu.PC == 0xFFF9) {
            exitCode = cpu.A;
            break;
        }
        if (cpu.PC == 0xFFF7) {
            const unsigned count = unsigned(cpu.A | cpu.X << 8);
            const uint16_t buf = popParam();
            const uint16_t fd = popParam();
            EXPECT_EQ(fd, 1);
            for (unsigned k = 0; k < count; ++k) out.push_back(m.C64Mem[uint16_t(buf + k)]);
            cpu.PC = uint16_t(cpu.PopWord() + 1); // back to the caller, as the hook does
            continue;
        }
        if (cpu.Halted) break;
        cpu.Step();
    }
    EXPECT_EQ(stackFaults, 0);
    EXPECT_EQ(cpu.Halted, 0);
    return out;
}

TEST(CrossCheck, ArithmeticAgreesWithSim65)
{
    ASSERT_TRUE(HaveTool("ca65") && HaveTool("ld65") && HaveTool("sim65"))
        << "cc65 is missing (scripts/install-deps.sh installs it)";
    const char* srcDir = std::getenv("PIXLOR_SOURCE_DIR");
    ASSERT_NE(srcDir, nullptr);
    TempDir dir;
    const std::string source = std::string(srcDir) + "/tests/cpu6502/oracle/arith.s";
    ASSERT_EQ(RunShell("ca65 -o '" + dir / "arith.o" + "' '" + source + "'"), 0);
    ASSERT_EQ(RunShell("ld65 -t sim6502 -o '" + dir / "arith.bin" + "' '" + dir / "arith.o" + "'"), 0);
    ASSERT_EQ(RunShell("sim65 '" + dir / "arith.bin" + "' >'" + dir / "sim65.out" + "'"), 0);
    const auto expected = ReadAll(dir / "sim65.out");

    int exitCode = -1;
    const auto ours = RunLikeSim65(ReadAll(dir / "arith.bin"), exitCode);
    EXPECT_EQ(exitCode, 0);

    // Records: 9 binary operations x 2 starting statuses x 256 values of A, then 8 shifts x 2.
    const size_t binaryBytes = 9u * 2 * 256 * 512;
    ASSERT_EQ(expected.size(), binaryBytes + 8u * 2 * 512);
    ASSERT_EQ(ours.size(), expected.size());
    const char* binaryNames[] = {"ADC", "SBC", "CMP", "CPX", "CPY", "BIT", "AND", "ORA", "EOR"};
    const char* shiftNames[] = {"ASL A", "LSR A", "ROL A", "ROR A", "ASL zp", "LSR zp", "ROL zp", "ROR zp"};
    int reported = 0;
    for (size_t off = 0; off < expected.size() && reported < 20; off += 2) {
        if (ours[off] == expected[off] && ours[off + 1] == expected[off + 1]) continue;
        ++reported;
        const uint8_t status[2] = {0x00, 0xC3};
        std::ostringstream what;
        if (off < binaryBytes) {
            const size_t rec = off / 512, item = (off % 512) / 2;
            what << binaryNames[rec / 512] << " P=$" << std::hex << int(status[(rec / 256) % 2]) << " A=$"
                 << rec % 256 << " M=$" << item;
        } else {
            const size_t rec = (off - binaryBytes) / 512, item = (off % 512) / 2;
            what << shiftNames[rec / 2] << " P=$" << std::hex << int(status[rec % 2]) << " value=$" << item;
        }
        ADD_FAILURE() << what.str() << std::hex << ": result $" << int(ours[off]) << " status $" << int(ours[off + 1])
                      << ", sim65 gives $" << int(expected[off]) << " status $" << int(expected[off + 1]);
    }
}

// ---- Two-pass assembler against acme ----

struct SourcePair {
    const char* name;
    std::vector<std::string> ours;
    std::string acme;
};

// Handwritten programs in both syntaxes; where the two differ it is only in the spelling of
// directives and the blank acme wants before a mnemonic.
std::vector<SourcePair> HandwrittenSources()
{
    return {
        {"copy loop with forward table",
         {"*=$1000", "SRC = $2000", "START LDX #0", "LOOP LDA TABLE,X", "STA SRC,X", "INX", "CPX #6", "BNE LOOP",
          "JMP DONE", "TABLE", ".byte 1,2,3", ".byte $04, $05, 6", "DONE RTS"},
         "* = $1000\nSRC = $2000\nSTART ldx #0\nLOOP lda TABLE,x\n sta SRC,x\n inx\n cpx #6\n bne LOOP\n"
         " jmp DONE\nTABLE\n !byte 1,2,3\n !byte $04, $05, 6\nDONE rts\n"},
        {"pointers, bytes of labels and the location counter",
         {"*=$C000", "PTR = $FB", "LDA #<MSG", "STA PTR", "LDA #>MSG", "STA PTR+1 ; acme only", "LDY #0",
          "NEXT LDA (PTR),Y", "BEQ *+6", "INY", "JMP NEXT", "RTS", "MSG", ".text \"HELLO\"", ".byte 0"},
         ""},
        {"indirect jumps and words",
         {"*=$0900", "ZP = $10", "JMP (VECTOR)", "LDA (ZP,X)", "VECTOR", ".word $1234, 65535", ".wordhl $ABCD"},
         "* = $0900\nZP = $10\n jmp (VECTOR)\n lda (ZP,x)\nVECTOR\n !word $1234, 65535\n !be16 $ABCD\n"},
    };
}

// The acme spelling of a line of ours.
std::string ToAcme(const std::string& line)
{
    std::string l = line;
    const size_t semicolon = l.find(';');
    if (semicolon != std::string::npos)
        l = l.substr(0, semicolon);
    if (l.rfind("*=", 0) == 0)
        return "* = " + l.substr(2);
    if (l.find('=') != std::string::npos)
        return l;
    for (const auto& [from, to] : {std::pair<const char*, const char*>{".byte", "!byte"},
                                   {".text", "!raw"},
                                   {".wordhl", "!be16"},
                                   {".word", "!word"}})
        if (l.rfind(from, 0) == 0)
            return " " + std::string(to) + l.substr(std::strlen(from));
    std::istringstream words(l);
    std::string first;
    words >> first;
    const bool mnemonic = TwoPassAssembler::IsMnemonic(first);
    return mnemonic ? " " + l : l;
}

// Assembles with acme; the bytes from the lowest address written.
bool AcmeAssemble(const TempDir& dir, const std::string& source, std::vector<uint8_t>& bytes)
{
    WriteText(dir / "src.a", source);
    if (RunShell("acme -f plain -o '" + dir / "out.bin" + "' '" + dir / "src.a" + "'") != 0)
        return false;
    bytes = ReadAll(dir / "out.bin");
    return true;
}

void ExpectSameBytes(const std::vector<std::string>& ours, const std::string& acme, uint16_t origin)
{
    TempDir dir;
    std::vector<uint8_t> reference;
    ASSERT_TRUE(AcmeAssemble(dir, acme, reference)) << acme;
    MachineState m;
    TwoPassAssembler a(m);
    const AsmResult r = a.Compile(ours);
    ASSERT_TRUE(r.Ok()) << r.Messages[1].Text;
    ASSERT_EQ(r.FinalPC, uint16_t(origin + reference.size()));
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(r.Image[uint16_t(origin + i)], reference[i]) << "at $" << std::hex << origin + i;
}

TEST(CrossCheck, TwoPassAssemblerAgreesWithAcme)
{
    ASSERT_TRUE(HaveTool("acme")) << "acme is missing (scripts/install-deps.sh installs it)";
    for (SourcePair& s : HandwrittenSources()) {
        SCOPED_TRACE(s.name);
        if (s.acme.empty()) {
            for (const std::string& l : s.ours)
                s.acme += ToAcme(l) + "\n";
            // Our operands take no arithmetic: PTR+1 is acme's spelling of the second byte.
            for (std::string& l : s.ours)
                if (l.find("PTR+1") != std::string::npos)
                    l = "STA $FC";
        }
        ExpectSameBytes(s.ours, s.acme, uint16_t(TwoPassAssembler::ParseWord(s.ours[0].substr(2))));
    }
}

TEST(CrossCheck, GeneratedProgramAgreesWithAcme)
{
    ASSERT_TRUE(HaveTool("acme")) << "acme is missing (scripts/install-deps.sh installs it)";
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const GeneratedSource g = GenerateAsmSource(3000, seed);
        ExpectSameBytes(g.Ours, g.Acme, g.Origin);
    }
}

// Nearly every label named before its line: pass 1 must size each reference as pass 2 fills it.
TEST(CrossCheck, ForwardReferencesAgreeWithAcme)
{
    ASSERT_TRUE(HaveTool("acme")) << "acme is missing (scripts/install-deps.sh installs it)";
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        const GeneratedSource g = GenerateForwardSource(3000, seed);
        ExpectSameBytes(g.Ours, g.Acme, g.Origin);
    }
}

} // namespace
