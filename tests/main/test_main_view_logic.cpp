/*
 * Unit tests for the main view's layout and painting logic, run against the ViewMachineTest
 * fixture's machine m. Layout turns a zoom and window size into scroll offsets, and painting turns
 * them into canvas pixels. The painting tests check that the partial paths leave the canvas
 * exactly as PaintFullView would draw it: one cell, the changed pixels, and panning. The other
 * tests cover status texts, colour panels, the cursor box, the pulse and window tracking.
 */
#include <gtest/gtest.h>

#include "machine/Chargen.h"
#include "machine/Palette.h"
#include "main/MainViewLogic.h"
#include "support/ViewMachineFixture.h"

using namespace pixlor;

namespace {

using MainViewLogic = test::ViewMachineTest;

TEST_F(MainViewLogic, LayoutCentresThePictureWhenItFits)
{
    m.Zoom = 2;
    m.ViewCentreX = 50; // replaced: the whole width is shown
    m.ViewCentreY = 70;
    // At zoom 2 the 800-pixel width shows 400 picture pixels, more than the 384-pixel-wide
    // picture. So the centre becomes 384 / 2 = 192 and ScrollX = 400 / 2 - 192 = 8, which centres
    // the picture.
    const ViewLayout l = LayoutView(m, 800, 400);
    EXPECT_FALSE(l.ScrollBarXVisible);
    EXPECT_EQ(l.PageX, 400);
    EXPECT_EQ(m.ViewCentreX, 192);
    EXPECT_EQ(m.ScrollX, 8);
    EXPECT_EQ(l.PositionX, 0);
    // 400 / 2 = 200 < 264: the height scrolls, around the centre it was given.
    EXPECT_TRUE(l.ScrollBarYVisible);
    EXPECT_EQ(m.ViewCentreY, 70);
    // ScrollY follows the same rule as ScrollX: half the page (200 / 2 = 100) minus the centre.
    EXPECT_EQ(m.ScrollY, 100 - 70);
}

TEST_F(MainViewLogic, LayoutAtHighZoomScrollsAroundTheCentre)
{
    m.Zoom = 24;
    // Pages are whole picture pixels: 838 / 24 = 34 and 566 / 24 = 23. The offsets fit a centre of
    // 192, 132: 34 / 2 - 192 = -175 and 23 / 2 - 132 = -121. The scroll bar position is the
    // negated offset.
    const ViewLayout l = LayoutView(m, 838, 566);
    EXPECT_TRUE(l.ScrollBarXVisible);
    EXPECT_TRUE(l.ScrollBarYVisible);
    EXPECT_EQ(l.PageX, 34);
    EXPECT_EQ(l.PageY, 23);
    EXPECT_EQ(m.ScrollX, -175);
    EXPECT_EQ(m.ScrollY, -121);
    EXPECT_EQ(l.PositionX, 175);
    EXPECT_EQ(l.PositionY, 121);
}

TEST_F(MainViewLogic, ScrollPositionStopsAtMaximumMinusPage)
{
    // The largest position is maximum minus page (384 - 34 = 350), and negative positions become
    // 0.
    EXPECT_EQ(LimitScrollPosition(380, 384, 34), 350);
    EXPECT_EQ(LimitScrollPosition(200, 384, 34), 200);
    EXPECT_EQ(LimitScrollPosition(-3, 384, 34), 0);
}

TEST_F(MainViewLogic, ZoomCentreIsTheMiddleOfTheCursorCell)
{
    // The centre is the cell's middle, counted from the 32-pixel border. Column 0 gives 32 + 0 * 8
    // + 4 = 36 and row 6 gives 32 + 48 + 4 = 84.
    m.CursorCol = 0;
    m.CursorRow = 6;
    CentreOnCursorCell(m);
    EXPECT_EQ(m.ViewCentreX, 36);
    EXPECT_EQ(m.ViewCentreY, 84);
    m.CursorCol = 39;
    m.CursorRow = 24;
    CentreOnCursorCell(m);
    EXPECT_EQ(m.ViewCentreX, 348);
    EXPECT_EQ(m.ViewCentreY, 228);
}

TEST_F(MainViewLogic, CanvasPointToScreenPixel)
{
    m.Zoom = 2;
    m.ScrollX = 8;
    m.ScrollY = -10;
    int px = 0, py = 0;
    // The conversion removes the offset scaled by the zoom, divides by the zoom, then subtracts
    // the 32-pixel border.
    CanvasToScreenPixel(m, 100, 100, px, py);
    EXPECT_EQ(px, 10);  // (100 - 16) / 2 - 32
    EXPECT_EQ(py, 28);  // (100 + 20) / 2 - 32
    CanvasToScreenPixel(m, 0, 0, px, py);
    EXPECT_EQ(px, -40); // (0 - 16) / 2 - 32
    // Clamping keeps the point inside the 320 x 200 screen, so a point left of it becomes column
    // 0.
    ClampScreenPixel(px, py);
    EXPECT_EQ(px, 0);
    px = 400;
    py = 250;
    ClampScreenPixel(px, py);
    EXPECT_EQ(px, 319);
    EXPECT_EQ(py, 199);
}

TEST_F(MainViewLogic, StatusTextsInTextAndBitmapModes)
{
    ApplyGfxMode(m, GfxNormalText);
    // In text mode, canvas x 17 and y 9 fall in cell column 17 / 8 = 2 and row 9 / 8 = 1. That
    // cell's screen byte is 0x400 + 1 * 40 + 2 = 0x42A.
    StatusInfo st = StatusAt(m, 17, 9);
    EXPECT_EQ(st.Position, "Pos: 2 x 1");
    EXPECT_EQ(st.Address, "Mem: 0x042A");

    ApplyGfxMode(m, GfxMultiBitmap);
    const uint32_t address = BitmapAddr(m) + 2 * 320 + 37 * 8 + 1;
    m.C64Mem[address] = 0x14;
    st = StatusAt(m, 301, 17);
    // Multicolour bitmap pixels are two wide, so x 301 is reported as 150. The hires case below
    // keeps 301.
    EXPECT_EQ(st.Position, "Pos: 150 x 17");
    EXPECT_EQ(st.Address, "Mem: 0x23A9");
    EXPECT_EQ(address, 0x23A9u);
    EXPECT_EQ(st.Data, "Data: %00010100  0x14  20");

    ApplyGfxMode(m, GfxHiresBitmap);
    m.C64Mem[address] = 0xFF;
    st = StatusAt(m, 301, 17);
    EXPECT_EQ(st.Position, "Pos: 301 x 17");
    EXPECT_EQ(st.Data, "Data: %11111111  0xFF  255");
}

TEST_F(MainViewLogic, ColourPanelIndexesPerMode)
{
    // Cell (0, 0): screen byte $85, colour RAM 11; $D021-$D024 are 6, 1, 2, 3 after the reset.
    struct Case {
        int Mode;
        int Expected[4];
    };
    // A -1 marks a panel the mode does not use. In hires bitmap the screen byte's two nibbles give
    // 8 and 5. Colour RAM 0xFB shows as 11 because only its low nibble counts.
    const Case cases[] = {
        {GfxNormalText, {6, -1, -1, 11}},
        {GfxMultiText, {6, 1, 2, 11}},
        {GfxExtendedText, {2, -1, -1, 11}}, // $D021 + ($85 >> 6) = $D023
        {GfxHiresBitmap, {-1, 8, 5, -1}},
        {GfxMultiBitmap, {6, 8, 5, 11}},
    };
    for (const Case& c : cases) {
        ApplyGfxMode(m, c.Mode);
        m.C64Mem[ScreenAddr(m)] = 0x85;
        m.C64Mem[ColorRamAddr] = 0xFB;
        const StatusInfo st = StatusAt(m, 3, 3);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(st.ColorIndex[i], c.Expected[i]) << "mode " << c.Mode << " panel " << i;
    }
    // An unused panel is drawn grey. Any other index is looked up in the palette.
    EXPECT_EQ(ColorPanelRGB(m, -1), 0x808080u);
    EXPECT_EQ(ColorPanelRGB(m, 2), 0x894036u);
}

TEST_F(MainViewLogic, PulseRunsUpAndDownOncePerSecond)
{
    uint8_t level = 0;
    bool rising = true;
    // Each step moves the level by 50 and turns at 250 and at 0, so one full cycle takes ten
    // steps.
    const int expected[] = {50, 100, 150, 200, 250, 200, 150, 100, 50, 0, 50};
    for (int e : expected) {
        StepPulse(level, rising);
        EXPECT_EQ(level, e);
    }
}

TEST_F(MainViewLogic, CursorBoxToolsAndColours)
{
    // Tool 1 shows the box whatever the flag; tools 2 and 3 show it only when the flag is set, and
    // tool 4 does not.
    EXPECT_TRUE(CursorBoxShown(1, false));
    EXPECT_TRUE(CursorBoxShown(2, true));
    EXPECT_TRUE(CursorBoxShown(3, true));
    EXPECT_FALSE(CursorBoxShown(3, false));
    EXPECT_FALSE(CursorBoxShown(4, true));
    // Tool 1 draws an opaque grey at the pulse level (150 = 0x96), while tool 2 keeps a fixed 0x80
    // grey.
    EXPECT_EQ(CursorBoxPixel(1, 150), 0xFF969696u);
    EXPECT_EQ(CursorBoxPixel(2, 150), 0xFF808080u);
}

TEST_F(MainViewLogic, CursorBoxIsTheOutlineOfTheCell)
{
    FrameImage img(200, 200);
    const Canvas c = img.canvas();
    m.Zoom = 2;
    m.CursorCol = 1;
    m.CursorRow = 1;
    // Cell (1, 1) starts at picture pixel 32 + 8 = 40, which is 80 at zoom 2 and 16 pixels wide.
    // The rectangle's right and bottom ends are exclusive.
    const ViewRect r = DrawCursorBox(c, m, 0xFFFFFFFFu);
    EXPECT_EQ(r, (ViewRect{80, 80, 96, 96}));
    int set = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (img.At(x, y) == 0xFFFFFFFFu) {
                ++set;
                EXPECT_TRUE(x == 80 || x == 95 || y == 80 || y == 95) << x << "," << y;
                EXPECT_TRUE(x >= 80 && x <= 95 && y >= 80 && y <= 95) << x << "," << y;
            }
    // The outline has four 16-pixel sides that share four corners, so 60 pixels are set.
    EXPECT_EQ(set, 4 * 16 - 4);
}

TEST_F(MainViewLogic, GridLinesBetweenTheCells)
{
    FrameImage img(400, 300);
    const Canvas c = img.canvas();
    const ViewRect r = DrawGrid(c, m, 0xFF00FF00u);
    // At the fixture's default view, grid lines lie every 8 pixels from 32 to 352 across and from
    // 32 to 232 down. The returned bounds reach one pixel past the last line.
    EXPECT_EQ(r, (ViewRect{32, 32, 353, 233}));
    EXPECT_EQ(img.At(32, 32), 0xFF00FF00u);
    EXPECT_EQ(img.At(40, 100), 0xFF00FF00u);  // vertical line 1
    EXPECT_EQ(img.At(100, 40), 0xFF00FF00u);  // horizontal line 1
    // Vertical lines stop above the last horizontal line, and that line stops before the last
    // vertical one, so (352, 232) stays unpainted.
    EXPECT_EQ(img.At(352, 231), 0xFF00FF00u); // last vertical line, its end left out
    EXPECT_EQ(img.At(352, 232), 0xFF000000u);
    EXPECT_EQ(img.At(351, 232), 0xFF00FF00u);
    EXPECT_EQ(img.At(41, 41), 0xFF000000u);
    // Lines off the canvas are clipped, not wrapped.
    m.ScrollX = -100;
    m.ScrollY = -100;
    // Only the absence of a crash or wrap-around is checked here; no pixels are asserted.
    DrawGrid(c, m, 0xFFFF0000u);
}

TEST_F(MainViewLogic, MainWindowMovesAreMeasuredFromTheLastPosition)
{
    int left = 100, top = 100, dx = 0, dy = 0;
    EXPECT_FALSE(MainWindowMoved(false, left, top, 110, 95, dx, dy));
    // A position is measured only while the first argument is true. The difference goes to dx and
    // dy, and the new position becomes the reference for the next call.
    EXPECT_TRUE(MainWindowMoved(true, left, top, 110, 95, dx, dy));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -5);
    EXPECT_EQ(left, 110);
    EXPECT_EQ(top, 95);
    // A reported position of 0, 0 counts as no move and leaves the stored position as it was.
    EXPECT_FALSE(MainWindowMoved(true, left, top, 0, 0, dx, dy));
    EXPECT_EQ(left, 110);
}

