// The line assembler: one mnemonic and at most one operand, given as C64 screen codes, into
// machine code in C64Mem. It knows no labels, symbols, expressions or directives.
//
// An operand must be exactly one number in the syntax of its mode: text that is no number,
// text left over after the number and values too large for the mode are refused, and so is a
// branch whose target lies out of reach. "A" stands for the accumulator.
#include "cpu6502/P6502.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

namespace {

constexpr uint8_t Blank = 32;

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

int DigitValue(char c, unsigned base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v >= 0 && unsigned(v) < base ? v : -1;
}

} // namespace

std::string P6502::ScreenToAscii(const uint8_t* line, int length)
{
    std::string s;
    s.reserve(size_t(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i) {
        const uint8_t c = line[i] & 0x7F; // a reverse character shows the one it reverses
        if (c >= 1 && c <= 26)
            s += char('A' + c - 1);
        else if (c == 0)
            s += '@';
        else if (c == 27)
            s += '[';
        else if (c == 29)
            s += ']';
        else
            s += char(c); // 28, 30 and 31 (pound sign, arrows) have no ASCII character
    }
    return std::string(TrimBlanks(s));
}

size_t P6502::ReadDigits(std::string_view text, unsigned base, uint32_t& value)
{
    uint64_t v = 0;
    size_t n = 0;
    for (; n < text.size(); ++n) {
        const int d = DigitValue(text[n], base);
        if (d < 0) break;
        if (d == 0 && v == 0) LeadingZero = 1;
        v = v * base + unsigned(d);
        if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
    }
    value = uint32_t(v);
    return n;
}

unsigned P6502::ParseHex(std::string text)
{
    uint32_t v = 0;
    ReadDigits(text, 16, v);
    return v;
}

unsigned P6502::ParseBin(std::string text)
{
    uint32_t v = 0;
    ReadDigits(text, 2, v);
    return v;
}

unsigned P6502::ParseDec(std::string text)
{
    uint32_t v = 0;
    ReadDigits(text, 10, v);
    return v;
}

int P6502::ParseNumber(std::string text, bool word)
{
    LeadingZero = 0;
    const std::string_view t = TrimBlanks(text);
    unsigned v = 0;
    if (!t.empty() && t[0] == '$')
        v = ParseHex(std::string(t.substr(1)));
    else if (!t.empty() && t[0] == '%')
        v = ParseBin(std::string(t.substr(1)));
    else
        v = ParseDec(std::string(t));
    if (word) {
        if (v > 0xFFFF) v = 0xFFFF;
        ParsedWord = uint16_t(v);
    } else {
        if (v > 0xFF) v = 0xFF;
        ParsedByte = uint8_t(v);
    }
    return int(v);
}

bool P6502::ReadOperandNumber(std::string_view text, uint32_t limit, uint32_t& value)
{
    LeadingZero = 0;
    std::string_view t = TrimBlanks(text);
    unsigned base = 10;
    if (!t.empty() && (t[0] == '$' || t[0] == '%')) {
        base = t[0] == '$' ? 16 : 2;
        t.remove_prefix(1);
    }
    const size_t digits = ReadDigits(t, base, value);
    return digits > 0 && digits == t.size() && value <= limit;
}

int P6502::ParseOperand(std::string_view text)
{
    const std::string_view t = TrimBlanks(text);
    if (t.empty()) return AmImplied;
    if (t[0] == '*') return AmLocationCounter;
    if (t == "A") return AmAccumulator;

    uint32_t v = 0;
    if (t[0] == '#') {
        if (!ReadOperandNumber(t.substr(1), 0xFF, v)) return -1;
        ParsedByte = uint8_t(v);
        return AmImmediate;
    }

    // The number before a suffix that must end the text, such as ",X)" or ",Y".
    auto numberBefore = [&](std::string_view suffix, size_t from, uint32_t limit) -> int {
        const size_t at = t.find(suffix);
        if (at == std::string_view::npos) return 0;
        if (at + suffix.size() != t.size() || at < from) return -1;
        if (!ReadOperandNumber(t.substr(from, at - from), limit, v)) return -1;
        ParsedWord = uint16_t(v);
        return 1;
    };

    if (t[0] == '(') {
        int r = numberBefore(",X)", 1, 0xFF);
        if (r != 0) {
            if (r < 0) return -1;
            ParsedByte = uint8_t(v);
            return AmIndirectX;
        }
        r = numberBefore("),Y", 1, 0xFF);
        if (r != 0) {
            if (r < 0) return -1;
            ParsedByte = uint8_t(v);
            return AmIndirectY;
        }
        r = numberBefore(")", 1, 0xFFFF);
        if (r > 0) return AmIndirect;
        return -1;
    }

    // Zero page unless the value needs a word or is written with a leading zero.
    auto pick = [&](int zeroPageMode, int absoluteMode) {
        if (v <= 0xFF && !LeadingZero) {
            ParsedByte = uint8_t(v);
            return zeroPageMode;
        }
        return absoluteMode;
    };
    int r = numberBefore(",X", 0, 0xFFFF);
    if (r != 0) return r < 0 ? -1 : pick(AmZeroPageX, AmAbsoluteX);
    r = numberBefore(",Y", 0, 0xFFFF);
    if (r != 0) return r < 0 ? -1 : pick(AmZeroPageY, AmAbsoluteY);
    if (!ReadOperandNumber(t, 0xFFFF, v)) return -1;
    ParsedWord = uint16_t(v);
    return pick(AmZeroPage, AmAbsolute);
}

namespace {

// The three letters of a mnemonic in one number, for a quick scan of the opcode table.
constexpr uint32_t MnemonicKey(const char* m)
{
    return uint32_t(uint8_t(m[0])) | uint32_t(uint8_t(m[1])) << 8 | uint32_t(uint8_t(m[2])) << 16;
}

// A character of text as the line assembler reads it after AssembleText made it a screen code:
// a letter of either case is its code 1-26 and codes 1-26 read as "A"-"Z"; code 0 reads as "@"
// in an operand (ScreenToAscii) and stays 0 in a mnemonic (ParseMnemonic).
char ReadAsCode(char c, bool inOperand)
{
    uint8_t u = uint8_t(c);
    if (u >= 'a' && u <= 'z') u = uint8_t(u - 'a' + 'A');
    if (u >= 1 && u <= 26) return char('A' + u - 1);
    return u == 0 && inOperand ? '@' : char(u);
}

// The opcodes ordered by mnemonic, each mnemonic's own in ascending order.
constexpr std::array<uint8_t, 256> OpcodesByMnemonic = [] {
    std::array<uint8_t, 256> ops{};
    for (int op = 0; op < 256; ++op)
        ops[size_t(op)] = uint8_t(op);
    std::sort(ops.begin(), ops.end(), [](uint8_t a, uint8_t b) {
        const uint32_t ka = MnemonicKey(OpcodeMnemonics[a]), kb = MnemonicKey(OpcodeMnemonics[b]);
        return ka < kb || (ka == kb && a < b);
    });
    return ops;
}();
constexpr std::array<uint32_t, 256> SortedMnemonicKeys = [] {
    std::array<uint32_t, 256> keys{};
    for (size_t i = 0; i < 256; ++i)
        keys[i] = MnemonicKey(OpcodeMnemonics[OpcodesByMnemonic[i]]);
    return keys;
}();

} // namespace

// For a mnemonic of three letters A-Z: where its opcodes start in OpcodesByMnemonic, 0xFFFF for
// none.
constexpr int LetterIndex(const char* m) { return ((m[0] - 'A') * 26 + (m[1] - 'A')) * 26 + (m[2] - 'A'); }
constexpr bool ThreeLetters(const char* m)
{
    return m[0] >= 'A' && m[0] <= 'Z' && m[1] >= 'A' && m[1] <= 'Z' && m[2] >= 'A' && m[2] <= 'Z';
}
constexpr std::array<uint16_t, 26 * 26 * 26> FirstOpcodeOfLetters = [] {
    std::array<uint16_t, 26 * 26 * 26> first{};
    for (uint16_t& f : first)
        f = 0xFFFF;
    for (size_t i = 256; i-- > 0;) {
        const char* m = OpcodeMnemonics[OpcodesByMnemonic[i]];
        if (ThreeLetters(m))
            first[size_t(LetterIndex(m))] = uint16_t(i);
    }
    return first;
}();

int P6502::FindOpcode(const char* mnemonic, int mode, uint16_t at)
{
    const uint32_t key = MnemonicKey(mnemonic);
    size_t start = 256;
    if (ThreeLetters(mnemonic))
        start = FirstOpcodeOfLetters[size_t(LetterIndex(mnemonic))]; // 0xFFFF: none
    else
        start = size_t(std::lower_bound(SortedMnemonicKeys.begin(), SortedMnemonicKeys.end(), key) -
                       SortedMnemonicKeys.begin());
    for (size_t i = start; i < 256 && SortedMnemonicKeys[i] == key; ++i) {
        const int op = OpcodesByMnemonic[i];
        const int rowMode = OpcodeAddrMode[op];
        if (rowMode == mode) return op;
        if (rowMode == AmRelative && mode == AmAbsolute) {
            // The operand is the target: the offset counts from the address after the branch.
            const int offset = int16_t(uint16_t(ParsedWord - at - 2));
            if (offset < -128 || offset > 127) continue;
            ParsedByte = uint8_t(offset);
            return op;
        }
        if (rowMode == AmRelative && mode == AmZeroPage) return op; // the number is the offset
        if (rowMode == AmAccumulator && mode == AmImplied) return op;
    }
    return -1;
}

bool P6502::ParseMnemonic(const uint8_t* line, int length, char (&mnemonic)[4], int& operandStart) const
{
    int count = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t c = line[i];
        if (c == Blank) {
            count = 0; // shorter words, such as the bytes of a listing line, are skipped
            continue;
        }
        mnemonic[count++] = (c >= 1 && c <= 26) ? char('A' + c - 1) : char(c);
        if (count == 3) {
            mnemonic[3] = 0;
            operandStart = i + 1;
            return true;
        }
    }
    return false;
}

