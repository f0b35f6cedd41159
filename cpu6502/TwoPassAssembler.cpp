/*
 * Assembles 6502 source text in two passes into a copy of a machine's memory, and writes the
 * result back. CompileText replaces each "¤" with "$", records the label names in a first scan
 * with the address -1, and then runs pass 1. Pass 1 parses every line through AssembleLine on a
 * private scratch machine and processor, sizes the instructions, gives each label its address, and
 * records in Names::lines what each line does and where PC ends. Pass 2 starts from a copy of the
 * caller's memory, redoes only that recorded work and writes the bytes. CommitAssembly copies the
 * bytes that differ into a machine, saving them for undo first.
 */
#include "cpu6502/TwoPassAssembler.h"

#include "machine/NumberConvert.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cpu6502/AsmNames.h"
#include "cpu6502/AsmSource.h"
#include "cpu6502/P6502.h"
#include "machine/AsciiCase.h"
#include "machine/Undobuffer.h"

namespace pixlor {

using asmnames::NameTable;

namespace {

// PC at the start of each pass, until a "*=" line moves it.
constexpr uint16_t DefaultOrigin = 0xC000;
// Columns the rewritten line gives a label before the mnemonic; a longer label gets its length
// plus one.
constexpr size_t LabelFieldWidth = 10;

// Each entry must be three upper-case letters A-Z, since LettersOf turns the letters into a bit
// index.
constexpr const char* Mnemonics[] = {
    "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC", "BVS", "CLC",
    "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP",
    "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PLA", "PHP", "PLP", "ROL", "RTI", "RTS",
    "ROR", "SBC", "SEC", "SED", "SEI", "STA", "STY", "STX", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
};
// Mnemonics that may stand without an operand. ASL, LSR, ROL and ROR are here, so their bare form
// is accepted. AssembleOneWord rejects a lone mnemonic that is not listed.
constexpr const char* ImpliedMnemonics[] = {
    "ASL", "BRK", "CLC", "CLD", "CLI", "CLV", "DEX", "DEY", "INX", "INY", "LSR", "NOP", "PHA", "PLA", "PHP",
    "PLP", "ROL", "RTI", "RTS", "ROR", "SEC", "SED", "SEI", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
};

// Only space and tab count as blank, so a carriage return stays in a trimmed line.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A bit per word of three letters A-Z: set for the words of the table.
using LetterSet = std::array<uint64_t, (26 * 26 * 26 + 63) / 64>;

// Each word sets the bit at its base-26 value, for example "ADC" gives (0*26+3)*26+2 = 80, which
// is bit 16 of word 1. The 17576 possible words fit in 275 uint64 words.
template <size_t N>
constexpr LetterSet LettersOf(const char* const (&table)[N])
{
    LetterSet set{};
    for (const char* w : table) {
        const size_t i = size_t(((w[0] - 'A') * 26 + (w[1] - 'A')) * 26 + (w[2] - 'A'));
        set[i / 64] |= uint64_t(1) << (i % 64);
    }
    return set;
}

// Both sets are built at compile time, so a lookup is one shift and needs no string compare.
constexpr LetterSet MnemonicSet = LettersOf(Mnemonics);
constexpr LetterSet ImpliedMnemonicSet = LettersOf(ImpliedMnemonics);

// Case-insensitive. Any length but 3, or any character outside A-Z, fails first, so the index
// stays within 0..17575.
bool InTable(std::string_view word, const LetterSet& set)
{
    if (word.size() != 3)
        return false;
    size_t i = 0;
    for (const char c : word) {
        const char u = AsciiUpper(c);
        if (u < 'A' || u > 'Z')
            return false;
        i = i * 26 + size_t(u - 'A');
    }
    return set[i / 64] >> (i % 64) & 1;
}

// "$" and at least two hex digits.
std::string VariableText(unsigned v) { return DollarHex(v, v > 0xFFF ? 4 : v > 0xFF ? 3 : 2); }

// Splits at the first blank or tab: the word before it and the trimmed rest ("" when none).
void SplitWord(std::string_view s, std::string_view& first, std::string_view& rest)
{
    // With no blank, first is the whole of s and rest is empty.
    size_t i = 0;
    while (i < s.size() && !IsBlank(s[i]))
        ++i;
    first = s.substr(0, i);
    rest = Trim(s.substr(i));
}

// The line that starts at `at`, up to its line feed or the end of the text; `at` moves past the
// line feed. Only for an `at` within the text or at its end.
std::string_view NextLine(std::string_view text, size_t& at)
{
    // On the last line, which has no line feed, `at` becomes the text size, so one more call
    // returns an empty line.
    const size_t nl = text.find('\n', at);
    const std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
    return line;
}

// "\xC2\xA4" is the UTF-8 form of the currency sign.
bool HasCurrencySign(std::string_view s) { return s.find("\xC2\xA4") != std::string_view::npos; }

// A variable's value as the operand text it stands for: "$" and at least two hex digits.
// The line assembler reads that text as a zero-page number only from $10 to $FF (below $10
// the text starts with a zero).
bool VariableIsZeroPage(uint16_t v) { return v >= 0x10 && v <= 0xFF; }

} // namespace

// The names of one compile, views into its lines.
struct TwoPassAssembler::Names {
    // Every label the source defines: its address once pass 1 has reached it, else -1.
    NameTable labels;
    // Filled only in pass 1; a second definition of a name is reported by DefineVariable.
    NameTable variables; // their values
    // Per line: what pass 2 does and where pass 1 left PC. The directive's text or the operand
    // lies at [at, at + size) of the text the passes read; the mnemonic is upper-cased. Kept
    // small: a compile writes one for every line.
    struct Line {
        // An offset into the compiled text; a size of 0 means that pass 2 reads no text. Before
        // pass 1, CompileText uses these two fields to hold each line's label name.
        uint32_t at = 0, size = 0;
        // Used only by Origin work, which sets PC to it again in pass 2.
        uint16_t origin = 0;
        // CompilePass2 compares its own PC with this after each line.
        uint16_t endPC = 0;
        LineWork work = LineWork::None;
        // Three characters with no terminating NUL, copied from LineParts::head.
        char mnemonic[3] = {};
    };
    // The build fails if a field is added or widened beyond these 16 bytes.
    static_assert(sizeof(Line) == 16);
    std::vector<Line> lines;
};

// Copies at most sizeof head - 1 characters in upper case and leaves room for the blank. For
// example "lda" with an operand becomes "LDA ". head is not NUL-terminated; headSize gives its
// length.
void TwoPassAssembler::LineParts::SetHead(std::string_view h, bool blank)
{
    headSize = 0;
    for (const char c : h.substr(0, sizeof head - 1))
        head[headSize++] = AsciiUpper(c);
    if (blank)
        head[headSize++] = ' ';
}

// The processor is bound to the owned scratch machine, so assembling writes there and never into
// m_. m_ is read only when pass 2 starts.
TwoPassAssembler::TwoPassAssembler(const MachineState& m)
    : m_(m),
      scratch_(std::make_unique<MachineState>()),
      cpu_(std::make_unique<P6502>(*scratch_)),
      names_(std::make_unique<Names>())
{}

TwoPassAssembler::~TwoPassAssembler() = default;

bool TwoPassAssembler::IsMnemonic(std::string_view word) { return InTable(word, MnemonicSet); }

bool TwoPassAssembler::IsImpliedMnemonic(std::string_view word) { return InTable(word, ImpliedMnemonicSet); }

// When the text has no blank, it is returned as one copy without scanning each character.
std::string TwoPassAssembler::RemoveSpaces(std::string_view text)
{
    if (text.find_first_of(" \t") == std::string_view::npos)
        return std::string(text);
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c))
            s += c;
    return s;
}