TEST_F(MainViewLogic, CellPaintChangesOnlyItsRectangle)
{
    m.Zoom = 3;
    m.ScrollX = -20;
    m.ScrollY = 4;
    for (int i = 0; i < 1000; ++i)
        m.C64Mem[ScreenAddr(m) + i] = uint8_t(i);
    for (int i = 0; i < 2048; ++i)
        m.C64Mem[0x3000 + i] = uint8_t(i * 7);
    // Every screen byte and character-set byte differs, so a wrong cell or glyph would show up as
    // changed pixels.
    m.Reg(D018) = 0x1C; // character set in RAM at $3000
    FrameImage before;
    PaintFullView(m, before, 700, 500);
    FrameImage after;
    // Two identical full paints: before stays as the reference, after receives the single-cell
    // repaint.
    PaintFullView(m, after, 700, 500);

    const int column = 5, row = 3;
    m.C64Mem[ScreenAddr(m) + row * 40 + column] = 0x41;
    m.C64Mem[ColorRamAddr + row * 40 + column] = 2;
    // The neighbouring cell is changed but not marked dirty. Pixels outside the returned rectangle
    // must still match before, which proves only the named cell was drawn.
    m.C64Mem[ScreenAddr(m) + row * 40 + column + 1] = 0x42; // changed, but not repainted
    m.DirtyCells[DirtyIndex(column, row)] = 1;
    const ViewRect r = PaintCell(m, after.canvas(), column, row);
    EXPECT_EQ(m.DirtyCells[DirtyIndex(column, row)], 0);
    EXPECT_EQ(r, CellRect(m, column, row));

    FrameImage fresh;
    PaintFullView(m, fresh, 700, 500);
    int changed = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) {
            const bool inside = x >= r.X0 && x < r.X1 && y >= r.Y0 && y < r.Y1;
            if (inside) {
                EXPECT_EQ(after.At(x, y), fresh.At(x, y));
                changed += after.At(x, y) != before.At(x, y);
            } else {
                ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 0);
}

