/*
 * Drives the 6502 line assembler of P6502 through its screen-code entry Assemble, its text entry
 * AssembleText, and the parsing helpers behind them. Those helpers are ParseMnemonic, ParseNumber
 * with the radix parsers, and ScreenToAscii. Each case builds a fresh MachineState and P6502, then
 * checks the bytes written into C64Mem, the byte after them and the program counter. Accepted
 * lines must write exactly their encoding and move PC past it; refused lines must leave PC and
 * memory untouched. The last test disassembles every opcode with a nonzero OpcodeInstr entry and
 * reassembles the text to the same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpu6502/P6502.h"

using namespace pixlor;

namespace {

// Text as C64 screen codes, the way the monitor hands lines over.
std::vector<uint8_t> ScreenCodes(const std::string& text)
{
    std::vector<uint8_t> codes;
    // Capital letters become 1-26 and every other character keeps its ASCII value, so "LDA #$12"
    // gives 12, 4, 1 followed by the blank, '#', '$', '1' and '2' unchanged; lower-case letters
    // are not converted here.
    for (char c : text) codes.push_back(c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 1) : uint8_t(c));
    return codes;
}

// One line the assembler must take, the exact bytes it must produce, and the address that both PC
// and the write start from.
struct Accepted {
    const char* text;
    std::vector<uint8_t> bytes;
    // Most cases assemble at $C000; the branch cases near the ends of memory set their own address
    // so that the target wraps around.
    uint16_t at = 0xC000;
};

TEST(LineAssembler, AcceptedLines)
{
    // Branch offsets are the target minus the address after the two-byte instruction: BNE $C010 at
    // $C000 gives $C010 - $C002 = $0E, BEQ $BF82 gives -$80 = $80, BPL $0012 at $FFF0 gives $0012
    // - $FFF2 = $20 after wrapping, and BMI $FFF7 at $0005 gives -$10 = $F0.
    const Accepted cases[] = {
        {"LDA #$12", {0xA9, 0x12}},
        {"LDA #18", {0xA9, 0x12}},
        {"LDA #%1010", {0xA9, 0x0A}},
        {"LDA # $12", {0xA9, 0x12}},
        {"LDA #$FF", {0xA9, 0xFF}},
        {"LDA $12", {0xA5, 0x12}},
        {"LDA 18", {0xA5, 0x12}},
        // A leading zero, or the value 0 itself, selects the absolute form.
        {"LDA $0012", {0xAD, 0x12, 0x00}},
        {"LDA $05", {0xAD, 0x05, 0x00}},
        {"LDA $00", {0xAD, 0x00, 0x00}},
        {"LDA 0", {0xAD, 0x00, 0x00}},
        {"LDA $1234", {0xAD, 0x34, 0x12}},
        {"LDA $FFFF", {0xAD, 0xFF, 0xFF}},
        {"LDA $12,X", {0xB5, 0x12}},
        {"LDA $0012,X", {0xBD, 0x12, 0x00}},
        {"LDA $1234,Y", {0xB9, 0x34, 0x12}},
        {"LDX $12,Y", {0xB6, 0x12}},
        {"LDA ($20),Y", {0xB1, 0x20}},
        {"LDA ($20,X)", {0xA1, 0x20}},
        {"LDA ($0020),Y", {0xB1, 0x20}},
        {"JMP ($1234)", {0x6C, 0x34, 0x12}},
        {"JMP ($12)", {0x6C, 0x12, 0x00}},
        {"JMP $1234", {0x4C, 0x34, 0x12}},
        {"JMP $0012", {0x4C, 0x12, 0x00}},
        {"JSR $FFD2", {0x20, 0xD2, 0xFF}},
        {"STA $D020", {0x8D, 0x20, 0xD0}},
        // Branches: a word is the target, a zero-page number the offset itself.
        {"BNE $C010", {0xD0, 0x0E}},
        {"BNE $10", {0xD0, 0x10}},
        {"BEQ $C081", {0xF0, 0x7F}},
        {"BEQ $BF82", {0xF0, 0x80}},
        {"BCC $C002", {0x90, 0x00}},
        {"BPL $0012", {0x10, 0x20}, 0xFFF0},
        {"BMI $FFF7", {0x30, 0xF0}, 0x0005},
        // Accumulator shifts, with no operand or with "A".
        {"ASL", {0x0A}},
        {"ASL A", {0x0A}},
        {"LSR A", {0x4A}},
        {"ROL A", {0x2A}},
        {"ROR A", {0x6A}},
        {"ASL $10", {0x06, 0x10}},
        {"NOP", {0xEA}},
        {"BRK", {0x00}},
        {"  LDA   #$01  ", {0xA9, 0x01}},
        {"LDA#$01", {0xA9, 0x01}},
        {"LDA ( $20 ),Y", {0xB1, 0x20}},
        // The bytes of a listing line are shorter words, which are skipped.
        {" A9 00     LDA #$00  ", {0xA9, 0x00}},
        {" 6C 34 12  JMP ($1234)", {0x6C, 0x34, 0x12}},
    };
    // Each case gets its own machine, so a previous write or PC cannot leak into the next check.
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        MachineState m;
        P6502 cpu(m);
        // PC and the address argument are set equal here; ProgramCounterAdvancesFromItsOwnValue
        // covers the case where they differ.
        cpu.PC = c.at;
        const auto codes = ScreenCodes(c.text);
        ASSERT_TRUE(cpu.Assemble(c.at, codes.data(), int(codes.size()), false));
        for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(m.C64Mem[uint16_t(c.at + i)], c.bytes[i]) << i;
        // The byte after the encoding must still be zero, so the assembler wrote no extra operand
        // byte; for example, "LDA $12" must stop after two bytes without adding a high byte.
        EXPECT_EQ(m.C64Mem[uint16_t(c.at + c.bytes.size())], 0);
        // For example, "LDA $1234" at $C000 writes three bytes and leaves PC at $C003.
        EXPECT_EQ(cpu.PC, uint16_t(c.at + c.bytes.size()));
    }
}

TEST(LineAssembler, RefusedLines)
{
    // Branches are refused once the offset leaves -$80..+$7F: from $C000, BNE $C100 needs $C100 -
    // $C002 = $FE and BNE $BF81 needs -$81.
    const char* cases[] = {
        "", "   ", "LD", "L D A", "XYZ", "---", "LDA",
        // Operands that are no number, or numbers with text left over.
        "LDA #", "LDA #FOO", "LDA #$", "LDA $", "LDA %", "LDA FOO", "LDA $12G", "LDA 12$", "LDA $10, X",
        "LDA $10,X Y", "LDA $1234,X)", "LDA ($20),Y,X", "LDA ($20), Y", "LDA ()", "LDA (,X)",
        // Values too large for the mode.
        "LDA #$1FF", "LDA #256", "LDA $10000", "LDA ($120),Y", "LDA ($120,X)", "JMP ($10000)",
        // Modes the mnemonic does not have.
        "LDA $12,Y", "JMP $12", "STX $1234,Y", "LDA ($1234)", "LDA A", "INC A", "STA #$12", "CLC #$12", "RTS $12",
        "BNE", "JMP",
        // No closing parenthesis, location-counter operands.
        "LDA ($20", "JMP ($1234", "LDA *", "JMP *+3",
        // Branch targets out of reach.
        "BNE $C100", "BNE $BF81", "BEQ $C082", "BCC $0000",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        MachineState m;
        P6502 cpu(m);
        cpu.PC = 0xC000;
        const auto codes = ScreenCodes(text);
        EXPECT_FALSE(cpu.Assemble(0xC000, codes.data(), int(codes.size()), false));
        // A refused line must not move PC, and the window $BFF0-$C00F around the target must stay
        // zero, so no partial encoding is left behind.
        EXPECT_EQ(cpu.PC, 0xC000);
        for (int a = 0xBFF0; a < 0xC010; ++a) EXPECT_EQ(m.C64Mem[a], 0) << a;
    }
}

// The address argument chooses where the bytes go, while PC advances from its own value: the bytes
// land at $C000, PC goes from $1000 to $1003, and $1000 is not written.
TEST(LineAssembler, ProgramCounterAdvancesFromItsOwnValue)
{
    MachineState m;
    P6502 cpu(m);
    cpu.PC = 0x1000;
    const auto codes = ScreenCodes("LDA $1234");
    ASSERT_TRUE(cpu.Assemble(0xC000, codes.data(), int(codes.size()), false));
    EXPECT_EQ(cpu.PC, 0x1003);
    EXPECT_EQ(m.C64Mem[0xC000], 0xAD);
    EXPECT_EQ(m.C64Mem[0x1000], 0x00);
}

// A dry run (last argument true) must advance PC by the same length as a real run while leaving
// memory exactly as a default MachineState has it.
TEST(LineAssembler, DryRunAdvancesExactlyAndWritesNothing)
{
    const char* lines[] = {"LDA #$12", "LDA $1234,X", "ASL", "BNE $C010", "JMP ($1234)", "STA ($FB),Y"};
    for (const char* text : lines) {
        MachineState dry, real;
        P6502 a(dry), b(real);
        a.PC = b.PC = 0xC000;
        ASSERT_TRUE(a.AssembleText(text, true)) << text;
        ASSERT_TRUE(b.AssembleText(text, false)) << text;
        EXPECT_EQ(a.PC, b.PC) << text;
        // The whole memory array is compared, so a stray write anywhere fails the case.
        EXPECT_EQ(dry.C64Mem, MachineState().C64Mem) << text;
    }
}

// Three bytes written from $FFFF go to $FFFF, $0000 and $0001, and PC wraps to $0002 instead of
// running past the 64 KB array.
TEST(LineAssembler, WritesWrapAtTheTopOfMemory)
{
    MachineState m;
    P6502 cpu(m);
    cpu.PC = 0xFFFF;
    ASSERT_TRUE(cpu.AssembleText("LDA $1234", false));
    EXPECT_EQ(m.C64Mem[0xFFFF], 0xAD);
    EXPECT_EQ(m.C64Mem[0x0000], 0x34);
    EXPECT_EQ(m.C64Mem[0x0001], 0x12);
    EXPECT_EQ(cpu.PC, 0x0002);
}

// The assembled bytes go into C64Mem even at $D020, while the value Reg returns for $D020 stays 0,
// so assembling does not act as a store to the chip.
TEST(LineAssembler, WritesGoToMemoryNotTheVicRegisters)
{
    MachineState m;
    P6502 cpu(m);
    cpu.PC = 0xD020;
    ASSERT_TRUE(cpu.AssembleText("LDA #$07", false));
    EXPECT_EQ(m.C64Mem[0xD020], 0xA9);
    EXPECT_EQ(m.C64Mem[0xD021], 0x07);
    EXPECT_EQ(m.Reg(0xD020), 0);
}

// AssembleText reads text as Assemble reads the screen codes of it (a letter of either case is
// its code 1-26, every other byte its own code), down to control codes, NUL and leading words.
TEST(LineAssembler, AssembleTextReadsTextAsTheScreenCodesOfIt)
{
    // The texts include lower case, control codes, embedded NULs, leading short words and trailing
    // junk, so the two entry points must agree even on lines they refuse.
    const std::vector<std::string> texts = {
        "lda #$0a", "LDA ($12),y", "  jmp $C000", "x inx", "ab lda #1", "RTS  ", "lda", "\x0c\x04\x01 #$01",
        std::string("lda #\0", 7), std::string("\0\0\0", 3), "lda @", "sta $d020,x junk", "bne $c010", "lda  $1234",
        "ld a #1", "", "asl a", "ASL",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::vector<uint8_t> codes;
        // This is the same mapping as ScreenCodes, with lower-case letters folded to capitals
        // first.
        for (char c : text) {
            const char u = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
            codes.push_back(u >= 'A' && u <= 'Z' ? uint8_t(u - 'A' + 1) : uint8_t(u));
        }
        MachineState ma, mb;
        P6502 a(ma), b(mb);
        a.PC = b.PC = 0xC000;
        const bool fromText = a.AssembleText(text, false);
        const bool fromCodes = b.Assemble(b.PC, codes.data(), int(codes.size()), false);
        EXPECT_EQ(fromText, fromCodes);
        EXPECT_EQ(a.PC, b.PC);
        // Only $C000-$C003 is compared, which covers a three-byte encoding plus the byte after it.
        EXPECT_TRUE(std::equal(ma.C64Mem.begin() + 0xC000, ma.C64Mem.begin() + 0xC004, mb.C64Mem.begin() + 0xC000));
    }
}

TEST(LineAssembler, AssembleTextUpperCasesFirst)
{
    MachineState m;
    P6502 cpu(m);
    cpu.PC = 0xC000;
    ASSERT_TRUE(cpu.AssembleText("lda #$0a", false));
    EXPECT_EQ(m.C64Mem[0xC000], 0xA9);
    EXPECT_EQ(m.C64Mem[0xC001], 0x0A);
    // AssembleText continues from the PC left by the first call, so STA $D020,X lands at
    // $C002-$C004 and PC ends at $C005.
    ASSERT_TRUE(cpu.AssembleText("sta $d020,x", false));
    EXPECT_EQ(m.C64Mem[0xC002], 0x9D);
    EXPECT_EQ(m.C64Mem[0xC003], 0x20);
    EXPECT_EQ(m.C64Mem[0xC004], 0xD0);
    EXPECT_EQ(cpu.PC, 0xC005);
}

TEST(LineAssembler, MnemonicParserSkipsShortWords)
{
    MachineState m;
    P6502 cpu(m);
    // operandStart is the index just past the mnemonic: in "A9 00 LDA" the two-letter words are
    // skipped and LDA ends at 9, "LDAX" still yields LDA with the operand from 3, and "L DA" has
    // no three-letter word.
    struct Case {
        const char* text;
        bool ok;
        const char* mnemonic;
        int operandStart;
    } cases[] = {
        {"LDA #1", true, "LDA", 3}, {"  NOP", true, "NOP", 5}, {"A9 00 LDA", true, "LDA", 9},
        {"LDAX", true, "LDA", 3},   {"L DA", false, "", 0},   {"", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto codes = ScreenCodes(c.text);
        // mn holds the three letters plus a terminating zero, which EXPECT_STREQ relies on.
        char mn[4] = {};
        int start = -1;
        EXPECT_EQ(cpu.ParseMnemonic(codes.data(), int(codes.size()), mn, start), c.ok) << c.text;
        if (c.ok) {
            EXPECT_STREQ(mn, c.mnemonic);
            EXPECT_EQ(start, c.operandStart);
        }
    }
}

TEST(LineAssembler, ScreenToAscii)
{
    const uint8_t codes[] = {32, 32, 8, 9, 0, 36, 49, 34, 32};
    // Blanks at both ends are dropped and the inner codes map back: 8 and 9 read as H and I, 0 as
    // @, while 36, 49 and 34 already are '$', '1' and '"'.
    EXPECT_EQ(P6502::ScreenToAscii(codes, int(sizeof codes)), "HI@$1\"");
    EXPECT_EQ(P6502::ScreenToAscii(codes, 0), "");
    // A reverse character reads as the character it shows; the brackets read as brackets, the
    // pound sign and the arrows have no ASCII character and stay as they are.
    const uint8_t shown[] = {0x81, 26, 0x80, 27, 29, 0x9B, 0x9D, 0xA0 | 0x10, 28, 30, 31, 0x9C};
    // Clearing bit 7 gives the shown character: $81 reads as A, $9B as [, and $A0|$10 = $B0 as '0'
    // ($30). The codes 28, 30 and 31 pass through, and $9C becomes $1C.
    EXPECT_EQ(P6502::ScreenToAscii(shown, int(sizeof shown)), std::string("AZ@[][]0\x1C\x1E\x1F\x1C"));
}

TEST(LineAssembler, ParseNumberClampsAndTracksTheLeadingZero)
{
    MachineState m;
    P6502 cpu(m);
    struct Case {
        const char* text;
        bool word;
        int value;
        int leadingZero;
    } cases[] = {
        {"$12", true, 0x12, 0},     {"$0012", true, 0x12, 1},  {"0", true, 0, 1},        {"$1FF", false, 0xFF, 0},
        {"70000", true, 0xFFFF, 0}, {"%101", true, 5, 0},      {"%0101", false, 5, 1},   {"FOO", true, 0, 0},
        {"", false, 0, 0},          {"$1a", true, 1, 0},       {" $12 ", true, 0x12, 0}, {"$FFFFFFFFFF", true, 0xFFFF, 0},
        {"100", false, 100, 0},     {"$C000", true, 0xC000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // LeadingZero is set to 7 before each call, so the test proves ParseNumber writes it every
        // time and not only when a zero leads.
        cpu.LeadingZero = 7;
        // Values clamp to the requested width: "$1FF" as a byte gives $FF, while "70000" and
        // "$FFFFFFFFFF" as words give $FFFF. Parsing stops at the first character it does not
        // take, so "$1a" reads only 1 and "FOO" gives 0.
        EXPECT_EQ(cpu.ParseNumber(c.text, c.word), c.value);
        EXPECT_EQ(cpu.LeadingZero, c.leadingZero);
        // The result is also kept in ParsedWord or ParsedByte, depending on the width asked for.
        if (c.word)
            EXPECT_EQ(cpu.ParsedWord, c.value);
        else
            EXPECT_EQ(cpu.ParsedByte, c.value);
    }
    // The raw parsers read digits of their radix up to the first other character: "12,34" stops at
    // the comma, "c0" reads nothing because only capitals count, ten F digits give $FFFFFFFF, and
    // "1102" reads binary 110 = 6.
    EXPECT_EQ(cpu.ParseHex("C000"), 0xC000u);
    EXPECT_EQ(cpu.ParseHex("12,34"), 0x12u);
    EXPECT_EQ(cpu.ParseHex("FFFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(cpu.ParseHex("c0"), 0u);
    EXPECT_EQ(cpu.ParseBin("1102"), 6u);
    EXPECT_EQ(cpu.ParseDec("99x"), 99u);
}

TEST(LineAssembler, RoundTripOfEveryDocumentedOpcode)
{
    int checked = 0;
    for (int op = 0; op < 256; ++op) {
        // Opcodes whose OpcodeInstr entry is zero are skipped; the count at the end expects 151 to
        // remain.
        if (OpcodeInstr[op] == 0) continue;
        // Operand $12 gives a forward branch offset and $F0 a backward one, and with the third
        // byte $34 the absolute operands become $3412 and $34F0.
        for (uint8_t operand : {uint8_t(0x12), uint8_t(0xF0)}) {
            MachineState m;
            P6502 cpu(m);
            m.C64Mem[0xC000] = uint8_t(op);
            m.C64Mem[0xC001] = operand;
            m.C64Mem[0xC002] = 0x34;
            uint16_t pc = 0xC000;
            std::string line;
            // Disassemble advances pc past the instruction, so pc afterwards marks how many bytes
            // the reassembly must reproduce and where its PC must end.
            cpu.Disassemble(line, pc);
            const std::string text = line.substr(5); // bytes, mnemonic and operand, as the monitor reassembles it
            MachineState again;
            P6502 asmCpu(again);
            asmCpu.PC = 0xC000;
            ASSERT_TRUE(asmCpu.AssembleText(text, false)) << line;
            EXPECT_EQ(asmCpu.PC, pc) << line;
            for (uint16_t a = 0xC000; a != pc; ++a) EXPECT_EQ(again.C64Mem[a], m.C64Mem[a]) << line;
        }
        ++checked;
    }
    // 151 opcodes must have round-tripped, so the table cannot silently shrink.
    EXPECT_EQ(checked, 151);
}

} // namespace
