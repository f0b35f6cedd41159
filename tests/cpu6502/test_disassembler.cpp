/*
 * Tests for the 6502 opcode tables, the disassembler, backward instruction stepping and the
 * processor's flag and breakpoint helpers. Each test builds a fresh MachineState and a P6502 over
 * it, pokes bytes into C64Mem, calls one method and compares the result with fixed text or
 * addresses. The four tables must agree: opcode id 0 marks an undocumented byte, which has mode 0
 * and the mnemonic "---". Disassemble and PreviousInstruction take pc by reference and move it,
 * wrapping at $FFFF.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "cpu6502/P6502.h"

using namespace pixlor;

namespace {

// at is a uint16_t, so writing past $FFFF continues at $0000.
void Poke(MachineState& m, uint16_t at, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes) m.C64Mem[at++] = b;
}

TEST(OpcodeTables, DocumentedRowsAreConsistent)
{
    int documented = 0;
    std::set<int> ids;
    for (int op = 0; op < 256; ++op) {
        SCOPED_TRACE(op);
        const int id = OpcodeInstr[op];
        const int mode = OpcodeAddrMode[op];
        if (id == 0) {
            EXPECT_STREQ(OpcodeMnemonics[op], "---");
            EXPECT_EQ(mode, 0);
            continue;
        }
        ++documented;
        ids.insert(id);
        EXPECT_STREQ(OpcodeMnemonics[op], InstrMnemonics[id]);
        EXPECT_GE(mode, 1);
        EXPECT_LE(mode, 13);
    }
    // 151 documented opcodes share 56 distinct ids, so most instructions have several
    // addressing-mode rows.
    EXPECT_EQ(documented, 151);
    EXPECT_EQ(ids.size(), 56u);
}

TEST(OpcodeTables, InstructionIdsFollowTheMnemonicList)
{
    const char* order[] = {"ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC",
                           "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR",
                           "INC", "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA",
                           "PLA", "PHP", "PLP", "ROL", "RTI", "RTS", "ROR", "SBC", "SEC", "SED", "SEI", "STA",
                           "STY", "STX", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA"};
    // Ids start at 1 because 0 means undocumented, so order[i] pairs with InstrMnemonics[i + 1].
    for (int i = 0; i < 56; ++i) EXPECT_STREQ(InstrMnemonics[i + 1], order[i]);
    // A few rows by opcode, including the mode numbers of the one-byte forms.
    struct Row {
        int op, id, mode;
    } rows[] = {{0x00, IBRK, 9}, {0x0A, IASL, 1}, {0x4A, ILSR, 1}, {0x2A, IROL, 1}, {0x6A, IROR, 1},
                {0xEA, INOP, 9}, {0x6C, IJMP, 13}, {0xB6, ILDX, 5}, {0x96, ISTX, 5}, {0xD0, IBNE, 10},
                {0xB1, ILDA, 12}, {0x81, ISTA, 11}, {0xBC, ILDY, 7}, {0x02, 0, 0}, {0xFF, 0, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(OpcodeInstr[r.op], r.id) << r.op;
        EXPECT_EQ(OpcodeAddrMode[r.op], r.mode) << r.op;
    }
}

// line is the exact expected text, including its trailing padding; next is where pc must stand
// after the call.
struct DisasmCase {
    uint16_t at;
    std::vector<uint8_t> bytes;
    const char* line;
    uint16_t next;
};

TEST(Disassembler, GoldenLines)
{
    // Branch targets count from the address after the two bytes. For example, $C002 + $0E = $C010,
    // $C002 - 2 = $C000, $FFF2 + $20 wraps to $0012, and $0007 - $10 wraps to $FFF7.
    const DisasmCase cases[] = {
        {0xC000, {0xA9, 0x00}, "C000 A9 00     LDA #$00  ", 0xC002},
        {0xC000, {0x6C, 0x34, 0x12}, "C000 6C 34 12  JMP ($1234)", 0xC003},
        {0xC000, {0x02}, "C000 02        ---       ", 0xC001},
        {0xC000, {0xFF}, "C000 FF        ---       ", 0xC001},
        {0xC000, {0x00}, "C000 00        BRK       ", 0xC001},
        {0xC000, {0x0A}, "C000 0A        ASL       ", 0xC001},
        {0x1234, {0xB1, 0xfe}, "1234 B1 FE     LDA ($FE),Y", 0x1236},
        {0x1234, {0x81, 0x0a}, "1234 81 0A     STA ($0A,X)", 0x1236},
        {0x1234, {0xBD, 0x00, 0xd0}, "1234 BD 00 D0  LDA $D000,X", 0x1237},
        {0x1234, {0xB9, 0xcd, 0xab}, "1234 B9 CD AB  LDA $ABCD,Y", 0x1237},
        {0x1234, {0xB6, 0x80}, "1234 B6 80     LDX $80,Y ", 0x1236},
        {0x1234, {0xB5, 0x80}, "1234 B5 80     LDA $80,X ", 0x1236},
        {0x1234, {0xA5, 0x80}, "1234 A5 80     LDA $80   ", 0x1236},
        {0x1234, {0x8D, 0x20, 0xD0}, "1234 8D 20 D0  STA $D020 ", 0x1237},
        {0x1234, {0xE9, 0xAB}, "1234 E9 AB     SBC #$AB  ", 0x1236},
        // Branch targets: forward, backward and across both ends of memory.
        {0xC000, {0xD0, 0x0E}, "C000 D0 0E     BNE $C010 ", 0xC002},
        {0xC000, {0x10, 0xFE}, "C000 10 FE     BPL $C000 ", 0xC002},
        {0xFFF0, {0xF0, 0x20}, "FFF0 F0 20     BEQ $0012 ", 0xFFF2},
        {0x0005, {0x90, 0xF0}, "0005 90 F0     BCC $FFF7 ", 0x0007},
    };
    for (const DisasmCase& c : cases) {
        MachineState m;
        P6502 cpu(m);
        uint16_t at = c.at;
        for (uint8_t b : c.bytes) m.C64Mem[at++] = b;
        uint16_t pc = c.at;
        std::string line;
        cpu.Disassemble(line, pc);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(pc, c.next) << c.line;
    }
}

TEST(Disassembler, EveryLineHasItsFixedWidth)
{
    MachineState m;
    P6502 cpu(m);
    // Every byte value is tried, undocumented ones included, with the same two operand bytes after
    // it.
    for (int op = 0; op < 256; ++op) {
        m.C64Mem[0x2000] = uint8_t(op);
        m.C64Mem[0x2001] = 0x12;
        m.C64Mem[0x2002] = 0x34;
        uint16_t pc = 0x2000;
        std::string line;
        cpu.Disassemble(line, pc);
        // The 7-character operands make the line one character longer.
        const int mode = OpcodeAddrMode[op];
        const bool wide = mode == AmAbsoluteX || mode == AmAbsoluteY || mode == AmIndirectX ||
                          mode == AmIndirectY || mode == AmIndirect;
        EXPECT_EQ(line.size(), wide ? 26u : 25u) << line;
        // pc advances by InstructionLength for every opcode, so the disassembler and that function
        // agree on each size.
        EXPECT_EQ(pc, 0x2000 + InstructionLength(uint8_t(op)));
        // The address, a blank and three padded byte columns fill 15 characters; for example,
        // "C000 A9 00     " puts the mnemonic at column 15.
        EXPECT_EQ(line.substr(15, 3), OpcodeMnemonics[op]);
    }
}

TEST(Disassembler, WrapsAtTheTopOfMemory)
{
    struct Case {
        uint8_t op;
        const char* line;
        uint16_t next;
    } cases[] = {
        {0xEA, "FFFF EA        NOP       ", 0x0000},
        {0xA9, "FFFF A9 11     LDA #$11  ", 0x0001},
        {0xAD, "FFFF AD 11 22  LDA $2211 ", 0x0002},
    };
    for (const Case& c : cases) {
        MachineState m;
        P6502 cpu(m);
        // An instruction at $FFFF reads its operand bytes from $0000 and $0001, and the next pc
        // wraps the same way.
        m.C64Mem[0xFFFF] = c.op;
        m.C64Mem[0x0000] = 0x11;
        m.C64Mem[0x0001] = 0x22;
        uint16_t pc = 0xFFFF;
        std::string line;
        cpu.Disassemble(line, pc);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(pc, c.next);
    }
}

TEST(Disassembler, ListsMemoryNotTheVicRegisters)
{
    MachineState m;
    P6502 cpu(m);
    Poke(m, 0xD020, {0xA9, 0x07});
    // Different bytes are written through Reg at the same addresses; the expected line shows that
    // Disassemble reads C64Mem only.
    m.Reg(0xD020) = 0xEA;
    m.Reg(0xD021) = 0xEA;
    uint16_t pc = 0xD020;
    std::string line;
    cpu.Disassemble(line, pc);
    EXPECT_EQ(line, "D020 A9 07     LDA #$07  ");
}

TEST(Disassembler, PreviousInstructionByTheModeOfTheByteItLandsOn)
{
    struct Case {
        std::vector<uint8_t> bytes; // placed from $C000; pc starts at $C003
        uint16_t expected;
    } cases[] = {
        {{0xAD, 0x00, 0x00}, 0xC000}, // three-byte instruction three back
        {{0xEA, 0xA9, 0x00}, 0xC001}, // two-byte instruction two back
        {{0xEA, 0xEA, 0xEA}, 0xC002}, // else one byte back
        {{0x02, 0x02, 0x02}, 0xC002}, // undocumented bytes count as one-byte instructions
        {{0x20, 0xA9, 0xEA}, 0xC000}, // the first test wins even inside operand bytes
    };
    for (const Case& c : cases) {
        MachineState m;
        P6502 cpu(m);
        uint16_t at = 0xC000;
        for (uint8_t b : c.bytes) m.C64Mem[at++] = b;
        uint16_t pc = 0xC003;
        cpu.PreviousInstruction(pc);
        EXPECT_EQ(pc, c.expected);
    }
    // From $0001 it looks at $FFFE first.
    MachineState m;
    P6502 cpu(m);
    // From $0001, three back is $FFFE; $4C there is a three-byte opcode, so that address wins.
    m.C64Mem[0xFFFE] = 0x4C;
    uint16_t pc = 0x0001;
    cpu.PreviousInstruction(pc);
    EXPECT_EQ(pc, 0xFFFE);
    // With a one-byte opcode at $FFFE, the two-back test looks at $FFFF, where $D0 is a two-byte
    // branch.
    m.C64Mem[0xFFFE] = 0xEA;
    m.C64Mem[0xFFFF] = 0xD0;
    pc = 0x0001;
    cpu.PreviousInstruction(pc);
    EXPECT_EQ(pc, 0xFFFF);
    // With neither test matching, pc steps one byte back to $0000.
    m.C64Mem[0xFFFF] = 0xEA;
    pc = 0x0001;
    cpu.PreviousInstruction(pc);
    EXPECT_EQ(pc, 0x0000);
}

TEST(Processor, StartsWithTheResetRegisters)
{
    MachineState m;
    P6502 cpu(m);
    EXPECT_EQ(cpu.A, 0);
    EXPECT_EQ(cpu.X, 0);
    EXPECT_EQ(cpu.Y, 0);
    EXPECT_EQ(cpu.SP, 0xFF);
    EXPECT_EQ(cpu.P, 0x04);
    EXPECT_EQ(cpu.PC, 0);
    EXPECT_EQ(cpu.Halted, 0);
    EXPECT_TRUE(cpu.Breakpoints.empty());
    EXPECT_EQ(cpu.FlagsText(), "00-00100");
}

// FlagsText reads N V - B D I Z C from bit 7 down. For example, $52 gives "01-10010", and bit 5
// always prints as '-', so $20 looks like $00.
TEST(Processor, FlagsTextNeverShowsBitFive)
{
    MachineState m;
    P6502 cpu(m);
    struct Case {
        uint8_t p;
        const char* text;
    } cases[] = {{0x00, "00-00000"}, {0xFF, "11-11111"}, {0x20, "00-00000"}, {0x81, "10-00001"},
                 {0x52, "01-10010"}, {0x0C, "00-01100"}};
    for (const Case& c : cases) {
        cpu.P = c.p;
        EXPECT_EQ(cpu.FlagsText(), c.text);
    }
}

TEST(Processor, ToggleFlagByPlaceInTheLabel)
{
    MachineState m;
    P6502 cpu(m);
    // Place 2 is the '-' of FlagsText, so toggling it changes nothing; the other places map to
    // their bits.
    const uint8_t bits[8] = {0x80, 0x40, 0x00, 0x10, 0x08, 0x04, 0x02, 0x01};
    for (int n = 0; n < 8; ++n) {
        cpu.P = 0x00;
        cpu.ToggleFlag(n);
        EXPECT_EQ(cpu.P, bits[n]) << n;
        cpu.ToggleFlag(n);
        EXPECT_EQ(cpu.P, 0x00) << n;
    }
    cpu.P = 0x5A;
    // Places outside 0 to 7 are ignored and leave P unchanged.
    for (int n : {-1, 8, 100}) cpu.ToggleFlag(n);
    EXPECT_EQ(cpu.P, 0x5A);
}

TEST(Processor, FlagSettersAndGetters)
{
    MachineState m;
    P6502 cpu(m);
    cpu.P = 0;
    cpu.SetN(true);
    cpu.SetV(true);
    cpu.SetB(true);
    cpu.SetD(true);
    cpu.SetZ(true);
    cpu.SetC(true);
    EXPECT_EQ(cpu.P, 0xDB);
    EXPECT_EQ(cpu.GetN() + cpu.GetV() + cpu.GetB() + cpu.GetD() + cpu.GetZ() + cpu.GetC(), 6);
    EXPECT_EQ(cpu.GetI(), 0);
    cpu.SetI(true);
    cpu.SetV(false);
    EXPECT_EQ(cpu.P, 0x9F);
    EXPECT_EQ(cpu.GetV(), 0);
}

TEST(Processor, BreakpointsToggleWithoutDuplicates)
{
    MachineState m;
    P6502 cpu(m);
    cpu.ToggleBreakpoint(0xC000);
    cpu.ToggleBreakpoint(0xC003);
    // Address $0000 is stored like any other breakpoint.
    cpu.ToggleBreakpoint(0x0000);
    EXPECT_TRUE(cpu.IsBreakpoint(0xC000));
    EXPECT_TRUE(cpu.IsBreakpoint(0x0000));
    EXPECT_FALSE(cpu.IsBreakpoint(0xC001));
    cpu.ToggleBreakpoint(0xC000);
    EXPECT_FALSE(cpu.IsBreakpoint(0xC000));
    // Removing $C000 keeps the remaining entries in the order they were added.
    EXPECT_EQ(cpu.Breakpoints, (std::vector<uint16_t>{0xC003, 0x0000}));
    // Toggling a removed address adds it again at the end, so the list holds three entries with no
    // duplicates.
    cpu.ToggleBreakpoint(0xC000);
    EXPECT_EQ(cpu.Breakpoints.size(), 3u);
    cpu.ClearBreakpoints();
    EXPECT_TRUE(cpu.Breakpoints.empty());
    EXPECT_FALSE(cpu.IsBreakpoint(0xC003));
}

} // namespace
