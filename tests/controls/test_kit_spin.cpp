// The spin button's press, repeat and drag, and the spin edit's typing, steps and exit.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "controls/SpinButtonLogic.h"
#include "controls/SpinEditLogic.h"

using namespace pixlor::kit;

namespace {

// Test fixture that puts a SpinButtonLogic on a ManualClock and turns every hook call into a
// string, so each test compares the exact sequence of events and, for clicks, the clock time at
// which they fired.
struct Spin {
    ManualClock clock;
    SpinButtonLogic s;
    std::vector<std::string> log;
    // Value the SpinStart hook hands back to the button; drag events report values measured from
    // it.
    double start = 0;
    Spin()
    {
        // The button's repeat timer comes from the manual clock, so repeats happen only inside
        // clock.Advance and their times are exact.
        s.MakeTimer = clock.Factory();
        // Each click logs this step, and a drag moves the value by this much per pixel: with start
        // 40, a move 5 rows up logs 40 + 5 × 2 = 50.
        s.Increment = 2;
        s.hooks.UpClick = [this](double d) {
            log.push_back("up " + std::to_string(int(d)) + " @" + std::to_string(clock.Now()));
        };
        s.hooks.DownClick = [this](double d) {
            log.push_back("down " + std::to_string(int(d)) + " @" + std::to_string(clock.Now()));
        };
        s.hooks.SpinDrag = [this](double d) { log.push_back("drag " + std::to_string(int(d))); };
        // The button passes in 0 and takes whatever the hook writes back as the base of the drag.
        s.hooks.SpinStart = [this](double& d) {
            EXPECT_EQ(d, 0);
            d = start;
            log.push_back("spinstart");
        };
    }
};

// A held half fires once on the press, again after a 400 ms delay, then every 100 ms: 399 ms add
// nothing, and the 400th adds the first repeat.
TEST(KitSpinButton, HeldHalfRepeats)
{
    Spin sp;
    sp.s.MouseDown(true, 8, 3);
    sp.clock.Advance(399);
    EXPECT_EQ(sp.log.size(), 1u);
    sp.clock.Advance(1);
    sp.clock.Advance(100);
    sp.clock.Advance(100);
    // The release stops the timer, so the 1000 ms that follow add no event and leave neither the
    // repeat nor the pressed state set.
    sp.s.MouseUp(true, 8, 3, true);
    sp.clock.Advance(1000);
    const std::vector<std::string> expected = {"up 2 @0", "up 2 @400", "up 2 @500", "up 2 @600"};
    EXPECT_EQ(sp.log, expected);
    EXPECT_FALSE(sp.s.Repeating());
    EXPECT_FALSE(sp.s.FirstPressed());
}

// Table over the 16-pixel button: rows up to 7 are the upper half, rows from 10 the lower, and
// rows 8 and 9 between them are the drag band. In the left-right layout the left half steps down
// and the right half steps up, and each half follows its own enabled flag.
TEST(KitSpinButton, HalvesAndFlags)
{
    struct Case {
        const char* name;
        TZRSpinBtnType type;
        bool up, down;
        int x, y;
        const char* fired; // "" for nothing
    } cases[] = {
        {"upper half fires up", sbtUpDown, true, true, 8, 2, "up"},
        {"lower half fires down", sbtUpDown, true, true, 8, 13, "down"},
        {"row 7 is still the upper half", sbtUpDown, true, true, 8, 7, "up"},
        {"row 10 is the lower half", sbtUpDown, true, true, 8, 10, "down"},
        {"up arrow disabled", sbtUpDown, false, true, 8, 2, ""},
        {"left half fires down", sbtLeftRight, true, true, 2, 8, "down"},
        {"right half fires up", sbtLeftRight, true, true, 13, 8, "up"},
        {"left half follows DownArrowEnabled", sbtLeftRight, true, false, 2, 8, ""},
        {"left half works with the up flag cleared", sbtLeftRight, false, true, 2, 8, "down"},
        {"right half follows UpArrowEnabled", sbtLeftRight, false, true, 13, 8, ""},
    };
    for (const auto& c : cases) {
        Spin sp;
        sp.s.ButtonType = c.type;
        sp.s.UpArrowEnabled = c.up;
        sp.s.DownArrowEnabled = c.down;
        sp.s.MouseDown(true, c.x, c.y);
        // Keeps only the first word of the first log entry, so "up 2 @0" becomes "up", and an
        // empty log becomes "".
        const std::string got = sp.log.empty() ? "" : sp.log[0].substr(0, sp.log[0].find(' '));
        EXPECT_EQ(got, c.fired) << c.name;
        // The press captures the mouse even on a disabled half.
        EXPECT_TRUE(sp.s.Capturing()) << c.name;
        // 450 ms pass the 400 ms first delay, so an enabled half has logged the press and one
        // repeat.
        sp.clock.Advance(450); // a disabled half does not repeat either
        EXPECT_EQ(sp.log.size(), got.empty() ? 0u : 2u) << c.name;
    }
}

// A press on the band starts a drag instead of a click: SpinStart fires once, then each move
// reports start plus the distance times Increment, up or right being positive.
TEST(KitSpinButton, BandDrag)
{
    Spin sp;
    sp.start = 40;
    sp.s.MouseDown(true, 8, 8); // rows 8 and 9 are the band
    EXPECT_TRUE(sp.s.Dragging());
    EXPECT_FALSE(sp.s.Repeating());
    sp.s.MouseMove(8, 3);
    sp.s.MouseMove(8, 3); // every move fires, also without change
    // Row 12 is 4 rows below the press at row 8, so the value is 40 − 4 × 2 = 32.
    sp.s.MouseMove(8, 12);
    sp.s.MouseUp(true, 8, 12, true);
    EXPECT_FALSE(sp.s.Dragging());
    const std::vector<std::string> expected = {"spinstart", "drag 50", "drag 50", "drag 32"};
    EXPECT_EQ(sp.log, expected);

    // With UseDrag off, a press on the band row 9 neither drags nor fires any hook.
    Spin off;
    off.s.UseDrag = false;
    off.s.MouseDown(true, 8, 9);
    EXPECT_FALSE(off.s.Dragging());
    EXPECT_TRUE(off.log.empty());

    Spin lr;
    lr.s.ButtonType = sbtLeftRight;
    lr.s.MouseDown(true, 9, 4);
    lr.s.MouseMove(12, 4); // right is positive
    EXPECT_EQ(lr.log.back(), "drag 8");
}

// Hover lights one half at a time; the band clears both, captures the mouse and asks for the
// sizing cursor, and leaving the band releases it, so the counter returns to 0.
TEST(KitSpinButton, HoverAndCancel)
{
    Spin sp;
    int cursor = 0;
    sp.s.hooks.SizingCursor = [&](bool on) { cursor += on ? 1 : -1; };
    sp.s.MouseMove(8, 3);
    EXPECT_TRUE(sp.s.FirstHot());
    sp.s.MouseMove(8, 12);
    EXPECT_TRUE(sp.s.SecondHot());
    EXPECT_FALSE(sp.s.FirstHot());
    sp.s.MouseMove(8, 9); // the band: both cleared, the sizing cursor
    EXPECT_FALSE(sp.s.SecondHot());
    EXPECT_TRUE(sp.s.Capturing());
    EXPECT_EQ(cursor, 1);
    sp.s.MouseMove(8, 2);
    EXPECT_FALSE(sp.s.Capturing());
    EXPECT_EQ(cursor, 0);
    sp.s.UpArrowEnabled = false;
    sp.s.MouseMove(8, 12);
    sp.s.MouseMove(8, 3); // a disabled half does not light up
    EXPECT_FALSE(sp.s.FirstHot());
    // CancelMode ends a held press: the repeat stops and the lower half is neither pressed nor
    // lit.
    sp.s.MouseDown(true, 8, 12);
    sp.s.CancelMode(false);
    EXPECT_FALSE(sp.s.Repeating());
    EXPECT_FALSE(sp.s.SecondPressed());
    EXPECT_FALSE(sp.s.SecondHot());
}

// Paints the classic look with five colours: the face grey, a white highlight, a grey shadow, a
// black arrow and a dark grey, so each pixel shows which part drew it.
TEST(KitSpinButton, ClassicArrows)
{
    SpinButtonLogic s;
    Canvas32 c(16, 16);
    const SpinButtonLogic::Colors col{0xC0C0C0, 0xFFFFFF, 0x808080, 0x000000, 0x404040};
    s.Paint(c, col, true);
    // Upper half (0, 0, 16, 8): framed, right edge reduced, centre (7, 3).
    EXPECT_EQ(c.Pixel(7, 2), 0x000000u);
    EXPECT_EQ(c.Pixel(6, 3), 0x000000u);
    EXPECT_EQ(c.Pixel(8, 3), 0x000000u);
    EXPECT_EQ(c.Pixel(7, 4), 0xC0C0C0u);
    EXPECT_EQ(c.Pixel(0, 0), 0x808080u); // shadow frame
    EXPECT_EQ(c.Pixel(1, 1), 0xFFFFFFu); // highlight frame
    // A disabled arrow is drawn in the shadow colour instead of the arrow colour.
    s.DownArrowEnabled = false;
    s.Paint(c, col, true);
    // Lower half (0, 9, 16, 16), framed to (0, 9, 15, 15): centre (7, 12), pointing down, in
    // the shadow colour.
    EXPECT_EQ(c.Pixel(7, 12), 0x808080u);
    EXPECT_EQ(c.Pixel(6, 11), 0x808080u);
    EXPECT_EQ(c.Pixel(6, 12), 0xC0C0C0u);
    // With the whole button disabled, the upper arrow also turns to the shadow colour.
    s.Enabled = false;
    s.Paint(c, col, true);
    EXPECT_EQ(c.Pixel(7, 2), 0x808080u);
}

// ---- Spin edit ----------------------------------------------------------------------------

struct Edit {
    // Test fixture that counts the edit's change, click and beep hooks and keeps the last arrow
    // flags the edit reported. Created runs after the hooks are set, so the first text and arrow
    // state already go through them.
    SpinEditLogic e;
    int changes = 0, ups = 0, downs = 0, beeps = 0;
    bool upArrow = true, downArrow = true;
    Edit()
    {
        e.hooks.OnChange = [this] { ++changes; };
        e.hooks.OnUpClick = [this] { ++ups; };
        e.hooks.OnDownClick = [this] { ++downs; };
        e.hooks.Beep = [this] { ++beeps; };
        e.hooks.ArrowsEnabled = [this](bool u, bool d) { upArrow = u, downArrow = d; };
        e.Created();
    }
    // Stands for the user typing: the whole text is replaced and the caret is put at its end.
    void Type(const std::u16string& text) { e.UserEdited(text, int(text.size())); }
    // Narrows each UTF-16 unit to a char, which is enough for the ASCII digits and signs these
    // tests use.
    std::string Text() const { return std::string(e.Text().begin(), e.Text().end()); }
};

// Up adds 1 and PageUp adds 10, so 0 becomes 1 and then 11. The text follows and the caret sits
// after its last digit.
TEST(KitSpinEdit, NewEditAndKeys)
{
    Edit t;
    EXPECT_EQ(t.Text(), "0");
    EXPECT_TRUE(t.e.KeyDown(SpinKey::Up, false));
    EXPECT_EQ(t.e.Value(), 1);
    EXPECT_TRUE(t.e.KeyDown(SpinKey::PageUp, false));
    EXPECT_EQ(t.e.Value(), 11);
    EXPECT_EQ(t.Text(), "11");
    EXPECT_EQ(t.e.Caret(), 2);
    t.e.SetValue(100);
    EXPECT_TRUE(t.e.KeyDown(SpinKey::Up, false));
    EXPECT_EQ(t.e.Value(), 100);
    // Up at the maximum of 100 leaves the value but still fires OnUpClick, the third after Up and
    // PageUp.
    EXPECT_EQ(t.ups, 3); // still fired at the maximum
    EXPECT_TRUE(t.e.KeyDown(SpinKey::PageDown, false));
    EXPECT_EQ(t.e.Value(), 90);
    EXPECT_EQ(t.downs, 1);
    EXPECT_FALSE(t.e.KeyDown(SpinKey::Up, true)); // with a modifier the edit gets the key
    EXPECT_FALSE(t.e.KeyDown(SpinKey::Other, false));
}

// One typing case: the maximum to set, the text typed, and the value and text expected afterwards.
struct TypeCase {
    const char* name;
    int max;
    std::u16string typed;
    int value;
    std::string text;
};
// The typed text always stays as typed; the value follows it only when the text is a plain decimal
// number inside the limits, otherwise it keeps 5.
const TypeCase TypeCases[] = {
    {"leading zeros kept", 100, u"007", 7, "007"},
    {"beyond the maximum: text stays, value does not follow", 100, u"150", 5, "150"},
    {"a lone minus keeps the value", 100, u"-", 5, "-"},
    {"empty text", 100, u"", 5, ""},
    {"letters are no number", 100, u"1a", 5, "1a"},
    {"hexadecimal is not read", 100, u"0x10", 5, "0x10"},
    {"beyond the int range saturates (and is then out of range)", 100, u"99999999999", 5, "99999999999"},
    {"beyond the int range with the full range", INT_MAX, u"99999999999", INT_MAX, "99999999999"},
    {"zero after zeros", 100, u"00", 0, "00"},
};

// Each case starts from a fresh edit with value 5, and OnChange must fire even when the value does
// not move.
TEST(KitSpinEdit, TypingTable)
{
    for (const auto& c : TypeCases) {
        Edit t;
        t.e.SetMaxValue(c.max);
        t.e.SetValue(5);
        const int before = t.changes;
        t.Type(c.typed);
        EXPECT_EQ(t.e.Value(), c.value) << c.name;
        EXPECT_EQ(t.Text(), c.text) << c.name;
        EXPECT_GT(t.changes, before) << c.name << ": OnChange fires for every change";
    }
}

// With MinValue lowered to −100, a leading minus followed by zeros parses, giving −7 while the
// text keeps "-07".
TEST(KitSpinEdit, NegativeWithZeros)
{
    Edit t;
    t.e.SetMinValue(-100);
    t.Type(u"-07");
    EXPECT_EQ(t.e.Value(), -7);
    EXPECT_EQ(t.Text(), "-07");
}

// Digits pass, letters and the space are refused, and a minus passes only when the selection
// starts at 0. The control codes 8, 22, 24 and 3 pass at any position.
TEST(KitSpinEdit, KeyFilter)
{
    Edit t;
    struct Case {
        char16_t c;
        int selStart;
        bool passes;
    } cases[] = {{u'5', 1, true}, {u'a', 0, false}, {u'-', 0, true}, {u'-', 1, false},
                 {8, 2, true},    {22, 1, true},    {24, 1, true},   {3, 1, true},   {u' ', 0, false}};
    for (const auto& c : cases) {
        t.e.SelStart = c.selStart;
        EXPECT_EQ(t.e.KeyPress(c.c), c.passes) << int(c.c) << " at " << c.selStart;
    }
}

// On Exit, text that is out of range or is no number, such as "150" or a lone "-", falls back to
// the last valid value 20 and beeps once each time. Valid text such as "42" stays without a beep.
TEST(KitSpinEdit, ExitFallsBackWithABeep)
{
    Edit t;
    t.e.SetValue(20);
    t.Type(u"150");
    t.e.Exit();
    EXPECT_EQ(t.Text(), "20");
    EXPECT_EQ(t.e.Value(), 20);
    EXPECT_EQ(t.beeps, 1);
    t.Type(u"-");
    t.e.Exit();
    EXPECT_EQ(t.Text(), "20");
    EXPECT_EQ(t.beeps, 2);
    t.Type(u"42");
    t.e.Exit();
    EXPECT_EQ(t.Text(), "42");
    EXPECT_EQ(t.beeps, 2);
}

// An undefined value shows empty text, and Exit keeps it empty without a beep; any SetValue ends
// the undefined state.
TEST(KitSpinEdit, ValueUndefined)
{
    Edit t;
    t.e.SetValueUndefined(true);
    EXPECT_EQ(t.Text(), "");
    t.e.Exit();
    EXPECT_EQ(t.Text(), "");
    EXPECT_EQ(t.beeps, 0);
    t.e.SetValue(3);
    EXPECT_FALSE(t.e.ValueUndefined());
    EXPECT_EQ(t.Text(), "3");
}

// A limit that would cross the other one is refused: MaxValue stays 100 and MinValue stays 50. A
// new minimum pulls the value up from 10 to 50. With automatic disabling, an arrow goes off while
// the value sits at its limit and both come back when it is turned off.
TEST(KitSpinEdit, LimitsAndArrows)
{
    Edit t;
    t.e.SetMaxValue(-5); // would cross MinValue 0
    EXPECT_EQ(t.e.MaxValue(), 100);
    t.e.SetValue(10);
    t.e.SetMinValue(50);
    EXPECT_EQ(t.e.Value(), 50);
    t.e.SetMinValue(200); // above MaxValue
    EXPECT_EQ(t.e.MinValue(), 50);
    t.e.SetAutoDisableSpinButtons(true);
    EXPECT_TRUE(t.upArrow);
    EXPECT_FALSE(t.downArrow);
    t.e.SetValue(100);
    EXPECT_FALSE(t.upArrow);
    t.e.SetValue(99);
    EXPECT_TRUE(t.upArrow);
    t.e.SetAutoDisableSpinButtons(false);
    EXPECT_TRUE(t.downArrow);
}

// Steps are added in a wider range and clamped afterwards. INT_MAX − 1 plus a LargeIncrement of
// INT_MAX becomes INT_MAX instead of wrapping, and a 1e300 spin click stays at INT_MIN.
TEST(KitSpinEdit, StepsSaturateBeforeClamping)
{
    Edit t;
    t.e.SetMaxValue(INT_MAX);
    t.e.SetValue(INT_MAX - 1);
    t.e.LargeIncrement = INT_MAX;
    t.e.KeyDown(SpinKey::PageUp, false);
    EXPECT_EQ(t.e.Value(), INT_MAX);
    t.e.SetMinValue(INT_MIN);
    t.e.SetValue(INT_MIN + 1);
    t.e.KeyDown(SpinKey::PageDown, false);
    EXPECT_EQ(t.e.Value(), INT_MIN);
    t.e.SpinDownClick(1e300);
    EXPECT_EQ(t.e.Value(), INT_MIN);
    // A NaN drag value ends at 0 here, although the range reaches INT_MIN.
    t.e.SpinDrag(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(t.e.Value(), 0);
}

// A notch is a delta of 120, and each notch moves the value by the lines count. Partial deltas add
// up: at 3 lines, 20 + 20 = 40 is a third of a notch, or one line, while 30 alone moves nothing.
// With 0, negative or more than 120 lines, each notch moves by LargeIncrement, 10.
TEST(KitSpinEdit, WheelTable)
{
    struct Case {
        const char* name;
        int lines;
        std::vector<int> deltas;
        int value;
    } cases[] = {
        {"3 lines: a notch adds 3", 3, {120}, 13},
        {"3 lines: back a notch", 3, {-120}, 7},
        {"one line", 1, {120}, 11},
        {"partial deltas add up", 3, {20, 20}, 11},
        {"a partial delta alone does nothing", 3, {30}, 10},
        {"0 lines: LargeIncrement per notch", 0, {120}, 20},
        {"negative lines", -1, {120, 120}, 30},
        {"above 120 lines", 500, {-120}, 0},
        {"above 120 lines, half notches add up", 500, {60, 60}, 20},
    };
    for (const auto& c : cases) {
        Edit t;
        t.e.SetValue(10);
        for (int d : c.deltas)
            t.e.Wheel(d, c.lines);
        EXPECT_EQ(t.e.Value(), c.value) << c.name;
    }
}

// ReadOnly blocks keys, spin clicks and drags. AllowEdit off only makes the text read-only: the
// spin button still steps and fires OnUpClick.
TEST(KitSpinEdit, ReadOnlyAndSpinButton)
{
    Edit t;
    t.e.SetReadOnly(true);
    EXPECT_FALSE(t.e.KeyDown(SpinKey::Up, false));
    t.e.SpinUpClick(1);
    t.e.SpinDrag(30);
    EXPECT_EQ(t.e.Value(), 0);
    t.e.SetReadOnly(false);
    t.e.SetAllowEdit(false);
    EXPECT_TRUE(t.e.EditReadOnly());
    t.e.SpinUpClick(1);
    EXPECT_EQ(t.e.Value(), 1);
    EXPECT_EQ(t.ups, 1);
    // SpinStart writes the current value 30 as the drag base, and SpinDrag then takes an absolute
    // value: 30 + 5 × 1.0 gives 35.
    double start = 0;
    t.e.SetValue(30);
    t.e.SpinStart(start);
    EXPECT_EQ(start, 30);
    t.e.SpinDrag(start + 5 * 1.0);
    EXPECT_EQ(t.e.Value(), 35);
}

// While Loading, the value 500 and a maximum below the minimum are stored as given. Loaded then
// orders the limits, raising the maximum to the minimum 0, clamps the value to 0 and rewrites the
// text.
TEST(KitSpinEdit, LoadingAppliesUnclampedThenSettles)
{
    Edit t;
    t.e.Loading = true;
    t.e.SetValue(500);
    t.e.SetMaxValue(-10);
    t.e.SetMinValue(0); // unchanged: equal
    t.e.Loaded();
    EXPECT_EQ(t.e.MaxValue(), 0);
    EXPECT_EQ(t.e.Value(), 0);
    EXPECT_EQ(t.Text(), "0");
}

} // namespace
