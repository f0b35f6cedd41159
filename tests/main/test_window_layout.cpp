// Placements read from a layout file are fitted onto the screens there are now.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "main/WindowLayout.h"

using namespace pixlor;

namespace {

// Placements at these extremes check that adding a position to a size does not overflow while
// fitting.
constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

// The work area of the first screen is 1920 by 1040; the second screen lies right of it, from x
// 1920.
const ScreenArea FullHd{0, 0, 1920, 1040};     // a task bar below
const ScreenArea RightOfIt{1920, 0, 1280, 1024};

// limits holds the smallest width and height, then the largest, and zero leaves a bound unset. So
// {920, 268} sets only a smallest size, and equal pairs fix the size.
struct FitCase {
    const char* name;
    WindowPlacement read;
    std::vector<ScreenArea> screens;
    WindowPlacement want;
    SizeLimits limits{}; // the sizes the window takes
};

// A read size of zero or less takes this placement's 300 or 200 instead.
const WindowPlacement Current{100, 100, 300, 200, true};

class FitOnScreensCase : public testing::TestWithParam<FitCase> {};

TEST_P(FitOnScreensCase, Fits)
{
    const FitCase& c = GetParam();
    // A window overhanging an edge moves back inside. At Top 900, 300 tall on the 1040-tall
    // screen, it rises to 1040-300 = 740. At Left 2500 with the second screen gone, it moves to
    // 1920-400 = 1520. Spanning 1800..2200, it covers 120 of the first screen and 280 of the
    // second, so it moves onto the second at 1920.
    const WindowPlacement got = FitOnScreens(c.read, Current, c.screens, c.limits);
    EXPECT_EQ(got.Left, c.want.Left);
    EXPECT_EQ(got.Top, c.want.Top);
    EXPECT_EQ(got.Width, c.want.Width);
    EXPECT_EQ(got.Height, c.want.Height);
    EXPECT_EQ(got.Visible, c.want.Visible);
}

// A size larger than the screen shrinks to it, but never below the smallest size, so 2500x1100
// stays at 0,0 overhanging. A stored height of 110 under a smallest of 268 grows to 268 and moves
// up to 1040-268 = 772. On the screen starting at x -1280, the right edge is 0, so a 400-wide
// window goes to -400 and Top 0 drops to the screen's 200. With no screen only the size changes.
INSTANTIATE_TEST_SUITE_P(
    WindowLayout, FitOnScreensCase,
    testing::Values(
        FitCase{"InsideStaysAsItIs", {40, 50, 800, 600, true}, {FullHd}, {40, 50, 800, 600, true}},
        FitCase{"OnTheSecondScreenStaysThere", {2000, 100, 400, 300, false}, {FullHd, RightOfIt},
                {2000, 100, 400, 300, false}},
        FitCase{"SecondScreenGoneComesBackToTheFirst", {2500, 300, 400, 300, true}, {FullHd},
                {1520, 300, 400, 300, true}},
        FitCase{"FarOffAboveAndLeft", {-5000, -7000, 400, 300, true}, {FullHd}, {0, 0, 400, 300, true}},
        FitCase{"OverhangingTheBottomMovesUp", {10, 900, 400, 300, true}, {FullHd}, {10, 740, 400, 300, true}},
        FitCase{"StraddlingTwoScreensGoesToTheOneItCoversMost", {1800, 10, 400, 300, true}, {FullHd, RightOfIt},
                {1920, 10, 400, 300, true}},
        FitCase{"HugeSizeShrinksToTheScreen", {0, 0, 100000, 90000, true}, {FullHd}, {0, 0, 1920, 1040, true}},
        FitCase{"ZeroOrNegativeSizeKeepsTheCurrentOne", {10, 20, 0, -5, true}, {FullHd}, {10, 20, 300, 200, true}},
        FitCase{"ExtremeValuesDoNotOverflow", {Max, Max, Max, Max, true}, {FullHd}, {0, 0, 1920, 1040, true}},
        FitCase{"MostNegativeValues", {Min, Min, Min, Min, true}, {FullHd}, {0, 0, 300, 200, true}},
        FitCase{"OnAScreenThatDoesNotStartAtZero", {0, 0, 400, 300, true}, {ScreenArea{-1280, 200, 1280, 800}},
                {-400, 200, 400, 300, true}},
        FitCase{"NoScreenOnlyChecksTheSize", {-9000, 9000, -1, 50, true}, {}, {-9000, 9000, 300, 50, true}},
        // Fitted by the frame the window takes: its smallest size, its largest, its fixed one.
        FitCase{"ItsSmallestSizeWhereTheStoredOneIsLess", {360, 900, 920, 110, true}, {FullHd},
                {360, 772, 920, 268, true}, {920, 268}},
        FitCase{"ItsLargestSizeWhereTheStoredOneIsMore", {1000, 900, 900, 700, true}, {FullHd},
                {1000, 650, 354, 390, true}, {0, 0, 354, 390}},
        FitCase{"AFixedSizeOverHangingTheBottomMovesUp", {10, 800, 100, 100, true}, {FullHd},
                {10, 650, 354, 390, true}, {354, 390, 354, 390}},
        FitCase{"NoSmallerThanItsSmallestSizeOnAScreenTooSmall", {300, 200, 100000, 100000, true}, {FullHd},
                {0, 0, 2500, 1100, true}, {2500, 1100}},
        FitCase{"NoScreenStillItsSmallestSize", {5, 5, 100, -1, true}, {}, {5, 5, 920, 268, true}, {920, 268}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A whole layout fitted: the windows of a layout saved on a large screen come onto a 1280x720
// one with their frames inside and no tool window over the main menu; one that fits is kept.
struct LayoutCase {
    const char* name;
    std::vector<std::pair<LayoutWindow, WindowPlacement>> read; // the others as Current
    ScreenArea menu;                                              // within the main window's frame
    std::vector<std::pair<LayoutWindow, WindowPlacement>> want;   // the others as read
    std::vector<std::pair<LayoutWindow, SizeLimits>> limits{};     // the others without any
};

// Smaller than the screens the layouts were saved on; every case is fitted onto this one screen.
const ScreenArea Small{0, 0, 1280, 720};
// The menu is given relative to the main window's frame. With the main window at (100,50) this bar
// covers x 101..1298 and y 70..87, so a window moved below it lands at Top 88.
const ScreenArea Bar{1, 20, 1198, 18}; // the menu bar below the title, rows 20-37 of the frame

class FitLayoutCase : public testing::TestWithParam<LayoutCase> {};

TEST_P(FitLayoutCase, Fits)
{
    const LayoutCase& c = GetParam();
    Layout current;
    // Every window starts here, hidden. read and want begin as copies of this, so a case lists
    // only the windows it changes.
    current.fill(WindowPlacement{100, 300, 300, 200, false});
    Layout read = current;
    for (const auto& [slot, p] : c.read)
        read[size_t(slot)] = p;
    Layout want = read;
    for (const auto& [slot, p] : c.want)
        want[size_t(slot)] = p;
    LayoutLimits limits;
    // Windows without an entry keep a default SizeLimits, that is, no bound.
    for (const auto& [slot, l] : c.limits)
        limits[size_t(slot)] = l;
    // For the calculator, fixed at 354x410 and placed at (1100,650), the expected move is to
    // 1280-354 = 926 and 720-410 = 310. When a smallest height of 700 exceeds the 682 rows below
    // the menu, the register view keeps the screen's 720 at Top 0.
    const Layout got = FitLayout(read, current, limits, {Small}, c.menu);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].Left, want[i].Left);
        EXPECT_EQ(got[i].Top, want[i].Top);
        EXPECT_EQ(got[i].Width, want[i].Width);
        EXPECT_EQ(got[i].Height, want[i].Height);
        EXPECT_EQ(got[i].Visible, want[i].Visible);
    }
}

// With SavedOnALargeScreen, the main window shrinks to the 720 height. The register view at 1700
// moves to 1280-166 = 1114. It lies under the menu, and beside it, from x 1199, 166 would not fit,
// so it is shortened to 720-38 = 682 below it. The char set at 700 rises to 720-299 = 421. With
// TooTallForBelow, 38+700 passes 720, so the register view goes right of the menu, to 1+798 = 799.
INSTANTIATE_TEST_SUITE_P(
    WindowLayout, FitLayoutCase,
    testing::Values(
        LayoutCase{"AFittingLayoutIsKeptExactly",
                   {{LayoutMainWindow, {10, 0, 1000, 700, false}},
                    {LayoutRegisterView, {1100, 0, 166, 700, true}},
                    {LayoutCharSet, {20, 400, 933, 299, true}}},
                   ScreenArea{1, 20, 998, 18},
                   {}},
        LayoutCase{"SavedOnALargeScreen",
                   {{LayoutMainWindow, {0, 0, 1200, 1000, false}},
                    {LayoutRegisterView, {1700, 20, 166, 780, true}},
                    {LayoutCharSet, {300, 700, 933, 299, true}}},
                   Bar,
                   {{LayoutMainWindow, {0, 0, 1200, 720, false}},
                    // Shortened to the room below the menu: it fits neither beside it.
                    {LayoutRegisterView, {1114, 38, 166, 682, true}},
                    {LayoutCharSet, {300, 421, 933, 299, true}}}},
        LayoutCase{"OverTheMenuGoesBelowIt",
                   {{LayoutMainWindow, {100, 50, 800, 600, false}}, {LayoutCalculator, {200, 40, 352, 387, true}}},
                   Bar,
                   {{LayoutCalculator, {200, 88, 352, 387, true}}}},
        LayoutCase{"TooTallForBelowGoesBesideTheMenu",
                   {{LayoutMainWindow, {0, 0, 800, 600, false}}, {LayoutRegisterView, {700, 0, 166, 700, true}}},
                   ScreenArea{1, 20, 798, 18},
                   {{LayoutRegisterView, {799, 0, 166, 700, true}}}},
        LayoutCase{"ClearOfTheMenuStaysWhereItIs",
                   {{LayoutMainWindow, {0, 0, 800, 600, false}}, {LayoutMonitor, {100, 38, 640, 400, true}}},
                   Bar,
                   {}},
        LayoutCase{"WithoutAMenuOnlyTheScreenCounts",
                   {{LayoutMainWindow, {0, 0, 800, 600, false}}, {LayoutMonitor, {100, 500, 640, 400, true}}},
                   ScreenArea{},
                   {{LayoutMonitor, {100, 320, 640, 400, true}}}},
        // A window is fitted by the frame it takes once shown, not by the size stored for it.
        LayoutCase{"ByTheSmallestSizeOfEachWindow",
                   {{LayoutMainWindow, {0, 0, 1920, 1080, false}},
                    {LayoutCharSet, {360, 610, 920, 110, true}},
                    {LayoutCalculator, {1100, 650, 200, 100, true}}},
                   Bar,
                   {{LayoutMainWindow, {0, 0, 1280, 720, false}},
                    {LayoutCharSet, {360, 452, 920, 268, true}},
                    {LayoutCalculator, {926, 310, 354, 410, true}}},
                   {{LayoutCharSet, {920, 268}}, {LayoutCalculator, {354, 410, 354, 410}}}},
        LayoutCase{"ByTheFixedSizeWhereTheStoredOneIsLarger",
                   {{LayoutMainWindow, {0, 0, 800, 600, false}}, {LayoutCalculator, {100, 300, 800, 700, true}}},
                   Bar,
                   {{LayoutCalculator, {100, 300, 354, 410, true}}},
                   {{LayoutCalculator, {354, 410, 354, 410}}}},
        LayoutCase{"NeverShortenedBelowItsSmallestHeight",
                   {{LayoutMainWindow, {0, 0, 1200, 1000, false}}, {LayoutRegisterView, {1700, 20, 166, 780, true}}},
                   Bar,
                   {{LayoutMainWindow, {0, 0, 1200, 720, false}}, {LayoutRegisterView, {1114, 0, 166, 720, true}}},
                   {{LayoutRegisterView, {166, 700}}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

} // namespace
