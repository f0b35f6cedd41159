#include "cpu6502/TwoPassAssembler.h"

#include "main/NumberConvert.h"

#include <algorithm>
#include <array>
#include <deque>

#include "cpu6502/AsmSource.h"
#include "cpu6502/P6502.h"
#include "machine/Undobuffer.h"

namespace pixlor {

namespace {

constexpr uint16_t DefaultOrigin = 0xC000;
constexpr size_t LabelFieldWidth = 10;

constexpr const char* Mnemonics[] = {
    "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC", "BVS", "CLC",
    "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP",
    "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PLA", "PHP", "PLP", "ROL", "RTI", "RTS",
    "ROR", "SBC", "SEC", "SED", "SEI", "STA", "STY", "STX", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
};
constexpr const char* ImpliedMnemonics[] = {
    "ASL", "BRK", "CLC", "CLD", "CLI", "CLV", "DEX", "DEY", "INX", "INY", "LSR", "NOP", "PHA", "PLA", "PHP",
    "PLP", "ROL", "RTI", "RTS", "ROR", "SEC", "SED", "SEI", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = Upper(c);
    return u;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// A bit per word of three letters A-Z: set for the words of the table.
using LetterSet = std::array<uint64_t, (26 * 26 * 26 + 63) / 64>;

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

constexpr LetterSet MnemonicSet = LettersOf(Mnemonics);
constexpr LetterSet ImpliedMnemonicSet = LettersOf(ImpliedMnemonics);

bool InTable(std::string_view word, const LetterSet& set)
{
    if (word.size() != 3)
        return false;
    size_t i = 0;
    for (const char c : word) {
        const char u = Upper(c);
        if (u < 'A' || u > 'Z')
            return false;
        i = i * 26 + size_t(u - 'A');
    }
    return set[i / 64] >> (i % 64) & 1;
}

constexpr char HexDigits[] = "0123456789ABCDEF";

std::string Hex(unsigned v, int digits)
{
    std::string s(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        s[size_t(i)] = HexDigits[v & 15];
    return s;
}

// A prefix and hex digits, such as "$C000" or "#$0A".
std::string Prefixed(const char* prefix, unsigned v, int digits)
{
    std::string s(prefix);
    s += Hex(v, digits);
    return s;
}

// "$" and at least two hex digits.
std::string VariableText(unsigned v) { return Prefixed("$", v, v > 0xFFF ? 4 : v > 0xFF ? 3 : 2); }

// Splits at the first blank or tab: the word before it and the trimmed rest ("" when none).
void SplitWord(std::string_view s, std::string_view& first, std::string_view& rest)
{
    size_t i = 0;
    while (i < s.size() && !IsBlank(s[i]))
        ++i;
    first = s.substr(0, i);
    rest = Trim(s.substr(i));
}

// "\xC2\xA4" is the UTF-8 form of the currency sign.
bool HasCurrencySign(std::string_view s) { return s.find("\xC2\xA4") != std::string_view::npos; }

// Names compared without regard to case, looked up by views.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const
    {
        uint64_t h = 14695981039346656037u; // FNV-1a
        for (char c : s)
            h = (h ^ uint8_t(Upper(c))) * 1099511628211u;
        return size_t(h);
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NoCaseHash, NoCaseEqual>;

} // namespace

// The names of one compile. Keys are upper case.
struct TwoPassAssembler::Names {
    // Every label the source defines: its address once pass 1 has reached it, else -1.
    NameMap<int32_t> labels;
    NameMap<std::string> variables;
    std::vector<uint16_t> endPC; // per line, where pass 1 left PC
};

TwoPassAssembler::TwoPassAssembler(const MachineState& m)
    : m_(m),
      scratch_(std::make_unique<MachineState>()),
      cpu_(std::make_unique<P6502>(*scratch_)),
      names_(std::make_unique<Names>())
{}

TwoPassAssembler::~TwoPassAssembler() = default;

bool TwoPassAssembler::IsMnemonic(std::string_view word) { return InTable(word, MnemonicSet); }

bool TwoPassAssembler::IsImpliedMnemonic(std::string_view word) { return InTable(word, ImpliedMnemonicSet); }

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

const std::string* TwoPassAssembler::FindVariable(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    const auto it = names_->variables.find(name);
    return it == names_->variables.end() ? nullptr : &it->second;
}

bool TwoPassAssembler::LabelDefined(std::string_view name) const
{
    const auto it = names_->labels.find(name);
    return it != names_->labels.end() && it->second >= 0;
}

bool TwoPassAssembler::FindLabel(std::string_view name, int pass, std::string& text) const
{
    if (name.empty())
        return false;
    const auto it = names_->labels.find(name);
    if (it == names_->labels.end())
        return false;
    if (it->second >= 0) {
        text = Prefixed("$", unsigned(it->second), 4);
        return true;
    }
    if (pass == 1) {
        // Defined further down: pass 2 puts a four-digit address here, so pass 1 sizes it as
        // one. The current PC keeps a branch in reach; an indirect zero-page form needs a
        // value below $100 ("(" comes only from SubstituteSymbols' own parenthesis form).
        text = Prefixed("$", cpu_->PC, 4);
        return true;
    }
    return false;
}

std::string TwoPassAssembler::SubstituteSymbols(std::string_view operand, int pass) const
{
    const std::string t = RemoveSpaces(operand);
    const std::string_view v(t);
    std::string addr;

    // Labels.
    if (v.size() > 2 && v[0] == '#' && (v[1] == '>' || v[1] == '<') && FindLabel(v.substr(2), pass, addr)) {
        const unsigned a = unsigned(HexToInt(std::string_view(addr).substr(1)));
        return Prefixed("#$", v[1] == '>' ? a >> 8 : a & 0xFF, 2);
    }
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
            const bool forward = pass == 1 && !LabelDefined(name);
            if (forward && v.substr(nameEnd, 1) == ",")
                addr = "$0000"; // a forward (zp,X) pointer
            if (forward && EndsWithNoCase(v, "),Y"))
                addr = "$0000"; // a forward (zp),Y pointer
            return std::string(v.substr(0, open + 1)) + addr + std::string(v.substr(nameEnd));
        }
    }
    for (const char* suffix : {",Y", ",X"}) {
        if (EndsWithNoCase(v, suffix) && FindLabel(v.substr(0, v.size() - 2), pass, addr))
            return addr + suffix;
    }
    if (FindLabel(v, pass, addr))
        return addr;

    // Variables.
    if (v.size() > 1 && v[0] == '#') {
        if (const std::string* s = FindVariable(v.substr(1)))
            return "#" + *s;
    }
    for (const char* suffix : {",Y", ",X"}) {
        if (EndsWithNoCase(v, suffix))
            if (const std::string* s = FindVariable(v.substr(0, v.size() - 2)))
                return *s + suffix;
    }
    if (const std::string* s = FindVariable(v))
        return *s;
    if (nameEnd != std::string_view::npos) {
        if (const std::string* s = FindVariable(v.substr(open + 1, nameEnd - open - 1)))
            return std::string(v.substr(0, open + 1)) + *s + std::string(v.substr(nameEnd));
    }
    return t;
}

bool TwoPassAssembler::ResolvePcRelative(std::string_view operand, std::string& text) const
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
    if (v < 0 || v > 0xFFFF)
        return false;
    text = Prefixed("$", unsigned(v), 4);
    return true;
}

void TwoPassAssembler::PutByte(uint8_t value, int pass)
{
    if (pass == 2)
        scratch_->C64Mem[cpu_->PC] = value;
    cpu_->PC = uint16_t(cpu_->PC + 1);
}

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

bool TwoPassAssembler::AssembleDirective(std::string_view text, int pass)
{
    std::string_view name, args;
    SplitWord(text, name, args);
    if (EqualNoCase(name, ".data") || EqualNoCase(name, ".byte"))
        return DirectiveBytes(args, pass);
    if (EqualNoCase(name, ".word"))
        return DirectiveWords(args, pass, false);
    if (EqualNoCase(name, ".wordhl"))
        return DirectiveWords(args, pass, true);
    if (EqualNoCase(name, ".text"))
        return DirectiveText(args, pass);
    return false;
}

bool TwoPassAssembler::DefineLabel(std::string_view name, int pass, AsmResult& r)
{
    if (pass != 1)
        return true;
    int32_t& at = names_->labels.try_emplace(UpperCase(name), -1).first->second;
    const bool added = at < 0;
    if (added)
        at = cpu_->PC;
    if (!added) {
        r.Messages.push_back({"Duplicate label: " + std::string(name), -1});
        return false;
    }
    return true;
}

bool TwoPassAssembler::AssembleInstruction(std::string_view mnemonic, std::string_view operand, int pass)
{
    const char mn[4] = {Upper(mnemonic[0]), Upper(mnemonic[1]), Upper(mnemonic[2]), 0};
    std::string resolved;
    if (!operand.empty()) {
        if (operand[0] == '*') {
            if (!ResolvePcRelative(operand, resolved))
                return false;
        } else {
            resolved = SubstituteSymbols(operand, pass);
        }
    }
    const uint16_t before = cpu_->PC;
    bool ok = cpu_->AssembleOperand(mn, resolved, pass == 1);
    // A name pass 1 cannot know yet (a variable defined further down): size it as absolute.
    if (!ok && pass == 1 && !operand.empty() && operand[0] != '*')
        ok = cpu_->AssembleOperand(mn, "$0000", true);
    if (ok && codeStart_ < 0)
        codeStart_ = before;
    return ok;
}

int TwoPassAssembler::AssembleLine(std::string_view line, int pass, AsmResult& r, std::string& labelField,
                                   std::string& statement, std::string& comment)
{
    labelField.clear();
    statement.clear();
    comment.clear();
    const bool rewrite = pass == 1; // only pass 1 hands back the rewritten line
    std::string_view s = Trim(line);
    if (s.empty())
        return LineLabelOrEmpty;

    const size_t semicolon = s.find(';');
    if (semicolon != std::string_view::npos) {
        if (rewrite)
            comment = std::string(s.substr(semicolon));
        s = Trim(s.substr(0, semicolon));
        if (s.empty())
            return LineComment;
    }

    if (s[0] == '*') {
        const std::string t = RemoveSpaces(s);
        const int64_t v = t.size() > 2 && t[1] == '=' ? ParseWord(std::string_view(t).substr(2)) : -1;
        if (v < 0)
            return LineError;
        cpu_->PC = uint16_t(v);
        if (rewrite)
            statement = t;
        return LineStatement;
    }

    if (s[0] == '.') {
        if (rewrite)
            statement = std::string(s);
        return AssembleDirective(s, pass) ? LineStatement : LineError;
    }

    const size_t equals = s.find('=');
    if (equals != std::string_view::npos) {
        const std::string_view name = Trim(s.substr(0, equals));
        const std::string_view value = Trim(s.substr(equals + 1));
        if (name.empty() || value.empty())
            return LineError;
        const int64_t v = ParseWord(value);
        if (v < 0)
            return LineError;
        if (pass == 1) {
            auto [it, added] = names_->variables.emplace(UpperCase(name), VariableText(unsigned(v)));
            if (!added) {
                r.Messages.push_back({"Duplicate variable: " + std::string(name), -1});
                return LineError;
            }
        }
        if (rewrite) {
            labelField = std::string(name);
            statement = "=" + std::string(value);
        }
        return LineLabelAndStatement;
    }

    std::string_view first, rest;
    SplitWord(s, first, rest);
    std::string_view mnemonic, operand;
    bool hasLabel = false;
    if (rest.empty()) {
        if (IsMnemonic(first)) {
            if (!IsImpliedMnemonic(first))
                return LineError;
            if (rewrite)
                statement = UpperCase(first);
            return AssembleInstruction(first, {}, pass) ? LineStatement : LineError;
        }
        if (first.find(',') != std::string_view::npos)
            return LineError;
        if (!DefineLabel(first, pass, r))
            return LineError;
        if (rewrite)
            labelField = std::string(first);
        return LineLabelOrEmpty;
    }
    if (IsMnemonic(first)) {
        mnemonic = first;
        operand = rest;
    } else {
        if (!DefineLabel(first, pass, r))
            return LineError;
        hasLabel = true;
        if (rewrite)
            labelField = std::string(first);
        SplitWord(rest, mnemonic, operand);
        if (operand.empty() && IsImpliedMnemonic(mnemonic)) {
            if (rewrite)
                statement = UpperCase(mnemonic);
            return AssembleInstruction(mnemonic, {}, pass) ? LineLabelAndStatement : LineError;
        }
        if (!IsMnemonic(mnemonic))
            return LineError;
    }
    if (operand.empty())
        return LineError; // a mnemonic that needs an operand
    for (char c : operand)
        if (IsBlank(c))
            return LineError;
    if (rewrite)
        statement = UpperCase(mnemonic) + " " + std::string(operand);
    if (!AssembleInstruction(mnemonic, operand, pass))
        return LineError;
    return hasLabel ? LineLabelAndStatement : LineStatement;
}

void TwoPassAssembler::CompilePass1(Source src, AsmResult& r)
{
    cpu_->PC = DefaultOrigin;
    r.Lines.clear();
    r.Lines.reserve(src.size());
    names_->endPC.assign(src.size(), 0);
    bool failed = false;
    std::string labelField, statement, comment;
    for (size_t i = 0; i < src.size(); ++i) {
        const int lineNo = int(i + 1);
        const size_t firstMessage = r.Messages.size();
        const int result = AssembleLine(src.text[i], 1, r, labelField, statement, comment);
        for (size_t k = firstMessage; k < r.Messages.size(); ++k)
            r.Messages[k].Line = lineNo;
        names_->endPC[i] = cpu_->PC;
        std::string out;
        switch (result) {
            case LineLabelOrEmpty: out = labelField; break;
            case LineStatement:
                out.reserve(LabelFieldWidth + statement.size());
                out.assign(LabelFieldWidth, ' ');
                out += statement;
                break;
            case LineLabelAndStatement:
                out.reserve(std::max(LabelFieldWidth, labelField.size() + 1) + statement.size());
                out = labelField;
                out.resize(std::max(LabelFieldWidth, labelField.size() + 1), ' ');
                out += statement;
                break;
            default: out = src.line[i]; break;
        }
        if (result <= LineLabelAndStatement && !comment.empty()) {
            if (!out.empty())
                out += ' ';
            out += comment;
        }
        if (result == LineError) {
            r.Messages.push_back({"Syntax error in line: " + std::to_string(lineNo), lineNo});
            failed = true;
        }
        r.Lines.push_back(std::move(out));
    }
    r.Verdict = failed ? AsmVerdict::Failed : AsmVerdict::None;
}

bool TwoPassAssembler::CompilePass2(Source src, AsmResult& r)
{
    cpu_->PC = DefaultOrigin;
    std::string labelField, statement, comment;
    for (size_t i = 0; i < src.size(); ++i) {
        const int lineNo = int(i + 1);
        if (AssembleLine(src.text[i], 2, r, labelField, statement, comment) == LineError) {
            r.Messages.push_back({"Syntax error in line: " + std::to_string(lineNo), lineNo});
            return false;
        }
        if (cpu_->PC != names_->endPC[i]) {
            // The line took another size than in pass 1 (a variable defined further down).
            r.Messages.push_back({"Phase error in line: " + std::to_string(lineNo), lineNo});
            return false;
        }
    }
    return true;
}

AsmResult TwoPassAssembler::Compile(const std::vector<std::string>& lines)
{
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return Compile(std::span<const std::string_view>(views));
}

AsmResult TwoPassAssembler::Compile(std::span<const std::string_view> lines)
{
    // Both passes read the lines with "$" for "¤": the caller's lines, or where one holds the
    // sign, views of which some point at copies.
    std::vector<std::string_view> withSign;
    std::deque<std::string> replaced;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!HasCurrencySign(lines[i]))
            continue;
        if (withSign.empty())
            withSign.assign(lines.begin(), lines.end());
        withSign[i] = replaced.emplace_back(ReplaceCurrencySign(lines[i]));
    }
    const Source src{lines, withSign.empty() ? lines : std::span<const std::string_view>(withSign)};
    const std::span<const std::string_view> text = src.text;

    AsmResult r;
    r.Messages.push_back({"Compiling...", -1});
    *names_ = Names{};
    codeStart_ = -1;

    // The label names, so that pass 1 can size references to labels further down.
    for (const std::string_view line : text) {
        std::string_view s = Trim(line);
        s = Trim(s.substr(0, s.find(';')));
        if (s.empty() || s[0] == '*' || s[0] == '.' || s.find('=') != std::string_view::npos)
            continue;
        std::string_view first, rest;
        SplitWord(s, first, rest);
        if (IsMnemonic(first) || (rest.empty() && first.find(',') != std::string_view::npos))
            continue;
        names_->labels.try_emplace(UpperCase(first), -1);
    }

    CompilePass1(src, r);
    bool ok = r.Verdict != AsmVerdict::Failed;
    if (ok) {
        codeStart_ = -1;
        scratch_->C64Mem = m_.C64Mem;
        ok = CompilePass2(src, r);
    }
    if (ok) {
        r.Verdict = AsmVerdict::Ok;
        r.CodeStart = codeStart_;
        r.FinalPC = cpu_->PC;
        r.Messages.push_back({"Compiled OK!", -1});
        r.Messages.push_back(
            {codeStart_ >= 0 ? Prefixed("Code start adress: $", unsigned(codeStart_), 4) : std::string("No code start"),
             -1});
        r.Messages.push_back({Prefixed("Final adress: $", r.FinalPC, 4), -1});
        r.Image.assign(scratch_->C64Mem.begin(), scratch_->C64Mem.end());
    } else {
        r.Verdict = AsmVerdict::Failed;
        r.CodeStart = -1;
        r.FinalPC = cpu_->PC;
        r.Messages.push_back({"Compile failed!", -1});
    }
    return r;
}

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
