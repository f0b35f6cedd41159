/*
 * Tests the base-conversion helpers. StrToIntBase reads UTF-16 digits in a given base into a
 * wrapping 32-bit value and stops at the first character that is not a digit. The *To* functions
 * pair that parse with output in another base, and the hex text helpers pad, truncate or prefix a
 * value. Each test runs a table of cases and prints the failing input beside the assertion.
 */
#include <gtest/gtest.h>

#include <ios>
#include <string>

#include "machine/NumberConvert.h"

using namespace pixlor;

namespace {

// Each UTF-16 unit becomes one char, so only the ASCII test texts read correctly in failure
// messages and comparisons.
std::string N(const std::u16string& s) { return std::string(s.begin(), s.end()); }

struct ParseCase {
    const char16_t* Text;
    uint32_t Base;
    int32_t Value;
};

TEST(StrToIntBase, ReadsDigitsUpToTheFirstOtherCharacter)
{
    // The value accumulates modulo 2^32 and is read as int32_t. For example, "123456789" in base
    // 16 is 0x123456789, and only its low 32 bits 0x23456789 survive. "2147483648" is 2^31, which
    // reads as INT32_MIN. "1021" in base 2 stops at the '2', leaving "10", which is 2.
    const ParseCase cases[] = {
        {u"FF", 16, 255},
        {u"ff", 16, 255},
        {u"aBc", 16, 0xABC},
        {u"FFFFFFFF", 16, -1},
        {u"100000000", 16, 0},        // wraps at 2^32
        {u"123456789", 16, 0x23456789}, // only the low 32 bits stay
        {u"12a4", 10, 12},
        {u"4294967295", 10, -1},
        {u"4294967296", 10, 0},
        {u"2147483648", 10, INT32_MIN},
        {u"-5", 10, 0},  // no sign
        {u"$10", 16, 0}, // no prefix
        {u" 1", 10, 0},  // no blank
        {u"1G", 16, 1},
        {u"", 16, 0},
        {u"101", 2, 5},
        {u"1021", 2, 2},
        // Only real digits count: punctuation after "9" and the letters from "W" on end the number.
        {u":", 16, 0},
        {u"9:", 16, 9},
        {u"1W", 10, 1},
        {u"1X", 2, 1},
        {u"1_", 16, 1},
        {u"5g", 16, 5},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(StrToIntBase(c.Text, c.Base), c.Value) << N(c.Text) << " base " << c.Base;
}

TEST(StrToIntBase, StopsAtAnEmbeddedTerminator)
{
    // The explicit length keeps the NUL and the "34" after it in the string; without it the
    // constructor would stop at the NUL.
    const std::u16string text(u"12\0" u"34", 5);
    EXPECT_EQ(StrToIntBase(text, 10), 12);
}

TEST(StrToIntBase, LeavesItsInputAlone)
{
    const std::u16string text = u"1G";
    // The return value is discarded; only the caller's text is checked afterwards.
    StrToIntBase(text, 16);
    EXPECT_EQ(text, u"1G");
}

struct ConvertCase {
    std::u16string (*Fn)(std::u16string_view);
    const char16_t* In;
    const char* Out;
};

TEST(NumberConversions, FormatInTheOutputBase)
{
    // The 32-digit run of ones is built once as narrow output and once as UTF-16 input. The case
    // table stores only their c_str pointers, so both strings must outlive the table.
    const std::string ones32(32, '1');
    const std::u16string ones32u(ones32.begin(), ones32.end());
    // Output comes in lower case with no leading zeros. A sign is not a digit, so DecToBin of "-5"
    // parses as 0 and gives "0". "4294967296" wraps to 0 before it is formatted.
    const ConvertCase cases[] = {
        {HexToDec, u"FF", "255"},
        {HexToDec, u"ff", "255"},
        {HexToDec, u"FFFFFFFF", "-1"},
        {HexToDec, u"80000000", "-2147483648"},
        {DecToHex, u"255", "ff"},
        {DecToHex, u"4294967295", "ffffffff"},
        {DecToHex, u"4294967296", "0"},
        {DecToHex, u"0", "0"},
        {DecToBin, u"5", "101"},
        {DecToBin, u"-5", "0"},
        {DecToBin, u"4294967295", ones32.c_str()},
        {BinToDec, ones32u.c_str(), "-1"},
        {BinToHex, ones32u.c_str(), "ffffffff"},
        {BinToHex, u"1010", "a"},
        {HexToBin, u"1G", "1"},
        {HexToBin, u"", "0"},
        {HexToBin, u"80000000", "10000000000000000000000000000000"},
    };
    for (const ConvertCase& c : cases)
        EXPECT_EQ(N(c.Fn(c.In)), c.Out) << N(c.In);
}

TEST(NumberConversions, EachResultIsItsOwn)
{
    // Both results are kept at once, so a second call must not change the text the first call
    // returned.
    const std::u16string first = HexToDec(u"FF");
    const std::u16string second = DecToHex(u"16");
    EXPECT_EQ(N(first), "255");
    EXPECT_EQ(N(second), "10");
}

struct HexTextCase {
    std::string (*Fn)(uint32_t, int, HexCase);
    uint32_t Value;
    int Digits;
    HexCase Letters;
    const char* Out;
};

TEST(HexTexts, PadTruncateAndPrefixAsAsked)
{
    constexpr HexCase U = HexCase::Upper, L = HexCase::Lower;
    // HexFixed writes exactly Digits digits: it pads with zeros or drops the high digits, so
    // 0x12345 in 4 digits is "2345", and 0 digits gives "". DollarHex adds a "$" in front of the
    // same digits. HexAtLeast pads to Digits but never cuts, so 0 with 0 digits still gives "0".
    const HexTextCase cases[] = {
        {HexFixed, 0x2A, 4, U, "002A"},
        {HexFixed, 0xC0DE, 4, L, "c0de"},
        {HexFixed, 0, 2, U, "00"},
        {HexFixed, 0x12345, 4, U, "2345"}, // only the last digits
        {HexFixed, 0x1FF, 2, L, "ff"},
        {HexFixed, 0xFFFFFFFF, 8, U, "FFFFFFFF"},
        {HexFixed, 0xABCDEF12, 10, U, "00ABCDEF12"},
        {HexFixed, 0x5, 0, U, ""},
        {DollarHex, 0xC000, 4, U, "$C000"},
        {DollarHex, 0x4340, 4, L, "$4340"},
        {DollarHex, 0xFB, 2, U, "$FB"},
        {DollarHex, 0xABC, 3, L, "$abc"},
        {DollarHex, 0x10FB, 2, U, "$FB"},
        {HexAtLeast, 0x2A, 4, U, "002A"},
        {HexAtLeast, 0x10000, 4, L, "10000"}, // more digits where the value needs them
        {HexAtLeast, 0xFFFFF800, 4, U, "FFFFF800"},
        {HexAtLeast, 0, 0, U, "0"},
        {HexAtLeast, 0xbeef, 2, L, "beef"},
        {HexAtLeast, 0xF, 1, U, "F"},
    };
    for (const HexTextCase& c : cases)
        EXPECT_EQ(c.Fn(c.Value, c.Digits, c.Letters), c.Out) << std::hex << c.Value << " in " << c.Digits;
}

} // namespace