// A repainted cell reports just the bounds of the pixels that changed: nothing when the cell
// looks as before, and never more than the cell, also where the cell is partly off the canvas.
TEST_F(MainViewLogic, CellRepaintReportsOnlyTheChangedPixels)
{
    m.Zoom = 4;
    m.ScrollX = -34; // cell (0, 0) starts 8 pixels left of the canvas and 4 above it
    m.ScrollY = -33;
    m.Reg(D018) = 0x1C; // character set in RAM at $3000
    for (int i = 0; i < 8; ++i) {
        m.C64Mem[0x3000 + 32 * 8 + i] = 0;    // space: empty
        m.C64Mem[0x3000 + 0xA0 * 8 + i] = 0xFF; // solid
        m.C64Mem[0x3000 + 0x2E * 8 + i] = i == 6 ? 0x18 : 0; // a dot
    }
    for (int i = 0; i < 1000; ++i) {
        m.C64Mem[ScreenAddr(m) + i] = 32;
        m.C64Mem[ColorRamAddr + i] = 1;
    }
    FrameImage view;
    PaintFullView(m, view, 300, 200);
    const uint32_t screen = ScreenAddr(m);

    m.DirtyCells[DirtyIndex(2, 1)] = 1;
    // A dirty cell whose pixels already match reports an empty rectangle but still has its dirty
    // flag cleared.
    EXPECT_TRUE(PaintCellChanges(m, view.canvas(), 2, 1).Empty()) << "same picture";
    EXPECT_EQ(m.DirtyCells[DirtyIndex(2, 1)], 0);

    m.C64Mem[screen + 1 * 40 + 2] = 0x2E;
    const ViewRect cell = CellRect(m, 2, 1);
    const ViewRect r = PaintCellChanges(m, view.canvas(), 2, 1);
    ASSERT_FALSE(r.Empty());
    EXPECT_GE(r.X0, cell.X0);
    EXPECT_GE(r.Y0, cell.Y0);
    EXPECT_LE(r.X1, cell.X1);
    EXPECT_LE(r.Y1, cell.Y1);
    EXPECT_EQ(r, (ViewRect{cell.X0 + 3 * 4, cell.Y0 + 6 * 4, cell.X0 + 5 * 4, cell.Y0 + 7 * 4})) << "the dot, not the cell";
    FrameImage fresh;
    PaintFullView(m, fresh, 300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(view.At(x, y), fresh.At(x, y)) << x << "," << y;

    // Cell (0, 0) starts above and left of the canvas.
    m.C64Mem[screen] = 0xA0;
    m.DirtyCells[DirtyIndex(0, 0)] = 1;
    const ViewRect corner = PaintCellChanges(m, view.canvas(), 0, 0);
    // The cell reaches past the top-left canvas corner, so the reported rectangle is clipped to
    // start at 0, 0.
    EXPECT_EQ(corner, (ViewRect{0, 0, CellRect(m, 0, 0).X1, CellRect(m, 0, 0).Y1}));
}

// The full repaint draws straight onto the surface's backing image, which nothing erases first:
// it must write every pixel, whatever the canvas held, at any zoom and offset.
TEST_F(MainViewLogic, FullPaintWritesEveryPixelOfTheCanvas)
{
    struct Case {
        const char* name;
        int zoom, scrollX, scrollY, width, height;
    };
    const Case cases[] = {
        {"whole picture, small zoom", 1, 40, 20, 700, 500},
        {"scrolled into the screen", 4, -150, -90, 640, 480},
        {"largest zoom", 24, -170, -120, 500, 300},
        {"panned far right and down", 3, 300, 200, 640, 480},
        {"panned far left and up", 2, -600, -400, 640, 480},
        {"narrower than the border", 5, -10, -10, 37, 23},
    };
    for (int i = 0; i < 1000; ++i)
        m.C64Mem[ScreenAddr(m) + i] = uint8_t(i * 13);
    m.Reg(D020) = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.Zoom = c.zoom;
        m.ScrollX = c.scrollX;
        m.ScrollY = c.scrollY;
        FrameImage fresh;
        PaintFullView(m, fresh, c.width, c.height);
        // Two different stale fills ensure no pixel keeps the canvas's earlier content by chance.
        for (uint32_t stale : {0xFF123456u, 0xFFFEDCBAu}) {
            FrameImage reused(c.width, c.height);
            reused.canvas().FillRect(0, 0, c.width, c.height, stale);
            // This overload paints an existing canvas at its own size. The overload above sizes
            // the image from the given width and height.
            PaintFullView(m, reused.canvas());
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(reused.At(x, y), fresh.At(x, y)) << x << "," << y;
        }
    }
}

