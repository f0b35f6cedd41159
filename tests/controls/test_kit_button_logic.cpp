// The bitmap button's state model: clicks, toggles, groups and AllowAllUp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/BitmapButtonLogic.h"

using namespace pixlor::kit;

namespace {

// Every synthetic event passes this 25 x 25 size: a pointer at x = 25 still counts as inside and
// one at x = 26 as outside, as the pointer table checks.
constexpr int W = 25, H = 25;

// A row of buttons with one parent: the group broadcast reaches every one of them.
struct Row {
    // The row owns its buttons; each button's hooks keep a raw pointer to itself and a pointer to
    // the row, so the row must outlive any event sent to a button.
    std::vector<std::unique_ptr<BitmapButtonLogic>> buttons;
    // One counter per button, in row order, raised by that button's Clicked hook.
    std::vector<int> clicks;
    int popups = 0;
    // What every button's HasPopup hook reports; PopupMenu only counts calls and shows nothing.
    bool popupAssigned = false;

    explicit Row(int n, TVoskBitmapButtonType type = vbbToggle, int group = 0, bool allowAllUp = true)
    {
        for (int i = 0; i < n; ++i) {
            auto b = std::make_unique<BitmapButtonLogic>();
            b->buttonType = type;
            b->groupIndex = group;
            b->allowAllUp = allowAllUp;
            // The raw pointer stays valid while the vector grows, because only the owning
            // unique_ptr moves, not the button it points to.
            BitmapButtonLogic* self = b.get();
            clicks.push_back(0);
            // The index is captured by value and looked up at call time, so growing clicks later
            // does not break the hook.
            b->hooks.Clicked = [this, i] { ++clicks[size_t(i)]; };
            // The broadcast calls ButtonPressed(group, sender) on every button in the row, the
            // sender included, so each button judges for itself whether the press concerns it.
            b->hooks.UpdateExclusive = [this, self] {
                for (auto& other : buttons)
                    other->ButtonPressed(self->groupIndex, self);
            };
            b->hooks.HasPopup = [this] { return popupAssigned; };
            b->hooks.PopupMenu = [this] { ++popups; };
            buttons.push_back(std::move(b));
        }
    }
    BitmapButtonLogic& operator[](int i) { return *buttons[size_t(i)]; }
    // The move comes first so the button is hot when pressed; the press and the release land on
    // the same inside point.
    void Click(int i)
    {
        (*this)[i].MouseMove(5, 5, W, H);
        (*this)[i].LeftDown(5, 5, W, H);
        (*this)[i].LeftUp(5, 5, W, H);
    }
    // One character per button in row order, 'D' for down and 'u' for up, e.g. "uDu" when only the
    // middle one is down.
    std::string Downs()
    {
        std::string s;
        for (auto& b : buttons)
            s += b->down ? 'D' : 'u';
        return s;
    }
};

// A push button does not latch, and after the release it is neither hot nor tracking.
TEST(KitButtonLogic, PushClickFiresOnceAndStaysUp)
{
    Row r(1, vbbNormal);
    r.Click(0);
    EXPECT_EQ(r.clicks[0], 1);
    EXPECT_FALSE(r[0].down);
    EXPECT_EQ(r[0].hot, 0);
    EXPECT_EQ(r[0].tracking, 0);
}

struct PointerCase {
    const char* name;
    std::vector<std::pair<int, int>> movesWhilePressed;
    int clicks;
};
const PointerCase PointerCases[] = {
    {"press and release inside", {}, 1},
    {"press, leave, release outside", {{30, 5}}, 0},
    {"press, leave, come back, release", {{30, 5}, {10, 10}}, 1},
    {"the right and bottom edge count as inside", {{25, 25}}, 1},
    {"one pixel beyond the edge is outside", {{26, 5}}, 0},
};

// The release always lands at (0, 0), which is inside, so the outcome rests on the last move while
// pressed: "press, leave, release outside" still counts no click.
TEST(KitButtonLogic, PressLeaveReleaseTable)
{
    for (const auto& c : PointerCases) {
        Row r(1, vbbNormal);
        r[0].MouseMove(5, 5, W, H);
        r[0].LeftDown(5, 5, W, H);
        for (auto [x, y] : c.movesWhilePressed)
            r[0].MouseMove(x, y, W, H);
        r[0].LeftUp(0, 0, W, H);
        EXPECT_EQ(r.clicks[0], c.clicks) << c.name;
        EXPECT_EQ(r[0].pressed, 0) << c.name;
    }
}

TEST(KitButtonLogic, PressedOutsideStillTracksAndDrawsDown)
{
    Row r(1, vbbNormal);
    int captures = 0, releases = 0;
    // The hook gets true when the button grabs the mouse and false when it lets go.
    r[0].hooks.Capture = [&](bool on) { ++(on ? captures : releases); };
    r[0].MouseMove(5, 5, W, H);
    r[0].LeftDown(5, 5, W, H);
    r[0].MouseMove(40, 5, W, H);
    EXPECT_EQ(r[0].hot, 0);
    EXPECT_EQ(r[0].pressed, 1);
    EXPECT_EQ(r[0].tracking, 1);
    EXPECT_EQ(releases, 0); // the capture stays while pressed
    r[0].LeftUp(40, 5, W, H);
    EXPECT_EQ(releases, 1);
    r[0].MouseMove(5, 5, W, H);
    r[0].MouseLeft(W, H); // not pressed: leaving ends the tracking
    EXPECT_EQ(r[0].tracking, 0);
    EXPECT_EQ(releases, 2);
}

struct ToggleCase {
    const char* name;
    int group;
    bool allowAllUp;
    std::string start;
    std::vector<int> clicks;
    std::string end;
};
// start and end use the Downs() letters and clicks lists button indices; the first row clicks
// button 0 three times, u to D to u to D.
const ToggleCase ToggleCases[] = {
    {"toggle without group flips", 0, true, "u", {0, 0, 0}, "D"},
    {"no AllowAllUp, no group: down for good", 0, false, "u", {0, 0, 0}, "D"},
    {"group of three, second replaces first", 1, false, "Duu", {1}, "uDu"},
    {"group: clicking the down one again keeps it down", 1, false, "Duu", {1, 1}, "uDu"},
    {"group with AllowAllUp: the down one comes up", 1, true, "Duu", {1, 1}, "uuu"},
    {"ungrouped toggles do not affect each other", 0, true, "Duu", {1}, "DDu"},
};

TEST(KitButtonLogic, ToggleAndGroupTable)
{
    for (const auto& c : ToggleCases) {
        Row r(int(c.start.size()), vbbToggle, c.group, c.allowAllUp);
        // The start state is written straight into down, so setting it up sends no group broadcast
        // and fires no click.
        for (size_t i = 0; i < c.start.size(); ++i)
            r[int(i)].down = c.start[i] == 'D';
        for (int i : c.clicks)
            r.Click(i);
        EXPECT_EQ(r.Downs(), c.end) << c.name;
        int total = 0;
        for (int n : r.clicks)
            total += n;
        EXPECT_EQ(total, int(c.clicks.size())) << c.name << ": every click fires OnClick";
    }
}

TEST(KitButtonLogic, DownByPropertyReleasesTheGroup)
{
    Row r(3, vbbToggle, 1, false);
    r[0].down = true;
    // SetDown runs the group broadcast, so button 0, made down without one, comes up, yet no
    // OnClick fires for the change.
    r[2].SetDown(true);
    EXPECT_EQ(r.Downs(), "uuD");
    EXPECT_EQ(r.clicks[2], 0);
}

TEST(KitButtonLogic, GroupFollowsAllowAllUpOfTheLastPressed)
{
    // Both buttons start without AllowAllUp; only the clicked one has it turned on before the
    // click.
    Row r(2, vbbToggle, 1, false);
    r[1].allowAllUp = true;
    r.Click(1);
    // The broadcast carries the pressed button's AllowAllUp to the other members of its group.
    EXPECT_TRUE(r[0].allowAllUp);
}

TEST(KitButtonLogic, PopupMenus)
{
    Row push(1, vbbNormal);
    push.popupAssigned = true;
    push.Click(0); // the press runs the menu; the release finds the button no longer pressed
    EXPECT_EQ(push.popups, 1);
    EXPECT_EQ(push.clicks[0], 0);

    // For a toggle the press alone finishes the click: the menu, the latch and OnClick all come
    // from LeftDown, with no LeftUp sent.
    Row toggle(1, vbbToggle);
    toggle.popupAssigned = true;
    toggle[0].MouseMove(5, 5, W, H);
    toggle[0].LeftDown(5, 5, W, H); // menu, then the release runs by itself
    EXPECT_EQ(toggle.popups, 1);
    EXPECT_TRUE(toggle[0].down);
    EXPECT_EQ(toggle.clicks[0], 1);
}

} // namespace
