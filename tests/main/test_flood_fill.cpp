// The flood fill against the pixel walk it replaced, kept here as the reference: on random
// pictures in every mode, with every brush, many starts and pens, with and without
// DontReplaceColors, the fill must leave memory, the dirty cells and the "no free colours"
// warnings exactly as the walk does.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "machine/MachineState.h"
#include "machine/Pixeloperator.h"
#include "machine/Undobuffer.h"
#include "main/DrawingTools.h"
#include "main/FloodFill.h"

using namespace pixlor;

namespace {

// The fill as it was: one pixel at a time off a stack, up, left, right, down.
void ReferenceFill(MachineState& m, int gx, int gy, const PixelOptions& opt)
{
    const uint8_t target = GetPixel(m, gx, gy);
    if (target == m.CurrentColor)
        return;
    const PixelGrid grid = GridOf(m);
    const int width = GridWidth(grid), height = GridHeight(grid);
    auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    std::vector<uint8_t> visited(size_t(width) * size_t(height), 0);
    // A plain array as the stack: each pixel is pushed at most once by each of its four
    // neighbours, and the start once more. (The tests run unoptimised, where a vector's calls
    // cost more than the walk itself.)
    const auto room = std::make_unique_for_overwrite<int[]>(2 * (4 * size_t(width) * size_t(height) + 1));
    int* const stack = room.get();
    size_t top = 0;
    auto push = [&](int x, int y) {
        stack[top++] = x;
        stack[top++] = y;
    };
    auto consider = [&](int x, int y) {
        if (!inside(x, y) || visited[size_t(y) * size_t(width) + size_t(x)])
            return;
        const uint8_t c = GetPixel(m, x, y);
        if (c != NoColor && c == target)
            push(x, y);
    };
    push(gx, gy);
    while (top > 0) {
        const int y = stack[--top];
        const int x = stack[--top];
        if (inside(x, y)) {
            uint8_t& seen = visited[size_t(y) * size_t(width) + size_t(x)];
            if (seen)
                continue;
            seen = 1;
        }
        if (GetPixel(m, x, y) == m.CurrentColor)
            continue;
        SetPixel(m, x, y, false, opt);
        consider(x, y - 1);
        consider(x - 1, y);
        consider(x + 1, y);
        consider(x, y + 1);
    }
}

// How a picture is made: "noise" is random memory; "tidy" is what the tools leave (hires
// cells with the background as their clear colour, text cells in quarter blocks, foreground
// colours apart from the background), with `colours` colours in play and blobs of set pixels.
struct PictureKind {
    const char* Name;
    bool Tidy;
    int Colours;  // colour indexes 0 .. Colours - 1
    int Density;  // percent of set pixels in a blob
};

constexpr PictureKind Kinds[] = {
    {"noise", false, 16, 50},
    {"noise in three colours", false, 3, 50},
    {"tidy sparse", true, 3, 10},
    {"tidy blobs", true, 4, 70},
    {"tidy two colours", true, 2, 40},
};

MachineState Picture(int mode, const PictureKind& kind, std::mt19937& rng)
{
    MachineState m;
    ResetVicRegisters(m);
    ApplyGfxMode(m, mode);
    auto colour = [&] { return uint8_t(rng() % unsigned(kind.Colours)); };
    const uint8_t background = colour();
    m.Reg(D021) = uint8_t(0xF0 | background); // high nibble ignored
    for (size_t a = 0; a < m.C64Mem.size(); a += 4) { // four random bytes a draw
        const uint32_t r = uint32_t(rng());
        for (size_t i = 0; i < 4; ++i)
            m.C64Mem[a + i] = uint8_t(r >> (8 * i));
    }
    if (!kind.Tidy)
        for (uint32_t a = 0; a < 1000; ++a) {
            m.C64Mem[ScreenAddr(m) + a] = uint8_t(colour() << 4 | colour());
            m.C64Mem[ColorRamAddr + a] = uint8_t((rng() & 0xF0) | colour());
        }
    if (kind.Colours == 16 || !kind.Tidy)
        return m;

    auto foreground = [&] {
        const uint8_t c = uint8_t(1 + rng() % unsigned(kind.Colours - 1));
        return uint8_t((background + c) % kind.Colours);
    };
    // Blobs: rectangles of the density, the rest clear.
    std::vector<uint8_t> set(320 * 200, 0);
    for (int blob = 0; blob < 12; ++blob) {
        const int x0 = int(rng() % 320), y0 = int(rng() % 200);
        const int x1 = std::min(320, x0 + 8 + int(rng() % 120)), y1 = std::min(200, y0 + 8 + int(rng() % 80));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                set[size_t(y * 320 + x)] = int(rng() % 100) < kind.Density;
    }
    const uint32_t screen = ScreenAddr(m), bitmap = BitmapAddr(m);
    for (uint32_t a = 0; a < 1000; ++a) {
        m.C64Mem[screen + a] = uint8_t(foreground() << 4 | (mode == GfxMultiBitmap ? foreground() : background));
        m.C64Mem[ColorRamAddr + a] = foreground();
    }
    if (mode == GfxHiresBitmap || mode == GfxMultiBitmap) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                uint8_t& b = m.C64Mem[bitmap + uint32_t(y / 8 * 320 + x / 8 * 8 + y % 8)];
                const uint8_t bit = uint8_t(0x80 >> (x & 7));
                b = set[size_t(y * 320 + x)] ? uint8_t(b | bit) : uint8_t(b & ~bit);
            }
        if (mode == GfxMultiBitmap) // some cells with all four slots used, some with few
            for (uint32_t a = 0; a < 8000; a += 8)
                if (rng() % 4 == 0)
                    for (uint32_t i = 0; i < 8; ++i)
                        m.C64Mem[bitmap + a + i] = uint8_t(rng());
    } else {
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 40; ++column) {
                int quarters = 0;
                for (int q = 0; q < 4; ++q)
                    if (set[size_t((row * 8 + 4 * (q / 2)) * 320 + column * 8 + 4 * (q % 2))])
                        quarters |= 8 >> q;
                m.C64Mem[screen + uint32_t(row * 40 + column)] =
                    rng() % 20 ? QuarterBlockChars[size_t(quarters)] : uint8_t(rng()); // a few other codes
            }
    }
    return m;
}