// Each two-byte UTF-8 "¤" becomes one "$", and a lone \xC2 is kept. The text therefore gets one
// byte shorter per sign, which is why Source carries both texts.
std::string TwoPassAssembler::ReplaceCurrencySign(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA4') {
            s += '$';
            ++i;
        } else {
            s += text[i];
        }
    }
    return s;
}

int64_t TwoPassAssembler::HexToInt(std::string_view digits)
{
    return pixlor::HexToInt(digits);
}

// Reads "$" plus hex through HexToInt, or at most nine decimal digits, which cannot overflow
// int64. Empty text gives -1. For example "$FF" with limit 0xFF gives 255, and "256" gives -1. A
// negative value from HexToInt passes through, and callers treat any negative value as failure.
int64_t TwoPassAssembler::ParseValue(std::string_view text, int64_t limit)
{
    const std::string s = ReplaceCurrencySign(Trim(text));
    int64_t v = -1;
    if (!s.empty() && s[0] == '$') {
        v = HexToInt(std::string_view(s).substr(1));
    } else if (!s.empty() && s.size() <= 9) {
        v = 0;
        for (char c : s) {
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
    }
    return v > limit ? -1 : v;
}

int64_t TwoPassAssembler::LineStartOffset(std::string_view text, int line)
{
    if (line < 1)
        return -1;
    if (line == 1)
        return 0;
    int found = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && ++found == line - 1)
            return int64_t(i + 1);
    return -1;
}

bool TwoPassAssembler::FindVariable(std::string_view name, uint16_t& value) const
{
    if (name.empty())
        return false;
    const int32_t* v = names_->variables.Find(name);
    if (!v)
        return false;
    value = uint16_t(*v);
    return true;
}

