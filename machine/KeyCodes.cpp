/*
 * Builds three 256-entry tables from virtual-key code to C64 screen code when the program starts,
 * and answers key events from them. KeyToScreenCode tries the shifted table, then the Alt table,
 * then the numeric pad, then the plain table, adding fixed offsets for the modifiers a table does
 * not cover.
 */
#include "machine/KeyCodes.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace pixlor {

using std::size_t;

namespace {

using KeyMap = std::array<uint8_t, 256>;

// Every entry starts as 255 (no character); a key listed twice keeps its last code.
constexpr KeyMap MakeMap(std::initializer_list<std::pair<int, int>> entries)
{
    KeyMap map{};
    for (auto& v : map)
        v = 255;
    for (auto [key, code] : entries)
        map[size_t(key)] = uint8_t(code);
    return map;
}

constexpr KeyMap MakePlain()
{
    KeyMap map = MakeMap({{vk::Space, 0x20}, {0xBB, 0x2B}, {0xBC, 0x2C}, {0xBD, 0x2D}, {0xBE, 0x2E},
                          {0xBF, 0x2D}, {0xC0, 0x1F}, {0xDB, 0x27}, {0xDD, 0x1E}, {0xE2, 0x3C}, {0xFF, 0x00}});
    for (int d = 0; d <= 9; ++d)
        map[size_t('0' + d)] = uint8_t(0x30 + d);
    for (int l = 0; l < 26; ++l)
        map[size_t('A' + l)] = uint8_t(0x01 + l);
    return map;
}

} // namespace

const KeyMap KeyMapPlain = MakePlain();

const KeyMap KeyMapShifted = MakeMap({{'0', 0x3D}, {'1', 0x21}, {'2', 0x22}, {'3', 0x23}, {'4', 0x24},
                                      {'5', 0x25}, {'6', 0x26}, {'7', 0x2F}, {'8', 0x28}, {'9', 0x29},
                                      {0xBB, 0x3F}, {0xBC, 0x3B}, {0xBE, 0x3A}, {0xDC, 0x2A}, {0xE2, 0x3E},
                                      {0xFF, 0x00}});

const KeyMap KeyMapAlt = MakeMap({{'2', 0x00}, {'3', 0x1C}, {'8', 0x1B}, {'9', 0x1D}, {0xFF, 0x00}});

uint8_t KeyToScreenCode(int key, ShiftState shift)
{
    if (key < 0 || key > 255)
        return 255;
    const bool withShift = shift & ssShift, withCtrl = shift & ssCtrl, withAlt = shift & ssAlt;
    // Shift with Ctrl adds 128 to a shifted-table code; Alt is not looked at once the shifted
    // table has an entry.
    if (withShift && KeyMapShifted[size_t(key)] != 255)
        return uint8_t(KeyMapShifted[size_t(key)] + (withCtrl ? 128 : 0));
    // Reached only when Shift is up or the shifted table has no entry; Shift then adds 64 to the
    // Alt code.
    if (withAlt && KeyMapAlt[size_t(key)] != 255)
        return uint8_t(KeyMapAlt[size_t(key)] + (withShift ? 64 : 0));
    // The numeric pad types its characters whatever the modifiers.
    if (key >= vk::Numpad0 && key <= vk::Numpad9)
        return KeyMapPlain[size_t('0' + key - vk::Numpad0)];
    // The pad's operator keys borrow the entry of a main-block key from the plain or shifted
    // table, with no modifier added.
    switch (key) {
    case vk::Add: return KeyMapPlain[vk::OemPlus];
    case vk::Subtract: return KeyMapPlain[vk::OemMinus];
    case vk::Multiply: return KeyMapShifted[vk::Oem2];
    case vk::Divide: return KeyMapShifted['7'];
    case vk::Decimal: return KeyMapPlain[vk::OemComma];
    default: break;
    }
    const uint8_t c = KeyMapPlain[size_t(key)];
    if (c == 255)
        return 255;
    // Example: 'A' is 0x01 in the plain table; Shift gives 0x41, Shift and Ctrl 0xC1, Ctrl alone
    // 0x81.
    return uint8_t(c + (withShift ? 64 : 0) + (withCtrl ? 128 : 0));
}

} // namespace pixlor
