/*
 * Tests the colour reducer's three reductions (mono, grey, colour) against a palette, its cell
 * rules for 160- and 320-wide pictures, its error-diffusion kernels and input checks, and the
 * encoders that write a reduction into machine memory. Each test fills a Pictures pair through a
 * per-pixel function and runs one reduction, through a member pointer, on a fresh reducer set to a
 * palette. It then reads the destination canvas and the reducer's index map, cell colours and
 * background. Encoder tests pass the reducer and destination to StoreMulticolorPicture or
 * StoreHiresPicture on a preset machine, so any byte left untouched still shows its preset value.
 * The last test folds whole results into FNV checksums.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "machine/MachineState.h"
#include "machine/Palette.h"
#include "pictures/Colorreducer.h"

using namespace pixlor;

namespace {

// Shifts bind tighter than |, so each channel lands in its own byte under an opaque 0xFF alpha;
// values outside 0-255 would spill into the neighbouring byte.
uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
uint32_t Grey(int v) { return Rgb(v, v, v); }
// Reads the three bytes at index * 3 of the table, e.g. index 6 reads bytes 18, 19 and 20; only
// 0-15 stay inside a 16-entry table.
uint32_t PalettePixel(int index, const PaletteTable& t = PresetPaletteDefault)
{
    return Rgb(t[size_t(index) * 3], t[size_t(index) * 3 + 1], t[size_t(index) * 3 + 2]);
}

// A source and a destination of one width, 200 rows.
struct Pictures {
    // Both images are 200 rows; the source gets pixel(x, y), or opaque black when no function is
    // given, and the destination is left as FrameImage makes it.
    explicit Pictures(int width, std::function<uint32_t(int, int)> pixel = nullptr) : source(width, 200), dest(width, 200)
    {
        // Writes through this canvas land in source, which every test relies on when it reduces.
        Canvas c = source.canvas();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < width; ++x)
                c.Row(y)[x] = pixel ? pixel(x, y) : 0xFF000000u;
    }
    Canvas src() { return source.canvas(); }
    Canvas dst() { return dest.canvas(); }
    // A new reducer with the palette, after one reduction of these pictures.
    using Reduction = void (ColorReducer::*)(const Canvas*, Canvas*, int, int);
    // Each call makes a new reducer, so nothing carries over from an earlier reduction, and sets
    // the palette before reducing. The reducer is returned so the test can query IndexAt,
    // CellColors and the background; forced is -1 for no forced background throughout these tests.
    std::unique_ptr<ColorReducer> Reduce(Reduction reduce, int dither, int forced,
                                         const PaletteTable& palette = PresetPaletteDefault)
    {
        auto r = std::make_unique<ColorReducer>();
        r->SetPalette(palette);
        Canvas s = src(), d = dst();
        ((*r).*reduce)(&s, &d, dither, forced);
        return r;
    }
    // Owned here, so the canvases handed out by src and dst, and the reducer's results, stay
    // usable for as long as the Pictures lives.
    FrameImage source, dest;
};

// ---- Monochrome and grey values ----

TEST(ColorReducerMono, ThresholdOnTheWeightedGreyValue)
{
    // white marks the colours expected above the threshold: grey 128 stays black and 129 turns
    // white, so only values above 128 go white.
    struct Case {
        uint32_t colour;
        bool white;
    } cases[] = {
        {Grey(128), false},     {Grey(129), true},       {Rgb(255, 0, 0), false}, // grey 56
        {Rgb(0, 255, 0), true}, /* grey 180 */           {Rgb(0, 0, 255), false}, // grey 18
        {Rgb(0, 183, 0), true}, /* 129.381 */            {Rgb(0, 182, 0), false}, // 128.674
        {Rgb(255, 255, 255), true},
    };
    // Each colour is checked at both widths, since 160 and 320 take different cell layouts.
    for (const Case& c : cases) {
        for (int width : {160, 320}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.colour << " width " << std::dec << width);
            Pictures p(width, [&](int, int) { return c.colour; });
            auto r = p.Reduce(&ColorReducer::ReduceMono, DitherNone, -1);
            Canvas d = p.dst();
            EXPECT_EQ(d.At(0, 0), c.white ? 0xFFFFFFFFu : 0xFF000000u);
            // The opposite corner must match the first pixel, so a flat source gives a flat
            // result.
            EXPECT_EQ(d.At(width - 1, 199), d.At(0, 0));
        }
    }
}

// IndexAt reports the grey's position in the order below, not its palette entry; greyPixel maps
// those positions to palette entries 0, 1, 11, 12 and 15. The boundaries fall at midpoints: 42 is
// 42 from black and 43 from 85, so it stays black, while 43 is 42 from 85. Likewise 106/107 split
// 85 from 128 and 149/150 split 128 from 171.
TEST(ColorReducerGray, NearestGreyWithTiesToTheEarlierGrey)
{
    // Greys in order: black 0, white 255, dark grey 85, grey 128, light grey 171.
    struct Case {
        int value, grey;
    } cases[] = {
        {0, 0}, {42, 0}, {43, 2}, {106, 2}, {107, 3}, {149, 3}, {150, 4}, {212, 4},
        {213, 1}, // 42 from light grey and from white: white comes first
        {255, 1},
    };
    // Destination pixel expected for each grey position 0-4.
    const uint32_t greyPixel[5] = {PalettePixel(0), PalettePixel(1), PalettePixel(11), PalettePixel(12),
                                   PalettePixel(15)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Pictures p(320, [&](int, int) { return Grey(c.value); });
        auto r = p.Reduce(&ColorReducer::ReduceGray, DitherNone, -1);
        Canvas d = p.dst();
        EXPECT_EQ(r->IndexAt(0, 0), c.grey);
        EXPECT_EQ(r->IndexAt(319, 199), c.grey);
        EXPECT_EQ(d.At(100, 100), greyPixel[c.grey]);
        // A grey reduction must leave the reducer marked as grey, which the encoders read.
        EXPECT_TRUE(r->LastWasGray());
    }
}