struct Outcome {
    std::array<uint8_t, 65536> Memory;
    std::array<uint8_t, 1000> Dirty;
    int Warnings;
};

template <typename FillFn>
Outcome FillCopy(MachineState m, bool dontReplace, FillFn fill)
{
    int warnings = 0;
    PixelOptions opt;
    opt.DontReplaceColors = dontReplace;
    opt.NoFreeColours = [&] { ++warnings; };
    fill(m, opt);
    return {m.C64Mem, m.DirtyCells, warnings};
}

void ExpectSame(const Outcome& got, const Outcome& want, const std::string& what)
{
    EXPECT_EQ(got.Warnings, want.Warnings) << what;
    EXPECT_TRUE(got.Dirty == want.Dirty) << what << ": dirty cells differ";
    if (got.Memory != want.Memory)
        for (size_t a = 0; a < got.Memory.size(); ++a)
            if (got.Memory[a] != want.Memory[a]) {
                ADD_FAILURE() << what << ": first difference at $" << std::hex << a << ": " << int(got.Memory[a])
                              << " instead of " << int(want.Memory[a]);
                break;
            }
}

TEST(FloodFillRuns, SameAsThePixelWalkOnRandomPictures)
{
    constexpr int Seeds = 24;
    for (int mode = 0; mode < GfxModeCount; ++mode)
        for (const PictureKind& kind : Kinds) {
            int byRuns = 0, fills = 0;
            for (int seed = 0; seed < Seeds; ++seed) {
                std::mt19937 rng(uint32_t(seed * 7919 + mode * 131));
                MachineState m = Picture(mode, kind, rng);
                const PixelGrid grid = GridOf(m);
                const int width = GridWidth(grid), height = GridHeight(grid);
                // Mostly inside the grid, sometimes on its edge or just beside it.
                int gx = int(rng() % unsigned(width)), gy = int(rng() % unsigned(height));
                switch (seed % 8) {
                case 5: gx = -1; break;
                case 6: gy = height; break;
                case 7: gx = seed & 16 ? width - 1 : 0; break;
                default: break;
                }
                const uint8_t start = GetPixel(m, gx, gy);
                m.CurrentColor = seed % 11 == 3 ? 16 + uint32_t(rng() % 16) : uint32_t(rng() % 16);
                if (seed % 9 == 4 && start != NoColor)
                    m.CurrentColor = start; // the pen colour already: nothing happens
                const bool dontReplace = seed % 3 == 1;
                const int brush = seed % 4;
                const std::string what = std::string(GfxModeCaptions[mode]) + ", " + kind.Name + ", seed " +
                                         std::to_string(seed) + ", start " + std::to_string(gx) + "," +
                                         std::to_string(gy) + ", pen " + std::to_string(m.CurrentColor) +
                                         (dontReplace ? ", DontReplaceColors" : "") + ", brush " +
                                         std::to_string(brush);

                const Outcome want =
                    FillCopy(m, dontReplace, [&](MachineState& mm, const PixelOptions& o) { ReferenceFill(mm, gx, gy, o); });
                // Through the mouse tool, the way the user fills.
                const Outcome got = FillCopy(m, dontReplace, [&](MachineState& mm, const PixelOptions& o) {
                    DrawingTools tools(mm);
                    tools.Brush = brush;
                    tools.Options = o;
                    int px = gx, py = gy;
                    if (grid == PixelGrid::Text)
                        px = gx * 4, py = gy * 4;
                    else if (grid == PixelGrid::Multicolor)
                        px = gx * 2;
                    if (gx < 0 || gy < 0)
                        FloodFillGrid(mm, gx, gy, o); // the screen-to-grid division would round toward 0
                    else
                        tools.FloodFill(px, py, MouseButton::Left);
                });
                ExpectSame(got, want, what);
                bool ran = false;
                const Outcome runs = FillCopy(m, dontReplace, [&](MachineState& mm, const PixelOptions& o) {
                    ran = FloodFillRuns(mm, gx, gy, o);
                });
                if (ran) {
                    ExpectSame(runs, want, what + " (runs alone)");
                    if (want.Memory != m.C64Mem)
                        ++byRuns;
                } else {
                    EXPECT_TRUE(runs.Memory == m.C64Mem && runs.Warnings == 0) << what << ": refused but changed";
                }
                fills += want.Memory != m.C64Mem;
            }
            if (kind.Tidy) {
                EXPECT_GE(byRuns * 4, fills) << GfxModeCaptions[mode] << ", " << kind.Name
                                             << ": the runs should carry most fills of tidy pictures";
            }
        }
}

