/*
 * Tests the two-pass assembler. A table of sources is compiled into a fresh MachineState each,
 * written to memory through CommitAssembly, and compared byte by byte. A second table checks that
 * faulty sources give exactly their error messages, between "Compiling..." and "Compile failed!",
 * and cannot be committed. Further tests cover the summary messages and their line numbers, the
 * pass-one rewrite of the source into Text, the undo snapshot a commit takes, and reusing one
 * assembler. The static helpers ParseValue, IsMnemonic and LineStartOffset are checked, as are
 * source decoding, line splitting and the text size limit.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cpu6502/AsmSource.h"
#include "cpu6502/TwoPassAssembler.h"
#include "machine/Undobuffer.h"

using namespace pixlor;

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// A run of bytes expected from address at onward, for example JMP END, NOP, END RTS placing END at
// $C004 and so giving 4C 04 C0 EA 60 at $C000, the address low byte first.
struct Placed {
    uint16_t at;
    Bytes bytes;
};

struct BytesCase {
    const char* name;
    Lines source;
    // A case lists several runs when its source moves the origin with *=.
    std::vector<Placed> expect;
};

// Sources that compile, with the bytes they must produce.
const BytesCase BytesCases[] = {
    {"no origin writes from $C000", {"LDA #$01", "RTS"}, {{0xC000, {0xA9, 0x01, 0x60}}}},
    {"backward branch to a label alone on its line", {"LOOP", "DEX", "BNE LOOP"}, {{0xC000, {0xCA, 0xD0, 0xFD}}}},
    {"label and implied mnemonic on one line", {"LOOP DEX", "BNE LOOP"}, {{0xC000, {0xCA, 0xD0, 0xFD}}}},
    {"forward JMP takes three bytes", {"JMP END", "NOP", "END RTS"}, {{0xC000, {0x4C, 0x04, 0xC0, 0xEA, 0x60}}}},
    {"forward label with ,X stays absolute and shifts nothing",
     {"LDA TABLE,X", "RTS", "TABLE", ".byte 1,2"},
     {{0xC000, {0xBD, 0x04, 0xC0, 0x60, 0x01, 0x02}}}},
    {"forward label with ,Y", {"LDX TABLE,Y", "TABLE", ".byte 7"}, {{0xC000, {0xBE, 0x03, 0xC0, 0x07}}}},
    {"forward branch", {"BEQ DONE", "NOP", "DONE RTS"}, {{0xC000, {0xF0, 0x01, 0xEA, 0x60}}}},
    {"lower-case source", {"loop dex", "bne loop", "lda #$0a"}, {{0xC000, {0xCA, 0xD0, 0xFD, 0xA9, 0x0A}}}},
    {"variable with ,X", {"SCREEN = $0400", "STA SCREEN,X"}, {{0xC000, {0x9D, 0x00, 0x04}}}},
    {"variable in (zp),Y", {"ZP = $FB", "LDA (ZP),Y"}, {{0xC000, {0xB1, 0xFB}}}},
    {"variable in (zp,X) keeps its value", {"ZP = $FB", "LDA (ZP,X)"}, {{0xC000, {0xA1, 0xFB}}}},
    {"variable as immediate", {"ZP = $FB", "LDA #ZP"}, {{0xC000, {0xA9, 0xFB}}}},
    {"variable zero page with ,Y", {"ZP = $FB", "LDX ZP,Y", "LDA ZP"}, {{0xC000, {0xB6, 0xFB, 0xA5, 0xFB}}}},
    {"variable in (abs)", {"VEC = $0314", "JMP (VEC)"}, {{0xC000, {0x6C, 0x14, 0x03}}}},
    {"decimal variable of one digit is written with a leading zero",
     {"V = 5", "LDA V"},
     {{0xC000, {0xAD, 0x05, 0x00}}}},
    {"label high and low byte",
     {"LDA #>DATA", "LDX #<DATA", "*=$1234", "DATA", ".byte 0"},
     {{0xC000, {0xA9, 0x12, 0xA2, 0x34}}, {0x1234, {0x00}}}},
    {"label in (abs)",
     {"JMP (VEC)", "*=$0314", "VEC", ".word $EA31"},
     {{0xC000, {0x6C, 0x14, 0x03}}, {0x0314, {0x31, 0xEA}}}},
    {"zero-page labels in both indirect forms, defined below",
     {"LDA (PTR),Y", "STA (PTR,X)", "RTS", "*=$00FB", "PTR", ".byte 0,0"},
     {{0xC000, {0xB1, 0xFB, 0x81, 0xFB, 0x60}}}},
    {"zero-page label above is still written as four digits",
     {"*=$00FB", "PTR", ".byte 0", "*=$C000", "LDA PTR", "LDA (PTR),Y"},
     {{0xC000, {0xAD, 0xFB, 0x00, 0xB1, 0xFB}}}},
    {"origin with blanks", {"* = $1000", "NOP"}, {{0x1000, {0xEA}}}},
    {"location counter alone", {"BNE *"}, {{0xC000, {0xD0, 0xFE}}}},
    {"location counter plus and minus",
     {"NOP", "JMP *+4", "BCC *-1"},
     {{0xC000, {0xEA, 0x4C, 0x05, 0xC0, 0x90, 0xFD}}}},
    {"location counter wraps below zero", {"*=$0001", "JMP *-2"}, {{0x0001, {0x4C, 0xFF, 0xFF}}}},
    {".text puts the bytes unchanged", {".text \"Hi\""}, {{0xC000, {0x48, 0x69}}}},
    {".text puts Latin-1 bytes", {".text \"\xC3\xA9\""}, {{0xC000, {0xE9}}}},
    {".word is low byte first", {".word $1234,5"}, {{0xC000, {0x34, 0x12, 0x05, 0x00}}}},
    {".wordhl is high byte first", {".wordhl $1234"}, {{0xC000, {0x12, 0x34}}}},
    {".data and .byte read bytes", {".data 1, $ff", ".BYTE 255"}, {{0xC000, {0x01, 0xFF, 0xFF}}}},
    {"currency sign stands for $",
     {"LDA #\xC2\xA4"
      "10",
      "*=\xC2\xA4"
      "2000",
      "NOP"},
     {{0xC000, {0xA9, 0x10}}, {0x2000, {0xEA}}}},
    {"tab is a blank", {"LDA\t#$00", "LOOP\tINX\t; tab", "\tBNE\tLOOP"}, {{0xC000, {0xA9, 0x00, 0xE8, 0xD0, 0xFD}}}},
    {"comments and empty lines", {"; start", "", "  NOP ; one", ";"}, {{0xC000, {0xEA}}}},
    {"accumulator forms without operand", {"ASL", "lsr", "ROL", "ROR"}, {{0xC000, {0x0A, 0x4A, 0x2A, 0x6A}}}},
    {"names ignore case", {"Loop", "BNE LOOP", "var = $20", "LDA VAR"}, {{0xC000, {0xD0, 0xFE, 0xA5, 0x20}}}},
    {"long label", {"AVERYLONGLABEL NOP", "JMP AVERYLONGLABEL"}, {{0xC000, {0xEA, 0x4C, 0x00, 0xC0}}}},
};

// The shared MachineState m is the one the error and commit tests inspect; Compile builds a new
// assembler for every call.
class TwoPass : public ::testing::Test {
protected:
    MachineState m;
    AsmResult Compile(const Lines& lines)
    {
        // A new assembler per call keeps labels from one compile out of the next; reusing one
        // assembler is tested separately below.
        TwoPassAssembler a(m);
        return a.Compile(lines);
    }
    // Reduces the messages to their texts in order, dropping the line numbers so whole lists can
    // be compared.
    static std::vector<std::string> Texts(const AsmResult& r)
    {
        std::vector<std::string> t;
        for (const auto& msg : r.Messages)
            t.push_back(msg.Text);
        return t;
    }
};

TEST_F(TwoPass, SourcesGiveTheirBytes)
{
    for (const BytesCase& c : BytesCases) {
        SCOPED_TRACE(c.name);
        // Fresh memory per case, so bytes left by an earlier case cannot make a later expectation
        // pass.
        MachineState fresh;
        TwoPassAssembler a(fresh);
        const AsmResult r = a.Compile(c.source);
        // On failure this shows the last message and, when there are more than two, the second
        // one, which is the first error in the failure layout tested below.
        ASSERT_TRUE(r.Ok()) << Texts(r).back() << " / " << (Texts(r).size() > 2 ? Texts(r)[1] : "");
        // A null undo buffer commits without taking a snapshot.
        ASSERT_TRUE(CommitAssembly(fresh, r, nullptr));
        for (const Placed& p : c.expect) {
            Bytes got;
            for (size_t i = 0; i < p.bytes.size(); ++i)
                got.push_back(fresh.C64Mem[uint16_t(p.at + i)]);
            EXPECT_EQ(got, p.bytes) << "at " << std::hex << p.at;
        }
    }
}

struct ErrorCase {
    const char* name;
    Lines source;
    std::vector<std::string> messages; // the messages between "Compiling..." and "Compile failed!"
};

const ErrorCase ErrorCases[] = {
    {".byte 256", {".byte 256"}, {"Syntax error in line: 1"}},
    {".byte alone", {".byte"}, {"Syntax error in line: 1"}},
    {"two commas in a row", {".byte 1,,2"}, {"Syntax error in line: 1"}},
    {"dollar without digits", {".byte $"}, {"Syntax error in line: 1"}},
    {"blank inside the operand", {"LDA (PTR), Y"}, {"Syntax error in line: 1"}},
    {"duplicate label", {"X1 NOP", "X1", "NOP"}, {"Duplicate label: X1", "Syntax error in line: 2"}},
    {"duplicate variable", {"V = 1", "v = 2"}, {"Duplicate variable: v", "Syntax error in line: 2"}},
    {"every line of pass 1 is checked",
     {"FOO BAR", "NOP", "LDA"},
     {"Syntax error in line: 1", "Syntax error in line: 3"}},
    {"unknown name after #", {"LDA #NOWHERE"}, {"Syntax error in line: 1"}},
    {"unknown name", {"JMP NOWHERE"}, {"Syntax error in line: 1"}},
    {"text left over after the number", {"LDA #$10X"}, {"Syntax error in line: 1"}},
    {"value too large for immediate", {"LDA #$1FF"}, {"Syntax error in line: 1"}},
    {"zero-page pointer above $FF", {"LDA ($1234),Y"}, {"Syntax error in line: 1"}},
    {"forward branch out of reach",
     {"BNE FAR", ".text \"" + std::string(130, 'x') + "\"", "FAR RTS"},
     {"Syntax error in line: 1"}},
    {"backward branch out of reach",
     {"NEAR", ".text \"" + std::string(130, 'x') + "\"", "BNE NEAR"},
     {"Syntax error in line: 3"}},
    {"variable defined further down changes the size", {"LDA ZP", "ZP = $FB"}, {"Phase error in line: 1"}},
    {"unknown directive", {".org $1000"}, {"Syntax error in line: 1"}},
    {".text without closing quote", {".text \"abc"}, {"Syntax error in line: 1"}},
    {".text with a character beyond Latin-1", {".text \"\xE2\x82\xAC\""}, {"Syntax error in line: 1"}},
    {"origin without a value", {"*=", "* = $10000"}, {"Syntax error in line: 1", "Syntax error in line: 2"}},
    {"location counter with garbage", {"JMP *+A"}, {"Syntax error in line: 1"}},
    {"implied-only mnemonic with operand", {"RTS $10"}, {"Syntax error in line: 1"}},
    {"mnemonic that needs an operand alone", {"LDA", "L1 STA"}, {"Syntax error in line: 1", "Syntax error in line: 2"}},
    {"label with a comma", {"A,B"}, {"Syntax error in line: 1"}},
    {"label before a directive", {"TABLE .byte 1"}, {"Syntax error in line: 1"}},
};

// A failed result has no code start, carries exactly the listed messages framed by the two summary
// lines, and is refused by CommitAssembly.
TEST_F(TwoPass, FaultySourcesListTheirErrorsAndFail)
{
    for (const ErrorCase& c : ErrorCases) {
        SCOPED_TRACE(c.name);
        const AsmResult r = Compile(c.source);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.CodeStart, -1);
        std::vector<std::string> want = {"Compiling..."};
        want.insert(want.end(), c.messages.begin(), c.messages.end());
        want.push_back("Compile failed!");
        EXPECT_EQ(Texts(r), want);
        EXPECT_FALSE(CommitAssembly(m, r, nullptr));
    }
}

// .byte 1 takes $C000, LDA #0 takes $C001 and $C002, RTS takes $C003, so the code starts at the
// first instruction, $C001, not at the data, and the final address is $C004, the one after the
// last byte.
TEST_F(TwoPass, SuccessReportsCodeStartAndFinalAddress)
{
    AsmResult r = Compile({".byte 1", "START LDA #0", "RTS"});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.CodeStart, 0xC001);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"Compiling...", "Compiled OK!", "Code start adress: $C001",
                                                  "Final adress: $C004"}));
    // Summary messages belong to no source line and carry -1.
    for (const AsmMessage& msg : r.Messages)
        EXPECT_EQ(msg.Line, -1);

    // Data and a variable alone give no instruction, so CodeStart stays -1 and the third message
    // says so.
    r = Compile({".byte 1", "V = 2"});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.CodeStart, -1);
    EXPECT_EQ(Texts(r)[2], "No code start");
}

TEST_F(TwoPass, MessagesKnowTheirLines)
{
    const AsmResult r = Compile({"NOP", "X1", "X1", "BAD BAD"});
    ASSERT_EQ(r.Messages.size(), 5u);
    EXPECT_EQ(r.Messages[0].Line, -1);
    EXPECT_EQ(r.Messages[1].Line, 3); // Duplicate label
    EXPECT_EQ(r.Messages[2].Line, 3);
    EXPECT_EQ(r.Messages[3].Line, 4);
    EXPECT_EQ(r.Messages[4].Line, -1);
}

// A line with a label keeps the label and pads it to column 10, while a label longer than that
// gets one blank. Mnemonics are upper-cased and operands are kept as written, except that blanks
// around = and *= are dropped. Leading and trailing blanks and tabs are normalised. A comment-only
// line, an empty line, a lone label and an unparsable line are kept as they are, and lines are
// joined by \n with none after the last.
TEST_F(TwoPass, PassOneRewritesEveryLineIntoTheLabelField)
{
    const Lines source = {
        "lda #$0a ; load",    "loop dex", "SCREEN = $0400", "  * = $C000  ", "; only a comment", "",
        "AVERYLONGLABEL nop", "done",     "done2 ; end",    "bad bad bad",   "  .byte 1, 2 ",    "\tbne\tloop"};
    const std::string want = "          LDA #$0a ; load\n"
                             "loop      DEX\n"
                             "SCREEN    =$0400\n"
                             "          *=$C000\n"
                             "; only a comment\n"
                             "\n"
                             "AVERYLONGLABEL NOP\n"
                             "done\n"
                             "done2 ; end\n"
                             "bad bad bad\n"
                             "          .byte 1, 2\n"
                             "          BNE loop";
    const AsmResult r = Compile(source);
    EXPECT_EQ(r.Text, want);
}

// The preset bytes differ from what LDA #$01 would write there, so any write to memory would show.
TEST_F(TwoPass, FailedCompileLeavesMemoryAlone)
{
    m.C64Mem[0xC000] = 0x11;
    m.C64Mem[0xC001] = 0x22;
    // Pass 2 stops at the last line, after the first two were assembled.
    const AsmResult r = Compile({"LDA #$01", "JMP LATER", ".text \"" + std::string(130, 'x') + "\"", "LATER", "BNE FAR",
                                 ".text \"" + std::string(130, 'y') + "\"", "FAR"});
    ASSERT_FALSE(r.Ok());
    UndoBuffer undo;
    EXPECT_FALSE(CommitAssembly(m, r, &undo));
    EXPECT_EQ(m.C64Mem[0xC000], 0x11);
    EXPECT_EQ(m.C64Mem[0xC001], 0x22);
    // A refused commit pushes no snapshot.
    EXPECT_EQ(undo.Count(), 0u);
}

TEST_F(TwoPass, CommitTakesOneSnapshotOfWhatChanges)
{
    // $C000 already holds the byte LDA writes there, so only $C001, $2000 and $2001 change: three
    // bytes in two areas, kept in one snapshot.
    m.C64Mem[0xC000] = 0xA9; // already the first byte
    m.C64Mem[0xC001] = 0x55;
    m.C64Mem[0x2000] = 0x77;
    const AsmResult r = Compile({"LDA #$01", "*=$2000", ".byte 9, 8"});
    ASSERT_TRUE(r.Ok());
    UndoBuffer undo;
    ASSERT_TRUE(CommitAssembly(m, r, &undo));
    EXPECT_EQ(m.C64Mem[0xC001], 0x01);
    EXPECT_EQ(m.C64Mem[0x2000], 0x09);
    EXPECT_EQ(m.C64Mem[0x2001], 0x08);
    ASSERT_EQ(undo.Count(), 1u);
    size_t saved = 0;
    for (const auto& area : undo.Top()->Areas())
        saved += area.Length;
    EXPECT_EQ(saved, 3u) << "only the bytes that changed";
    // Undo puts back every saved byte, including the zero that was at $2001.
    ASSERT_TRUE(undo.Undo(m));
    EXPECT_EQ(m.C64Mem[0xC000], 0xA9);
    EXPECT_EQ(m.C64Mem[0xC001], 0x55);
    EXPECT_EQ(m.C64Mem[0x2000], 0x77);
    EXPECT_EQ(m.C64Mem[0x2001], 0x00);

    // A compile that changes nothing pushes nothing.
    MachineState same;
    // $C000 already holds EA, the byte NOP assembles to, so the commit changes nothing and no
    // snapshot is taken.
    same.C64Mem[0xC000] = 0xEA;
    UndoBuffer none;
    TwoPassAssembler a(same);
    ASSERT_TRUE(CommitAssembly(same, a.Compile({"NOP"}), &none));
    EXPECT_EQ(none.Count(), 0u);
}

// The same assembler compiles twice, so labels and variables from the first compile must be
// cleared before the second.
TEST_F(TwoPass, CompilingAgainStartsFromNothing)
{
    TwoPassAssembler a(m);
    ASSERT_TRUE(a.Compile({"L1 NOP", "V = 1"}).Ok());
    EXPECT_TRUE(a.Compile({"L1 NOP", "V = 1"}).Ok()) << "no duplicate from the last compile";
}

// ParseValue reads $ as hex and plain digits as decimal, trims blanks around the text, and treats
// the currency-sign bytes like $. It allows values up to and including the limit and returns -1 on
// any failure: "256" against $FF, a sign, an empty text, leftover letters, or a decimal too large
// for 64 bits, which is refused rather than wrapped.
TEST(TwoPassPieces, Numbers)
{
    struct Case {
        const char* text;
        int64_t limit, value;
    } cases[] = {{"$ff", 0xFF, 255},
                 {"$FF", 0xFF, 255},
                 {"255", 0xFF, 255},
                 {"256", 0xFF, -1},
                 {"$100", 0xFF, -1},
                 {"$", 0xFFFF, -1},
                 {"", 0xFFFF, -1},
                 {"12a", 0xFFFF, -1},
                 {"$1g", 0xFFFF, -1},
                 {" 7 ", 0xFF, 7},
                 {"-1", 0xFF, -1},
                 {"$FFFF", 0xFFFF, 0xFFFF},
                 {"65536", 0xFFFF, -1},
                 {"\xC2\xA4"
                  "20",
                  0xFF, 0x20},
                 {"99999999999", 0xFFFF, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TwoPassAssembler::ParseValue(c.text, c.limit), c.value) << c.text;
}

// A text of 2 GiB or more is refused before any of it is read or copied: here it lies over
// address space that is reserved but cannot be read at all. A lower limit refuses at its size.
TEST(TwoPassLimit, ATextTooLargeIsRefusedUnread)
{
    // One page beyond the limit, so the "past the limit" case has a longer text to point at.
    const size_t mapped = AsmTextLimit + 4096;
    // PROT_NONE with MAP_NORESERVE reserves address space without backing it, and any read of it
    // faults, so a case that passes shows CompileText refused the text without touching it.
    void* const unreadable = mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(unreadable, MAP_FAILED);
    // Releases the mapping when the test ends, even after an ASSERT returns early.
    struct Unmap {
        void* at;
        size_t size;
        ~Unmap() { munmap(at, size); }
    } unmap{unreadable, mapped};
    const std::vector<std::string> why{"Compiling...", "Text too large to compile (2 GiB or more)", "Compile failed!"};

    MachineState m;
    TwoPassAssembler assembler(m);
    struct Case {
        const char* name;
        std::string_view text;
        size_t limit;
        bool refused;
    };
    // The refusal is at size >= limit: "NOP" is three bytes, refused with limit 3 and compiled
    // with limit 4. A passed limit can lower the assembler's own AsmTextLimit but never raise it.
    const Case cases[] = {
        {"exactly the limit", {static_cast<const char*>(unreadable), AsmTextLimit}, AsmTextLimit, true},
        {"past the limit", {static_cast<const char*>(unreadable), mapped}, AsmTextLimit, true},
        {"a higher limit does not lift the assembler's", {static_cast<const char*>(unreadable), AsmTextLimit},
         SIZE_MAX, true},
        {"a lower limit refuses at its size", "NOP", 3, true},
        {"a text below the lower limit compiles", "NOP", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AsmResult r = assembler.CompileText(c.text, c.limit);
        EXPECT_EQ(r.TooLarge, c.refused);
        if (c.refused) {
            EXPECT_EQ(r.Verdict, AsmVerdict::Failed);
            // A refused compile produces no pass-one text and no image.
            EXPECT_TRUE(r.Text.empty());
            EXPECT_TRUE(r.Image.empty());
            std::vector<std::string> messages;
            for (const AsmMessage& message : r.Messages)
                messages.push_back(message.Text);
            EXPECT_EQ(messages, why);
        } else {
            EXPECT_TRUE(r.Ok());
            // The one compiled line is shown as pass one rewrites it, the mnemonic at column 10.
            EXPECT_EQ(r.Text, "          NOP");
        }
    }
}

// Mnemonics match case-insensitively and only as whole three-letter names. IsImpliedMnemonic
// accepts those that may stand without an operand, which includes the accumulator shifts.
TEST(TwoPassPieces, Mnemonics)
{
    EXPECT_TRUE(TwoPassAssembler::IsMnemonic("lda"));
    EXPECT_TRUE(TwoPassAssembler::IsMnemonic("TYA"));
    EXPECT_FALSE(TwoPassAssembler::IsMnemonic("LDAX"));
    EXPECT_FALSE(TwoPassAssembler::IsMnemonic("LD"));
    EXPECT_FALSE(TwoPassAssembler::IsMnemonic("XYZ"));
    EXPECT_TRUE(TwoPassAssembler::IsImpliedMnemonic("rts"));
    EXPECT_TRUE(TwoPassAssembler::IsImpliedMnemonic("ASL"));
    EXPECT_FALSE(TwoPassAssembler::IsImpliedMnemonic("LDA"));
}

TEST(TwoPassPieces, LineStartOffset)
{
    const std::string text = "a\nbc\n\nd";
    EXPECT_EQ(TwoPassAssembler::LineStartOffset(text, 1), 0);
    EXPECT_EQ(TwoPassAssembler::LineStartOffset(text, 2), 2);
    EXPECT_EQ(TwoPassAssembler::LineStartOffset(text, 3), 5);
    EXPECT_EQ(TwoPassAssembler::LineStartOffset(text, 4), 6);
    EXPECT_EQ(TwoPassAssembler::LineStartOffset(text, 5), -1);
    EXPECT_EQ(TwoPassAssembler::LineStartOffset(text, 0), -1);
}

// Valid UTF-8 is kept as it is. Otherwise every byte is read as Latin-1 and re-encoded, so the
// single byte E9 becomes C3 A9, and a lone C3 becomes C3 83. SplitSourceLines ends lines at LF or
// CRLF, adds no empty line after a final newline, and turns an empty text into one empty line.
TEST(TwoPassPieces, SourceTextIsUtf8WhenValidElseLatin1)
{
    EXPECT_EQ(DecodeSourceText({'a', 0xC3, 0xA9}), "a\xC3\xA9");
    EXPECT_EQ(DecodeSourceText({'a', 0xE9, 'b'}), "a\xC3\xA9"
                                                  "b");
    EXPECT_EQ(DecodeSourceText({0xA4}), "\xC2\xA4");
    EXPECT_EQ(DecodeSourceText({0xC3}), "\xC3\x83") << "a cut-off sequence is no UTF-8";
    EXPECT_EQ(SplitSourceLines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitSourceLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitSourceLines(""), (std::vector<std::string>{""}));
}

} // namespace
