// Qt key events as PC virtual-key codes with a shift state, the form in which every window that
// takes C64 keys handles them (the key tables of machine/KeyCodes.h are indexed by these codes).
//
// Letters, digits, function, navigation and editing keys come from the Qt key; the numeric pad
// has its own codes; the digit row and the layout-dependent keys of the main block come from
// the key's position (its native scan code), so that any layout types the same C64 character
// on the same physical key as the US layout does. AltGr counts as Alt. Auto-repeated releases
// are dropped, so that a held key reads as one press and one release.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <Qt>

#include "ui/FocusPaintBox.h"
#include "machine/KeyCodes.h"

class QKeyEvent;

namespace pixlor::ui {

struct KeyStroke {
    int Key = 0;
    ShiftState Shift = 0;
};

// The virtual key for a Qt key, the keypad flag and the native scan code (an X keycode; 0 when
// the platform gives none); 0 when the key has no code.
int VirtualKeyFor(int qtKey, bool keypad, uint32_t nativeScanCode);
// The virtual key at a key position of the main block (X keycode) whose character depends on the
// layout: the digit row and the punctuation keys. 0 for any other position.
int VirtualKeyAtPosition(uint32_t nativeScanCode);
// The letter key at a position of the US layout (X keycode), 0 for any other.
int LetterKeyAtPosition(uint32_t nativeScanCode);
// The shift state of an event for `key`, which is pressed (or released): a modifier key counts
// as held while it is down, whatever the platform reports for its own event.
ShiftState ShiftFor(Qt::KeyboardModifiers modifiers, int key, bool press, bool altGrHeld);

// Press and release; nothing for a key without a code and for auto-repeated releases.
std::optional<KeyStroke> TranslateKeyPress(const QKeyEvent& e);
std::optional<KeyStroke> TranslateKeyRelease(const QKeyEvent& e);

// Paint-box key events that hand (key, shift) to a handler.
using KeyHandler = std::function<void(int key, ShiftState shift)>;
TFocusPaintBox::KeyEvent OnVirtualKeyDown(KeyHandler handler);
TFocusPaintBox::KeyEvent OnVirtualKeyUp(KeyHandler handler);

} // namespace pixlor::ui