// True only after pass 1 has reached the label's line, because the first scan stores -1 for each
// name.
bool TwoPassAssembler::LabelDefined(std::string_view name) const
{
    const int32_t* at = names_->labels.Find(name);
    return at && *at >= 0;
}

// In pass 2 a label still at -1 is not found, so its operand reaches the line assembler as text.
bool TwoPassAssembler::FindLabel(std::string_view name, int pass, uint16_t& address) const
{
    if (name.empty())
        return false;
    const int32_t* at = names_->labels.Find(name);
    if (!at)
        return false;
    if (*at >= 0) {
        address = uint16_t(*at);
        return true;
    }
    if (pass == 1) {
        // Defined further down: pass 2 puts a four-digit address here, so pass 1 sizes it as
        // one. The current PC keeps a branch in reach; an indirect zero-page form needs a
        // value below $100 ("(" comes only from SubstituteSymbols' own parenthesis form).
        address = cpu_->PC;
        return true;
    }
    return false;
}

// A name stands for a four-digit address ("$C000", "$00FB"), which the line assembler reads as
// an absolute operand; a variable stands for its own text (VariableText). Where the result is
// such a number alone, with ",X" or ",Y", or after "#", it is handed on read already; the
// parenthesis forms are handed on as text.
TwoPassAssembler::Operand TwoPassAssembler::SubstituteSymbols(std::string_view operand, int pass)
{
    // Labels are tried before variables, so a name that is both resolves as a label. "#>" takes
    // the high byte and "#<" the low byte: a label at $C012 gives immediate $C0 or $12.
    const std::string_view v = operand;
    auto read = [](int mode, unsigned value) { return Operand{{}, false, mode, uint16_t(value)}; };
    // The text is built in the member operandText_, so the returned view stays valid after the
    // return but only until the next call.
    auto rebuilt = [this](std::string_view before, const std::string& number, std::string_view after) {
        operandText_.assign(before);
        operandText_ += number;
        operandText_ += after;
        return Operand{operandText_, true};
    };
    uint16_t addr = 0;

    // Labels.
    if (v.size() > 2 && v[0] == '#' && (v[1] == '>' || v[1] == '<') && FindLabel(v.substr(2), pass, addr))
        return read(AmImmediate, v[1] == '>' ? addr >> 8 : addr & 0xFF);
    // The name runs from "(" to the first "," or ")" after it, and a ")" must follow. In "(ptr),Y"
    // the name ends at ")", in "(ptr,X)" at ",".
    const size_t open = v.find('(');
    size_t nameEnd = std::string_view::npos;
    if (open != std::string_view::npos) {
        nameEnd = v.find_first_of(",)", open + 1);
        if (nameEnd != std::string_view::npos && v.find(')', nameEnd) == std::string_view::npos)
            nameEnd = std::string_view::npos;
    }
    if (nameEnd != std::string_view::npos) {
        const std::string_view name = v.substr(open + 1, nameEnd - open - 1);
        if (FindLabel(name, pass, addr)) {
            // In pass 1 a forward label would give the current PC, which is too high for the
            // zero-page indirect forms; 0 is used instead so that they size as zero page.
            const bool forward = pass == 1 && !LabelDefined(name);
            if (forward && v.substr(nameEnd, 1) == ",")
                addr = 0; // a forward (zp,X) pointer
            if (forward && EndsWithIgnoringCase(v, "),Y"))
                addr = 0; // a forward (zp),Y pointer
            // For example "(ptr),Y" with ptr at $00FB becomes "($00FB),Y".
            return rebuilt(v.substr(0, open + 1), DollarHex(addr, 4), v.substr(nameEnd));
        }
    }
    // A label always gives an absolute form, indexed or not, because its text has four digits.
    if (EndsWithIgnoringCase(v, ",Y") && FindLabel(v.substr(0, v.size() - 2), pass, addr))
        return read(AmAbsoluteY, addr);
    if (EndsWithIgnoringCase(v, ",X") && FindLabel(v.substr(0, v.size() - 2), pass, addr))
        return read(AmAbsoluteX, addr);
    if (FindLabel(v, pass, addr))
        return read(AmAbsolute, addr);

    // Variables.
    uint16_t value = 0;
    // A value above $FF gives mode -1, which AssembleInstruction refuses.
    if (v.size() > 1 && v[0] == '#' && FindVariable(v.substr(1), value))
        return read(value <= 0xFF ? AmImmediate : -1, value);
    if (EndsWithIgnoringCase(v, ",Y") && FindVariable(v.substr(0, v.size() - 2), value))
        return read(VariableIsZeroPage(value) ? AmZeroPageY : AmAbsoluteY, value);
    if (EndsWithIgnoringCase(v, ",X") && FindVariable(v.substr(0, v.size() - 2), value))
        return read(VariableIsZeroPage(value) ? AmZeroPageX : AmAbsoluteX, value);
    if (FindVariable(v, value))
        return read(VariableIsZeroPage(value) ? AmZeroPage : AmAbsolute, value);
    // For example "(zp),Y" with zp = $FB becomes "($FB),Y".
    if (nameEnd != std::string_view::npos && FindVariable(v.substr(open + 1, nameEnd - open - 1), value))
        return rebuilt(v.substr(0, open + 1), VariableText(value), v.substr(nameEnd));
    // A number or an unknown name reaches the line assembler as the text that was given.
    return Operand{v, true};
}