TEST_F(MainViewLogic, FullPaintClearsEveryDirtyFlag)
{
    m.Zoom = 24;
    // At zoom 24 most cells are off the canvas, yet each flag must still be cleared.
    m.DirtyCells.fill(1);
    FrameImage img;
    PaintFullView(m, img, 100, 100);
    for (uint8_t f : m.DirtyCells)
        ASSERT_EQ(f, 0);
}

// A pan moves the picture on the canvas and repaints only the strips that came into view; after
// any sequence of pans the canvas holds exactly what a full repaint at the final offsets draws.
TEST_F(MainViewLogic, PansLeaveTheCanvasAsAFullRepaintWouldDrawIt)
{
    struct Case {
        const char* name;
        int mode, zoom, width, height;
        std::vector<std::pair<int, int>> pans; // (dx, dy) in C64 pixels
    };
    const Case cases[] = {
        {"text at zoom 1", GfxNormalText, 1, 700, 500, {{3, 0}, {0, -5}, {-7, 2}, {40, 30}, {-1, -1}}},
        {"multicolour bitmap at zoom 3, odd size", GfxMultiBitmap, 3, 641, 479,
         {{1, 1}, {-2, 0}, {0, 3}, {-50, -20}, {5, -7}}},
        {"hires bitmap at zoom 24", GfxHiresBitmap, 24, 838, 566, {{-1, 0}, {0, -1}, {2, 2}, {-10, -3}, {3, 1}}},
        {"extended text at zoom 7 beyond the picture", GfxExtendedText, 7, 500, 300,
         {{-60, -40}, {-60, -40}, {9, 0}, {0, 9}}},
        {"multicolour text at zoom 2, canvas narrower than a cell row", GfxMultiText, 2, 13, 11,
         {{1, 0}, {0, 1}, {-3, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyGfxMode(m, c.mode);
        // The whole 64 KB is filled with a varied pattern, so every mode shows differing data
        // wherever it reads.
        for (uint32_t a = 0; a < 0x10000; ++a)
            m.C64Mem[a] = uint8_t(a * 7 + (a >> 8) * 13);
        m.Zoom = c.zoom;
        LayoutView(m, c.width, c.height);
        FrameImage view(c.width, c.height);
        PaintFullView(m, view.canvas());
        long long rendered = 0;
        for (auto [dx, dy] : c.pans) {
            m.ScrollX += dx;
            m.ScrollY += dy;
            ChangedRects exposed;
            // The offsets are moved before PanView is called; the kept part of the canvas is
            // shifted and only the exposed strips are painted and listed.
            ASSERT_TRUE(PanView(m, view.canvas(), dx, dy, &exposed));
            for (const ViewRect& r : exposed)
                rendered += (long long)(r.X1 - r.X0) * (r.Y1 - r.Y0);
            FrameImage fresh;
            PaintFullView(m, fresh, c.width, c.height);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(view.At(x, y), fresh.At(x, y)) << "after (" << dx << "," << dy << ") at " << x << "," << y;
        }
        // Summed over all pans, the exposed area must be smaller than repainting the whole canvas
        // once per pan.
        EXPECT_LT(rendered, (long long)c.width * c.height * (long long)c.pans.size());
    }
}

TEST_F(MainViewLogic, PanFallsBackToAFullRepaintWhenNothingCanBeKept)
{
    m.Zoom = 4;
    LayoutView(m, 400, 300);
    FrameImage view(400, 300);
    PaintFullView(m, view.canvas());
    const FrameImage before = view;
    // 100 picture pixels at zoom 4 is 400 display pixels, the whole width, so nothing can be kept;
    // PanView returns false without painting.
    EXPECT_FALSE(PanView(m, view.canvas(), 100, 0)); // 400 display pixels: all of it is new
    EXPECT_FALSE(PanView(m, view.canvas(), 0, -75));
    // A pending dirty cell means the shifted canvas would no longer match memory, so the pan is
    // refused and the flag left set.
    m.DirtyCells[size_t(DirtyIndex(5, 5))] = 1; // the canvas no longer shows the memory
    EXPECT_FALSE(PanView(m, view.canvas(), 1, 1));
    EXPECT_EQ(m.DirtyCells[size_t(DirtyIndex(5, 5))], 1);
    // Every refused pan leaves the canvas untouched, pixel for pixel.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(view.At(x, y), before.At(x, y));
}

} // namespace
