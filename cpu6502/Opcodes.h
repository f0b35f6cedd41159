// The 6502 opcode tables shared by the disassembler, the line assembler and the interpreter:
// for each of the 256 opcodes its mnemonic, its instruction id and its addressing mode.
#pragma once

#include <cstdint>

namespace pixlor {

// Addressing modes. Mode 14 is only the line assembler's code for an operand that begins with
// "*"; no opcode has it.
enum AddrMode : uint8_t {
    AmNone = 0,        // undocumented opcode
    AmAccumulator = 1, // ASL, LSR, ROL, ROR on A
    AmImmediate = 2,   // #$hh
    AmZeroPage = 3,    // $hh
    AmZeroPageX = 4,   // $hh,X
    AmZeroPageY = 5,   // $hh,Y
    AmAbsolute = 6,    // $hhhh
    AmAbsoluteX = 7,   // $hhhh,X
    AmAbsoluteY = 8,   // $hhhh,Y
    AmImplied = 9,
    AmRelative = 10,   // $tttt, the branch target
    AmIndirectX = 11,  // ($hh,X)
    AmIndirectY = 12,  // ($hh),Y
    AmIndirect = 13,   // ($hhhh)
    AmLocationCounter = 14,
};

// Instruction ids 1..56, in alphabetical order but for PHA/PLA/PHP/PLP, ROL/RTI/RTS/ROR and
// STA/STY/STX, which is also the order of the assembler window's mnemonic table.
enum InstrId : uint8_t {
    IUndocumented = 0,
    IADC = 1, IAND, IASL, IBCC, IBCS, IBEQ, IBIT, IBMI, IBNE, IBPL, IBRK, IBVC, IBVS, ICLC, ICLD,
    ICLI, ICLV, ICMP, ICPX, ICPY, IDEC, IDEX, IDEY, IEOR, IINC, IINX, IINY, IJMP, IJSR, ILDA,
    ILDX, ILDY, ILSR, INOP, IORA, IPHA, IPLA, IPHP, IPLP, IROL, IRTI, IRTS, IROR, ISBC, ISEC,
    ISED, ISEI, ISTA, ISTY, ISTX, ITAX, ITAY, ITSX, ITXA, ITXS, ITYA,
};
constexpr int InstrCount = 56;

// The mnemonics by instruction id; row 0 is the undocumented "---".
inline constexpr char InstrMnemonics[InstrCount + 1][4] = {
    "---", "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC",
    "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC",
    "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PLA", "PHP",
    "PLP", "ROL", "RTI", "RTS", "ROR", "SBC", "SEC", "SED", "SEI", "STA", "STY", "STX", "TAX",
    "TAY", "TSX", "TXA", "TXS", "TYA",
};

// Operand bytes that follow the opcode, by addressing mode 0..14.
inline constexpr uint8_t AddrModeOperandBytes[15] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 0, 1, 1, 1, 2, 0};