// Accepts "*", "*+n" and "*-n" with at most nine decimal digits, and wraps one turn around 64K.
// For example PC $C000 with "*+5" gives $C005, and PC $0002 with "*-5" gives $FFFD.
bool TwoPassAssembler::ResolvePcRelative(std::string_view operand, uint16_t& address) const
{
    std::string_view rest = operand.substr(1);
    int64_t n = 0;
    if (!rest.empty()) {
        bool negative = false;
        if (rest[0] == '+' || rest[0] == '-') {
            negative = rest[0] == '-';
            rest.remove_prefix(1);
        }
        if (rest.empty() || rest.size() > 9)
            return false;
        for (char c : rest) {
            if (c < '0' || c > '9')
                return false;
            n = n * 10 + (c - '0');
        }
        if (negative)
            n = -n;
    }
    int64_t v = int64_t(cpu_->PC) + n;
    if (v < 0)
        v += 0x10000;
    else if (v > 0xFFFF)
        v -= 0x10000;
    // An offset of more than 64K is still out of range after one wrap and fails here.
    if (v < 0 || v > 0xFFFF)
        return false;
    address = uint16_t(v);
    return true;
}

// Pass 1 only moves PC so that it counts the size; pass 2 also writes the byte. PC wraps from
// $FFFF to $0000.
void TwoPassAssembler::PutByte(uint8_t value, int pass)
{
    if (pass == 2)
        scratch_->C64Mem[cpu_->PC] = value;
    cpu_->PC = uint16_t(cpu_->PC + 1);
}

// Takes values from 0 to 255, separated by commas. For example ".byte $01,2" gives 01 02. An empty
// list or any bad value fails; bytes before that value have already moved PC.
bool TwoPassAssembler::DirectiveBytes(std::string_view args, int pass)
{
    for (;;) {
        const size_t comma = args.find(',');
        const int64_t v = ParseValue(args.substr(0, comma), 0xFF);
        if (v < 0)
            return false;
        PutByte(uint8_t(v), pass);
        if (comma == std::string_view::npos)
            return true;
        args.remove_prefix(comma + 1);
    }
}

// Low byte first unless highFirst: ".word $1234" gives 34 12 and ".wordhl $1234" gives 12 34.
bool TwoPassAssembler::DirectiveWords(std::string_view args, int pass, bool highFirst)
{
    for (;;) {
        const size_t comma = args.find(',');
        const int64_t v = ParseValue(args.substr(0, comma), 0xFFFF);
        if (v < 0)
            return false;
        PutByte(uint8_t(highFirst ? v >> 8 : v), pass);
        PutByte(uint8_t(highFirst ? v : v >> 8), pass);
        if (comma == std::string_view::npos)
            return true;
        args.remove_prefix(comma + 1);
    }
}

// An empty argument writes nothing and succeeds.
bool TwoPassAssembler::DirectiveText(std::string_view args, int pass)
{
    if (args.empty())
        return true;
    // Exactly one quoted text: the characters between the quotes, as Latin-1 bytes.
    if (args.size() < 2 || args.front() != '"' || args.back() != '"')
        return false;
    const std::string_view inner = args.substr(1, args.size() - 2);
    if (inner.find('"') != std::string_view::npos)
        return false;
    // Every character is checked before any byte is put, so a rejected text leaves PC and memory
    // as they were. A code point above $FF fails.
    uint32_t c = 0;
    for (size_t i = 0; i < inner.size();)
        if (!NextCodePoint(inner, i, c) || c > 0xFF)
            return false;
    for (size_t i = 0; i < inner.size();) {
        NextCodePoint(inner, i, c);
        PutByte(uint8_t(c), pass);
    }
    return true;
}

// Directive names are matched without regard to case, and ".data" is the same as ".byte". An
// unknown name fails.
bool TwoPassAssembler::AssembleDirective(std::string_view text, int pass)
{
    std::string_view name, args;
    SplitWord(text, name, args);
    if (EqualIgnoringCase(name, ".data") || EqualIgnoringCase(name, ".byte"))
        return DirectiveBytes(args, pass);
    if (EqualIgnoringCase(name, ".word"))
        return DirectiveWords(args, pass, false);
    if (EqualIgnoringCase(name, ".wordhl"))
        return DirectiveWords(args, pass, true);
    if (EqualIgnoringCase(name, ".text"))
        return DirectiveText(args, pass);
    return false;
}

