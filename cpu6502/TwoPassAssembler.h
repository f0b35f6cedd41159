// The assembler window's two-pass assembler: labels, variables, an origin directive, data
// directives and location-counter operands on top of the line assembler of P6502.
//
// Source: one statement per line, as UTF-8 text. ";" starts a comment, "¤" stands for "$", a
// tab counts as a blank. A statement is one of
//   *= value                       origin
//   .data/.byte/.word/.wordhl ...  data; .text "..." puts Latin-1 bytes
//   NAME = value                   variable
//   [label] [mnemonic [operand]]   instruction, with or without a label
// Names are compared without regard to case.
//
// Pass 1 is a dry run from $C000: it collects the labels and variables and rewrites every line
// into the 10-column label field. The label names are known before pass 1 starts, so an
// operand that names a label further down is sized exactly as pass 2 will assemble it. Pass 2
// redoes, line by line, the work pass 1 read (origin, directive or instruction) without reading
// the text again, writing into a copy of memory; every line must start at the address it had
// in pass 1. Nothing reaches the machine unless the whole compile succeeds (CommitAssembly does
// that).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/MachineState.h"

namespace pixlor {

class P6502;
class UndoBuffer;

// Texts of this many bytes (2 GiB) or more are not compiled: line numbers are ints, and the
// passes keep where a line's pieces lie in 32 bits.
constexpr size_t AsmTextLimit = size_t(INT32_MAX);

struct AsmMessage {
    std::string Text;
    int Line = -1; // the 1-based source line the message is about, -1 for none
};

// The colour of the message list after a compile.
enum class AsmVerdict { None, Ok, Failed };

struct AsmResult {
    AsmVerdict Verdict = AsmVerdict::None;
    // The source as pass 1 rewrote it, one line for each line of the source, the lines joined
    // by line feeds.
    std::string Text;
    std::vector<AsmMessage> Messages;
    int CodeStart = -1; // the first assembled instruction, -1 when none or failed
    uint16_t FinalPC = 0;
    std::vector<uint8_t> Image; // the 64 KiB of memory as pass 2 left them (empty when pass 2 did not run)
    bool TooLarge = false;      // the text was refused unread, as too large; Text is empty
    bool Ok() const { return Verdict == AsmVerdict::Ok; }
};

// Result codes of one line.
enum AsmLineResult : int {
    LineLabelOrEmpty = 0,
    LineStatement = 1,
    LineLabelAndStatement = 2,
    LineComment = 3,
    LineError = 4,
};

class TwoPassAssembler {
public:
    // The machine's memory is read (pass 2 starts from a copy of it), never written.
    explicit TwoPassAssembler(const MachineState& m);
    ~TwoPassAssembler();
    TwoPassAssembler(const TwoPassAssembler&) = delete;
    TwoPassAssembler& operator=(const TwoPassAssembler&) = delete;

    // Both passes over the source text, as the memo gives it: every line feed ends a line, so
    // a text of n line feeds has n + 1 lines. The result holds copies. A text of limit bytes or
    // more (AsmTextLimit at most) is refused before any of it is read: TooLargeResult().
    AsmResult CompileText(std::string_view text, size_t limit = AsmTextLimit);
    // The answer for a text refused as too large: Failed, TooLarge, no text, and messages that
    // say why.
    static AsmResult TooLargeResult();
    // The lines (none holding a line feed) joined by line feeds.
    AsmResult Compile(const std::vector<std::string>& lines);

    // ---- Pieces of the syntax (public for their tests) ----