namespace detail {

struct OpcodeDef {
    uint8_t opcode, instr, mode;
};

// The 151 documented opcodes of the NMOS 6502.
inline constexpr OpcodeDef DocumentedOpcodes[] = {
    {0x69, IADC, AmImmediate}, {0x65, IADC, AmZeroPage}, {0x75, IADC, AmZeroPageX},
    {0x6D, IADC, AmAbsolute}, {0x7D, IADC, AmAbsoluteX}, {0x79, IADC, AmAbsoluteY},
    {0x61, IADC, AmIndirectX}, {0x71, IADC, AmIndirectY},
    {0x29, IAND, AmImmediate}, {0x25, IAND, AmZeroPage}, {0x35, IAND, AmZeroPageX},
    {0x2D, IAND, AmAbsolute}, {0x3D, IAND, AmAbsoluteX}, {0x39, IAND, AmAbsoluteY},
    {0x21, IAND, AmIndirectX}, {0x31, IAND, AmIndirectY},
    {0x0A, IASL, AmAccumulator}, {0x06, IASL, AmZeroPage}, {0x16, IASL, AmZeroPageX},
    {0x0E, IASL, AmAbsolute}, {0x1E, IASL, AmAbsoluteX},
    {0x90, IBCC, AmRelative}, {0xB0, IBCS, AmRelative}, {0xF0, IBEQ, AmRelative},
    {0x24, IBIT, AmZeroPage}, {0x2C, IBIT, AmAbsolute},
    {0x30, IBMI, AmRelative}, {0xD0, IBNE, AmRelative}, {0x10, IBPL, AmRelative},
    {0x00, IBRK, AmImplied},
    {0x50, IBVC, AmRelative}, {0x70, IBVS, AmRelative},
    {0x18, ICLC, AmImplied}, {0xD8, ICLD, AmImplied}, {0x58, ICLI, AmImplied}, {0xB8, ICLV, AmImplied},
    {0xC9, ICMP, AmImmediate}, {0xC5, ICMP, AmZeroPage}, {0xD5, ICMP, AmZeroPageX},
    {0xCD, ICMP, AmAbsolute}, {0xDD, ICMP, AmAbsoluteX}, {0xD9, ICMP, AmAbsoluteY},
    {0xC1, ICMP, AmIndirectX}, {0xD1, ICMP, AmIndirectY},
    {0xE0, ICPX, AmImmediate}, {0xE4, ICPX, AmZeroPage}, {0xEC, ICPX, AmAbsolute},
    {0xC0, ICPY, AmImmediate}, {0xC4, ICPY, AmZeroPage}, {0xCC, ICPY, AmAbsolute},
    {0xC6, IDEC, AmZeroPage}, {0xD6, IDEC, AmZeroPageX}, {0xCE, IDEC, AmAbsolute},
    {0xDE, IDEC, AmAbsoluteX},
    {0xCA, IDEX, AmImplied}, {0x88, IDEY, AmImplied},
    {0x49, IEOR, AmImmediate}, {0x45, IEOR, AmZeroPage}, {0x55, IEOR, AmZeroPageX},
    {0x4D, IEOR, AmAbsolute}, {0x5D, IEOR, AmAbsoluteX}, {0x59, IEOR, AmAbsoluteY},
    {0x41, IEOR, AmIndirectX}, {0x51, IEOR, AmIndirectY},
    {0xE6, IINC, AmZeroPage}, {0xF6, IINC, AmZeroPageX}, {0xEE, IINC, AmAbsolute},
    {0xFE, IINC, AmAbsoluteX},
    {0xE8, IINX, AmImplied}, {0xC8, IINY, AmImplied},
    {0x4C, IJMP, AmAbsolute}, {0x6C, IJMP, AmIndirect}, {0x20, IJSR, AmAbsolute},
    {0xA9, ILDA, AmImmediate}, {0xA5, ILDA, AmZeroPage}, {0xB5, ILDA, AmZeroPageX},
    {0xAD, ILDA, AmAbsolute}, {0xBD, ILDA, AmAbsoluteX}, {0xB9, ILDA, AmAbsoluteY},
    {0xA1, ILDA, AmIndirectX}, {0xB1, ILDA, AmIndirectY},
    {0xA2, ILDX, AmImmediate}, {0xA6, ILDX, AmZeroPage}, {0xB6, ILDX, AmZeroPageY},
    {0xAE, ILDX, AmAbsolute}, {0xBE, ILDX, AmAbsoluteY},
    {0xA0, ILDY, AmImmediate}, {0xA4, ILDY, AmZeroPage}, {0xB4, ILDY, AmZeroPageX},
    {0xAC, ILDY, AmAbsolute}, {0xBC, ILDY, AmAbsoluteX},
    {0x4A, ILSR, AmAccumulator}, {0x46, ILSR, AmZeroPage}, {0x56, ILSR, AmZeroPageX},
    {0x4E, ILSR, AmAbsolute}, {0x5E, ILSR, AmAbsoluteX},
    {0xEA, INOP, AmImplied},
    {0x09, IORA, AmImmediate}, {0x05, IORA, AmZeroPage}, {0x15, IORA, AmZeroPageX},
    {0x0D, IORA, AmAbsolute}, {0x1D, IORA, AmAbsoluteX}, {0x19, IORA, AmAbsoluteY},
    {0x01, IORA, AmIndirectX}, {0x11, IORA, AmIndirectY},
    {0x48, IPHA, AmImplied}, {0x68, IPLA, AmImplied}, {0x08, IPHP, AmImplied}, {0x28, IPLP, AmImplied},
    {0x2A, IROL, AmAccumulator}, {0x26, IROL, AmZeroPage}, {0x36, IROL, AmZeroPageX},
    {0x2E, IROL, AmAbsolute}, {0x3E, IROL, AmAbsoluteX},
    {0x40, IRTI, AmImplied}, {0x60, IRTS, AmImplied},
    {0x6A, IROR, AmAccumulator}, {0x66, IROR, AmZeroPage}, {0x76, IROR, AmZeroPageX},
    {0x6E, IROR, AmAbsolute}, {0x7E, IROR, AmAbsoluteX},
    {0xE9, ISBC, AmImmediate}, {0xE5, ISBC, AmZeroPage}, {0xF5, ISBC, AmZeroPageX},
    {0xED, ISBC, AmAbsolute}, {0xFD, ISBC, AmAbsoluteX}, {0xF9, ISBC, AmAbsoluteY},
    {0xE1, ISBC, AmIndirectX}, {0xF1, ISBC, AmIndirectY},
    {0x38, ISEC, AmImplied}, {0xF8, ISED, AmImplied}, {0x78, ISEI, AmImplied},
    {0x85, ISTA, AmZeroPage}, {0x95, ISTA, AmZeroPageX}, {0x8D, ISTA, AmAbsolute},
    {0x9D, ISTA, AmAbsoluteX}, {0x99, ISTA, AmAbsoluteY}, {0x81, ISTA, AmIndirectX},
    {0x91, ISTA, AmIndirectY},
    {0x84, ISTY, AmZeroPage}, {0x94, ISTY, AmZeroPageX}, {0x8C, ISTY, AmAbsolute},
    {0x86, ISTX, AmZeroPage}, {0x96, ISTX, AmZeroPageY}, {0x8E, ISTX, AmAbsolute},
    {0xAA, ITAX, AmImplied}, {0xA8, ITAY, AmImplied}, {0xBA, ITSX, AmImplied},
    {0x8A, ITXA, AmImplied}, {0x9A, ITXS, AmImplied}, {0x98, ITYA, AmImplied},
};

struct OpcodeTableSet {
    char Mnemonics[256][4];
    uint8_t Instr[256];
    uint8_t AddrMode[256];
};

constexpr OpcodeTableSet BuildOpcodeTables()
{
    OpcodeTableSet t{};
    for (int op = 0; op < 256; ++op) {
        for (int i = 0; i < 4; ++i) t.Mnemonics[op][i] = InstrMnemonics[0][i];
    }
    for (const OpcodeDef& d : DocumentedOpcodes) {
        for (int i = 0; i < 4; ++i) t.Mnemonics[d.opcode][i] = InstrMnemonics[d.instr][i];
        t.Instr[d.opcode] = d.instr;
        t.AddrMode[d.opcode] = d.mode;
    }
    return t;
}

inline constexpr OpcodeTableSet OpcodeTables = BuildOpcodeTables();

constexpr bool EachOpcodeDefinedOnce()
{
    bool seen[256] = {};
    for (const OpcodeDef& d : DocumentedOpcodes) {
        if (seen[d.opcode]) return false;
        seen[d.opcode] = true;
    }
    return true;
}
static_assert(EachOpcodeDefinedOnce());

} // namespace detail

constexpr int DocumentedOpcodeCount = int(sizeof(detail::DocumentedOpcodes) / sizeof(detail::OpcodeDef));
static_assert(DocumentedOpcodeCount == 151);

// Three upper-case letters and a terminating zero; "---" for an undocumented opcode.
inline constexpr const char (&OpcodeMnemonics)[256][4] = detail::OpcodeTables.Mnemonics;
// Instruction id 1..56, 0 for an undocumented opcode.
inline constexpr const uint8_t (&OpcodeInstr)[256] = detail::OpcodeTables.Instr;
// Addressing mode 0..13, 0 for an undocumented opcode.
inline constexpr const uint8_t (&OpcodeAddrMode)[256] = detail::OpcodeTables.AddrMode;

// Length in bytes of the instruction with this opcode: 1, 2 or 3.
constexpr int InstructionLength(uint8_t opcode) { return 1 + AddrModeOperandBytes[OpcodeAddrMode[opcode]]; }

} // namespace pixlor
