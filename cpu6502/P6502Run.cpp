// The interpreter: one instruction per Step, no cycles, no interrupts, binary arithmetic only.
// Every opcode gets its own handler, built at compile time from the opcode tables, so the
// tables and the interpreter cannot disagree.
#include "cpu6502/P6502.h"

namespace pixlor {

// Reports at most one stack fault per instruction.
struct P6502::StackFaultScope {
    P6502& cpu;
    // Marks the start of a stack instruction and clears the reported flag, so ReportStackFault
    // lets only the first fault of this instruction through; for example, an RTI that underflows
    // on both PopByte and PopWord is reported once.
    explicit StackFaultScope(P6502& c) : cpu(c)
    {
        cpu.inInstruction_ = true;
        cpu.faultReported_ = false;
    }
    // Once the scope ends, faults raised outside any instruction reach OnStackFault every time.
    ~StackFaultScope() { cpu.inInstruction_ = false; }
};

void P6502::WriteVicReg(unsigned offset, uint8_t value)
{
    m_.VicReg[offset] = value;
    // The listener gets the machine address of the register, which is VicWindowStart plus the
    // offset into VicReg.
    if (OnVicRegWrite) OnVicRegWrite(uint16_t(VicWindowStart + offset));
}

void P6502::ReportStackFault(StackFault fault)
{
    // Inside a StackFaultScope only the first fault passes; with no scope alive, every call is
    // passed on.
    if (inInstruction_) {
        if (faultReported_) return;
        faultReported_ = true;
    }
    if (OnStackFault) OnStackFault(fault);
}

void P6502::PushByte(uint8_t value)
{
    // With SP at 0 the byte is refused and SP is left alone, rather than being written at $0100
    // and wrapping SP to $FF.
    if (SP == 0) {
        ReportStackFault(StackFault::Overflow);
        return;
    }
    // The stack lives at $0100 + SP, and SP names the next free slot, so the write comes before
    // the decrement.
    m_.C64Mem[0x100 + SP] = value;
    MachineWritten = true;
    // Each slot records whether a byte push (1) or a word push (0) filled it.
    StackSlotKinds[SP] = 1;
    --SP;
}

void P6502::PushWord(uint16_t value)
{
    // A word needs slots SP and SP - 1; with SP at 1 the second byte would land at $0100 and SP
    // would wrap to $FF, so the push is refused.
    if (SP <= 1) {
        ReportStackFault(StackFault::Overflow);
        return;
    }
    // The high byte goes to the higher address, so PopWord reads the low byte first. For example,
    // with SP at $FF the word $C002 puts $C0 at $01FF and $02 at $01FE, and SP becomes $FD.
    m_.C64Mem[0x100 + SP] = uint8_t(value >> 8);
    m_.C64Mem[0x100 + SP - 1] = uint8_t(value);
    MachineWritten = true;
    StackSlotKinds[SP] = 0;
    StackSlotKinds[SP - 1] = 0;
    SP = uint8_t(SP - 2);
}

uint8_t P6502::PopByte()
{
    // SP at $FF means the stack is empty, so the pop returns 0 and SP does not move.
    if (SP == 0xFF) {
        ReportStackFault(StackFault::Underflow);
        return 0;
    }
    ++SP;
    return m_.C64Mem[0x100 + SP];
}

uint16_t P6502::PopWord()
{
    // A word needs two bytes on the stack: SP $FE holds one and SP $FF holds none. From SP $FD the
    // low byte comes from $01FE, the high byte from $01FF, and SP ends at $FF.
    if (SP >= 0xFE) {
        ReportStackFault(StackFault::Underflow);
        return 0;
    }
    const uint8_t lo = m_.C64Mem[0x100 + SP + 1];
    const uint8_t hi = m_.C64Mem[0x100 + SP + 2];
    SP = uint8_t(SP + 2);
    return uint16_t(lo | hi << 8);
}

// There is one instantiation per opcode. Because id and mode are constexpr, each handler compiles
// only its own addressing code and its own instruction branch.
template <int Opcode>
inline void P6502::Exec()
{
    constexpr uint8_t id = OpcodeInstr[Opcode];
    constexpr uint8_t mode = OpcodeAddrMode[Opcode];

    // Undocumented opcodes are stepped over as one byte, with no operand fetched.
    if constexpr (id == IUndocumented) {
        PC = uint16_t(PC + 1);
    } else {
        const uint16_t pc = PC;
        const auto& mem = m_.C64Mem;
        // Effective address. Immediate operands are addressed at PC + 1, so that M is always
        // the byte at the effective address.
        uint16_t ea = 0;
        if constexpr (mode == AmImmediate) {
            ea = uint16_t(pc + 1);
        } else if constexpr (mode == AmZeroPage) {
            ea = ReadMem(uint16_t(pc + 1));
        } else if constexpr (mode == AmZeroPageX) {
            // The sum wraps inside the zero page: $F0 + X $20 gives $10.
            ea = uint8_t(ReadMem(uint16_t(pc + 1)) + X);
        } else if constexpr (mode == AmZeroPageY) {
            ea = uint8_t(ReadMem(uint16_t(pc + 1)) + Y);
        } else if constexpr (mode == AmAbsolute || mode == AmAbsoluteX || mode == AmAbsoluteY ||
                             mode == AmIndirect) {
            ea = uint16_t(ReadMem(uint16_t(pc + 1)) | ReadMem(uint16_t(pc + 2)) << 8);
            if constexpr (mode == AmAbsoluteX) ea = uint16_t(ea + X);
            if constexpr (mode == AmAbsoluteY) ea = uint16_t(ea + Y);
            // The pointer is read straight from C64Mem rather than through ReadMem, and its second
            // byte is the next address: a pointer at $12FF takes its high byte from $1300.
            if constexpr (mode == AmIndirect) ea = uint16_t(mem[ea] | mem[uint16_t(ea + 1)] << 8);
        } else if constexpr (mode == AmRelative) {
            // The 2 is left out here and added by branch: a BNE at $1000 with offset $FE gives ea
            // $0FFE, so if taken it lands on $1000 again.
            ea = uint16_t(pc + int8_t(ReadMem(uint16_t(pc + 1))));
        } else if constexpr (mode == AmIndirectX) {
            const uint8_t p = uint8_t(ReadMem(uint16_t(pc + 1)) + X);
            // The pointer fetch wraps in the zero page: p = $FF takes its low byte from $FF and
            // its high byte from $00.
            ea = uint16_t(mem[p] | mem[uint8_t(p + 1)] << 8);
        } else if constexpr (mode == AmIndirectY) {
            const uint8_t zp = ReadMem(uint16_t(pc + 1));
            // Y is added after the pointer is fetched, with the carry going into the high byte and
            // the whole 16 bits wrapping.
            ea = uint16_t((mem[zp] | mem[uint8_t(zp + 1)] << 8) + Y);
        }
        // PC moves past the instruction before the operation runs, so jumps and branches overwrite
        // it. A JSR at $C000 therefore sees PC $C003 and pushes $C002.
        PC = uint16_t(pc + 1 + AddrModeOperandBytes[mode]);

        // The operand value. Reads have no side effects, so stores and jumps skip it.
        auto operand = [&]() -> uint8_t {
            // In accumulator mode, shifts and rotates work on A and ea is not used.
            if constexpr (mode == AmAccumulator)
                return A;
            else
                return ReadMem(ea);
        };
        auto writeBack = [&](uint8_t r) {
            if constexpr (mode == AmAccumulator)
                A = r;
            else
                WriteMem(ea, r);
        };
        auto compare = [&](uint8_t reg) {
            const uint8_t m = operand();
            // The carry means reg >= m unsigned: A $10 compared with $20 clears C, and $F0 sets N.
            SetFlag(FlagC, reg >= m);
            SetNZ(uint8_t(reg - m));
        };
        auto branch = [&](bool taken) {
            // ea + 2 is the offset counted from the address after the branch.
            if (taken) PC = uint16_t(ea + 2);
        };

        if constexpr (id == ILDA) { A = operand(); SetNZ(A); }
        else if constexpr (id == ILDX) { X = operand(); SetNZ(X); }
        else if constexpr (id == ILDY) { Y = operand(); SetNZ(Y); }
        else if constexpr (id == ISTA) { WriteMem(ea, A); }
        else if constexpr (id == ISTX) { WriteMem(ea, X); }
        else if constexpr (id == ISTY) { WriteMem(ea, Y); }
        else if constexpr (id == ITAX) { X = A; SetNZ(X); }
        else if constexpr (id == ITAY) { Y = A; SetNZ(Y); }
        else if constexpr (id == ITXA) { A = X; SetNZ(A); }
        else if constexpr (id == ITYA) { A = Y; SetNZ(A); }
        else if constexpr (id == ITSX) { X = SP; SetNZ(X); }
        else if constexpr (id == ITXS) { SP = X; }
        else if constexpr (id == IADC) {
            const uint8_t m = operand();
            const unsigned r = unsigned(A) + m + (P & FlagC);
            SetFlag(FlagC, r > 0xFF);
            // V is set when both inputs share a sign the result lacks: $50 + $50 gives $A0 with V
            // set and C clear.
            SetFlag(FlagV, ((A ^ r) & (m ^ r) & 0x80) != 0);
            A = uint8_t(r);
            SetNZ(A);
        } else if constexpr (id == ISBC) {
            const uint8_t m = operand();
            // A clear carry borrows one more. $10 - $20 with C set gives r = -16, so C clears and
            // A is $F0.
            const int r = int(A) - m - (1 - (P & FlagC));
            SetFlag(FlagC, r >= 0);
            // V is set when A and m differ in sign and the result's sign differs from A: $80 - $01
            // gives $7F with V set.
            SetFlag(FlagV, ((A ^ m) & (A ^ r) & 0x80) != 0);
            A = uint8_t(r);
            SetNZ(A);
        }
        else if constexpr (id == IAND) { A &= operand(); SetNZ(A); }
        else if constexpr (id == IORA) { A |= operand(); SetNZ(A); }
        else if constexpr (id == IEOR) { A ^= operand(); SetNZ(A); }
        else if constexpr (id == ICMP) { compare(A); }
        else if constexpr (id == ICPX) { compare(X); }
        else if constexpr (id == ICPY) { compare(Y); }
        else if constexpr (id == IBIT) {
            const uint8_t m = operand();
            // Bits 7 and 6 of memory go to N and V, Z comes from A AND m, and A itself is
            // unchanged.
            SetFlag(FlagN, (m & 0x80) != 0);
            SetFlag(FlagV, (m & 0x40) != 0);
            SetFlag(FlagZ, (A & m) == 0);
        }
        else if constexpr (id == IINC) { const uint8_t r = uint8_t(operand() + 1); WriteMem(ea, r); SetNZ(r); }
        else if constexpr (id == IDEC) { const uint8_t r = uint8_t(operand() - 1); WriteMem(ea, r); SetNZ(r); }
        else if constexpr (id == IINX) { ++X; SetNZ(X); }
        else if constexpr (id == IINY) { ++Y; SetNZ(Y); }
        else if constexpr (id == IDEX) { --X; SetNZ(X); }
        else if constexpr (id == IDEY) { --Y; SetNZ(Y); }
        else if constexpr (id == IASL) {
            const uint8_t m = operand();
            const uint8_t r = uint8_t(m << 1);
            SetFlag(FlagC, (m & 0x80) != 0);
            SetNZ(r);
            writeBack(r);
        } else if constexpr (id == ILSR) {
            const uint8_t m = operand();
            const uint8_t r = uint8_t(m >> 1);
            SetFlag(FlagC, (m & 0x01) != 0);
            SetNZ(r);
            writeBack(r);
        } else if constexpr (id == IROL) {
            const uint8_t m = operand();
            // The old carry enters at bit 0 while bit 7 leaves as the new carry; ROR below mirrors
            // this at bit 7.
            const uint8_t r = uint8_t(m << 1 | (P & FlagC));
            SetFlag(FlagC, (m & 0x80) != 0);
            SetNZ(r);
            writeBack(r);
        } else if constexpr (id == IROR) {
            const uint8_t m = operand();
            const uint8_t r = uint8_t(m >> 1 | ((P & FlagC) ? 0x80 : 0));
            SetFlag(FlagC, (m & 0x01) != 0);
            SetNZ(r);
            writeBack(r);
        }
        else if constexpr (id == IBCC) { branch(!(P & FlagC)); }
        else if constexpr (id == IBCS) { branch(P & FlagC); }
        else if constexpr (id == IBNE) { branch(!(P & FlagZ)); }
        else if constexpr (id == IBEQ) { branch(P & FlagZ); }
        else if constexpr (id == IBPL) { branch(!(P & FlagN)); }
        else if constexpr (id == IBMI) { branch(P & FlagN); }
        else if constexpr (id == IBVC) { branch(!(P & FlagV)); }
        else if constexpr (id == IBVS) { branch(P & FlagV); }
        else if constexpr (id == IJMP) { PC = ea; }
        else if constexpr (id == IJSR) {
            StackFaultScope scope(*this);
            // The pushed address is that of the JSR's last byte, and RTS adds the 1 back.
            PushWord(uint16_t(PC - 1));
            PC = ea;
        } else if constexpr (id == IRTS) {
            // With fewer than two bytes on the stack RTS halts instead of popping, so a program
            // started with an empty stack ends at its final RTS and no underflow is reported.
            if (SP >= 0xFE) {
                Halted = 1; // nothing to return to: the program has ended
            } else {
                PC = uint16_t(PopWord() + 1);
            }
        } else if constexpr (id == IRTI) {
            StackFaultScope scope(*this);
            // The status byte comes off first, then the low and high bytes of PC.
            P = PopByte();
            PC = PopWord();
        }
        else if constexpr (id == IPHA) { StackFaultScope scope(*this); PushByte(A); }
        else if constexpr (id == IPHP) { StackFaultScope scope(*this); PushByte(P); }
        else if constexpr (id == IPLA) { StackFaultScope scope(*this); A = PopByte(); SetNZ(A); }
        else if constexpr (id == IPLP) { StackFaultScope scope(*this); P = PopByte(); }
        else if constexpr (id == ICLC) { SetFlag(FlagC, false); }
        else if constexpr (id == ICLD) { SetFlag(FlagD, false); }
        else if constexpr (id == ICLI) { SetFlag(FlagI, false); }
        else if constexpr (id == ICLV) { SetFlag(FlagV, false); }
        else if constexpr (id == ISEC) { SetFlag(FlagC, true); }
        else if constexpr (id == ISED) { SetFlag(FlagD, true); }
        else if constexpr (id == ISEI) { SetFlag(FlagI, true); }
        else if constexpr (id == IBRK) { Halted = 1; } // no push, no vector; PC stays after it
        else if constexpr (id == INOP) {}
        else { static_assert(id == INOP, "instruction without a handler"); }
    }
}

void P6502::Step()
{
#define PIXLOR_OP1(n) case (n): Exec<(n)>(); break;
#define PIXLOR_OP4(n) PIXLOR_OP1(n) PIXLOR_OP1((n) + 1) PIXLOR_OP1((n) + 2) PIXLOR_OP1((n) + 3)
#define PIXLOR_OP16(n) PIXLOR_OP4(n) PIXLOR_OP4((n) + 4) PIXLOR_OP4((n) + 8) PIXLOR_OP4((n) + 12)
#define PIXLOR_OP64(n) PIXLOR_OP16(n) PIXLOR_OP16((n) + 16) PIXLOR_OP16((n) + 32) PIXLOR_OP16((n) + 48)
    // Every byte value has its own case, so each opcode runs its own Exec instantiation without a
    // table lookup.
    switch (m_.C64Mem[PC]) {
        PIXLOR_OP64(0x00)
        PIXLOR_OP64(0x40)
        PIXLOR_OP64(0x80)
        PIXLOR_OP64(0xC0)
    }
#undef PIXLOR_OP64
#undef PIXLOR_OP16
#undef PIXLOR_OP4
#undef PIXLOR_OP1
}

} // namespace pixlor
