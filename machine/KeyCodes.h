// Keys as every window that takes C64 input sees them: PC virtual-key codes with a shift state,
// and the tables that turn them into C64 screen codes.
#pragma once

#include <array>
#include <cstdint>

namespace pixlor {

// Shift state of a key event.
using ShiftState = uint8_t;
constexpr ShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

// PC virtual-key codes. The digit keys are '0'-'9' ($30-$39) and the letter keys 'A'-'Z'
// ($41-$5A).
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11,
              Menu = 0x12, Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21,
              Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
              Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Help = 0x2F, LWin = 0x5B, Apps = 0x5D;
constexpr int Numpad0 = 0x60, Numpad9 = 0x69, Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D,
              Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77, F9 = 0x78, F24 = 0x87;
constexpr int NumLock = 0x90, Scroll = 0x91;
// The keys of the main block whose characters differ between layouts, named by the US layout.
constexpr int Oem1 = 0xBA /* ; */, OemPlus = 0xBB /* = */, OemComma = 0xBC, OemMinus = 0xBD,
              OemPeriod = 0xBE, Oem2 = 0xBF /* / */, Oem3 = 0xC0 /* ` */, Oem4 = 0xDB /* [ */,
              Oem5 = 0xDC /* \ */, Oem6 = 0xDD /* ] */, Oem7 = 0xDE /* ' */,
              Oem102 = 0xE2 /* the extra key left of Z on ISO keyboards */;
} // namespace vk

// Screen code per virtual key; 255 = no character.
extern const std::array<uint8_t, 256> KeyMapPlain;
extern const std::array<uint8_t, 256> KeyMapShifted;
extern const std::array<uint8_t, 256> KeyMapAlt;

// The C64 screen code a key types with this shift state, 255 for none.
uint8_t KeyToScreenCode(int key, ShiftState shift);

} // namespace pixlor
