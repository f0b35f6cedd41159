/*
 * Drives the calculator engine with key sequences and checks its three fields afterwards, then
 * checks division that beeps, the focus rules, per-field digit filtering and go-to-address
 * parsing. Play turns a blank-separated key string into engine calls: button words go through the
 * Buttons map, "field:text" tokens are typed into one field, and any other token is pressed as
 * keypad digits. Each case gets a fresh CalcEngine, so no accumulator, memory or focus carries
 * over from the case before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "cpu6502/CalcEngine.h"
#include "cpu6502/GotoLogic.h"

using namespace pixlor;

namespace {

// Narrows each UTF-16 unit to one char, which is enough for the digits and minus sign the fields
// show.
std::string A(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The keypad's buttons and the field clicks by name.
const std::map<std::string, std::function<void(CalcEngine&)>> Buttons = {
    {"bin", [](CalcEngine& c) { c.ClickField(CalcBin); }},
    {"dec", [](CalcEngine& c) { c.ClickField(CalcDec); }},
    {"hex", [](CalcEngine& c) { c.ClickField(CalcHex); }},
    {"+", [](CalcEngine& c) { c.Operator(OpAdd); }},
    {"-", [](CalcEngine& c) { c.Operator(OpSub); }},
    {"*", [](CalcEngine& c) { c.Operator(OpMul); }},
    {"/", [](CalcEngine& c) { c.Operator(OpDiv); }},
    {"Or", [](CalcEngine& c) { c.Operator(OpOr); }},
    {"And", [](CalcEngine& c) { c.Operator(OpAnd); }},
    {"Rsh", [](CalcEngine& c) { c.Operator(OpRsh); }},
    {"Lsh", [](CalcEngine& c) { c.Operator(OpLsh); }},
    {"Xor", [](CalcEngine& c) { c.Operator(OpXor); }},
    {"Not", [](CalcEngine& c) { c.Operator(OpNot); }},
    {"=", [](CalcEngine& c) { c.Equals(); }},
    {"+/-", [](CalcEngine& c) { c.PlusMinus(); }},
    {"MC", [](CalcEngine& c) { c.MemClear(); }},
    {"MR", [](CalcEngine& c) { c.MemRecall(); }},
    {"MS", [](CalcEngine& c) { c.MemSave(); }},
    {"M+", [](CalcEngine& c) { c.MemPlus(); }},
    {"M-", [](CalcEngine& c) { c.MemMinus(); }},
    {"Clear", [](CalcEngine& c) { c.Clear(); }},
    {"ClearAll", [](CalcEngine& c) { c.ClearAll(); }},
    {"Back", [](CalcEngine& c) { c.Backspace(); }},
};

// Plays a key sequence: digits and letters are keypad digits, the words are the buttons,
// "bin" "dec" "hex" click a field, "hex:ff" types ff at the end of the hex field.
void Play(CalcEngine& c, const std::string& keys)
{
    std::istringstream in(keys);
    for (std::string k; in >> k;) {
        const size_t colon = k.find(':');
        if (colon != std::string::npos) {
            // Any prefix other than "bin" or "hex" types into the decimal field, so "dec:" and a
            // misspelt prefix behave alike.
            const int field = k.substr(0, colon) == "bin" ? CalcBin : k.substr(0, colon) == "hex" ? CalcHex : CalcDec;
            // Typing continues from the field's current text, so "hex:ff" appends to whatever the
            // field already shows.
            std::u16string text = c.Field(field);
            for (char ch : k.substr(colon + 1)) {
                // A character the engine takes as an operator is applied as one. The text is then
                // reread, because the operation rewrites the field.
                if (const uint8_t op = CalcEngine::OperatorForChar(char16_t(ch))) {
                    c.Operator(op);
                    text = c.Field(field);
                } else if (CalcEngine::IsFieldDigit(field, char16_t(ch))) {
                    // Each accepted digit is appended and the whole text is handed to FieldEdited,
                    // as an edit box would report it. A character that is neither an operator nor
                    // a field digit is dropped, as '=' is in "dec:5+3=".
                    text += char16_t(ch);
                    c.FieldEdited(field, text);
                }
            }
        } else if (const auto button = Buttons.find(k); button != Buttons.end()) {
            // A button word such as "MS" or "+/-" calls its engine method once.
            button->second(c);
        } else {
            // "12" presses 1, then 2.
            for (char ch : k)
                c.AddDigit(char16_t(ch));
        }
    }
}

// The fields expected after the keys. An empty string means the field is left blank.
struct KeyCase {
    const char* keys;
    const char* dec;
    const char* hex;
    const char* bin;
};

// The engine evaluates strictly in entry order: "2 + 3 * 4" is (2+3)*4 = 24. Values wrap at 32
// bits: 4294967295 + 1 gives 0, and 2147483647 + 1 gives -2147483648. "bin 7" leaves every field
// empty because 7 is no binary digit.
const KeyCase KeyCases[] = {
    {"5 + 3 =", "8", "8", "1000"},
    {"2 + 3 * 4 =", "24", "18", "11000"},
    {"5 + 3 - 2 =", "0", "0", "0"},
    {"5 - 5 - 3 =", "-3", "fffffffd", "11111111111111111111111111111101"}, // a 0 accumulator is a value
    {"0 And 5 =", "0", "0", "0"},
    {"5 And 0 =", "0", "0", "0"},
    {"0 + 7 =", "7", "7", "111"},
    {"7 - 9 =", "-2", "fffffffe", "11111111111111111111111111111110"},
    {"1 Lsh 33 =", "2", "2", "10"},
    {"8 +/- Rsh 1 =", "-4", "fffffffc", "11111111111111111111111111111100"},
    {"2147483647 + 1 =", "-2147483648", "80000000", "10000000000000000000000000000000"},
    {"4294967295 + 1 =", "0", "0", "0"},
    {"5 Not", "-6", "fffffffa", "11111111111111111111111111111010"},
    {"5 Not =", "5", "5", "101"},
    {"5 + 3 = =", "8", "8", "1000"},
    {"=", "0", "0", "0"},
    {"6 Or 9 =", "15", "f", "1111"},
    {"12 Xor 10 =", "6", "6", "110"},
    {"100 / 7 =", "14", "e", "1110"},
    {"7 +/- / 2 =", "-3", "fffffffd", "11111111111111111111111111111101"},
    {"12 MS Clear MR", "12", "c", "1100"},
    {"12 MS Clear 3 M+ Clear MR", "15", "f", "1111"},
    {"12 MS Clear 3 M- Clear MR", "9", "9", "1001"},
    {"12 MS ClearAll MR", "0", "0", "0"},
    {"12 MS MC MR", "0", "0", "0"},
    {"12 +/-", "-12", "fffffff4", "11111111111111111111111111110100"},
    {"12 +/- +/-", "12", "c", "1100"},
    {"+/-", "0", "0", "0"},
    {"hex:ff", "255", "ff", "11111111"},
    {"hex:FFFFFFFF", "-1", "FFFFFFFF", "11111111111111111111111111111111"},
    {"bin:101", "5", "5", "101"},
    {"hex A 1", "161", "A1", "10100001"},
    {"bin 7", "", "", ""},
    {"bin 1 1 0 Back", "3", "3", "11"},
    {"Back", "", "", ""},
    {"dec:5+3=", "8", "8", "1000"}, // typed operators, "=" is a button only
    {"9 Clear", "", "", ""},
};

TEST(CalcEngine, KeySequences)
{
    for (const KeyCase& k : KeyCases) {
        SCOPED_TRACE(k.keys);
        CalcEngine c;
        Play(c, k.keys);
        // The typed '=' was dropped by Play, so Equals is pressed here to finish this case.
        if (std::string(k.keys) == "dec:5+3=")
            c.Equals();
        EXPECT_EQ(A(c.Dec), k.dec);
        EXPECT_EQ(A(c.Hex), k.hex);
        EXPECT_EQ(A(c.Bin), k.bin);
        // No sequence in the table may beep.
        EXPECT_FALSE(c.Beep);
    }
}

TEST(CalcEngine, DivisionThatCannotBeDoneBeepsAndKeepsTheAccumulator)
{
    struct Case {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"8 / 0 =", "8"}, {"2147483647 +/- - 1 - 1 +/- / =", "-2147483648"}, // the most negative value by -1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        CalcEngine c;
        Play(c, k.keys);
        EXPECT_TRUE(c.Beep);
        // After the refused division the display shows the accumulator that was kept, not the
        // divisor.
        EXPECT_EQ(A(c.Dec), k.shown) << "the kept accumulator is shown";
    }
}

TEST(CalcEngine, FocusAndInputField)
{
    CalcEngine c;
    EXPECT_EQ(c.Focus, CalcBin) << "the binary field has the focus at first";
    EXPECT_EQ(c.CalcInputField, CalcDec) << "but digits go to the decimal field";
    c.ClickField(CalcBin);
    // The focus is on the binary field, so 7 is refused there and Bin stays empty.
    c.AddDigit(u'7');
    EXPECT_EQ(c.Focus, CalcBin);
    EXPECT_TRUE(c.Bin.empty());
    c.Operator(OpAdd);
    EXPECT_EQ(c.Focus, CalcBin) << "back to the input field after an operation";
    EXPECT_EQ(CalcEngine::OperatorForChar(u'~'), OpNot);
    EXPECT_EQ(CalcEngine::OperatorForChar(u'x'), OpNone);
    EXPECT_TRUE(CalcEngine::IsFieldDigit(CalcHex, u'f'));
    EXPECT_FALSE(CalcEngine::IsFieldDigit(CalcHex, u'g'));
    EXPECT_FALSE(CalcEngine::IsFieldDigit(CalcBin, u'2'));
    // Only the hex digits 1 and 2 survive the paste, giving 0x12, which is 18 in decimal.
    c.FieldEdited(CalcHex, u"1x-2");
    EXPECT_EQ(A(c.Hex), "12") << "pasted text keeps only the field's digits";
    EXPECT_EQ(A(c.Dec), "18");
}

TEST(GotoAddress, Parsing)
{
    struct Case {
        const char* text;
        // -1 marks text that must be refused. The cases allow one leading $, surrounding blanks
        // and at most four hex digits, but no sign, no 0x and no second $.
        int address; // -1: refused
    } cases[] = {{"C000", 0xC000}, {"c000", 0xC000}, {"$C000", 0xC000}, {" $0801 ", 0x0801}, {"1", 1},
                 {"", -1},         {"$", -1},        {"12345", -1},     {"C00G", -1},        {"-1", -1},
                 {"$$10", -1},     {"0x10", -1},     {"FFFF", 0xFFFF}};
    for (const Case& c : cases) {
        const auto a = ParseGotoAddress(c.text);
        // An empty optional maps to -1, so it can be compared with the table.
        EXPECT_EQ(a ? int(*a) : -1, c.address) << c.text;
    }
}

} // namespace
