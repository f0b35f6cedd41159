// The processor object's data, the disassembler, the flag text and the breakpoint list.
#include "cpu6502/P6502.h"

#include <algorithm>

namespace pixlor {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Two upper-case hex digits, high nibble first: 0x3A appends "3A".
void AppendHex2(std::string& s, uint8_t v)
{
    s += HexDigits[v >> 4];
    s += HexDigits[v & 15];
}

void AppendHex4(std::string& s, uint16_t v)
{
    AppendHex2(s, uint8_t(v >> 8));
    AppendHex2(s, uint8_t(v));
}

} // namespace

const char* StackFaultText(StackFault fault)
{
    return fault == StackFault::Overflow ? "Stack overflow" : "Stack underflow";
}

P6502::P6502(MachineState& machine) : m_(machine) {}

std::string P6502::FormatZeroPage(uint16_t& pc) const
{
    std::string s = "$";
    AppendHex2(s, m_.C64Mem[pc]);
    ++pc;
    return s;
}

std::string P6502::FormatImmediate(uint16_t& pc) const
{
    std::string s = "#";
    s += FormatZeroPage(pc);
    return s;
}

// Little-endian operand: bytes $00 $C0 give "$C000". The high byte's address wraps, so an operand
// at $FFFF reads its high byte from $0000.
std::string P6502::FormatAbsolute(uint16_t& pc) const
{
    const uint8_t lo = m_.C64Mem[pc];
    const uint8_t hi = m_.C64Mem[uint16_t(pc + 1)];
    std::string s = "$";
    AppendHex4(s, uint16_t(lo | hi << 8));
    pc = uint16_t(pc + 2);
    return s;
}

// The offset counts from the byte after itself: an offset byte $FE at $1001 gives $1002 - 2 =
// $1000.
std::string P6502::FormatRelative(uint16_t& pc) const
{
    const int8_t offset = int8_t(m_.C64Mem[pc]);
    const uint16_t target = uint16_t(pc + 1 + offset);
    std::string s = "$";
    AppendHex4(s, target);
    ++pc;
    return s;
}

void P6502::Disassemble(std::string& line, uint16_t& pc) const
{
    const uint8_t opcode = m_.C64Mem[pc];
    const uint8_t mode = OpcodeAddrMode[opcode];

    line.clear();
    AppendHex4(line, pc);
    line += ' ';
    const int operandBytes = AddrModeOperandBytes[mode];
    for (int i = 0; i <= operandBytes; ++i) {
        AppendHex2(line, m_.C64Mem[uint16_t(pc + i)]);
        line += ' ';
    }
    // The address with a blank takes 5 columns and up to three "hh " groups take 9, so the
    // mnemonic always starts at column 15. For example, "C000 A9 01 " has 11 characters and is
    // padded to 15.
    line.resize(5 + 10, ' ');
    line.append(OpcodeMnemonics[opcode], 3);
    line += ' ';

    // The operand formatters advance `at`; with no operand it stays at pc + 1, the length of a
    // one-byte instruction.
    uint16_t at = uint16_t(pc + 1);
    std::string operand;
    const char* prefix = "";
    const char* suffix = "";
    switch (mode) {
    case AmZeroPageX: case AmAbsoluteX: suffix = ",X"; break;
    case AmZeroPageY: case AmAbsoluteY: suffix = ",Y"; break;
    case AmIndirectX: prefix = "("; suffix = ",X)"; break;
    case AmIndirectY: prefix = "("; suffix = "),Y"; break;
    case AmIndirect: prefix = "("; suffix = ")"; break;
    default: break;
    }
    operand += prefix;
    switch (mode) {
    case AmImmediate: operand += FormatImmediate(at); break;
    case AmZeroPage: case AmZeroPageX: case AmZeroPageY: case AmIndirectX: case AmIndirectY:
        operand += FormatZeroPage(at);
        break;
    case AmAbsolute: case AmAbsoluteX: case AmAbsoluteY: case AmIndirect: operand += FormatAbsolute(at); break;
    case AmRelative: operand += FormatRelative(at); break;
    default: break; // no operand
    }
    operand += suffix;
    if (operand.size() < 6) operand.resize(6, ' ');
    line += operand;
    pc = at;
}

void P6502::PreviousInstruction(uint16_t& pc) const
{
    // Guesses the longest instruction first. If the byte three back takes two operand bytes, it is
    // chosen; otherwise the byte two back is chosen if it takes one operand byte; otherwise pc
    // moves back by one. Data bytes can fool this.
    pc = uint16_t(pc - 3);
    if (AddrModeOperandBytes[OpcodeAddrMode[m_.C64Mem[pc]]] == 2) return;
    pc = uint16_t(pc + 1);
    if (AddrModeOperandBytes[OpcodeAddrMode[m_.C64Mem[pc]]] == 1) return;
    pc = uint16_t(pc + 1);
}

std::string P6502::FlagsText() const
{
    // Place i holds bit 7 - i, so place 0 is N and place 7 is C.
    std::string s(8, '0');
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            s[i] = '-';
        else if (P & (0x80 >> i))
            s[i] = '1';
    }
    return s;
}

void P6502::ToggleFlag(int n)
{
    if (n < 0 || n > 7 || n == 2) return;
    P ^= uint8_t(0x80 >> n);
}

void P6502::ClearBreakpoints()
{
    Breakpoints.clear();
}

bool P6502::IsBreakpoint(uint16_t address) const
{
    return std::find(Breakpoints.begin(), Breakpoints.end(), address) != Breakpoints.end();
}

void P6502::ToggleBreakpoint(uint16_t address)
{
    // Adding only when absent keeps the list free of duplicates.
    const auto it = std::find(Breakpoints.begin(), Breakpoints.end(), address);
    if (it != Breakpoints.end())
        Breakpoints.erase(it);
    else
        Breakpoints.push_back(address);
}

} // namespace pixlor