// Works only in pass 1. Insert returns the slot the first scan created with -1, so a value of 0 or
// more means the label was already defined on an earlier line. Pass 2 always succeeds.
bool TwoPassAssembler::DefineLabel(std::string_view name, int pass, AsmResult& r)
{
    if (pass != 1)
        return true;
    bool added = false;
    int32_t& at = names_->labels.Insert(name, -1, added);
    if (at >= 0) {
        r.Messages.push_back({"Duplicate label: " + std::string(name), -1});
        return false;
    }
    at = cpu_->PC;
    return true;
}

bool TwoPassAssembler::AssembleInstruction(std::string_view mnemonic, std::string_view operand, int pass)
{
    // Needs at least three characters. Callers pass a word that passed IsMnemonic or the three
    // characters stored for the line.
    const char mn[4] = {AsciiUpper(mnemonic[0]), AsciiUpper(mnemonic[1]), AsciiUpper(mnemonic[2]), 0};
    Operand op{{}, false, AmImplied, 0};
    if (!operand.empty()) {
        if (operand[0] == '*') {
            uint16_t address = 0;
            if (!ResolvePcRelative(operand, address))
                return false;
            op = Operand{{}, false, AmAbsolute, address}; // "$" and four digits
        } else {
            op = SubstituteSymbols(operand, pass);
        }
    }
    const uint16_t before = cpu_->PC;
    const bool dryRun = pass == 1;
    // Text operands go through AssembleOperand and operands already read go through AssembleValue.
    // Pass 1 passes dryRun as true.
    bool ok = op.isText ? cpu_->AssembleOperand(mn, op.text, dryRun)
                        : op.mode >= 0 && cpu_->AssembleValue(mn, op.mode, op.value, dryRun);
    // A name pass 1 cannot know yet (a variable defined further down): size it as absolute,
    // as "$0000" would be.
    if (!ok && pass == 1 && !operand.empty() && operand[0] != '*')
        ok = cpu_->AssembleValue(mn, AmAbsolute, 0, true);
    // Only instructions set this, so directives before the first instruction do not count.
    // CompileText resets it before pass 2.
    if (ok && codeStart_ < 0)
        codeStart_ = before;
    return ok;
}

// The operand is kept in both body and operand. The operand view is the range that pass 2 reads
// again.
void TwoPassAssembler::LineParts::SetInstruction(std::string_view m, std::string_view o)
{
    SetHead(m, !o.empty());
    if (!o.empty()) {
        body = o;
        operand = o;
    }
    work = LineWork::Instruction;
    mnemonic = m;
}

// The tests run in this order: empty, only a comment, "*" origin, "." directive, any "=" (a
// variable), then a statement.
int TwoPassAssembler::AssembleLine(std::string_view line, int pass, AsmResult& r, LineParts& parts)
{
    if (pass == 1) // only pass 1 hands back the rewritten line
        parts.Clear();
    std::string_view s = Trim(line);
    if (s.empty())
        return LineLabelOrEmpty;
    // In pass 1 the comment, with its ";", is kept for the rewritten line.
    s = CutComment(s, pass, parts);
    if (s.empty())
        return LineComment;
    if (s[0] == '*')
        return AssembleOrigin(s, pass, parts);
    if (s[0] == '.')
        return AssembleDirectiveLine(s, pass, parts);
    if (s.find('=') != std::string_view::npos)
        return DefineVariable(s, pass, r, parts);
    return AssembleStatement(s, pass, r, parts);
}

std::string_view TwoPassAssembler::CutComment(std::string_view s, int pass, LineParts& parts)
{
    const size_t semicolon = s.find(';');
    if (semicolon == std::string_view::npos)
        return s;
    if (pass == 1)
        parts.comment = s.substr(semicolon);
    return Trim(s.substr(0, semicolon));
}

// Blanks are dropped, so "* = $C000" reads as "*=$C000", and "=" must be the second character. PC
// is set in both passes. parts.body views originText_, which the next origin line overwrites.
int TwoPassAssembler::AssembleOrigin(std::string_view s, int pass, LineParts& parts)
{
    originText_.clear();
    for (const char c : s)
        if (!IsBlank(c))
            originText_ += c;
    const std::string_view t = originText_;
    const int64_t v = t.size() > 2 && t[1] == '=' ? ParseWord(t.substr(2)) : -1;
    if (v < 0)
        return LineError;
    cpu_->PC = uint16_t(v);
    if (pass == 1) {
        parts.body = t;
        parts.work = LineWork::Origin;
        parts.origin = uint16_t(v);
    }
    return LineStatement;
}

