/*
 * Parses and prints 32-bit numbers in bases 2 to 16 and formats fixed-width hexadecimal. Each of
 * the six conversions is StrToIntBase followed by IntToBase, so the text is cut at its first
 * non-digit and the value wraps at 32 bits before it is printed again. The hexadecimal formatters
 * share PutHex, which writes right-aligned digits into a zero-filled field.
 */
#include "machine/NumberConvert.h"

#include <algorithm>

namespace pixlor {

namespace {

// The value of one digit character, or 255 for anything that is not a digit.
uint32_t DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return uint32_t(c - u'0');
    if (c >= u'a' && c <= u'f')
        return uint32_t(c - u'a' + 10);
    if (c >= u'A' && c <= u'F')
        return uint32_t(c - u'A' + 10);
    // 255 is above every supported base, so the caller's d >= base test stops on it.
    return 255;
}

} // namespace

int32_t StrToIntBase(std::u16string_view text, uint32_t base)
{
    uint32_t value = 0;
    for (char16_t c : text) {
        if (c == 0)
            break;
        const uint32_t d = DigitValue(c);
        if (d >= base)
            break;
        // Wraps modulo 2^32: u"FFFFFFFF" in base 16 gives 0xFFFFFFFF, returned as -1.
        value = value * base + d;
    }
    return int32_t(value);
}

std::u16string IntToBase(int32_t value, uint32_t base)
{
    // Bases outside 2-16 fall back to decimal instead of failing.
    if (base < 2 || base > 16)
        base = 10;
    const bool negative = base == 10 && value < 0;
    // Unsigned negation keeps INT32_MIN representable.
    uint32_t v = negative ? 0u - uint32_t(value) : uint32_t(value);
    // Base 2 needs at most 32 digits, so 33 always suffices.
    char16_t digits[33];
    int n = 0;
    // Digits come out least significant first and are reversed below; the do-loop gives "0" for
    // zero. Example: -42 in base 10 becomes v = 42, digits '2' then '4', output "-42".
    do {
        const uint32_t d = v % base;
        digits[n++] = char16_t(d < 10 ? u'0' + d : u'a' + (d - 10));
        v /= base;
    } while (v != 0);
    std::u16string out;
    out.reserve(size_t(n) + 1);
    if (negative)
        out.push_back(u'-');
    while (n > 0)
        out.push_back(digits[--n]);
    return out;
}

// Decimal output is signed while input is read unsigned, so HexToDec(u"ffffffff") gives "-1".
std::u16string HexToBin(std::u16string_view text) { return IntToBase(StrToIntBase(text, 16), 2); }
std::u16string HexToDec(std::u16string_view text) { return IntToBase(StrToIntBase(text, 16), 10); }
std::u16string DecToHex(std::u16string_view text) { return IntToBase(StrToIntBase(text, 10), 16); }
std::u16string DecToBin(std::u16string_view text) { return IntToBase(StrToIntBase(text, 10), 2); }
std::u16string BinToDec(std::u16string_view text) { return IntToBase(StrToIntBase(text, 2), 10); }
std::u16string BinToHex(std::u16string_view text) { return IntToBase(StrToIntBase(text, 2), 16); }

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int64_t HexToInt(std::string_view digits)
{
    // With at most eight digits the value stays at or below 0xFFFFFFFF, so it fits int64_t and
    // never meets -1.
    if (digits.empty() || digits.size() > 8)
        return -1;
    int64_t v = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

std::optional<int> ReadTwoHexDigits(std::string_view text)
{
    if (text.size() < 2)
        return std::nullopt;
    int value = 0;
    // Example: "1z" gives 1 and "zz" gives 0, a value rather than nothing.
    for (char c : text.substr(0, 2))
        if (const int d = HexDigitValue(c); d >= 0)
            value = value * 16 + d;
    return value;
}

namespace {

void PutHex(std::string& out, uint32_t value, int digits, HexCase letters)
{
    const char* const set = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    const size_t at = out.size();
    out.resize(at + size_t(std::max(digits, 0)), '0');
    // Fills from the right while value has digits left; higher digits past the field are dropped,
    // and a width of zero or less appends nothing. Example: 0x2A in 4 digits turns "0000" into
    // "002A".
    for (size_t i = out.size(); i > at && value != 0; value >>= 4)
        out[--i] = set[value & 15];
}

} // namespace

std::string HexFixed(uint32_t value, int digits, HexCase letters)
{
    std::string s;
    PutHex(s, value, digits, letters);
    return s;
}

std::string DollarHex(uint32_t value, int digits, HexCase letters)
{
    std::string s(1, '$');
    PutHex(s, value, digits, letters);
    return s;
}

std::string HexAtLeast(uint32_t value, int digits, HexCase letters)
{
    // Counts the digits the value needs, at least one: 0x10000 needs 5.
    int needed = 1;
    for (uint32_t v = value >> 4; v != 0; v >>= 4)
        ++needed;
    return HexFixed(value, std::max(digits, needed), letters);
}

} // namespace pixlor