// Traced: 222 x 255 = 56610, which is 56 after dividing by 1000; 707 x 255 = 180285 gives 180; 71
// x 255 = 18105 gives 18.
TEST(ColorReducerGray, GreyValueUsesTheWeightsWithIntegerDivision)
{
    // (222 R + 707 G + 71 B) / 1000, truncated.
    EXPECT_EQ(ColorReducer::GrayOf(255, 0, 0), 56);
    EXPECT_EQ(ColorReducer::GrayOf(0, 255, 0), 180);
    EXPECT_EQ(ColorReducer::GrayOf(0, 0, 255), 18);
    EXPECT_EQ(ColorReducer::GrayOf(255, 255, 255), 255);
    EXPECT_EQ(ColorReducer::GrayOf(10, 20, 30), 18); // 18.57
}

// ---- Nearest colour ----

TEST(ColorReducerColor, TiesGoToTheLowerIndex)
{
    // Bytes 27-29 (entry 9) receive bytes 9-11 (entry 3), so a pixel in entry 3's colour matches
    // both exactly and must report 3. Entries 4 and 7 become (60, 50, 50) and (40, 50, 50), each
    // 10 from (50, 50, 50) on red alone.
    PaletteTable pal = PresetPaletteDefault;
    // Entry 9 duplicates entry 3; entries 4 and 7 lie at equal distance from (50, 50, 50).
    for (int k = 0; k < 3; ++k)
        pal[27 + size_t(k)] = pal[9 + size_t(k)];
    pal[12] = 60, pal[13] = 50, pal[14] = 50;
    pal[21] = 40, pal[22] = 50, pal[23] = 50;
    struct Case {
        uint32_t colour;
        int index;
    } cases[] = {{PalettePixel(3, pal), 3}, {Rgb(50, 50, 50), 4}};
    for (const Case& c : cases) {
        Pictures p(320, [&](int, int) { return c.colour; });
        auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1, pal);
        EXPECT_EQ(r->IndexAt(5, 5), c.index);
    }
}

// Entry 0 is (0, 0, 255) and entries 1-15 are black. A red pixel is 255 from black and about 361
// from blue, so with error added or not, the first black entry, 1, must win; wrong counts every
// pixel that does not report 1.
TEST(ColorReducerColor, ErrorSwollenDistancesStillFindTheNearestEntry)
{
    // Red can never be matched, so red error keeps arriving at every pixel. Black (entries
    // 1-15) stays nearer than entry 0's blue all the same.
    PaletteTable pal{};
    pal[2] = 255;
    for (int method : {DitherFloyd, DitherJarvis, DitherStucki})
        for (int width : {160, 320}) {
            SCOPED_TRACE(testing::Message() << "method " << method << " width " << width);
            Pictures p(width, [](int, int) { return Rgb(255, 0, 0); });
            auto r = p.Reduce(&ColorReducer::ReduceColor, method, -1, pal);
            int wrong = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < width; ++x)
                    wrong += r->IndexAt(x, y) != 1;
            EXPECT_EQ(wrong, 0);
        }
}

// ---- Cell rules ----

TEST(ColorReducerCells, TwoColoursInMulticolour)
{
    // Blue everywhere, red in the cells of column 3 and in one pixel of cell (10, 20).
    Pictures p(160, [](int x, int y) {
        // Multicolour cells are 4 x 8 pixels: column 3 covers x 12-15, and (41, 163) lies in cell
        // (10, 20) since 41 / 4 = 10 and 163 / 8 = 20.
        if ((x / 4 == 3) || (x == 41 && y == 163))
            return PalettePixel(2);
        return PalettePixel(6);
    });
    auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1);
    Canvas d = p.dst();
    // Blue covers nearly every pixel, so it becomes the background.
    EXPECT_EQ(r->BackgroundIndex(), 6);
    // The cell colours list the cell's own colours first, and the slots it does not need hold the
    // background index, so a cell with nothing but background reads (6, 6, 6).
    EXPECT_EQ(r->CellColors(3, 0), (std::array<uint8_t, 3>{2, 6, 6}));
    EXPECT_EQ(r->CellColors(10, 20), (std::array<uint8_t, 3>{2, 6, 6}));
    EXPECT_EQ(r->CellColors(0, 0), (std::array<uint8_t, 3>{6, 6, 6}));
    EXPECT_EQ(d.At(41, 163), PalettePixel(2));
    // (13, 5) lies in column 3, so it keeps red.
    EXPECT_EQ(d.At(13, 5), PalettePixel(2));
    EXPECT_EQ(d.At(0, 0), PalettePixel(6));
    // The background as a colour reference built from its palette entry's bytes.
    EXPECT_EQ(r->GetBackgroundColor(), MakeColorRef(0x3E, 0x31, 0xA2));
}

// Each order is tried so the index cannot decide: the top colour fills rows 0-99 and reaches 16000
// pixels before the bottom one does.
TEST(ColorReducerCells, EqualCountsGiveTheBackgroundThatReachedItFirst)
{
    // Each colour covers half the picture; the upper half's colour reaches the final count
    // first in the walk, whatever its index.
    for (const auto& halves : {std::pair{5, 2}, std::pair{2, 5}}) {
        // Column 3 is a multicolour column, but every pixel in it follows the halves rule.
        const int top = halves.first, bottom = halves.second;
        Pictures p(160, [&](int, int y) { return PalettePixel(y < 100 ? top : bottom); });
        auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1);
        EXPECT_EQ(r->BackgroundIndex(), top);
    }
}