// Pass 2 reads the whole directive line again from its recorded range.
int TwoPassAssembler::AssembleDirectiveLine(std::string_view s, int pass, LineParts& parts)
{
    if (pass == 1) {
        parts.body = s;
        parts.work = LineWork::Directive;
    }
    return AssembleDirective(s, pass) ? LineStatement : LineError;
}

// Splits at the first "="; pass 2 does nothing here, because the line's work stays None. It is
// rewritten as label, "=" and value, so "zp=$FB" becomes "zp" padded to 10 columns, then "=$FB".
int TwoPassAssembler::DefineVariable(std::string_view s, int pass, AsmResult& r, LineParts& parts)
{
    const size_t equals = s.find('=');
    const std::string_view name = Trim(s.substr(0, equals));
    const std::string_view value = Trim(s.substr(equals + 1));
    if (name.empty() || value.empty())
        return LineError;
    const int64_t v = ParseWord(value);
    if (v < 0)
        return LineError;
    if (pass == 1) {
        bool added = false;
        names_->variables.Insert(name, int32_t(v), added);
        if (!added) {
            r.Messages.push_back({"Duplicate variable: " + std::string(name), -1});
            return LineError;
        }
        parts.label = name;
        parts.SetHead("=", false);
        parts.body = value;
    }
    return LineLabelAndStatement;
}

// Handles "MNEMONIC operand" and "label MNEMONIC [operand]"; a single word goes to
// AssembleOneWord. The label is defined first, so it takes PC before the instruction.
int TwoPassAssembler::AssembleStatement(std::string_view s, int pass, AsmResult& r, LineParts& parts)
{
    std::string_view first, rest;
    SplitWord(s, first, rest);
    if (rest.empty())
        return AssembleOneWord(first, pass, r, parts);
    if (IsMnemonic(first))
        return AssembleWithOperand(first, rest, pass, parts) ? LineStatement : LineError;

    if (!DefineLabel(first, pass, r))
        return LineError;
    if (pass == 1)
        parts.label = first;
    std::string_view mnemonic, operand;
    SplitWord(rest, mnemonic, operand);
    // After a label, a mnemonic that is not implied and has no operand falls through to
    // AssembleWithOperand, which fails.
    if (operand.empty() && IsImpliedMnemonic(mnemonic)) {
        if (pass == 1)
            parts.SetInstruction(mnemonic, {});
        return AssembleInstruction(mnemonic, {}, pass) ? LineLabelAndStatement : LineError;
    }
    if (!IsMnemonic(mnemonic))
        return LineError;
    return AssembleWithOperand(mnemonic, operand, pass, parts) ? LineLabelAndStatement : LineError;
}

// A lone implied mnemonic is assembled, and any other lone mnemonic is an error. A word with a
// comma is an error, matching the first scan, which also skips it. Any other word is a label at
// the current PC.
int TwoPassAssembler::AssembleOneWord(std::string_view word, int pass, AsmResult& r, LineParts& parts)
{
    if (IsMnemonic(word)) {
        if (!IsImpliedMnemonic(word))
            return LineError;
        if (pass == 1)
            parts.SetInstruction(word, {});
        return AssembleInstruction(word, {}, pass) ? LineStatement : LineError;
    }
    if (word.find(',') != std::string_view::npos)
        return LineError;
    if (!DefineLabel(word, pass, r))
        return LineError;
    if (pass == 1)
        parts.label = word;
    return LineLabelOrEmpty;
}

// The operand may not hold blanks, so "LDA #$01 ,X" fails.
bool TwoPassAssembler::AssembleWithOperand(std::string_view mnemonic, std::string_view operand, int pass,
                                           LineParts& parts)
{
    if (operand.empty())
        return false; // a mnemonic that needs an operand
    for (char c : operand)
        if (IsBlank(c))
            return false;
    if (pass == 1)
        parts.SetInstruction(mnemonic, operand);
    return AssembleInstruction(mnemonic, operand, pass);
}

