// The 6502 processor of the 6502 tools, working on the shared memory image: registers, flags,
// stack-slot kinds and breakpoints, the disassembler, the interpreter and the line assembler.
//
// The CPU window keeps one instance for its whole life; the assembler window and the monitor
// make short-lived ones for a compile or a command. Nothing in here talks to a window: a write
// to a VIC-II register and a stack overflow or underflow are passed on through the two
// callbacks, and the owner repaints or tells the user.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu6502/Opcodes.h"
#include "machine/MachineState.h"

namespace pixlor {

// Status register bits.
constexpr uint8_t FlagN = 0x80, FlagV = 0x40, FlagUnused = 0x20, FlagB = 0x10, FlagD = 0x08,
                  FlagI = 0x04, FlagZ = 0x02, FlagC = 0x01;

// The interpreter's window onto the VIC-II registers: $D000-$D02F go to VicReg.
constexpr uint16_t VicWindowStart = 0xD000;
constexpr uint16_t VicWindowSize = 0x30;

// What went wrong with the stack; StackFaultText gives the message the user is shown,
// under the caption StackFaultCaption.
enum class StackFault { Overflow, Underflow };
const char* StackFaultText(StackFault fault);
inline constexpr const char* StackFaultCaption = "Error";

class P6502 {
public:
    explicit P6502(MachineState& machine);
    P6502(const P6502&) = delete;
    P6502& operator=(const P6502&) = delete;

    // Parser fields of the line assembler.
    uint8_t ParsedByte = 0;  // byte operand last parsed; also the branch offset computed
    uint16_t ParsedWord = 0; // word operand last parsed
    uint8_t LeadingZero = 0; // the number last parsed began with "0" (or was 0)

    uint16_t PC = 0;
    uint8_t A = 0, X = 0, Y = 0;
    uint8_t SP = 0xFF; // the slot in use is $0100 + SP
    uint8_t P = FlagI;
    uint8_t Halted = 0; // set by BRK and by an RTS with nothing to return to
    // Breakpoint addresses, unordered and without duplicates.
    std::vector<uint16_t> Breakpoints;
    // Per stack slot $0100 + i: 1 = pushed as a single byte (PHA, PHP), 0 = half of a return
    // address pushed by JSR.
    std::array<uint8_t, 256> StackSlotKinds{};

    // Called after every write the interpreter makes to a VIC-II register, with its address,
    // so that the owner can repaint the views of the registers.
    std::function<void(uint16_t address)> OnVicRegWrite;
    // Called when a push finds the stack full or a pop finds it empty. Within one instruction
    // it is called once, however many of its stack accesses fail. The failed push leaves memory
    // and SP alone, the failed pop yields 0, and the instruction goes on.
    std::function<void(StackFault)> OnStackFault;
    // Set by every write the interpreter makes to memory or to a VIC-II register (stack pushes
    // included); the owner clears it once the views show what was written.
    bool MachineWritten = false;

    // ---- Disassembler (reads C64Mem directly, never the VIC-II window) ----

    // The listing line of the instruction at pc; pc moves past it (wrapping within 64 KiB).
    void Disassemble(std::string& line, uint16_t& pc) const;
    // Moves pc back to the probable start of the instruction before it.
    void PreviousInstruction(uint16_t& pc) const;
    // Operand texts; each reads its operand at pc and moves pc past it.
    std::string FormatZeroPage(uint16_t& pc) const;
    std::string FormatImmediate(uint16_t& pc) const;
    std::string FormatAbsolute(uint16_t& pc) const;
    std::string FormatRelative(uint16_t& pc) const;
    // The status register as "NV-BDIZC" digits: "1" set, "0" clear, "-" for bit 5.
    std::string FlagsText() const;

    // ---- Interpreter ----

    // Executes the instruction at PC. Looks neither at Halted nor at the breakpoints.
    void Step();

    uint8_t ReadMem(uint16_t address) const
    {
        const unsigned offset = unsigned(address) - VicWindowStart;
        return offset < VicWindowSize ? m_.VicReg[offset] : m_.C64Mem[address];
    }
    void WriteMem(uint16_t address, uint8_t value)
    {
        const unsigned offset = unsigned(address) - VicWindowStart;
        MachineWritten = true;
        if (offset < VicWindowSize)
            WriteVicReg(offset, value);
        else
            m_.C64Mem[address] = value;
    }

    void PushByte(uint8_t value);
    void PushWord(uint16_t value);
    uint8_t PopByte();
    uint16_t PopWord();