// A forced background is reported even though no pixel uses it, and it fills the unused cell
// slots.
TEST(ColorReducerCells, ForcedBackgroundWins)
{
    Pictures p(160, [](int, int) { return PalettePixel(6); });
    auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, 9);
    EXPECT_EQ(r->BackgroundIndex(), 9);
    EXPECT_EQ(r->CellColors(0, 0), (std::array<uint8_t, 3>{6, 9, 9}));
}

// A cell (3, 2) holding five colours besides the black background.
uint32_t FiveColourCell(int x, int y)
{
    // Counts in the cell (x 12-15, y 16-23): colour 2 at i 0-9 (10), 5 at 10-17 (8), 7 at 18-23
    // (6), 13 at 24-28 (5) and 14 at 29-31 (3); a multicolour cell keeps the three commonest
    // besides the background.
    if (x / 4 != 3 || y / 8 != 2)
        return PalettePixel(0);
    const int i = (y % 8) * 4 + x % 4; // 0-31
    const int colour = i < 10 ? 2 : i < 18 ? 5 : i < 24 ? 7 : i < 29 ? 13 : 14;
    return PalettePixel(colour);
}

// With and without dithering, each pixel of the cell must end on the background or on one of the
// three kept colours, and the destination must show that entry's colour.
TEST(ColorReducerCells, OverfullMulticolourCellRunsTheSecondPass)
{
    for (int method : {DitherNone, DitherFloyd}) {
        Pictures p(160, FiveColourCell);
        auto r = p.Reduce(&ColorReducer::ReduceColor, method, -1);
        Canvas d = p.dst();
        EXPECT_EQ(r->BackgroundIndex(), 0);
        EXPECT_EQ(r->CellColors(3, 2), (std::array<uint8_t, 3>{2, 5, 7}));
        const std::set<int> allowed{0, 2, 5, 7};
        for (int y = 16; y < 24; ++y)
            for (int x = 12; x < 16; ++x) {
                const int i = r->IndexAt(x, y);
                EXPECT_TRUE(allowed.count(i)) << x << "," << y << ": " << i;
                EXPECT_EQ(d.At(x, y), PalettePixel(i));
            }
        if (method == DitherNone) {
            // Exact colours stay; light green and light blue go to their nearest allowed colour.
            EXPECT_EQ(r->IndexAt(12, 16), 2);
            // (14, 18): y % 8 = 2 and x % 4 = 2, so i = 2 x 4 + 2 = 10, the first pixel of colour
            // 5.
            EXPECT_EQ(r->IndexAt(14, 18), 5); // i = 10
            EXPECT_EQ(r->IndexAt(12, 22), 7); // i = 24: light green ACEA88 -> yellow D0DC71
            EXPECT_EQ(r->IndexAt(15, 23), 5); // i = 31: light blue 7C70DA -> green 68A941
        }
    }
}

// Hires cells are 8 x 8 with two colours and no shared background; cell (1, 1) spans x 8-15 and y
// 8-15, and its third colour, green, must be remapped to white or red.
TEST(ColorReducerCells, ThirdColourInAHiresCellRunsTheSecondPass)
{
    // Cell (1, 1): 40 white, 20 red, 4 green pixels; the rest of the picture black.
    Pictures p(320, [](int x, int y) {
        if (x / 8 != 1 || y / 8 != 1)
            return PalettePixel(0);
        const int i = (y % 8) * 8 + x % 8;
        return PalettePixel(i < 40 ? 1 : i < 60 ? 2 : 5);
    });
    auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1);
    EXPECT_EQ(r->CellColors(1, 1)[0], 1);
    EXPECT_EQ(r->CellColors(1, 1)[1], 2);
    // A cell of only black pixels holds black in both slots.
    EXPECT_EQ(r->CellColors(0, 0)[0], 0);
    EXPECT_EQ(r->CellColors(0, 0)[1], 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            const int i = r->IndexAt(x, y);
            EXPECT_TRUE(i == 1 || i == 2);
        }
    // (12, 15): i = 7 x 8 + 4 = 60, the first green pixel.
    EXPECT_EQ(r->IndexAt(12, 15), 2); // green 68A941 is nearer red than white
    // The background index is untouched by hires and reports palette colour 0.
    EXPECT_EQ(r->BackgroundIndex(), 0);
    EXPECT_EQ(r->GetBackgroundColor(), 0u);
}

// Within the cell the two colours alternate and cover it in equal counts at either width, so count
// alone cannot order the cell's slots; the lower index, 2, must come first.
TEST(ColorReducerCells, EqualCellCountsGoToTheLowerIndex)
{
    // Cell (0, 0) holds 16 pixels each of colours 5 and 2 (and no background).
    for (int width : {160, 320}) {
        // Multicolour cells are 4 pixels wide and hires cells 8.
        const int cellWidth = width == 160 ? 4 : 8;
        Pictures p(width, [&](int x, int y) {
            if (x < cellWidth && y < 8)
                return PalettePixel(((y * cellWidth + x) % 2) ? 5 : 2);
            return PalettePixel(6);
        });
        auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1);
        EXPECT_EQ(r->CellColors(0, 0)[0], 2) << width;
        EXPECT_EQ(r->CellColors(0, 0)[1], 5) << width;
    }
}