void TwoPassAssembler::CompilePass1(Source src, AsmResult& r)
{
    cpu_->PC = DefaultOrigin;
    // A rewritten line is at most a label field and a comment's blank longer than its source
    // line; pages reserved and never written are never touched.
    r.Text.clear();
    // Reserving once means appending a line never reallocates.
    r.Text.reserve(src.line.size() + src.lines * (LabelFieldWidth + 1));
    bool failed = false;
    LineParts parts;
    size_t lineAt = 0, textAt = 0;
    for (size_t i = 0; i < src.lines; ++i) {
        const int lineNo = int(i + 1);
        const std::string_view original = NextLine(src.line, lineAt);
        // Parsing uses the text with "$"; the original line is kept for lines copied unchanged.
        const std::string_view line = src.text.data() == src.line.data() ? original : NextLine(src.text, textAt);
        const size_t firstMessage = r.Messages.size();
        const int result = AssembleLine(line, 1, r, parts);
        // Messages that this line added get its line number.
        for (size_t k = firstMessage; k < r.Messages.size(); ++k)
            r.Messages[k].Line = lineNo;
        Names::Line& work = names_->lines[i];
        work = Names::Line{};
        work.endPC = cpu_->PC;
        if (result != LineError) {
            work.work = parts.work;
            work.origin = parts.origin;
            // A directive is redone from its whole body and an instruction from its operand. The
            // offset is valid because parts views into src.text.
            const std::string_view piece = parts.work == LineWork::Directive ? parts.body : parts.operand;
            if (!piece.empty()) {
                work.at = uint32_t(piece.data() - src.text.data());
                work.size = uint32_t(piece.size());
            }
            // Copies the first three characters of head, which for an instruction is the
            // upper-cased mnemonic.
            std::copy_n(parts.head, sizeof work.mnemonic, work.mnemonic);
        }
        // The rewritten line, appended in one piece.
        const std::string_view head(parts.head, parts.headSize);
        // For example the label "loop" gets 10 columns, and a 14-character label gets 15.
        size_t field = 0; // the label field's width
        if (result == LineStatement)
            field = LabelFieldWidth;
        else if (result == LineLabelAndStatement)
            field = std::max(LabelFieldWidth, parts.label.size() + 1);
        const bool withComment = result <= LineLabelAndStatement && !parts.comment.empty();
        std::string& out = r.Text;
        if (i > 0)
            out += '\n';
        const size_t start = out.size();
        // Kinds above LineLabelAndStatement, errors among them, keep their source line as typed,
        // "¤" included.
        if (result > LineLabelAndStatement) {
            out += original;
        } else {
            out += parts.label;
            // A lone label is written with no padding.
            if (result != LineLabelOrEmpty) {
                out.resize(start + field, ' ');
                out += head;
                out += parts.body;
            }
            if (withComment) {
                // One blank separates the comment from the code, and none is added when the line
                // is only a comment.
                if (out.size() > start)
                    out += ' ';
                out += parts.comment;
            }
        }
        if (result == LineError) {
            r.Messages.push_back({"Syntax error in line: " + std::to_string(lineNo), lineNo});
            failed = true;
        }
    }
    // Success leaves None; only CompileText sets Ok, once pass 2 has succeeded.
    r.Verdict = failed ? AsmVerdict::Failed : AsmVerdict::None;
}

// Lines with None work (labels, variables, comments and empty lines) write nothing. Origin only
// sets PC again.
bool TwoPassAssembler::RedoLine(size_t line, std::string_view text)
{
    const Names::Line& l = names_->lines[line];
    switch (l.work) {
        case LineWork::None: return true;
        case LineWork::Origin: cpu_->PC = l.origin; return true;
        case LineWork::Directive: return AssembleDirective(text.substr(l.at, l.size), 2);
        case LineWork::Instruction:
            return AssembleInstruction({l.mnemonic, sizeof l.mnemonic}, text.substr(l.at, l.size), 2);
    }
    return false;
}

// Stops at the first line that fails or ends at a different PC.
bool TwoPassAssembler::CompilePass2(Source src, AsmResult& r)
{
    // Pass 2 runs only after a pass 1 without errors, so every line reads as it did there; it
    // redoes the work pass 1 found on each line.
    cpu_->PC = DefaultOrigin;
    for (size_t i = 0; i < src.lines; ++i) {
        const int lineNo = int(i + 1);
        if (!RedoLine(i, src.text)) {
            r.Messages.push_back({"Syntax error in line: " + std::to_string(lineNo), lineNo});
            return false;
        }
        // For example "LDA zp", with zp = $FB defined below, takes 3 bytes in pass 1 as absolute
        // but 2 bytes in pass 2 as zero page.
        if (cpu_->PC != names_->lines[i].endPC) {
            // The line took another size than in pass 1 (a variable defined further down).
            r.Messages.push_back({"Phase error in line: " + std::to_string(lineNo), lineNo});
            return false;
        }
    }
    return true;
}

// The lines are joined with line feeds, so n lines give n-1 feeds and count as n lines.
AsmResult TwoPassAssembler::Compile(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return CompileText(text);
}

AsmResult TwoPassAssembler::TooLargeResult()
{
    AsmResult r;
    r.Verdict = AsmVerdict::Failed;
    r.TooLarge = true;
    r.Messages = {{"Compiling...", -1}, {"Text too large to compile (2 GiB or more)", -1}, {"Compile failed!", -1}};
    return r;
}