    void SetN(bool on) { SetFlag(FlagN, on); }
    void SetV(bool on) { SetFlag(FlagV, on); }
    void SetB(bool on) { SetFlag(FlagB, on); }
    void SetD(bool on) { SetFlag(FlagD, on); }
    void SetI(bool on) { SetFlag(FlagI, on); }
    void SetZ(bool on) { SetFlag(FlagZ, on); }
    void SetC(bool on) { SetFlag(FlagC, on); }
    int GetN() const { return (P & FlagN) ? 1 : 0; }
    int GetV() const { return (P & FlagV) ? 1 : 0; }
    int GetB() const { return (P & FlagB) ? 1 : 0; }
    int GetD() const { return (P & FlagD) ? 1 : 0; }
    int GetI() const { return (P & FlagI) ? 1 : 0; }
    int GetZ() const { return (P & FlagZ) ? 1 : 0; }
    int GetC() const { return (P & FlagC) ? 1 : 0; }
    // Inverts the flag at place n of "NV-BDIZC"; place 2 (bit 5) and any other n do nothing.
    void ToggleFlag(int n);

    void ClearBreakpoints();
    bool IsBreakpoint(uint16_t address) const;
    // Removes the address when it is a breakpoint, else adds it.
    void ToggleBreakpoint(uint16_t address);

    // ---- Line assembler (works on C64 screen codes: 1-26 are "A"-"Z") ----

    // Assembles one line (a mnemonic and at most one operand). On success writes the
    // instruction at `at` unless dryRun (straight into C64Mem, wrapping within 64 KiB) and
    // advances PC by its length from PC's own value, whatever `at` is. On failure writes
    // nothing and leaves PC alone.
    bool Assemble(uint16_t at, const uint8_t* line, int length, bool dryRun);
    // Assembles ordinary text at PC: upper-cased, letters turned into screen codes.
    bool AssembleText(std::string_view text, bool dryRun);
    // AssembleText on an upper-case mnemonic and the text of its operand after a blank.
    bool AssembleOperand(const char (&mnemonic)[4], std::string_view operand, bool dryRun);

    // The three steps of Assemble.
    // The first three consecutive non-blank codes, as upper-case text; operandStart is the
    // index just after them. False when the line ends first.
    bool ParseMnemonic(const uint8_t* line, int length, char (&mnemonic)[4], int& operandStart) const;
    // The addressing mode of an operand text (ASCII), filling the parser fields; -1 when the
    // text is no operand of any mode.
    int ParseOperand(std::string_view text);
    // The opcode for a mnemonic and parsed mode at address `at`, or -1. For a branch the
    // offset is left in ParsedByte.
    int FindOpcode(const char* mnemonic, int mode, uint16_t at);
    // The last two steps of Assemble, on a parsed mnemonic and the operand as trimmed text.
    bool AssembleParsed(uint16_t at, const char (&mnemonic)[4], std::string_view operand, bool dryRun);
    // Assembles at PC an operand already read: its mode and its value (the byte of an
    // immediate or zero-page operand, the word of an absolute one), as ParseOperand leaves them.
    bool AssembleValue(const char (&mnemonic)[4], int mode, uint16_t value, bool dryRun);

    // The characters the screen codes show: a reverse character (128-255) as the one it
    // reverses, 1-26 as "A"-"Z", 0 as the at sign, 27 and 29 as the brackets; the others stay
    // as they are (28, 30 and 31, the pound sign and the arrows, stay control bytes). Trimmed
    // of blanks.
    static std::string ScreenToAscii(const uint8_t* line, int length);
    // Reads "$" hex, "%" binary or decimal text, clamps it to a byte or a word and stores it in
    // ParsedByte or ParsedWord; no digit reads as 0.
    int ParseNumber(std::string text, bool word);
    // The leading digits of their base (hexadecimal upper case only); LeadingZero is set when
    // a "0" is read while the value is still 0. Values beyond 32 bits stay at $FFFFFFFF.
    unsigned ParseHex(std::string text);
    unsigned ParseBin(std::string text);
    unsigned ParseDec(std::string text);

private:
    struct StackFaultScope;
    template <int Opcode>
    void Exec();

    void SetFlag(uint8_t bit, bool on) { P = on ? uint8_t(P | bit) : uint8_t(P & ~bit); }
    void SetNZ(uint8_t v) { P = uint8_t((P & ~(FlagN | FlagZ)) | (v & FlagN) | (v == 0 ? FlagZ : 0)); }
    void WriteVicReg(unsigned offset, uint8_t value);
    void ReportStackFault(StackFault fault);
    // Reads digits of a base from the start of text; answers how many were read.
    size_t ReadDigits(std::string_view text, unsigned base, uint32_t& value);
    // Reads one whole operand number ("$", "%" or decimal) that must fill the trimmed text and
    // be at most limit.
    bool ReadOperandNumber(std::string_view text, uint32_t limit, uint32_t& value);
    // The opcode of the mnemonic in the parsed mode, written at `at` unless dryRun; PC moves on.
    bool AssembleInMode(uint16_t at, const char (&mnemonic)[4], int mode, bool dryRun);

    MachineState& m_;
    bool inInstruction_ = false;
    bool faultReported_ = false;
};

} // namespace pixlor
