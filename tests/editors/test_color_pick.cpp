#include <gtest/gtest.h>

#include "editors/ColorPick.h"

using namespace pixlor;

namespace {

struct HitCase {
    const char* name;
    int x, y, colour;
};

const HitCase HitCases[] = {
    {"first swatch", 10, 10, 0},
    {"left and top margin count as column and row 0", 2, 3, 0},
    {"column 5 of the lower row", 100, 30, 13},
    {"far outside is clamped to the last swatch", 300, 200, 15},
    {"last column of the upper row", 158, 20, 7},
    {"start of the lower row", 5, 24, 8},
    {"left of the box stays in column 0", -40, 30, 8},
};

TEST(ColorGrid, Hits)
{
    for (const HitCase& c : HitCases)
        EXPECT_EQ(ColorGridHit(c.x, c.y), c.colour) << c.name;
}

TEST(ColorEditorRows, Tags)
{
    EXPECT_EQ(ColorRowFromTag(-1), ColorRowUnused);
    EXPECT_EQ(ColorRowFromTag(-7), ColorRowUnused);
    EXPECT_EQ(ColorRowFromTag(0), 0);
    EXPECT_EQ(ColorRowFromTag(15), 15);
    EXPECT_EQ(ColorRowFromTag(16), 15);
    EXPECT_EQ(ColorRowFromTag(300), 15);
}

} // namespace