// Every entry starts as pure blue; the five listed entries become pure red at the given level, and
// entry 5 (bytes 15-17) becomes green 200. Distances between the red entries then depend on red
// alone.
TEST(ColorReducerCells, SecondPassTiesKeepTheEarlierCandidate)
{
    // Reds on one axis: 0 = 0, 1 = 100, 3 = 50, 4 = 200, 6 = 150; 5 is green, the rest blue.
    PaletteTable pal{};
    for (int i = 0; i < 16; ++i)
        pal[size_t(i) * 3 + 2] = 255;
    const int reds[][2] = {{0, 0}, {1, 100}, {3, 50}, {4, 200}, {6, 150}};
    // Blue is cleared so that these entries lie only on the red axis.
    for (auto [index, red] : reds) {
        pal[size_t(index) * 3] = uint8_t(red);
        pal[size_t(index) * 3 + 2] = 0;
    }
    pal[15] = 0, pal[16] = 200, pal[17] = 0;
    // Multicolour: black background; cell (0, 0): 10 x colour 1, 8 x 4, 6 x 5, 4 x 3, 4 x 6.
    // 50 lies between the background and colour 1 and keeps the background; 150 lies between
    // colours 1 and 4 and keeps colour 1.
    Pictures multi(160, [&](int x, int y) {
        // Counts in the cell: colour 1 at i 0-9 (10), 4 at 10-17 (8), 5 at 18-23 (6), 3 at 24-27
        // (4) and 6 at 28-31 (4), so 1, 4 and 5 are kept.
        if (x >= 4 || y >= 8)
            return PalettePixel(0, pal);
        const int i = y * 4 + x;
        return PalettePixel(i < 10 ? 1 : i < 18 ? 4 : i < 24 ? 5 : i < 28 ? 3 : 6, pal);
    });
    auto r = multi.Reduce(&ColorReducer::ReduceColor, DitherNone, -1, pal);
    EXPECT_EQ(r->CellColors(0, 0), (std::array<uint8_t, 3>{1, 4, 5}));
    // Red 50 is 50 from black and 50 from colour 1's 100; the tie keeps the background.
    EXPECT_EQ(r->IndexAt(0, 6), 0);  // i = 24, red 50
    // Red 150 is 50 from 100 and 50 from 200; the tie keeps colour 1.
    EXPECT_EQ(r->IndexAt(0, 7), 1);  // i = 28, red 150
    // Hires: cell (0, 0): 40 x colour 1, 20 x black, 4 x red 50, between the two: colour 1 stays.
    Pictures hires(320, [&](int x, int y) {
        if (x >= 8 || y >= 8)
            return PalettePixel(0, pal);
        const int i = y * 8 + x;
        // Pixels i 60-63 hold red 50, exactly between colour 1 (100) and black (0).
        return PalettePixel(i < 40 ? 1 : i < 60 ? 0 : 3, pal);
    });
    r = hires.Reduce(&ColorReducer::ReduceColor, DitherNone, -1, pal);
    EXPECT_EQ(r->CellColors(0, 0)[0], 1);
    EXPECT_EQ(r->CellColors(0, 0)[1], 0);
    // (7, 7) is i = 63, a red 50 pixel that must take colour 1 on the tie.
    EXPECT_EQ(r->IndexAt(7, 7), 1);
}

// ---- Diffusion ----