// Hand-made cases where filling one pixel recolours others of its cell: the walk's order
// decides, and the fill must take the walk's result.
TEST(FloodFillRuns, CellsThatChangeColourFollowTheWalk)
{
    struct Case {
        const char* Name;
        int Mode;
        void (*Setup)(MachineState&);
        int X, Y;
        uint32_t Pen;
    };
    const Case cases[] = {
        {"hires set pixels in the cell's foreground", GfxHiresBitmap,
         [](MachineState& m) {
             for (uint32_t a = 0; a < 1000; ++a)
                 m.C64Mem[0x0400 + a] = 0x30;
             for (uint32_t a = 0; a < 8000; ++a)
                 m.C64Mem[0x2000 + a] = uint8_t(a % 3 ? 0xF0 : 0xFF);
         },
         0, 0, 7},
        {"hires clear pixels off the background", GfxHiresBitmap,
         [](MachineState& m) {
             for (uint32_t a = 0; a < 1000; ++a)
                 m.C64Mem[0x0400 + a] = uint8_t(0x10 | (a % 5 ? 2 : 0));
         },
         100, 100, 7},
        {"multicolour slot taken over from the target", GfxMultiBitmap,
         [](MachineState& m) {
             for (uint32_t a = 0; a < 1000; ++a) {
                 m.C64Mem[0x0400 + a] = 0x12;
                 m.C64Mem[0xD800 + a] = 3;
             }
             // Top lines in slot 2, the least used, which the pen takes over.
             for (uint32_t a = 0; a < 8000; ++a)
                 m.C64Mem[0x2000 + a] = uint8_t(a % 8 == 0 ? 0xAA : a % 8 >= 6 ? 0xFF : 0x55);
         },
         5, 8, 6},
        {"text quarters in the target colour", GfxNormalText,
         [](MachineState& m) {
             for (uint32_t a = 0; a < 1000; ++a) {
                 m.C64Mem[0x0400 + a] = QuarterBlockChars[a % 16];
                 m.C64Mem[0xD800 + a] = 4;
             }
         },
         30, 0, 9}, // cell 15: all four quarters in colour 4
        {"text screen over colour RAM", GfxNormalText,
         [](MachineState& m) {
             m.VicBank = 3;
             m.Reg(D018) = 0x64; // screen at $D800
             for (uint32_t a = 0; a < 1000; ++a)
                 m.C64Mem[0xD800 + a] = a % 7 ? 0x20 : 0xA0;
         },
         10, 10, 5},
    };
    for (const Case& c : cases) {
        MachineState m;
        ResetVicRegisters(m);
        ApplyGfxMode(m, c.Mode);
        m.Reg(D021) = 0;
        c.Setup(m);
        m.CurrentColor = c.Pen;
        for (const bool dontReplace : {false, true}) {
            const Outcome want = FillCopy(m, dontReplace,
                                     [&](MachineState& mm, const PixelOptions& o) { ReferenceFill(mm, c.X, c.Y, o); });
            const Outcome got = FillCopy(m, dontReplace,
                                    [&](MachineState& mm, const PixelOptions& o) { FloodFillGrid(mm, c.X, c.Y, o); });
            ExpectSame(got, want, c.Name);
            if (!dontReplace) {
                EXPECT_TRUE(want.Memory != m.C64Mem) << c.Name << ": the case should fill something";
                MachineState copy = m;
                EXPECT_FALSE(FloodFillRuns(copy, c.X, c.Y)) << c.Name << ": the runs cannot tell the walk's result";
            }
        }
    }
}

} // namespace
