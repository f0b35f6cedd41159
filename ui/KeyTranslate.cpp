/*
 * Turns Qt key events into a virtual-key code plus a ShiftState (KeyStroke) and wraps a KeyHandler
 * as a TFocusPaintBox key callback. VirtualKeyFor tries, in order: keypad keys, named special
 * keys, letters as the layout gives them, then the key's physical position from the X keycode,
 * then digits, and last the US character table. The file-level altGrDown flag is set and cleared
 * by AltGr presses and releases in Translate, and ShiftFor counts it as Alt. Auto-repeat releases
 * are dropped, so a held key gives many key-downs but one key-up.
 */
#include "ui/KeyTranslate.h"

#include <QKeyEvent>

namespace pixlor::ui {

namespace {

// Set while AltGr is down: X reports it as a level shift, not as a modifier.
bool altGrDown = false;

// Consulted only for events with the keypad modifier; a 0 result lets VirtualKeyFor fall through
// to the other tables. Period and comma both give Decimal.
int KeypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vk::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Minus: return vk::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal;
    case Qt::Key_Slash: return vk::Divide;
    default: return 0;
    }
}

int SpecialKey(int qtKey)
{
    // Qt's F1..F24 are consecutive, so the code is an offset from vk::F1; Key_F3 gives vk::F1 + 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Clear: return vk::Clear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    // Alt and AltGr both give Menu, so ShiftFor treats either key as the Alt key itself.
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Print: return vk::Snapshot;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Help: return vk::Help;
    case Qt::Key_Meta: return vk::LWin;
    case Qt::Key_Menu: return vk::Apps;
    case Qt::Key_NumLock: return vk::NumLock;
    case Qt::Key_ScrollLock: return vk::Scroll;
    default: return 0;
    }
}

// Characters of the US layout, for events that come without a scan code.
int UsCharacterKey(int qtKey)
{
    // A shifted character maps to the key that types it: Key_At gives '2', Key_Colon gives the
    // same Oem1 as Key_Semicolon.
    switch (qtKey) {
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vk::Oem1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vk::OemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vk::OemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vk::OemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vk::Oem2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vk::Oem3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vk::Oem4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vk::Oem5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vk::Oem6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vk::Oem7;
    default: return 0;
    }
}

} // namespace

// Names the digit-row and punctuation keys by position, whatever characters the active layout puts
// on them; 0 for any other code. Keycode 10 gives '1', 18 gives '9', 19 gives '0'.
int VirtualKeyAtPosition(uint32_t code)
{
    // X keycodes are the kernel's key numbers plus 8.
    if (code >= 10 && code <= 18)
        return '1' + int(code - 10);
    switch (code) {
    case 19: return '0';
    case 20: return vk::OemMinus;
    case 21: return vk::OemPlus;
    case 34: return vk::Oem4;
    case 35: return vk::Oem6;
    case 47: return vk::Oem1;
    case 48: return vk::Oem7;
    case 49: return vk::Oem3;
    case 51: return vk::Oem5;
    case 59: return vk::OemComma;
    case 60: return vk::OemPeriod;
    case 61: return vk::Oem2;
    case 94: return vk::Oem102;
    default: return 0;
    }
}

int LetterKeyAtPosition(uint32_t code)
{
    // Keycodes 24-33, 38-46 and 52-58 are the three letter rows; 24 gives 'Q', 38 gives 'A', 52
    // gives 'Z'.
    static const char rowQ[] = "QWERTYUIOP", rowA[] = "ASDFGHJKL", rowZ[] = "ZXCVBNM";
    if (code >= 24 && code <= 33)
        return rowQ[code - 24];
    if (code >= 38 && code <= 46)
        return rowA[code - 38];
    if (code >= 52 && code <= 58)
        return rowZ[code - 52];
    return 0;
}

int VirtualKeyFor(int qtKey, bool keypad, uint32_t nativeScanCode)
{
    // Keypad keys come first so a keypad digit gives Numpad0..9 and not the plain digit.
    if (keypad)
        if (int key = KeypadKey(qtKey))
            return key;
    if (int key = SpecialKey(qtKey))
        return key;
    // Letters follow the layout, as the key caps do.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    // With a scan code, position wins over the character, so the digit and punctuation keys give
    // the same code on every layout.
    if (nativeScanCode != 0)
        if (int key = VirtualKeyAtPosition(nativeScanCode))
            return key;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    // Once a scan code is present, UsCharacterKey is never reached: an unmapped position gives the
    // letter at that position or 0.
    if (nativeScanCode != 0)
        return LetterKeyAtPosition(nativeScanCode); // a letter key giving another character (AltGr)
    return UsCharacterKey(qtKey);
}

// The key's own modifier bit is set on its press and cleared on its release, whatever modifiers
// reports: releasing Shift while ShiftModifier is still set gives a state without ssShift.
ShiftState ShiftFor(Qt::KeyboardModifiers modifiers, int key, bool press, bool altGrHeld)
{
    ShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    // GroupSwitchModifier or a held AltGr also counts as Alt.
    if ((modifiers & (Qt::AltModifier | Qt::GroupSwitchModifier)) || altGrHeld)
        s |= ssAlt;
    const ShiftState own = key == vk::Shift ? ssShift : key == vk::Control ? ssCtrl : key == vk::Menu ? ssAlt : 0;
    if (press)
        s |= own;
    else
        s &= ShiftState(~own);
    return s;
}

namespace {

std::optional<KeyStroke> Translate(const QKeyEvent& e, bool press)
{
    // The flag changes before ShiftFor runs, so the AltGr press already carries ssAlt and its
    // release clears it.
    if (e.key() == Qt::Key_AltGr)
        altGrDown = press;
    const int key = VirtualKeyFor(e.key(), e.modifiers() & Qt::KeypadModifier, e.nativeScanCode());
    // Keys with no virtual code give no stroke, and the callbacks below then call nothing.
    if (key == 0)
        return std::nullopt;
    return KeyStroke{key, ShiftFor(e.modifiers(), key, press, altGrDown)};
}

} // namespace

std::optional<KeyStroke> TranslateKeyPress(const QKeyEvent& e) { return Translate(e, true); }

std::optional<KeyStroke> TranslateKeyRelease(const QKeyEvent& e)
{
    // A held key sends repeated presses; dropping the repeated releases leaves one key-up for the
    // physical release.
    if (e.isAutoRepeat())
        return std::nullopt;
    return Translate(e, false);
}

// Meant for OnKeyDown; once it is set, TFocusPaintBox no longer passes key presses to QWidget,
// even untranslated ones.
TFocusPaintBox::KeyEvent OnVirtualKeyDown(KeyHandler handler)
{
    return [handler = std::move(handler)](TFocusPaintBox*, QKeyEvent* e) {
        if (auto stroke = TranslateKeyPress(*e))
            handler(stroke->Key, stroke->Shift);
    };
}

// The release counterpart for OnKeyUp, with auto-repeat releases filtered by TranslateKeyRelease.
TFocusPaintBox::KeyEvent OnVirtualKeyUp(KeyHandler handler)
{
    return [handler = std::move(handler)](TFocusPaintBox*, QKeyEvent* e) {
        if (auto stroke = TranslateKeyRelease(*e))
            handler(stroke->Key, stroke->Shift);
    };
}

} // namespace pixlor::ui