TEST(ColorReducerDiffusion, KernelsSpreadTruncatedShares)
{
    // Row y holds shares only for the pixels ahead (x + 1, x + 2); the two rows below hold all
    // five columns. Each divisor equals its weights' sum: Floyd 7 + 3 + 5 + 1 = 16, Jarvis 12 + 23
    // + 13 = 48, Stucki 12 + 20 + 10 = 42.
    struct Method {
        int method, divisor;
        int weights[3][5]; // rows y .. y+2, columns x-2 .. x+2
    } methods[] = {
        {DitherFloyd, 16, {{0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}}},
        {DitherJarvis, 48, {{0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}},
        {DitherStucki, 42, {{0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}},
    };
    // Expected shares use C++ integer division, which truncates toward zero, so -7 x 7 / 16 gives
    // -3.
    for (const Method& k : methods)
        for (int error : {-100, 100, -7}) {
            SCOPED_TRACE(testing::Message() << "method " << k.method << " error " << error);
            // The plane is indexed [row][column] and starts at zero, so each cell read afterwards
            // is exactly the share diffused into it.
            auto plane = std::make_unique<ColorReducer::ErrorPlane>();
            ColorReducer::Diffuse(k.method, *plane, 10, 10, 320, error);
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    EXPECT_EQ((*plane)[size_t(10 + dy)][size_t(10 + dx)], error * k.weights[dy][dx + 2] / k.divisor)
                        << dx << "," << dy;
            // Nothing goes to the row above the pixel.
            EXPECT_EQ((*plane)[9][11], 0);
        }
    // Truncation toward zero: -100 x 7 / 16 is -43, not -44.
    auto plane = std::make_unique<ColorReducer::ErrorPlane>();
    ColorReducer::Diffuse(DitherFloyd, *plane, 0, 0, 320, -100);
    EXPECT_EQ((*plane)[0][1], -43);
    // (1, 1) takes -100 x 1 / 16 = -6.25, truncated to -6.
    EXPECT_EQ((*plane)[1][1], -6);
}

// Shares that would fall past the last column or below row 199 must be dropped, while the ones
// inside still get their full weight.
TEST(ColorReducerDiffusion, EdgesKeepSharesInsideThePicture)
{
    for (int width : {160, 320}) {
        auto plane = std::make_unique<ColorReducer::ErrorPlane>();
        // Jarvis from the last column of row 197 with error 480: 480 x 7 / 48 = 70 below, 480 x 3
        // / 48 = 30 two columns left, 480 x 5 / 48 = 50 two rows down.
        ColorReducer::Diffuse(DitherJarvis, *plane, width - 1, 197, width, 480);
        EXPECT_EQ((*plane)[198][size_t(width - 1)], 70);
        EXPECT_EQ((*plane)[198][size_t(width - 3)], 30);
        EXPECT_EQ((*plane)[199][size_t(width - 1)], 50);
        if (width == 160) {
            // The plane is wider than 160 columns, so a share for column 160 would land in memory
            // the picture never reads; it must stay 0.
            EXPECT_EQ((*plane)[197][160], 0); // not the next column of a wider plane
        }
        // The last row spreads nothing below it (ASan would catch a write past the plane).
        ColorReducer::Diffuse(DitherStucki, *plane, 0, 199, width, 420);
        // Stucki from row 199: only the right neighbour gets 420 x 8 / 42 = 80.
        EXPECT_EQ((*plane)[199][1], 80);
    }
}

TEST(ColorReducerDiffusion, NegativeErrorSharesTruncateTowardZero)
{
    // (0, 0) = 150 becomes white with error -105; (1, 0) gets -105 x 7 / 16 = -45 (not -46),
    // so 174 - 45 = 129 turns white; (0, 1) gets -32 from (0, 0) and -23 from (1, 0)'s error
    // -126, so 184 - 55 = 129 turns white as well.
    Pictures p(160, [](int x, int y) {
        if (x == 0 && y == 0)
            return Grey(150);
        if (x == 1 && y == 0)
            return Grey(174);
        if (x == 0 && y == 1)
            return Grey(184);
        return Grey(0);
    });
    auto r = p.Reduce(&ColorReducer::ReduceMono, DitherFloyd, -1);
    Canvas d = p.dst();
    EXPECT_EQ(d.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(d.At(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(d.At(0, 1), 0xFFFFFFFFu);
    // (1, 0) ends at 129, becomes white with error -126 and passes -126 x 7 / 16 = -55 to (2, 0),
    // which stays black.
    EXPECT_EQ(d.At(2, 0), 0xFF000000u);
}

// Without diffusion, grey 100 is below the threshold of 129 and every pixel would go black, so
// finding some white pixels in the last column as well as in the first shows diffusion reaches the
// right edge.
TEST(ColorReducerDiffusion, ReachesTheRightEdge)
{
    // A mid grey dithers into a mix of black and white in the last column as in the first.
    Pictures p(320, [](int, int) { return Grey(100); });
    auto r = p.Reduce(&ColorReducer::ReduceMono, DitherFloyd, -1);
    Canvas d = p.dst();
    for (int x : {0, 319}) {
        int white = 0;
        for (int y = 0; y < 200; ++y)
            white += d.At(x, y) == 0xFFFFFFFFu;
        // Between 40 and 120 whites of 200 rows in a column.
        EXPECT_GT(white, 40) << x;
        EXPECT_LT(white, 120) << x;
    }
}

// ---- Preconditions ----

TEST(ColorReducerPreconditions, InvalidInputsLeaveTheDestination)
{
    // Each case breaks one input rule: a width other than 160 or 320, a height other than 200,
    // source and destination widths that differ, a dither outside the four methods, a forced
    // background of 16, or a missing canvas.
    struct Case {
        const char* what;
        int srcW, srcH, dstW, dstH, dither, forced;
        bool nullSource, nullDest;
    } cases[] = {
        {"161 wide", 161, 200, 161, 200, 0, -1, false, false},
        {"199 high", 160, 199, 160, 199, 0, -1, false, false},
        {"widths differ", 320, 200, 160, 200, 0, -1, false, false},
        {"dither 4", 160, 200, 160, 200, 4, -1, false, false},
        {"dither -1", 160, 200, 160, 200, -1, -1, false, false},
        {"forced 16", 160, 200, 160, 200, 0, 16, false, false},
        {"no source", 160, 200, 160, 200, 0, 3, true, false},
        {"no destination", 160, 200, 160, 200, 0, 3, false, true},
    };
    // The same cases go through all three reductions.
    for (Pictures::Reduction reduce : {&ColorReducer::ReduceMono, &ColorReducer::ReduceGray, &ColorReducer::ReduceColor})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            FrameImage src(c.srcW, c.srcH), dst(c.dstW, c.dstH);
            Canvas s = src.canvas(), d = dst.canvas();
            s.FillRect(0, 0, s.Width, s.Height, 0xFFFFFFFFu);
            // A colour no reduction writes, so any write to the destination shows up.
            d.FillRect(0, 0, d.Width, d.Height, 0xFF123456u);
            auto r = std::make_unique<ColorReducer>();
            ((*r).*reduce)(c.nullSource ? nullptr : &s, c.nullDest ? nullptr : &d, c.dither, c.forced);
            // The forced value passed in is still recorded, even when the reduction is refused.
            EXPECT_EQ(r->ForcedBackground(), c.forced);
            // Sampling every seventh row and fifth column keeps the check short while still
            // covering the whole picture.
            for (int y = 0; y < d.Height; y += 7)
                for (int x = 0; x < d.Width; x += 5)
                    ASSERT_EQ(d.At(x, y), 0xFF123456u);
            // The background stays at 0 when nothing was reduced.
            EXPECT_EQ(r->BackgroundIndex(), 0);
        }
}

// ---- Grey backgrounds ----

TEST(ColorReducerGray, ForcedBackgroundStaysAmongTheGreys)
{
    // Left half grey 20, right half 230, at each forced background 0-15.
    Pictures p(160, [](int x, int) { return Grey(x < 80 ? 20 : 230); });
    for (int forced = 0; forced < 16; ++forced) {
        SCOPED_TRACE(forced);
        auto r = p.Reduce(&ColorReducer::ReduceGray, DitherNone, forced);
        ASSERT_GE(r->BackgroundIndex(), 0);
        ASSERT_LT(r->BackgroundIndex(), 5);
        // The five grey palette entries must map to their own positions; any other forced entry
        // only has to land on some grey, which the range and equal-channel checks cover.
        const int expected = forced == 0 ? 0 : forced == 1 ? 1 : forced == 11 ? 2 : forced == 12 ? 3 : forced == 15 ? 4 : -1;
        if (expected >= 0) {
            EXPECT_EQ(r->BackgroundIndex(), expected);
        }
        const TColor bg = r->GetBackgroundColor();
        EXPECT_TRUE(ColorRefR(bg) == ColorRefG(bg) && ColorRefG(bg) == ColorRefB(bg));
    }
    // Yellow D0DC71 has the grey value 209, nearest to light grey.
    auto r = p.Reduce(&ColorReducer::ReduceGray, DitherNone, 7);
    EXPECT_EQ(r->BackgroundIndex(), 4);
}

// ---- Encoders ----

struct EncodeMachine : MachineState {
    // Registers hold values the encoders must change or keep, and all memory holds 0xAB, so bytes
    // an encoder should not touch still read 0xAB.
    EncodeMachine()
    {
        Reg(D011) = 0x5B; // extended background on, to be cleared
        Reg(D016) = 0x08;
        Reg(D018) = 0x14; // screen $0400, bitmap bit off
        Reg(D021) = 0x0E;
        C64Mem.fill(0xAB);
    }
};

// Bit pairs per pixel: 00 for the background and 01, 10 and 11 for the cell colours in order; cell
// colours come out as 5, 2, 7, with blue 6 as the background.
TEST(ColorReducerEncoders, MulticolourBitPairsAndNibbles)
{
    // Blue background; cell (1, 1) holds colours 5 (22 pixels), 2 (4) and 7 (3).
    const int pattern[8][4] = {{5, 5, 2, 7}, {5, 2, 7, 6}, {6, 5, 5, 2}, {2, 6, 5, 7},
                               {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}};
    Pictures p(160, [&](int x, int y) {
        if (x / 4 == 1 && y / 8 == 1)
            return PalettePixel(pattern[y % 8][x % 4]);
        return PalettePixel(6);
    });
    auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1);
    Canvas d = p.dst();
    EncodeMachine m;
    StoreMulticolorPicture(m, *r, d, DepthColor);
    // 0x5B becomes 0x3B: bit 6 cleared, bit 5 set.
    EXPECT_EQ(m.Reg(D011), 0x3B);
    // 0x08 becomes 0x18: bit 4 set, kept set only by the multicolour encoder.
    EXPECT_EQ(m.Reg(D016), 0x18);
    EXPECT_EQ(m.Reg(D018), 0x1C);
    // The background's palette index goes into D021.
    EXPECT_EQ(m.Reg(D021), 6);
    // Row 0 (5, 5, 2, 7) gives pairs 01 01 10 11 = 0x5B, and row 1 (5, 2, 7, 6) gives 01 10 11 00
    // = 0x6C.
    const uint8_t bytes[8] = {0x5B, 0x6C, 0x16, 0x87, 0x55, 0x55, 0x55, 0x55};
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(m.C64Mem[size_t(0x2000 + 320 + 8 + line)], bytes[line]) << line;
    EXPECT_EQ(m.C64Mem[0x2000], 0x00);
    EXPECT_EQ(m.C64Mem[0x2000 + 7999], 0x00);
    // 8000 bitmap bytes are written, and the byte after them keeps 0xAB.
    EXPECT_EQ(m.C64Mem[0x2000 + 8000], 0xAB);
    // Screen byte 41 is cell row 1, column 1: the first colour, 5, in the high nibble and the
    // second, 2, in the low one; the third, 7, goes to colour RAM.
    EXPECT_EQ(m.C64Mem[0x0400 + 41], 0x52);
    EXPECT_EQ(m.C64Mem[ColorRamAddr + 41], 7);
    // Plain cells fill both nibbles, and colour RAM, with the background, 6.
    EXPECT_EQ(m.C64Mem[0x0400], 0x66);
    EXPECT_EQ(m.C64Mem[0x0400 + 999], 0x66);
    EXPECT_EQ(m.C64Mem[ColorRamAddr + 999], 6);
    // 1000 screen bytes are written, and the next keeps 0xAB.
    EXPECT_EQ(m.C64Mem[0x0400 + 1000], 0xAB);
}

// Blue outnumbers white in cell (2, 1), 46 to 18, so white is the cell's second colour: its pixels
// become the set bits and it goes in the screen byte's high nibble.
TEST(ColorReducerEncoders, HiresBitsAndNibbles)
{
    // Blue picture; cell (2, 1) has 18 white pixels among blue ones.
    const uint8_t whiteBits[8] = {0xF0, 0xAA, 0x01, 0x80, 0xFF, 0x00, 0x00, 0x00};
    Pictures p(320, [&](int x, int y) {
        if (x / 8 == 2 && y / 8 == 1 && (whiteBits[y % 8] & (0x80 >> (x % 8))))
            return PalettePixel(1);
        return PalettePixel(6);
    });
    auto r = p.Reduce(&ColorReducer::ReduceColor, DitherNone, -1);
    Canvas d = p.dst();
    EncodeMachine m;
    StoreHiresPicture(m, *r, d, DepthColor);
    EXPECT_EQ(m.Reg(D011), 0x3B);
    EXPECT_EQ(m.Reg(D016), 0x08);
    EXPECT_EQ(m.Reg(D018), 0x1C);
    // The hires encoder writes no background register and no colour RAM.
    EXPECT_EQ(m.Reg(D021), 0x0E); // left alone
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(m.C64Mem[size_t(0x2000 + 320 + 16 + line)], whiteBits[line]) << line;
    EXPECT_EQ(m.C64Mem[0x0400 + 42], 0x16); // colour 2 (white) high, colour 1 (blue) low
    // Plain blue cells have no second colour, so the high nibble holds 0.
    EXPECT_EQ(m.C64Mem[0x0400], 0x06);      // colour 2 defaults to 0
    EXPECT_EQ(m.C64Mem[0x2000], 0x00);
    EXPECT_EQ(m.C64Mem[ColorRamAddr], 0xAB); // colour RAM left alone
}

// Left half white, right half black, through each encoder at its own width.
TEST(ColorReducerEncoders, MonochromeFromTheResultBitmap)
{
    for (int width : {160, 320}) {
        SCOPED_TRACE(width);
        Pictures p(width, [&](int x, int) { return Grey(x < width / 2 ? 255 : 0); });
        auto r = p.Reduce(&ColorReducer::ReduceMono, DitherNone, -1);
        Canvas d = p.dst();
        EncodeMachine m;
        if (width == 160)
            StoreMulticolorPicture(m, *r, d, DepthMono);
        else
            StoreHiresPicture(m, *r, d, DepthMono);
        // Multicolour white pixels become pairs 01 (0x55), and hires white pixels set bits (0xFF).
        EXPECT_EQ(m.C64Mem[0x2000], width == 160 ? 0x55 : 0xFF);
        EXPECT_EQ(m.C64Mem[0x2000 + 24 * 320 + 39 * 8 + 7], 0x00);
        for (int i = 0; i < 1000; ++i) {
            // Every screen byte holds white (1) high and black (0) low; colour RAM is written as 0
            // in multicolour only.
            ASSERT_EQ(m.C64Mem[size_t(0x0400 + i)], 0x10);
            ASSERT_EQ(m.C64Mem[size_t(ColorRamAddr + i)], width == 160 ? 0 : 0xAB);
        }
        EXPECT_EQ(m.Reg(D021), 0);
    }
}

// Rows 0-2 of cell (0, 0) are dark grey (12 pixels), rows 3-4 white (8) and rows 5-7 grey (12, the
// background). The encoder writes palette entries, not grey positions: grey position 3 becomes 12,
// position 2 becomes 11 and position 1 becomes 1.
TEST(ColorReducerEncoders, GreyColoursGoThroughTheGreyTable)
{
    // Grey (index 3) everywhere, one cell with dark grey (2) and white (1) pixels.
    Pictures p(160, [](int x, int y) {
        if (x / 4 == 0 && y / 8 == 0)
            return Grey(y % 8 < 3 ? 85 : y % 8 < 5 ? 255 : 128);
        return Grey(128);
    });
    auto r = p.Reduce(&ColorReducer::ReduceGray, DitherNone, -1);
    Canvas d = p.dst();
    EncodeMachine m;
    StoreMulticolorPicture(m, *r, d, DepthGray);
    EXPECT_EQ(m.Reg(D021), 12);
    EXPECT_EQ(m.C64Mem[0x0400], 0xB1); // dark grey 11, white 1
    EXPECT_EQ(m.C64Mem[ColorRamAddr], 12);
    // Row 0 is dark grey, the first cell colour (pairs 01), row 3 is white, the second (10), and
    // row 5 is the background (00).
    EXPECT_EQ(m.C64Mem[0x2000], 0x55);
    EXPECT_EQ(m.C64Mem[0x2003], 0xAA);
    EXPECT_EQ(m.C64Mem[0x2005], 0x00);
    // Cell (1, 0) is plain grey, entry 12 in both nibbles.
    EXPECT_EQ(m.C64Mem[0x0401], 0xCC);
}

// ---- Whole reductions ----

TEST(ColorReducerDiffusion, PlainAreaAwayFromASquareKeepsItsColour)
{
    // A saturated square that no palette colour comes near, at the top left of a picture in one
    // palette colour: the cells the square covers in part hold too many colours, so the
    // cell-restricted pass runs. Error piled up there must not trail over the rest.
    struct Case {
        // The square spans x 16-39 and y 8-39; only pixels at x >= 80 or y >= 80 are checked, for
        // both their index and their destination colour.
        const char* name;
        int plain;
        uint32_t square;
    } cases[] = {
        {"magenta on light grey", 15, Rgb(255, 0, 255)},
        {"green on orange", 8, Rgb(0, 255, 0)},
        {"red on grey", 12, Rgb(255, 0, 0)},
    };
    // Every case runs at both widths with each diffusing method.
    for (const Case& c : cases)
        for (int width : {160, 320})
            for (int method : {DitherFloyd, DitherJarvis, DitherStucki}) {
                SCOPED_TRACE(testing::Message() << c.name << ", width " << width << ", method " << method);
                Pictures p(width, [&](int x, int y) {
                    return x >= 16 && x < 40 && y >= 8 && y < 40 ? c.square : PalettePixel(c.plain);
                });
                auto r = p.Reduce(&ColorReducer::ReduceColor, method, -1);
                Canvas d = p.dst();
                int wrong = 0;
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < width; ++x)
                        if (x >= 80 || y >= 80) // 40 pixels away from the square
                            wrong += r->IndexAt(x, y) != c.plain || d.At(x, y) != PalettePixel(c.plain);
                EXPECT_EQ(wrong, 0);
            }
}

// Smooth gradients with noise, roughly like a photograph.
uint32_t PhotoLike(int x, int y, int width)
{
    // Multiplying and mixing the coordinates gives a repeatable noise of -24 to 23, so the
    // picture, and with it each checksum, is the same on every run.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const int noise = int((h >> 16) % 48u) - 24;
    // Noise can push a channel past 0-255, so each one is clamped before Rgb packs it.
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    // Red rises with x, green with y against the noise, and blue follows the diagonal plus a step
    // of 30 for each seventh of the width, wrapped into 0-255.
    return Rgb(clamp(x * 255 / width + noise), clamp(y * 255 / 200 - noise),
               clamp(((x + y) * 255 / (width + 200) + (x * 7 / width) * 30) % 256 + noise));
}

// FNV-1a over the four bytes of v, lowest first: each byte is XORed in and then multiplied by the
// 64-bit prime.
uint64_t Fnv(uint64_t h, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return h;
}

// Everything a reduction leaves: the destination, the index map, the cell colours, the background.
uint64_t ReductionChecksum(const ColorReducer& r, const Canvas& d)
{
    // The checksum covers every pixel's destination colour and then its index, the three slots of
    // every cell, and finally the background index.
    uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < d.Width; ++x)
            h = Fnv(Fnv(h, d.At(x, y)), r.IndexAt(x, y));
    for (int row = 0; row < ColorReducer::CellRows; ++row)
        for (int column = 0; column < ColorReducer::CellColumns; ++column)
            for (uint8_t c : r.CellColors(column, row))
                h = Fnv(h, c);
    // The background index goes in last, so it changes the checksum too.
    return Fnv(h, uint32_t(r.BackgroundIndex()));
}

// Checksums of whole reductions of a photograph-like picture, taken from a reducer known to be
// right: any change to how a reduction walks, chooses or diffuses shows up here.
TEST(ColorReducerWhole, ResultsOfWholeReductions)
{
    // Depth picks the reduction, forced is -1 for none, and checksum is the value the whole
    // reduction must produce.
    struct Case {
        const char* name;
        int depth, width, dither, forced;
        uint64_t checksum;
    } cases[] = {
        {"mono multicolour none", DepthMono, 160, DitherNone, -1, 0x8a1d972510b3e8c4},
        {"mono hires none", DepthMono, 320, DitherNone, -1, 0xc4fafba495405cf4},
        {"grey multicolour none", DepthGray, 160, DitherNone, -1, 0x3643fd69066d0039},
        {"grey hires none", DepthGray, 320, DitherNone, -1, 0x7fdd640769fa1993},
        {"grey multicolour none, white", DepthGray, 160, DitherNone, 1, 0x1a00dd4288159aca},
        {"colour multicolour none", DepthColor, 160, DitherNone, -1, 0x6058edb969000c10},
        {"colour hires none", DepthColor, 320, DitherNone, -1, 0xccf4df785d95d0bc},
        {"colour multicolour none, blue", DepthColor, 160, DitherNone, 6, 0x8925dacbe22fc287},
        {"mono multicolour Floyd", DepthMono, 160, DitherFloyd, -1, 0xcb55460e07b151c5},
        {"mono hires Jarvis", DepthMono, 320, DitherJarvis, -1, 0x80a8b568f07ee614},
        {"mono hires Stucki", DepthMono, 320, DitherStucki, -1, 0x4dae245b10695fb5},
        {"grey multicolour Floyd", DepthGray, 160, DitherFloyd, -1, 0x7feefd3a63c313cf},
        {"grey multicolour Jarvis", DepthGray, 160, DitherJarvis, -1, 0x9695d75b8b76c9c2},
        {"grey multicolour Stucki", DepthGray, 160, DitherStucki, -1, 0x2be227047b7160df},
        {"grey hires Floyd", DepthGray, 320, DitherFloyd, -1, 0x9ecb916ec0138edd},
        {"grey hires Jarvis", DepthGray, 320, DitherJarvis, -1, 0x9b6769e599cfb42},
        {"grey hires Stucki", DepthGray, 320, DitherStucki, -1, 0x2d93f68c9c9b8f3b},
        {"grey multicolour Stucki, grey", DepthGray, 160, DitherStucki, 12, 0x72c94f8fc33108e},
        {"colour multicolour Floyd", DepthColor, 160, DitherFloyd, -1, 0xccc9d7a215803959},
        {"colour multicolour Jarvis", DepthColor, 160, DitherJarvis, -1, 0x124dcdbcc696fcc2},
        {"colour multicolour Stucki", DepthColor, 160, DitherStucki, -1, 0xf55616b30c0379a3},
        {"colour hires Floyd", DepthColor, 320, DitherFloyd, -1, 0x881613955a63e8f9},
        {"colour hires Jarvis", DepthColor, 320, DitherJarvis, -1, 0x925cfe111636f70f},
        {"colour hires Stucki", DepthColor, 320, DitherStucki, -1, 0x59192f44e24dd950},
        {"colour multicolour Jarvis, brown", DepthColor, 160, DitherJarvis, 9, 0x80805cfb8893568e},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pictures p(c.width, [&](int x, int y) { return PhotoLike(x, y, c.width); });
        // Any depth other than mono or grey runs the colour reduction.
        const Pictures::Reduction reduce = c.depth == DepthMono   ? &ColorReducer::ReduceMono
                                           : c.depth == DepthGray ? &ColorReducer::ReduceGray
                                                                  : &ColorReducer::ReduceColor;
        auto r = p.Reduce(reduce, c.dither, c.forced);
        // On a mismatch the message shows the computed checksum in hex.
        EXPECT_EQ(ReductionChecksum(*r, p.dst()), c.checksum) << std::hex << "0x" << ReductionChecksum(*r, p.dst());
    }
}

} // namespace