bool P6502::Assemble(uint16_t at, const uint8_t* line, int length, bool dryRun)
{
    char mnemonic[4] = {};
    int operandStart = 0;
    if (!ParseMnemonic(line, length, mnemonic, operandStart)) return false;
    return AssembleParsed(at, mnemonic, ScreenToAscii(line + operandStart, length - operandStart), dryRun);
}

bool P6502::AssembleParsed(uint16_t at, const char (&mnemonic)[4], std::string_view operand, bool dryRun)
{
    const int mode = ParseOperand(operand);
    if (mode < 0) return false;
    return AssembleInMode(at, mnemonic, mode, dryRun);
}

bool P6502::AssembleValue(const char (&mnemonic)[4], int mode, uint16_t value, bool dryRun)
{
    ParsedWord = value;
    ParsedByte = uint8_t(value);
    return AssembleInMode(PC, mnemonic, mode, dryRun);
}

bool P6502::AssembleInMode(uint16_t at, const char (&mnemonic)[4], int mode, bool dryRun)
{
    const int opcode = FindOpcode(mnemonic, mode, at);
    if (opcode < 0) return false;

    const int operandBytes = AddrModeOperandBytes[OpcodeAddrMode[opcode]];
    if (!dryRun) {
        auto& mem = m_.C64Mem;
        mem[at] = uint8_t(opcode);
        if (operandBytes == 1) {
            mem[uint16_t(at + 1)] = ParsedByte;
        } else if (operandBytes == 2) {
            mem[uint16_t(at + 1)] = uint8_t(ParsedWord);
            mem[uint16_t(at + 2)] = uint8_t(ParsedWord >> 8);
        }
    }
    PC = uint16_t(PC + 1 + operandBytes);
    return true;
}

bool P6502::AssembleText(std::string_view text, bool dryRun)
{
    // Assemble on the screen codes of the text, without making them.
    char mnemonic[4] = {};
    int count = 0;
    size_t operandStart = 0;
    for (size_t i = 0; i < text.size() && count < 3; ++i) {
        if (text[i] == char(Blank)) {
            count = 0; // as ParseMnemonic: shorter words are skipped
            continue;
        }
        mnemonic[count++] = ReadAsCode(text[i], false);
        operandStart = i + 1;
    }
    if (count < 3) return false;
    return AssembleOperand(mnemonic, text.substr(operandStart), dryRun);
}

bool P6502::AssembleOperand(const char (&mnemonic)[4], std::string_view rest, bool dryRun)
{
    // An assembler line fits on the stack; longer text goes to the heap.
    char local[80];
    std::string heap;
    char* operand = local;
    if (rest.size() > sizeof local) {
        heap.resize(rest.size());
        operand = heap.data();
    }
    for (size_t i = 0; i < rest.size(); ++i)
        operand[i] = ReadAsCode(rest[i], true);
    return AssembleParsed(PC, mnemonic, TrimBlanks(std::string_view(operand, rest.size())), dryRun);
}

} // namespace pixlor
