// Placements read from a layout file are fitted onto the screens there are now.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "main/WindowLayout.h"

using namespace pixlor;

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

const ScreenArea FullHd{0, 0, 1920, 1040};     // a task bar below
const ScreenArea RightOfIt{1920, 0, 1280, 1024};

struct FitCase {
    const char* name;
    WindowPlacement read;
    std::vector<ScreenArea> screens;
    WindowPlacement want;
};

const WindowPlacement Current{100, 100, 300, 200, true};

class FitOnScreensCase : public testing::TestWithParam<FitCase> {};

TEST_P(FitOnScreensCase, Fits)
{
    const FitCase& c = GetParam();
    const WindowPlacement got = FitOnScreens(c.read, Current, c.screens);
    EXPECT_EQ(got.Left, c.want.Left);
    EXPECT_EQ(got.Top, c.want.Top);
    EXPECT_EQ(got.Width, c.want.Width);
    EXPECT_EQ(got.Height, c.want.Height);
    EXPECT_EQ(got.Visible, c.want.Visible);
}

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
        FitCase{"NoScreenOnlyChecksTheSize", {-9000, 9000, -1, 50, true}, {}, {-9000, 9000, 300, 50, true}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

} // namespace
