#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cpu6502/AsmNames.h"
#include "machine/AsciiCase.h"

using namespace pixlor::asmnames;

namespace {

struct CompareCase {
    std::string_view A, B;
    bool Equal;
};

TEST(AsmNames, OnlyLettersAToZFoldTheirCase)
{
    const CompareCase cases[] = {
        {"loop", "LOOP", true},
        {"Loop_1", "lOOP_1", true},
        {"loop", "loops", false},
        {"", "", true},
        {"@", "`", false},                // the bytes just below A and a
        {"[", "{", false},                // and just after Z and z
        {"\xC3\xA4", "\xC3\x84", false},  // "ä" and "Ä" stay apart
        {"\xC3\xA4x", "\xC3\xA4X", true}, // the rest of the name still folds
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(pixlor::EqualIgnoringCase(c.A, c.B), c.Equal) << c.A << " / " << c.B;

    EXPECT_TRUE(pixlor::EndsWithIgnoringCase("table,y", ",Y"));
    EXPECT_TRUE(pixlor::EndsWithIgnoringCase("(ptr),Y", "),y"));
    EXPECT_FALSE(pixlor::EndsWithIgnoringCase("y", ",Y"));
}

TEST(AsmNames, TableFindsEveryNameInAnyCaseAndKeepsTheFirstValue)
{
    NameTable table;
    EXPECT_EQ(table.Find("start"), nullptr);

    // Enough names for the table to grow several times; the views point into names.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("label" + std::to_string(i));
    for (size_t i = 0; i < names.size(); ++i) {
        bool added = false;
        table.Insert(names[i], int32_t(i), added);
        EXPECT_TRUE(added) << names[i];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        std::string upper = names[i];
        for (char& c : upper)
            c = pixlor::AsciiUpper(c);
        const int32_t* v = table.Find(upper);
        ASSERT_NE(v, nullptr) << upper;
        EXPECT_EQ(*v, int32_t(i)) << upper;
    }
    EXPECT_EQ(table.Find("label300"), nullptr);
    EXPECT_EQ(table.Find("label"), nullptr);

    bool added = true;
    int32_t& again = table.Insert("LABEL7", -1, added);
    EXPECT_FALSE(added);
    EXPECT_EQ(again, 7);
    again = 0xC000; // the value is the table's own
    EXPECT_EQ(*table.Find("label7"), 0xC000);
}

} // namespace
