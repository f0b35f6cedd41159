/*
 * Tests the translation from Qt key events to virtual-key codes and shift states. VirtualKeyFor is
 * checked against a table of key, keypad flag and X keycode. With a keycode, the physical key
 * decides the code, so German and French keys give the code of the US key in the same place. With
 * keycode 0, the character is read as the US layout types it. ShiftFor is checked with modifier
 * keys pressed and released. The fixture sends synthetic events straight to an unshown
 * TFocusPaintBox whose key handlers come from OnVirtualKeyDown and OnVirtualKeyUp, and records
 * every callback.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <vector>

#include "ui/FocusPaintBox.h"
#include "ui/KeyTranslate.h"

using namespace pixlor;
using namespace pixlor::ui;

namespace {

// X keycodes of some key positions (kernel key number + 8).
constexpr uint32_t PosDigit1 = 10, PosDigit2 = 11, PosMinus = 20, PosRightBracket = 35,
                   PosLeftBracket = 34, PosSemicolon = 47, PosApostrophe = 48, PosGrave = 49,
                   PosBackslash = 51, PosY = 29, PosQ = 24, PosIso = 94, PosSlash = 61;

// A single case: `scan` is the X keycode, 0 for none, and a `vkey` of 0 means no code.
struct VkRow {
    const char* what;
    int qtKey;
    bool keypad;
    uint32_t scan;
    int vkey;
};

// The table expects keypad keys to map by function rather than by character. Both a decimal point
// and a decimal comma on keycode 91 give vk::Decimal, and AltGr+Q gives 'Q' for the key, not '@'.
TEST(KeyTranslate, VirtualKeyForQtKeysAndPositions)
{
    const VkRow rows[] = {
        {"letter", Qt::Key_A, false, 0, 'A'},
        {"digit without position", Qt::Key_7, false, 0, '7'},
        {"F1", Qt::Key_F1, false, 0, vk::F1},
        {"F9", Qt::Key_F9, false, 0, vk::F9},
        {"Backspace", Qt::Key_Backspace, false, 22, vk::Back},
        {"Return", Qt::Key_Return, false, 36, vk::Return},
        {"Left", Qt::Key_Left, false, 0, vk::Left},
        {"Down", Qt::Key_Down, false, 0, vk::Down},
        {"Insert", Qt::Key_Insert, false, 0, vk::Insert},
        {"Delete", Qt::Key_Delete, false, 0, vk::Delete},
        {"Space", Qt::Key_Space, false, 65, vk::Space},
        {"Shift", Qt::Key_Shift, false, 50, vk::Shift},
        {"Control", Qt::Key_Control, false, 37, vk::Control},
        {"AltGr counts as Alt", Qt::Key_AltGr, false, 108, vk::Menu},
        {"Escape", Qt::Key_Escape, false, 9, vk::Escape},
        // Numeric pad.
        {"pad 5", Qt::Key_5, true, 84, vk::Numpad0 + 5},
        {"pad 0", Qt::Key_0, true, 90, vk::Numpad0},
        {"pad +", Qt::Key_Plus, true, 86, vk::Add},
        {"pad -", Qt::Key_Minus, true, 82, vk::Subtract},
        {"pad *", Qt::Key_Asterisk, true, 63, vk::Multiply},
        {"pad /", Qt::Key_Slash, true, 106, vk::Divide},
        {"pad decimal point", Qt::Key_Period, true, 91, vk::Decimal},
        {"pad decimal comma", Qt::Key_Comma, true, 91, vk::Decimal},
        {"pad Enter", Qt::Key_Enter, true, 104, vk::Return},
        {"pad Home without NumLock", Qt::Key_Home, true, 79, vk::Home},
        // US layout by position.
        {"US Shift+1", Qt::Key_Exclam, false, PosDigit1, '1'},
        {"US -", Qt::Key_Minus, false, PosMinus, vk::OemMinus},
        {"US /", Qt::Key_Slash, false, PosSlash, vk::Oem2},
        // German layout: the same C64 character on the same physical key.
        {"de: o umlaut", Qt::Key_Odiaeresis, false, PosSemicolon, vk::Oem1},
        {"de: a umlaut", Qt::Key_Adiaeresis, false, PosApostrophe, vk::Oem7},
        {"de: u umlaut", Qt::Key_Udiaeresis, false, PosLeftBracket, vk::Oem4},
        {"de: sharp s", Qt::Key_ssharp, false, PosMinus, vk::OemMinus},
        {"de: plus", Qt::Key_Plus, false, PosRightBracket, vk::Oem6},
        {"de: number sign", Qt::Key_NumberSign, false, PosBackslash, vk::Oem5},
        {"de: less-than", Qt::Key_Less, false, PosIso, vk::Oem102},
        {"de: dead circumflex", Qt::Key_Dead_Circumflex, false, PosGrave, vk::Oem3},
        {"de: Shift+2 gives a quote", Qt::Key_QuoteDbl, false, PosDigit2, '2'},
        {"de: Z is where US has Y", Qt::Key_Z, false, PosY, 'Z'},
        {"de: AltGr+Q gives @", Qt::Key_At, false, PosQ, 'Q'},
        // French layout: digits unshifted give symbols; letters follow the caps.
        {"fr: 1 key", Qt::Key_Ampersand, false, PosDigit1, '1'},
        {"fr: M where US has ;", Qt::Key_M, false, PosSemicolon, 'M'},
        // Events without a position read the character as the US layout types it.
        {"no position: !", Qt::Key_Exclam, false, 0, '1'},
        {"no position: +", Qt::Key_Plus, false, 0, vk::OemPlus},
        {"no position: ]", Qt::Key_BracketRight, false, 0, vk::Oem6},
        {"no position: unknown", Qt::Key_Odiaeresis, false, 0, 0},
        {"unknown key", Qt::Key_unknown, false, 0, 0},
    };
    // A mismatch is reported with the row's name.
    for (const VkRow& r : rows)
        EXPECT_EQ(VirtualKeyFor(r.qtKey, r.keypad, r.scan), r.vkey) << r.what;
}

// The third argument, whether the key is going down, decides the key's own modifier over Qt's
// flags. A Shift press with no flags gives ssShift, and a Shift release with ShiftModifier set
// gives 0. GroupSwitch or the fourth argument add ssAlt, while Keypad and Meta add nothing.
TEST(KeyTranslate, ShiftStateCountsAModifierKeyWhileItIsDown)
{
    EXPECT_EQ(ShiftFor(Qt::NoModifier, vk::Shift, true, false), ssShift);
    EXPECT_EQ(ShiftFor(Qt::ShiftModifier, vk::Shift, false, false), 0);
    EXPECT_EQ(ShiftFor(Qt::ControlModifier, vk::Shift, true, false), ssShift | ssCtrl);
    EXPECT_EQ(ShiftFor(Qt::ShiftModifier, vk::Control, true, false), ssShift | ssCtrl);
    EXPECT_EQ(ShiftFor(Qt::NoModifier, vk::Menu, true, false), ssAlt);
    EXPECT_EQ(ShiftFor(Qt::GroupSwitchModifier, 'Q', true, false), ssAlt);
    EXPECT_EQ(ShiftFor(Qt::NoModifier, 'Q', true, true), ssAlt);
    EXPECT_EQ(ShiftFor(Qt::KeypadModifier | Qt::MetaModifier, vk::Numpad0, true, false), 0);
    EXPECT_EQ(ShiftFor(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 'A', true, false),
              ssShift | ssCtrl | ssAlt);
}

// One callback: press or release, code and shift state. The defaulted == lets whole sequences be
// compared.
struct Seen {
    bool down;
    int key;
    ShiftState shift;
    bool operator==(const Seen&) const = default;
};

class PaintBoxKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callbacks get only the code and the shift state; filtering happens inside the
        // wrapped handlers.
        box.OnKeyDown = OnVirtualKeyDown([this](int k, ShiftState s) { seen.push_back({true, k, s}); });
        box.OnKeyUp = OnVirtualKeyUp([this](int k, ShiftState s) { seen.push_back({false, k, s}); });
    }
    void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, uint32_t scan, bool repeat = false)
    {
        // The keycode goes in as nativeScanCode, with the native virtual key and native modifiers
        // 0, no text, and `repeat` as the auto-repeat flag.
        QKeyEvent e(type, key, mods, scan, 0, 0, QString(), repeat);
        // sendEvent delivers synchronously, so `seen` is filled before the next line, and no
        // window or focus is needed.
        QCoreApplication::sendEvent(&box, &e);
    }
    TFocusPaintBox box;
    std::vector<Seen> seen;
};

TEST_F(PaintBoxKeys, GermanKeysArriveByPosition)
{
    // The same physical key with Shift keeps its code and only adds ssShift. The plus key and the
    // asterisk typed with Shift on it both give Oem6.
    Send(QEvent::KeyPress, Qt::Key_Odiaeresis, Qt::NoModifier, PosSemicolon);
    Send(QEvent::KeyPress, Qt::Key_Odiaeresis, Qt::ShiftModifier, PosSemicolon);
    Send(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, PosRightBracket);
    Send(QEvent::KeyPress, Qt::Key_Asterisk, Qt::ShiftModifier, PosRightBracket);
    const std::vector<Seen> want = {
        {true, vk::Oem1, 0}, {true, vk::Oem1, ssShift}, {true, vk::Oem6, 0}, {true, vk::Oem6, ssShift}};
    EXPECT_EQ(seen, want);
}

TEST_F(PaintBoxKeys, AutoRepeatedReleasesAreDropped)
{
    Send(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65);
    // The auto-repeated release is expected to vanish and the repeated press to stay, so the
    // sequence reads down, down, up.
    Send(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 65, true);
    Send(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, true);
    Send(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 65);
    const std::vector<Seen> want = {
        {true, vk::Space, 0}, {true, vk::Space, 0}, {false, vk::Space, 0}};
    EXPECT_EQ(seen, want);
}

TEST_F(PaintBoxKeys, AltGrHoldsAltUntilReleased)
{
    // The modifiers are NoModifier throughout, so Alt on the '@' press must come from the box
    // remembering the AltGr press. After AltGr's release the same key comes without Alt.
    Send(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier, 108);
    Send(QEvent::KeyPress, Qt::Key_At, Qt::NoModifier, PosQ);
    Send(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier, 108);
    Send(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, PosQ);
    const std::vector<Seen> want = {
        {true, vk::Menu, ssAlt}, {true, 'Q', ssAlt}, {false, vk::Menu, 0}, {true, 'Q', 0}};
    EXPECT_EQ(seen, want);
}

TEST_F(PaintBoxKeys, KeysWithoutACodeAreNotHandedOn)
{
    // Key_unknown maps to code 0, and neither its press nor its release reaches the callbacks.
    Send(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0);
    Send(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, 0);
    EXPECT_TRUE(seen.empty());
}

} // namespace
