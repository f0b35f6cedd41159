/*
 * Checks KeyToScreenCode against a table of keys, modifier states and expected codes, where 255
 * means the key gives no code, and counts the entries each of the three lookup tables holds.
 */
#include <gtest/gtest.h>

#include "machine/KeyCodes.h"

using namespace pixlor;

namespace {

// One expected answer: a label for the failure message, the key, the modifier set and the code.
struct CodeRow {
    const char* what;
    int key;
    ShiftState shift;
    int code;
};

TEST(KeyToScreenCode, AnswersTheTabledCodes)
{
    // ShiftState values combine with |, as in S | C.
    const ShiftState S = ssShift, C = ssCtrl, A = ssAlt;
    // Ctrl without Alt adds $80 to the code found otherwise: Shift+A is $41 and Shift+Ctrl+A is
    // $C1. With Alt, Ctrl changes nothing, so Alt+3 gives $1C with or without it. Keys below 1 or
    // from 256 up give 255.
    const CodeRow rows[] = {
        // Plain keys.
        {"A", 'A', 0, 0x01},
        {"Z", 'Z', 0, 0x1A},
        {"0", '0', 0, 0x30},
        {"9", '9', 0, 0x39},
        {"space", vk::Space, 0, 0x20},
        {"=+ key", vk::OemPlus, 0, 0x2B},
        {", key", vk::OemComma, 0, 0x2C},
        {"- key", vk::OemMinus, 0, 0x2D},
        {". key", vk::OemPeriod, 0, 0x2E},
        {"/ key", vk::Oem2, 0, 0x2D},
        {"` key", vk::Oem3, 0, 0x1F},
        {"[ key", vk::Oem4, 0, 0x27},
        {"] key", vk::Oem6, 0, 0x1E},
        {"ISO key", vk::Oem102, 0, 0x3C},
        {"$FF", 0xFF, 0, 0x00},
        {"\\ key has no plain character", vk::Oem5, 0, 255},
        {"; key has no character", vk::Oem1, 0, 255},
        // Shift: the shifted table first, else the plain code plus 64.
        {"Shift+A", 'A', S, 0x41},
        {"Shift+1", '1', S, 0x21},
        {"Shift+7", '7', S, 0x2F},
        {"Shift+0", '0', S, 0x3D},
        {"Shift+=", vk::OemPlus, S, 0x3F},
        {"Shift+,", vk::OemComma, S, 0x3B},
        {"Shift+.", vk::OemPeriod, S, 0x3A},
        {"Shift+\\", vk::Oem5, S, 0x2A},
        {"Shift+ISO", vk::Oem102, S, 0x3E},
        {"Shift+-", vk::OemMinus, S, 0x6D},
        {"Shift+space", vk::Space, S, 0x60},
        {"Shift+$FF", 0xFF, S, 0x00},
        // Ctrl reverses.
        {"Ctrl+A", 'A', C, 0x81},
        {"Ctrl+space", vk::Space, C, 0xA0},
        {"Ctrl+$FF", 0xFF, C, 0x80},
        {"Shift+Ctrl+1", '1', S | C, 0xA1},
        {"Shift+Ctrl+A", 'A', S | C, 0xC1},
        // Alt.
        {"Alt+2", '2', A, 0x00},
        {"Alt+3", '3', A, 0x1C},
        {"Alt+8", '8', A, 0x1B},
        {"Alt+9", '9', A, 0x1D},
        {"Alt+Shift+3 asks the shifted table first", '3', A | S, 0x23},
        {"Alt+Ctrl+3", '3', A | C, 0x1C},
        {"Alt+A falls back to the plain letter", 'A', A, 0x01},
        {"Alt+1 falls back to the plain digit", '1', A, 0x31},
        // Numeric pad, modifiers ignored.
        {"pad 0", vk::Numpad0, 0, 0x30},
        {"pad 5", vk::Numpad0 + 5, 0, 0x35},
        {"Shift+pad 5", vk::Numpad0 + 5, S, 0x35},
        {"Ctrl+Alt+pad 9", vk::Numpad9, C | A, 0x39},
        {"pad +", vk::Add, 0, 0x2B},
        {"pad -", vk::Subtract, S, 0x2D},
        {"pad / is Shift+7", vk::Divide, 0, 0x2F},
        {"pad . is the comma key", vk::Decimal, 0, 0x2C},
        {"pad * asks the shifted / key, which has none", vk::Multiply, 0, 255},
        // Keys without characters and keys out of range.
        {"Return", vk::Return, 0, 255},
        {"F5", vk::F5, S, 255},
        {"Ctrl+Delete", vk::Delete, C, 255},
        {"key 0", 0, 0, 255},
        {"key -1", -1, 0, 255},
        {"key 256", 256, S, 255},
        {"key 100000", 100000, 0, 255},
    };
    for (const CodeRow& r : rows)
        EXPECT_EQ(KeyToScreenCode(r.key, r.shift), r.code) << r.what;
}

TEST(KeyToScreenCode, TablesHoldOnlyTheListedEntries)
{
    int plain = 0, shifted = 0, alt = 0;
    // Every entry other than 255 is counted, over all 256 key codes.
    for (int k = 0; k < 256; ++k) {
        plain += KeyMapPlain[size_t(k)] != 255;
        shifted += KeyMapShifted[size_t(k)] != 255;
        alt += KeyMapAlt[size_t(k)] != 255;
    }
    // The expected counts are written as sums of groups: 47 plain, 16 shifted and 5 Alt entries.
    EXPECT_EQ(plain, 1 + 10 + 26 + 10);
    EXPECT_EQ(shifted, 10 + 6);
    EXPECT_EQ(alt, 5);
}

} // namespace
