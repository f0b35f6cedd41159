#include <gtest/gtest.h>

#include <string_view>

#include "machine/AsciiCase.h"

using namespace pixlor;

namespace {

TEST(AsciiCase, OnlyTheLettersAToZFoldAndTheOrderIsTheLowerCaseBytes)
{
    struct Case {
        std::string_view A, B;
        bool Equal;
        int Order; // -1: A before B, 0: neither before the other, 1: B before A
    };
    const Case cases[] = {
        {"", "", true, 0},
        {".PRG", ".prg", true, 0},
        {"Loop_1", "lOOP_1", true, 0},
        {"loop", "loops", false, -1},          // a text before the longer ones it begins
        {"@", "`", false, -1},                 // the bytes just below A and a
        {"[", "{", false, -1},                 // and just after Z and z
        {"_", "A", false, -1},                 // "_" lies between the alphabets: before "a"
        {"b", "A", false, 1},                  // letters in either case in one alphabet
        {"\xC3\xA4", "\xC3\x84", false, 1},    // "ä" and "Ä" stay apart, as unsigned bytes
        {"\xC3\xA4x", "\xC3\xA4X", true, 0},   // the rest still folds
        {"z", "\x80", false, -1},              // bytes from $80 come after every letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + std::string(c.B));
        EXPECT_EQ(EqualIgnoringCase(c.A, c.B), c.Equal);
        EXPECT_EQ(EqualIgnoringCase(c.B, c.A), c.Equal);
        EXPECT_EQ(LessIgnoringCase(c.A, c.B), c.Order < 0);
        EXPECT_EQ(LessIgnoringCase(c.B, c.A), c.Order > 0);
    }

    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        EXPECT_EQ(AsciiLower(ch), upper ? char(c + 32) : ch) << c;
        EXPECT_EQ(AsciiUpper(ch), lower ? char(c - 32) : ch) << c;
    }

    EXPECT_TRUE(EndsWithIgnoringCase("PIC.Prg", ".prg"));
    EXPECT_TRUE(EndsWithIgnoringCase("table,y", ",Y"));
    EXPECT_FALSE(EndsWithIgnoringCase("y", ",Y"));
    EXPECT_FALSE(EndsWithIgnoringCase("pic.prgx", ".prg"));
}

} // namespace
