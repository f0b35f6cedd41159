// The edit wrapper's filter and the refusal balloon's timing.
#include <gtest/gtest.h>

#include <string>

#include "controls/EditFilter.h"

using namespace pixlor::kit;

namespace {

struct KeyCase {
    const char* name;
    std::u16string accept;
    std::u16string silent;
    bool reverse;
    char16_t key;
    EditFilter::Verdict verdict;
};
// Backspace and character 22 pass whatever the lists hold; the silent list only turns a balloon
// refusal into a quiet one; reversing turns the accept list into a refuse list, so an empty list
// reversed lets everything through.
const KeyCase KeyCases[] = {
    {"digit passes the default list", u"0123456789-", u"", false, u'7', EditFilter::Pass},
    {"minus passes the default list", u"0123456789-", u"", false, u'-', EditFilter::Pass},
    {"letter refused with the balloon", u"0123456789-", u"", false, u'a', EditFilter::RefuseWithBalloon},
    {"refused letter listed as silent", u"0123456789-", u"a", false, u'a', EditFilter::RefuseSilently},
    {"backspace always passes", u"", u"", false, u'\b', EditFilter::Pass},
    {"Ctrl+V's character always passes", u"", u"", true, char16_t(22), EditFilter::Pass},
    {"empty list refuses every printable", u"", u"", false, u' ', EditFilter::RefuseWithBalloon},
    {"empty list reversed accepts everything", u"", u"", true, u'x', EditFilter::Pass},
    {"reversed: digits refused", u"0123456789-", u"", true, u'5', EditFilter::RefuseWithBalloon},
    {"reversed: letters accepted", u"0123456789-", u"", true, u'q', EditFilter::Pass},
};

TEST(KitEditFilter, TypingTable)
{
    for (const auto& c : KeyCases) {
        // Aggregate order: accept list, silent list, reverse flag.
        EditFilter f{c.accept, c.silent, c.reverse};
        EXPECT_EQ(f.Key(c.key), c.verdict) << c.name;
    }
}

struct PasteCase {
    const char* name;
    bool reverse;
    std::u16string silent;
    std::u16string text;
    bool accepted;
};
// A paste is all or nothing; silent characters do not soften it, and line breaks and tabs are
// refused although backspace passes when typed.
const PasteCase PasteCases[] = {
    {"digits", false, u"", u"12", true},
    {"one letter spoils all", false, u"", u"12a", false},
    {"empty clipboard passes", false, u"", u"", true},
    {"silent characters still refuse a paste", false, u"a", u"a", false},
    {"a line break is refused", false, u"", u"12\n", false},
    {"a tab is refused", false, u"", u"1\t2", false},
    {"reversed: digits refused as when typed", true, u"", u"123", false},
    {"reversed: letters pasted as when typed", true, u"", u"abc", true},
};

TEST(KitEditFilter, PasteTable)
{
    for (const auto& c : PasteCases) {
        // Default-built, so the reversed rows rest on the default accept list holding the digits.
        EditFilter f;
        f.ReverseAcceptBehaviour = c.reverse;
        f.SilentIgnoreString = c.silent;
        EXPECT_EQ(f.CheckPaste(c.text), c.accepted) << c.name;
    }
}

struct BalloonFixture : ::testing::Test {
    ManualClock clock;
    int created = 0, shown = 0, hidden = 0, destroyed = 0;
    bool createFails = false;
    // The hooks go in the order create, show, hide, destroy; create reports failure while
    // createFails is set and then counts nothing.
    BalloonLogic balloon{BalloonLogic::Hooks{[this] {
                                                 if (createFails)
                                                     return false;
                                                 ++created;
                                                 return true;
                                             },
                                             [this] { ++shown; }, [this] { ++hidden; }, [this] { ++destroyed; }},
                         clock.MakeTimer()};
};

TEST_F(BalloonFixture, ThreeRefusalsOneWindow)
{
    // Each Show restarts a 2000 ms countdown: the last one at t = 1000 hides the balloon at 3000,
    // and the window stays until a second countdown ends at 5000.
    balloon.Show();
    clock.Advance(500);
    balloon.Show();
    clock.Advance(500);
    balloon.Show();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(shown, 3);
    clock.Advance(1999);
    EXPECT_TRUE(balloon.Visible()); // 2000 ms from the last refusal
    clock.Advance(1);
    EXPECT_FALSE(balloon.Visible());
    EXPECT_TRUE(balloon.WindowExists());
    clock.Advance(1999);
    EXPECT_TRUE(balloon.WindowExists());
    clock.Advance(1);
    EXPECT_FALSE(balloon.WindowExists());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(balloon.TimerRunning());
}

TEST_F(BalloonFixture, AcceptedKeyHidesAtOnceWithoutRestartingTheCountdown)
{
    balloon.Show();
    clock.Advance(300);
    // The countdown started at t = 0 ends at t = 2000; as the balloon is already hidden by then,
    // the window goes at that point instead of after a further 2000 ms.
    balloon.Hide(); // accepted key: hidden now, the running countdown goes on
    EXPECT_FALSE(balloon.Visible());
    EXPECT_EQ(balloon.Phase(), 1);
    clock.Advance(1700); // the countdown started by Show ends
    EXPECT_FALSE(balloon.WindowExists());
    // Nothing is visible, so the hide hook is not called a second time.
    balloon.Hide(); // nothing to hide
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(balloon.TimerRunning());
}

TEST_F(BalloonFixture, ShowWhileHiddenComesBack)
{
    balloon.Show();
    clock.Advance(2000);
    EXPECT_FALSE(balloon.Visible());
    // The hidden window is shown again rather than made anew.
    balloon.Show();
    EXPECT_TRUE(balloon.Visible());
    EXPECT_EQ(created, 1);
    // 4000 ms covers both countdowns: 2000 to hide, 2000 more to destroy.
    clock.Advance(4000);
    EXPECT_FALSE(balloon.WindowExists());
}

TEST_F(BalloonFixture, FailedWindowTriesAgainNextTime)
{
    createFails = true;
    balloon.Show();
    EXPECT_FALSE(balloon.WindowExists());
    // With no window, the show hook is never called.
    EXPECT_EQ(shown, 0);
    clock.Advance(5000);
    createFails = false;
    // The earlier failure leaves nothing behind that blocks a fresh attempt.
    balloon.Show();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(balloon.Visible());
}

} // namespace
