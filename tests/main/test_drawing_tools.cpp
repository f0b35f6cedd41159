/*
 * Tests for the drawing tools. They cover the point sequences of lines and brushes, mouse strokes,
 * the picker, the hand, the line preview and the flood fill. Most tests drive a DrawingTools
 * through a Rig: press, move and release calls turn canvas positions into grid pixels and write
 * them into the machine's memory. The fake host's undo hook pushes real snapshots, so tests can
 * count them and read their descriptions. The flood fill tests call FloodFillGrid directly and
 * check the result against a breadth-first reachability map or a hand-traced stack order.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "machine/MachineState.h"
#include "machine/Pixeloperator.h"
#include "machine/Undobuffer.h"
#include "main/DrawingTools.h"
#include "support/FakeMainViewHost.h"

using namespace pixlor;

namespace {

using Points = std::vector<std::pair<int, int>>;

// Collects the points LinePoints reports, in the order it reports them, so tests can compare whole
// sequences.
Points Line(int x1, int y1, int x2, int y2)
{
    Points p;
    LinePoints(x1, y1, x2, y2, [&](int x, int y) { p.push_back({x, y}); });
    return p;
}

// Collects the points BrushPoints reports for one brush centred on grid point (gx, gy), keeping
// the plot order.
Points Brush(int brush, int gx, int gy)
{
    Points p;
    BrushPoints(brush, gx, gy, [&](int x, int y) { p.push_back({x, y}); });
    return p;
}

// Background register 0, zoom 1 and no scroll make C() map screen pixels straight to canvas
// positions, and make clear hires pixels read as colour 0.
MachineState Machine(int mode)
{
    MachineState m;
    ResetVicRegisters(m);
    ApplyGfxMode(m, mode);
    m.Reg(D021) = 0;
    m.Zoom = 1;
    m.ScrollX = m.ScrollY = 0;
    return m;
}

// A linear congruential generator keeps bits 16..23 of each state. The same seed always gives the
// same memory, so two rigs seeded alike start out identical.
void Randomise(MachineState& m, uint32_t seed)
{
    for (auto& b : m.C64Mem) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
}

// Canvas position of a screen pixel at zoom 1 without scrolling.
constexpr int C(int screenPixel) { return screenPixel + 32; }

// A machine, an undo stack and drawing tools wired together. The fake host counts what the tools
// report back.
struct Rig {
    MachineState m;
    UndoBuffer undo;
    // Declared after m and undo, so both exist before the tools are built on m and before the hook
    // can use them.
    DrawingTools tools{m};
    // Owned by tools after SetHost, so the pointer stays usable as long as the Rig lives.
    test::FakeMainViewHost* host;
    // The host's snapshots go into a real undo stack.
    explicit Rig(int mode, int tool) : m(Machine(mode))
    {
        auto h = std::make_unique<test::FakeMainViewHost>();
        // Captures this, so each snapshot goes onto this Rig's own undo stack and describes its
        // machine and current tool.
        h->OnSaveDrawUndo = [this] {
            const DrawUndo d = DrawUndoFor(m, m.CurrentTool);
            // A Kind of 0 marks a tool that takes no snapshot (see the end of
            // SnapshotKindByToolAndMode).
            if (d.Kind)
                undo.Push(m, d.Kind, d.Description);
        };
        // Taken before the move, because h is empty once its ownership passes to the tools.
        host = h.get();
        tools.SetHost(std::move(h));
        m.CurrentTool = tool;
    }
};

// ---- lines and brushes --------------------------------------------------------------------

TEST(DrawLineRule, PointsOfTheRule)
{
    // Each case lists every point LinePoints must report, in order. The points step along the
    // longer axis, and the other coordinate moves by delta * step / steps, truncated toward zero.
    // For 0,0 -> 10,3, step 4 gives 12/10 = 1. For the reverse line, step 1 gives 3 - 3/10 = 3.
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}}},
        {5, 5, 3, 9, {{5, 5}, {5, 6}, {4, 7}, {4, 8}, {3, 9}}},
        {10, 3, 0, 0, {{10, 3}, {9, 3}, {8, 3}, {7, 3}, {6, 2}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
        {2, 6, 2, 3, {{2, 6}, {2, 5}, {2, 4}, {2, 3}}},
        {0, 0, 3, -3, {{0, 0}, {1, -1}, {2, -2}, {3, -3}}}, // a diagonal steps along y
        {7, 7, 7, 7, {}},                                    // coincident ends plot nothing
        {7, 7, 8, 7, {{7, 7}, {8, 7}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Line(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
}

TEST(Brushes, ShapesInPlotOrder)
{
    // Brush 0 is a single dot and brush 1 a 3 x 3 square, row by row. Brush 2 is a diamond of
    // radius 2. Brush 3 takes the points with an odd x + y in a 5 x 5 box centred on even
    // coordinates.
    EXPECT_EQ(Brush(0, 3, 4), (Points{{3, 4}}));
    EXPECT_EQ(Brush(1, 3, 4),
              (Points{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}));
    EXPECT_EQ(Brush(2, 3, 4), (Points{{3, 2}, {2, 3}, {3, 3}, {4, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4},
                                      {2, 5}, {3, 5}, {4, 5}, {3, 6}}));
    const Points checker{{3, 2}, {5, 2}, {2, 3}, {4, 3}, {6, 3}, {3, 4}, {5, 4}, {2, 5}, {4, 5}, {6, 5}, {3, 6}, {5, 6}};
    EXPECT_EQ(Brush(3, 3, 4), checker) << "odd x is raised to the even point";
    EXPECT_EQ(Brush(3, 4, 4), checker);
    EXPECT_EQ(Brush(3, 3, 3), checker) << "odd y as well";
    const Points atOrigin = Brush(3, -1, -1); // -1 is odd: raised to 0
    // With the centre raised to (0, 0), the first odd point of the top row y = -2 is x = -1.
    EXPECT_EQ(atOrigin.front(), (std::pair{-1, -2}));
}

// ---- mouse strokes ------------------------------------------------------------------------

TEST(Strokes, FreehandJoinsMousePositionsByLines)
{
    Rig r(GfxHiresBitmap, ToolFreehand);
    r.tools.MouseDown(MouseButton::Left, C(0), C(0));
    r.tools.MouseMove(C(10), C(3));
    r.tools.MouseUp(MouseButton::Left, C(10), C(3));
    // Rebuilds the set of lit pixels by walking the whole hires bitmap. Each 8 x 8 cell is 8
    // consecutive bytes, and the leftmost pixel is bit 0x80.
    std::set<std::pair<int, int>> set;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t byte = r.m.C64Mem[0x2000 + (y / 8) * 320 + (x / 8) * 8 + (y & 7)];
            if (byte & (0x80 >> (x & 7)))
                set.insert({x, y});
        }
    // The stroke has one press and one move, so the lit pixels must be exactly one line between
    // them.
    const Points expected = Line(0, 0, 10, 3);
    const std::set<std::pair<int, int>> expectedSet(expected.begin(), expected.end());
    EXPECT_EQ(set, expectedSet);
    EXPECT_EQ(r.undo.Count(), 1u) << "one snapshot per stroke";
    EXPECT_EQ(r.undo.TopDescription(), "hires drawing");
    EXPECT_EQ(r.host->strokes, 1);
    EXPECT_EQ(r.m.ViewCentreX, 10 + 36);
}

TEST(Strokes, MulticolourGridIsHalvedHorizontally)
{
    Rig r(GfxMultiBitmap, ToolDot);
    r.m.CurrentColor = 2;
    r.m.C64Mem[0x0400 + 2 * 40 + 37] = 0x12;
    // Canvas x 301 halves to grid x 150, which is cell column 37, pair 150 & 3 = 2. Row 17 is cell
    // row 2, byte 17 & 7 = 1. Pen 2 matches the low nibble of the screen byte 0x12, giving bit
    // pattern 10 in pair 2, that is 0x08.
    r.tools.MouseDown(MouseButton::Left, C(301), C(17));
    r.tools.MouseUp(MouseButton::Left, C(301), C(17));
    EXPECT_EQ(GetPixel(r.m, 150, 17), 2);
    EXPECT_EQ(r.m.C64Mem[0x2000 + 2 * 320 + 37 * 8 + 1], 0x08) << "pair 2 of byte 1 of cell (37, 2) takes slot 2";
    EXPECT_EQ(r.undo.TopDescription(), "multicolor drawing");
}

TEST(Strokes, TextModeGridIsQuartered)
{
    Rig r(GfxNormalText, ToolDot);
    r.m.C64Mem.fill(0x20);
    r.m.CurrentColor = 1;
    // Text grid pixels are 4 screen pixels wide: 13 / 4 = 3 and 6 / 4 = 1.
    r.tools.MouseDown(MouseButton::Left, C(13), C(6)); // grid (3, 1): bottom right of cell (1, 0)
    // Checked straight after the press: the dot is written on MouseDown, before any move or
    // release.
    EXPECT_EQ(r.m.C64Mem[0x0401], 0x6C);
    r.tools.MouseMove(C(13), C(6));
    r.tools.MouseUp(MouseButton::Left, C(13), C(6));
    EXPECT_EQ(r.undo.TopDescription(), "textmode drawing");
}

TEST(Strokes, RightButtonErases)
{
    Rig r(GfxHiresBitmap, ToolDot);
    r.m.C64Mem[0x2000] = 0xFF;
    // A right press clears pixel x = 1 of the top byte, bit 0x40, turning 0xFF into 0xBF.
    r.tools.MouseDown(MouseButton::Right, C(1), C(0));
    r.tools.MouseUp(MouseButton::Right, C(1), C(0));
    EXPECT_EQ(r.m.C64Mem[0x2000], 0xBF);
}

TEST(Strokes, ZoomAndScrollAreTakenOut)
{
    MachineState m;
    m.Zoom = 3;
    m.ScrollX = -10;
    m.ScrollY = 4;
    int px, py;
    // (122 * 3 + 2) / 3 = 122 drops the sub-zoom remainder. 122 - 32 + 10 takes out the border and
    // scroll, leaving 100.
    CanvasToScreen(m, (100 + 32 - 10) * 3 + 2, (50 + 32 + 4) * 3, px, py);
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 50);
}

TEST(Strokes, LineClickWithoutMovementDrawsNothing)
{
    Rig r(GfxHiresBitmap, ToolLine);
    const MachineState before = r.m;
    r.tools.MouseDown(MouseButton::Left, C(40), C(40));
    r.tools.MouseUp(MouseButton::Left, C(40), C(40));
    // Start and end coincide, and a line with coincident ends plots nothing. The snapshot is still
    // taken on the press, hence the count of 1.
    EXPECT_EQ(r.m.C64Mem, before.C64Mem);
    EXPECT_EQ(r.undo.Count(), 1u);
}

TEST(Strokes, ReleaseWithoutPressDrawsNoLine)
{
    Rig r(GfxHiresBitmap, ToolLine);
    r.tools.MouseDown(MouseButton::Left, C(10), C(10));
    r.tools.MouseMove(C(20), C(10));
    r.tools.MouseUp(MouseButton::Left, C(20), C(10));
    const MachineState afterStroke = r.m;
    // The next press happens elsewhere; only its release reaches the view.
    r.tools.MouseMove(C(100), C(100));
    r.tools.MouseUp(MouseButton::Left, C(100), C(100));
    EXPECT_EQ(r.m.C64Mem, afterStroke.C64Mem);
}

TEST(Strokes, MiddleButtonPicksAndDoesNotDraw)
{
    Rig r(GfxHiresBitmap, ToolFreehand);
    // Screen byte 0x7A with pixel (0, 0) set: picking that set pixel yields the high nibble, 7.
    r.m.C64Mem[0x0400] = 0x7A;
    r.m.C64Mem[0x2000] = 0x80;
    r.m.CurrentColor = 3;
    r.tools.MouseDown(MouseButton::Middle, C(0), C(0));
    EXPECT_EQ(r.m.CurrentColor, 7u);
    r.tools.MouseMove(C(1), C(0));
    r.tools.MouseUp(MouseButton::Middle, C(1), C(0));
    // The middle-button move and release left the bitmap alone, and picking takes no snapshot.
    EXPECT_EQ(r.m.C64Mem[0x2000], 0x80);
    EXPECT_EQ(r.undo.Count(), 0u);
    EXPECT_EQ(r.host->pickerRepaints, 1);

    r.m.CurrentColor = 3;
    r.tools.MouseDown(MouseButton::Middle, C(-10), C(5)); // the border
    r.tools.MouseUp(MouseButton::Middle, C(-10), C(5));
    EXPECT_EQ(r.m.CurrentColor, 3u) << "a pick in the border keeps the colour";

    r.m.CurrentTool = ToolFloodFill;
    // Pixel (1, 0) is clear, so the pick yields the low nibble of 0x7A, 10, even with the flood
    // fill tool selected.
    r.tools.MouseDown(MouseButton::Middle, C(1), C(0));
    r.tools.MouseUp(MouseButton::Middle, C(1), C(0));
    EXPECT_EQ(r.m.CurrentColor, 10u);
    EXPECT_EQ(r.undo.Count(), 0u);
}

TEST(Strokes, ActiveCellFollowsDotAndFreehand)
{
    for (int tool : {ToolDot, ToolFreehand, ToolLine}) {
        Rig r(GfxHiresBitmap, tool);
        r.m.CursorCol = 0;
        r.m.CursorRow = 6;
        // The cursor cell of pixel (100, 199) is column 100 / 8 = 12, row 199 / 8 = 24. The line
        // tool leaves the cursor where it was.
        r.tools.MouseMove(C(100), C(500)); // clamped to (100, 199)
        EXPECT_EQ(r.tools.LastMousePx, 100);
        EXPECT_EQ(r.tools.LastMousePy, 199);
        EXPECT_EQ(r.host->statusUpdates.back(), (std::pair{100, 199}));
        if (tool == ToolLine) {
            EXPECT_EQ(r.m.CursorCol, 0);
            EXPECT_EQ(r.host->activeMoves, 0);
        } else {
            EXPECT_EQ(r.m.CursorCol, 12);
            EXPECT_EQ(r.m.CursorRow, 24);
            EXPECT_EQ(r.host->activeMoves, 1);
            // Pixel (101, 199) lies in the same 8 x 8 cell, so no second active-cell move is
            // reported.
            r.tools.MouseMove(C(101), C(199)); // same cell
            EXPECT_EQ(r.host->activeMoves, 1);
        }
    }
}

TEST(Strokes, TextToolClickGoesToTheTextTool)
{
    Rig r(GfxNormalText, ToolText);
    // Text clicks are reported in character cells: 17 / 8 = 2 and 33 / 8 = 4.
    r.tools.MouseDown(MouseButton::Left, C(17), C(33));
    EXPECT_EQ(r.host->textClicks, (std::vector<std::pair<int, int>>{{2, 4}}));
}

TEST(Strokes, HandPansByTheMouseMovement)
{
    Rig r(GfxHiresBitmap, ToolHand);
    r.m.Zoom = 2;
    r.m.ScrollX = -20;
    r.m.ScrollY = 0;
    // Screen pixel px = X / 2 + 20 - 32.
    r.tools.MouseDown(MouseButton::Left, 100, 100); // (38, 18)
    // Each move adds the change in screen pixel to the scroll: ScrollX -20 + 5 = -15 and ScrollY 0
    // - 2 = -2.
    r.tools.MouseMove(110, 96);                     // (43, 16): +5, -2
    EXPECT_EQ(r.m.ScrollX, -15);
    EXPECT_EQ(r.m.ScrollY, -2);
    // With ScrollX -15, x = 110 maps to 55 + 15 - 32 = 38, the press position, so this pan is (0,
    // 0).
    r.tools.MouseMove(110, 96); // measured with the new offsets the mouse is on the anchor again
    EXPECT_EQ(r.m.ScrollX, -15);
    EXPECT_EQ(r.host->panned, (std::vector<std::pair<int, int>>{{5, -2}, {0, 0}}));
    r.tools.MouseUp(MouseButton::Left, 110, 96);
    r.tools.MouseMove(200, 200);
    EXPECT_EQ(r.m.ScrollX, -15) << "no panning without a button down";
}

TEST(Strokes, SnapshotKindByToolAndMode)
{
    struct Row {
        int tool;
        const char* text;
        const char* multi;
        const char* hires;
    } rows[] = {
        {ToolDot, "textmode drawing", "multicolor drawing", "hires drawing"},
        {ToolFreehand, "textmode drawing", "multicolor drawing", "hires drawing"},
        {ToolLine, "textmode drawing", "multicolor drawing", "hires drawing"},
        {ToolFloodFill, "textmode floodfill", "multicolor floodfill", "hires floodfill"},
        {ToolText, "text", "multicolor text", "hires text"},
    };
    for (const Row& row : rows) {
        for (int mode = 0; mode < GfxModeCount; ++mode) {
            const MachineState m = Machine(mode);
            const DrawUndo d = DrawUndoFor(m, row.tool);
            // Modes numbered up to GfxExtendedText are text modes. Every other mode except
            // multicolour bitmap is described as hires.
            const bool text = mode <= GfxExtendedText;
            EXPECT_EQ(d.Kind, text ? UndoText : mode == GfxMultiBitmap ? UndoMulticolor : UndoHires);
            EXPECT_STREQ(d.Description, text ? row.text : mode == GfxMultiBitmap ? row.multi : row.hires);
        }
    }
    for (int tool : {0, 5, 6, 8, 9})
        EXPECT_EQ(DrawUndoFor(Machine(GfxHiresBitmap), tool).Kind, 0);
}

// ---- line preview -------------------------------------------------------------------------

TEST(LinePreview, BackAndForthLeavesOnlyTheFinalLine)
{
    for (int mode = 0; mode < GfxModeCount; ++mode) {
        for (int brush = 0; brush < 4; ++brush) {
            for (bool dontReplace : {false, true}) {
                for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " brush " << brush << " dontReplace "
                                                    << dontReplace << " right " << (button == MouseButton::Right));
                    // One rig drags the line end around before releasing; the other releases at
                    // once. Identical memory afterwards shows that each preview was taken out
                    // exactly.
                    Rig moved(mode, ToolLine), direct(mode, ToolLine);
                    for (Rig* r : {&moved, &direct}) {
                        // Both rigs get the same seed, so they start from the same random memory.
                        Randomise(r->m, uint32_t(mode * 100 + brush));
                        r->m.CurrentColor = 7;
                        r->tools.Brush = brush;
                        r->tools.Options.DontReplaceColors = dontReplace;
                    }
                    moved.tools.MouseDown(button, C(40), C(30));
                    for (auto [x, y] : {std::pair{300, 190}, {41, 180}, {200, 31}, {300, 190}, {-50, 250}, {120, 90}})
                        moved.tools.MouseMove(C(x), C(y));
                    moved.tools.MouseUp(button, C(150), C(60));

                    direct.tools.MouseDown(button, C(40), C(30));
                    direct.tools.MouseUp(button, C(150), C(60));

                    ASSERT_EQ(moved.m.C64Mem, direct.m.C64Mem);
                    EXPECT_EQ(moved.tools.Preview.Count(), 0u);
                }
            }
        }
    }
}

TEST(LinePreview, PreviewIsInMemoryWhileTheButtonIsHeld)
{
    Rig r(GfxHiresBitmap, ToolLine);
    r.tools.MouseDown(MouseButton::Left, C(0), C(0));
    r.tools.MouseMove(C(5), C(0));
    // The preview from pixel 0 to 5 sets the top six bits, giving 0xFC.
    EXPECT_EQ(r.m.C64Mem[0x2000], 0xFC);
    r.tools.MouseMove(C(2), C(0));
    // The shorter preview from 0 to 2 leaves 0xE0: the bits of the longer one were restored, not
    // left in place.
    EXPECT_EQ(r.m.C64Mem[0x2000], 0xE0) << "the earlier preview is gone";
}

// ---- flood fill -------------------------------------------------------------------------

bool HiresBit(const MachineState& m, int x, int y)
{
    // Same bitmap layout as in FreehandJoinsMousePositionsByLines: cell byte row * 320 + column *
    // 8, line y & 7, bit 0x80 for x & 7 = 0.
    return m.C64Mem[0x2000 + (y / 8) * 320 + (x / 8) * 8 + (y & 7)] & (0x80 >> (x & 7));
}
void SetHiresBit(MachineState& m, int x, int y)
{
    m.C64Mem[0x2000 + (y / 8) * 320 + (x / 8) * 8 + (y & 7)] |= uint8_t(0x80 >> (x & 7));
}

TEST(FloodFillTest, HiresMazeFillsTheReachablePixelsOnly)
{
    MachineState m = Machine(GfxHiresBitmap);
    // Screen byte 0x10 gives set pixels colour 1 and clear pixels the background 0. Filling clear
    // pixels with pen 2 can then set them only by changing the cell's foreground.
    for (uint32_t a = 0; a < 1000; ++a)
        m.C64Mem[0x0400 + a] = 0x10; // walls in colour 1 on background 0
    // Walls: a box 20..99 x 10..69 with inner walls leaving a winding corridor, and stray dots.
    for (int x = 20; x < 100; ++x) {
        SetHiresBit(m, x, 10);
        SetHiresBit(m, x, 69);
    }
    for (int y = 10; y < 70; ++y) {
        SetHiresBit(m, 20, y);
        SetHiresBit(m, 99, y);
    }
    for (int y = 10; y < 60; ++y)
        SetHiresBit(m, 40, y);
    for (int y = 20; y < 70; ++y)
        SetHiresBit(m, 60, y);
    for (int x = 60; x < 99; x += 3)
        SetHiresBit(m, x, 40);
    const MachineState before = m;

    // The pixels the fill may reach: joined to the start through clear pixels, four-way.
    std::vector<uint8_t> reach(320 * 200, 0);
    // Breadth-first search over clear pixels from the start. It gives the expected fill area
    // without depending on the order the fill visits pixels in.
    std::deque<std::pair<int, int>> todo{{30, 30}};
    reach[30 * 320 + 30] = 1;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        for (auto [nx, ny] : {std::pair{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}})
            if (nx >= 0 && nx < 320 && ny >= 0 && ny < 200 && !reach[size_t(ny * 320 + nx)] && !HiresBit(before, nx, ny)) {
                reach[size_t(ny * 320 + nx)] = 1;
                todo.push_back({nx, ny});
            }
    }

    m.CurrentColor = 2;
    FloodFillGrid(m, 30, 30);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(HiresBit(m, x, y), HiresBit(before, x, y) || reach[size_t(y * 320 + x)]) << x << "," << y;
    // Cell (4, 4) covers pixels 32..39 x 32..39 inside the corridor. Its screen byte becomes
    // foreground 2 over background 0.
    EXPECT_EQ(m.C64Mem[0x0400 + 4 * 40 + 4], 0x20) << "filled cells take the pen colour";
    EXPECT_EQ(m.C64Mem[0x0400], 0x10) << "untouched cells keep theirs";
}

TEST(FloodFillTest, StackAndNeighbourOrder)
{
    // A 2 x 2 hole in the top-left corner: set pixels of the cell are walls.
    MachineState m = Machine(GfxHiresBitmap);
    m.C64Mem[0x0400] = 0x10;
    // 0x3F leaves pixels 0 and 1 of rows 0 and 1 clear. Row 2 is a full wall of 0xFF.
    m.C64Mem[0x2000] = 0x3F;
    m.C64Mem[0x2001] = 0x3F;
    m.C64Mem[0x2002] = 0xFF;
    m.CurrentColor = 2;
    std::vector<ByteWrite> journal;
    PixelOptions opt;
    opt.Journal = &journal;
    // From (0, 0) the fill pushes right (1, 0), then down (0, 1). The stack pops (0, 1) first,
    // which pushes (1, 1). (1, 0) comes last. The later writes find 0xBF because bit 0x80 is
    // already set.
    FloodFillGrid(m, 0, 0, opt);
    // Filled (0, 0), then (0, 1), (1, 1), (1, 0): the bitmap writes show the order.
    std::vector<std::pair<uint16_t, uint8_t>> bitmapWrites;
    for (const ByteWrite& w : journal)
        if (w.Addr >= 0x2000)
            bitmapWrites.push_back({w.Addr, w.Old});
    EXPECT_EQ(bitmapWrites, (std::vector<std::pair<uint16_t, uint8_t>>{
                                {0x2000, 0x3F}, {0x2001, 0x3F}, {0x2001, 0xBF}, {0x2000, 0xBF}}));
}

TEST(FloodFillTest, WholeScreensFill)
{
    for (int mode : {GfxHiresBitmap, GfxMultiBitmap, GfxNormalText}) {
        MachineState m = Machine(mode);
        m.CurrentColor = 5;
        // Memory of a fresh Machine() has no walls, so one start must reach every grid pixel,
        // whatever the grid size of the mode.
        FloodFillGrid(m, 3, 3);
        const PixelGrid g = GridOf(m);
        for (int y = 0; y < GridHeight(g); ++y)
            for (int x = 0; x < GridWidth(g); ++x)
                ASSERT_EQ(GetPixel(m, x, y), 5) << mode << ": " << x << "," << y;
    }
}

// A cell whose four slots are all in use (background 0, screen $12, colour RAM 3), the rest of
// the screen empty; the fill starts in the cell on a background pixel.
MachineState FullMulticolourCell()
{
    // Every cell gets screen byte 0x12 and colour RAM 3, so all four slots of every cell hold a
    // colour.
    MachineState m = Machine(GfxMultiBitmap);
    for (uint32_t a = 0; a < 1000; ++a) {
        m.C64Mem[0x0400 + a] = 0x12;
        m.C64Mem[0xD800 + a] = 3;
    }
    m.C64Mem[0x2000] = 0x1B; // pairs 0, 1, 2, 3 on the top row
    m.C64Mem[0x2001] = 0x3F; // pairs 0, 3, 3, 3
    m.C64Mem[0x2002] = 0x2A; // pairs 0, 2, 2, 2
    return m;
}

TEST(FloodFillTest, FullMulticolourCellTakesOverItsLeastUsedSlot)
{
    MachineState m = FullMulticolourCell();
    m.CurrentColor = 5;
    FloodFillGrid(m, 0, 5);
    // Slot 1 (one pixel) was the least used in the first cell: it now holds colour 5 and so
    // does the pixel that used it; every background pixel on the screen is filled.
    EXPECT_EQ(m.C64Mem[0x0400], 0x52);
    EXPECT_EQ(GetPixel(m, 1, 0), 5);
    EXPECT_EQ(GetPixel(m, 2, 0), 2);
    EXPECT_EQ(GetPixel(m, 3, 0), 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
            if (x >= 4 || y >= 3 || x == 0) {
                ASSERT_EQ(GetPixel(m, x, y), 5) << x << "," << y;
            }
}

TEST(FloodFillTest, EndsWhenPixelsCannotTakeTheColour)
{
    MachineState m = FullMulticolourCell();
    m.CurrentColor = 5;
    int warnings = 0;
    PixelOptions opt;
    opt.DontReplaceColors = true;
    opt.NoFreeColours = [&] { ++warnings; };
    FloodFillGrid(m, 0, 5, opt);
    // Colour 5 is in no cell: nothing can be drawn, and the fill still ends.
    EXPECT_EQ(GetPixel(m, 0, 5), 0);
    // The first cell has 3 non-background pixels in each of its top three rows. That leaves 160 *
    // 200 - 9 pixels, each warning once and none left over.
    EXPECT_EQ(warnings, 160 * 200 - 9) << "each background pixel is tried once";
}

TEST(FloodFillTest, ThroughTheMouse)
{
    Rig r(GfxHiresBitmap, ToolFloodFill);
    r.m.CurrentColor = 0; // the screen's low nibbles are 0
    const MachineState before = r.m;
    // Pen 0 already matches the target, so memory stays unchanged, but the press still pushes a
    // snapshot.
    r.tools.MouseDown(MouseButton::Left, C(5), C(5)); // already the pen colour
    r.tools.MouseUp(MouseButton::Left, C(5), C(5));
    EXPECT_EQ(r.m.C64Mem, before.C64Mem);
    EXPECT_EQ(r.undo.TopDescription(), "hires floodfill");

    r.m.CurrentColor = 1;
    r.tools.MouseDown(MouseButton::Left, C(5), C(5));
    r.tools.MouseUp(MouseButton::Left, C(5), C(5));
    // Both fills pushed a snapshot, and the fill reached the far corner (319, 199).
    EXPECT_EQ(r.undo.Count(), 2u);
    EXPECT_EQ(GetPixel(r.m, 319, 199), 1);
    EXPECT_FALSE(r.tools.Drawing);

    r.m.CurrentColor = 2;
    // A start in the border is outside the grid: the pixel keeps colour 1.
    r.tools.MouseDown(MouseButton::Left, C(-20), C(5)); // in the border: nothing to fill
    EXPECT_EQ(GetPixel(r.m, 0, 5), 1);
}

TEST(FloodFillTest, TextModeStartBesideTheGridEnds)
{
    MachineState m = Machine(GfxNormalText);
    m.C64Mem.fill(0x20);
    m.CurrentColor = 3;
    // The text grid is 80 x 50. A start just left of it still fills the whole screen, up to (79,
    // 49).
    FloodFillGrid(m, -1, 10); // the getter reads the clamped pixel (0, 10)
    EXPECT_EQ(GetPixel(m, 0, 10), 3);
    EXPECT_EQ(GetPixel(m, 79, 49), 3);
}

} // namespace