    // Only three-letter words, compared upper-cased.
    static bool IsMnemonic(std::string_view word);
    static bool IsImpliedMnemonic(std::string_view word);
    // Drops every blank and tab.
    static std::string RemoveSpaces(std::string_view text);
    // Each "¤" (U+00A4) becomes "$".
    static std::string ReplaceCurrencySign(std::string_view text);
    // Hexadecimal digits of either case; -1 for any other character or no digit at all.
    static int64_t HexToInt(std::string_view digits);
    // "$" and hex digits, or a decimal number; -1 when the text is neither or above the limit.
    static int64_t ParseValue(std::string_view text, int64_t limit);
    static int64_t ParseWord(std::string_view text) { return ParseValue(text, 0xFFFF); }
    // Where line n (1-based) starts in the text: 0 for line 1, else one past the (n-1)-th line
    // feed; -1 when the text has fewer lines.
    static int64_t LineStartOffset(std::string_view text, int line);

private:
    struct Names;
    // The text of one compile: as given, and as the passes read it ("$" for "¤"); both have the
    // same lines.
    struct Source {
        std::string_view line;
        std::string_view text;
        size_t lines = 0;
    };
    // What pass 2 does on a line that pass 1 read without error: nothing (a label, a variable,
    // a comment), set PC, a directive, or an instruction.
    enum class LineWork : uint8_t { None, Origin, Directive, Instruction };
    // How pass 1 rewrites a line: the label field; the statement as a head (an upper-case
    // mnemonic and its blank, or "=") and a body; the comment. Views into the line or into the
    // assembler's own text. Also the line's work for pass 2: the origin, the directive's text
    // (in body), or the mnemonic and the operand.
    struct LineParts {
        std::string_view label, body, comment;
        char head[4] = {};
        size_t headSize = 0;
        LineWork work = LineWork::None;
        uint16_t origin = 0;
        std::string_view mnemonic, operand;
        void Clear() { *this = LineParts{}; }
        void SetHead(std::string_view h, bool blank);
        // An instruction: the mnemonic as head (with its blank when there is an operand), the
        // operand as body.
        void SetInstruction(std::string_view m, std::string_view o);
    };
    // An operand with its names replaced: text for the line assembler, or an addressing mode
    // and its value read already (mode -1 when no mode takes it).
    struct Operand {
        std::string_view text;
        bool isText = false;
        int mode = -1;
        uint16_t value = 0;
    };
    void CompilePass1(Source src, AsmResult& r);
    bool CompilePass2(Source src, AsmResult& r);
    // One line with "$" for "¤"; pass is 1 or 2. In pass 1, parts receives the rewrite.
    int AssembleLine(std::string_view line, int pass, AsmResult& r, LineParts& parts);
    // The steps of AssembleLine, each on the trimmed line (a step's pass and parts as there).
    // The line without its comment, trimmed; in pass 1 the comment goes into parts.
    std::string_view CutComment(std::string_view s, int pass, LineParts& parts);
    int AssembleOrigin(std::string_view s, int pass, LineParts& parts);        // "*= value"
    int AssembleDirectiveLine(std::string_view s, int pass, LineParts& parts); // ".byte ..."
    int DefineVariable(std::string_view s, int pass, AsmResult& r, LineParts& parts); // "NAME = value"
    // "[label] [mnemonic [operand]]".
    int AssembleStatement(std::string_view s, int pass, AsmResult& r, LineParts& parts);
    // A statement of one word: an implied mnemonic or a label.
    int AssembleOneWord(std::string_view word, int pass, AsmResult& r, LineParts& parts);
    // A mnemonic with an operand of no blanks; false on an error.
    bool AssembleWithOperand(std::string_view mnemonic, std::string_view operand, int pass, LineParts& parts);
    // A line's work in pass 2 (see LineWork), as AssembleLine would do it; false on an error.
    bool RedoLine(size_t line, std::string_view text);
    bool AssembleInstruction(std::string_view mnemonic, std::string_view operand, int pass);
    bool DefineLabel(std::string_view name, int pass, AsmResult& r);
    bool AssembleDirective(std::string_view text, int pass);
    bool DirectiveBytes(std::string_view args, int pass);
    bool DirectiveWords(std::string_view args, int pass, bool highFirst);
    bool DirectiveText(std::string_view args, int pass);
    void PutByte(uint8_t value, int pass);
    // The operand holds no blank.
    Operand SubstituteSymbols(std::string_view operand, int pass);
    bool FindVariable(std::string_view name, uint16_t& value) const;
    // Pass 1 has reached the label's line (pass 2: every label).
    bool LabelDefined(std::string_view name) const;
    // The address a label stands for (in pass 1 the current PC for a label further down);
    // false when the name is no label.
    bool FindLabel(std::string_view name, int pass, uint16_t& address) const;
    bool ResolvePcRelative(std::string_view operand, uint16_t& address) const;

    const MachineState& m_;
    std::unique_ptr<MachineState> scratch_; // pass 2 writes here
    std::unique_ptr<P6502> cpu_;
    std::unique_ptr<Names> names_;
    int codeStart_ = -1;
    std::string operandText_; // an operand SubstituteSymbols rebuilt
    std::string originText_;  // the origin statement of pass 1 without its blanks
};

// Writes the compiled image into the machine. Only bytes that differ are written; before
// that, one snapshot of them goes onto the undo stack (when one is given). False (and nothing
// written) when the result did not succeed.
bool CommitAssembly(MachineState& m, const AsmResult& result, UndoBuffer* undo);

} // namespace pixlor