AsmResult TwoPassAssembler::CompileText(std::string_view text, size_t limit)
{
    // At or above the smaller of both limits, neither pass runs.
    if (text.size() >= std::min(limit, AsmTextLimit))
        return TooLargeResult();
    AsmResult r;
    r.Messages.push_back({"Compiling...", -1});
    // Both passes read the text with "$" for "¤": the caller's text, or a copy of it where it
    // holds the sign.
    std::string replaced;
    const bool withSign = HasCurrencySign(text);
    if (withSign)
        replaced = ReplaceCurrencySign(text);
    // The count is line feeds plus one, so an empty text is one line.
    const Source src{text, withSign ? std::string_view(replaced) : text,
                     size_t(std::count(text.begin(), text.end(), '\n')) + 1};

    *names_ = Names{};
    codeStart_ = -1;

    // The label names, so that pass 1 can size references to labels further down. Where each
    // lies is kept in its line's entry until the table, sized once for them all, takes them;
    // pass 1 then fills the entries.
    names_->lines.assign(src.lines, Names::Line{});
    size_t labels = 0;
    for (size_t at = 0, i = 0; i < src.lines; ++i) {
        std::string_view s = Trim(NextLine(src.text, at));
        s = Trim(s.substr(0, s.find(';')));
        if (s.empty() || s[0] == '*' || s[0] == '.' || s.find('=') != std::string_view::npos)
            continue;
        std::string_view first, rest;
        SplitWord(s, first, rest);
        if (IsMnemonic(first) || (rest.empty() && first.find(',') != std::string_view::npos))
            continue;
        names_->lines[i].at = uint32_t(first.data() - src.text.data());
        names_->lines[i].size = uint32_t(first.size());
        ++labels;
    }
    // The table is sized once, then filled with -1 entries. A repeated name is not added again
    // here; pass 1 reports it.
    names_->labels.Reserve(labels);
    for (const Names::Line& l : names_->lines) {
        if (l.size == 0)
            continue;
        bool added = false;
        names_->labels.Insert(src.text.substr(l.at, l.size), -1, added);
    }

    CompilePass1(src, r);
    bool ok = r.Verdict != AsmVerdict::Failed;
    if (ok) {
        codeStart_ = -1;
        // Pass 2 starts from the caller's memory, so the image keeps every byte the source does
        // not write.
        scratch_->C64Mem = m_.C64Mem;
        ok = CompilePass2(src, r);
    }
    if (ok) {
        r.Verdict = AsmVerdict::Ok;
        r.CodeStart = codeStart_;
        r.FinalPC = cpu_->PC;
        r.Messages.push_back({"Compiled OK!", -1});
        r.Messages.push_back(
            {codeStart_ >= 0 ? "Code start adress: " + DollarHex(unsigned(codeStart_), 4) : std::string("No code start"),
             -1});
        r.Messages.push_back({"Final adress: " + DollarHex(r.FinalPC, 4), -1});
        // The image is the whole scratch memory, which CommitAssembly compares byte for byte.
        r.Image.assign(scratch_->C64Mem.begin(), scratch_->C64Mem.end());
    } else {
        r.Verdict = AsmVerdict::Failed;
        r.CodeStart = -1;
        r.FinalPC = cpu_->PC;
        r.Messages.push_back({"Compile failed!", -1});
    }
    return r;
}

// Needs an Ok result and an image the size of the memory. It collects maximal runs of differing
// bytes: bytes differing at $C000-$C002 and $C010 give two runs with a total of 4. Each run's old
// bytes are saved in one undo item before the copy. When the item has no data, the bytes are
// written without an undo entry. Identical memory returns true and changes nothing.
bool CommitAssembly(MachineState& m, const AsmResult& result, UndoBuffer* undo)
{
    if (!result.Ok() || result.Image.size() != m.C64Mem.size())
        return false;
    struct Run {
        uint32_t at, length;
    };
    std::vector<Run> runs;
    uint32_t total = 0;
    for (uint32_t a = 0; a < m.C64Mem.size();) {
        if (result.Image[a] == m.C64Mem[a]) {
            ++a;
            continue;
        }
        const uint32_t start = a;
        while (a < m.C64Mem.size() && result.Image[a] != m.C64Mem[a])
            ++a;
        runs.push_back({start, a - start});
        total += a - start;
    }
    if (runs.empty())
        return true;
    if (undo) {
        auto item = std::make_unique<UndoItem>("compile", UndoMemory, int(total));
        if (item->Data()) {
            for (const Run& run : runs)
                item->Save(m, false, run.at, run.length);
            undo->PushItem(std::move(item));
        }
    }
    for (const Run& run : runs)
        std::copy_n(result.Image.begin() + run.at, run.length, m.C64Mem.begin() + run.at);
    return true;
}

} // namespace pixlor
