// The second view's logic: layout and scroll bars, the frame of the main view's area, zoom keys,
// the drag that centres the main view, and painting through the renderer.
#include <gtest/gtest.h>

#include "editors/SecondView.h"
#include "machine/KeyCodes.h"
#include "machine/Palette.h"
#include "main/MainViewLogic.h"
#include "support/ViewMachineFixture.h"

using namespace pixlor;

namespace {

// Provides a machine state m and a fresh SecondView; the canvas is 384 x 264, as the exact-fit
// case shows.
class SecondViewLogic : public test::ViewMachineTest {
protected:
    // A screen of many characters in several colours, so that a misplaced cell shows.
    void FillScreen()
    {
        // The 40 x 25 screen gets screen codes i * 13, colours i % 16 and border colour 2.
        for (int i = 0; i < 1000; ++i) {
            m.C64Mem[ScreenAddr(m) + i] = uint8_t(i * 13);
            m.C64Mem[ColorRamAddr + i] = uint8_t(i % 16);
        }
        m.Reg(D020) = 2;
    }
    SecondView v;
};

TEST_F(SecondViewLogic, LayoutCentresTheCanvasAndShowsBarsOnlyWhenItDoesNotFit)
{
    struct Case {
        const char* name;
        int width, height, zoom;
        bool xBar, yBar;
        int pageX, pageY, offsetX, offsetY, positionX, positionY;
    };
    // A canvas that fits is centred; otherwise it scrolls to its middle, rounding down. At zoom 4
    // in 397 x 308 the page is 99 x 77 canvas pixels, so OffsetX = -(384 - 99) / 2 becomes -143
    // and OffsetY becomes -94. The bar positions are the negated offsets.
    const Case cases[] = {
        {"larger than the canvas at zoom 1", 400, 300, 1, false, false, 400, 300, 8, 18, 0, 0},
        {"zoom 4 in 397 x 308", 397, 308, 4, true, true, 99, 77, -143, -94, 143, 94},
        {"exactly the canvas", 384, 264, 1, false, false, 384, 264, 0, 0, 0, 0},
        {"one pixel short each way", 383, 263, 1, true, true, 383, 263, -1, -1, 1, 1},
        {"wide but low at zoom 2", 800, 400, 2, false, true, 400, 200, 8, -32, 0, 32},
        {"tiny at zoom 12", 100, 50, 12, true, true, 8, 4, -188, -130, 188, 130},
        {"collapsed", 0, 0, 3, true, true, 0, 0, -192, -132, 192, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.SetZoom(c.zoom);
        const SecondViewBars b = v.UpdateScrollBars(c.width, c.height);
        EXPECT_EQ(b.XVisible, c.xBar);
        EXPECT_EQ(b.YVisible, c.yBar);
        EXPECT_EQ(b.PageX, c.pageX);
        EXPECT_EQ(b.PageY, c.pageY);
        EXPECT_EQ(v.OffsetX, c.offsetX);
        EXPECT_EQ(v.OffsetY, c.offsetY);
        EXPECT_EQ(b.PositionX, c.positionX);
        EXPECT_EQ(b.PositionY, c.positionY);
    }
}

TEST_F(SecondViewLogic, ScrollBarsMoveTheOffsetWithinTheCanvas)
{
    v.SetZoom(4);
    const SecondViewBars b = v.UpdateScrollBars(397, 308);
    // ScrollToX takes a canvas position and stores its negation, clamped so the page stays on the
    // canvas: 1000 gives -(384 - 99).
    v.ScrollToX(200, b.PageX);
    EXPECT_EQ(v.OffsetX, -200);
    v.ScrollToX(1000, b.PageX);
    EXPECT_EQ(v.OffsetX, -(384 - 99));
    v.ScrollToY(-5, b.PageY);
    EXPECT_EQ(v.OffsetY, 0);
    v.ScrollToY(264, b.PageY);
    EXPECT_EQ(v.OffsetY, -(264 - 77));
}

TEST_F(SecondViewLogic, ZoomKeysAndWheelStayWithinOneToTwelve)
{
    struct Case {
        const char* name;
        int key;
        SecondViewKey action;
    };
    const Case keys[] = {
        {"numeric pad +", vk::Add, SecondViewKey::ZoomIn},
        {"+/= key", vk::OemPlus, SecondViewKey::ZoomIn},
        {"numeric pad -", vk::Subtract, SecondViewKey::ZoomOut},
        {"- key", vk::OemMinus, SecondViewKey::ZoomOut},
        {"R", 'R', SecondViewKey::ResetZoom},
        {"Escape", vk::Escape, SecondViewKey::Hide},
        {"other letter", 'Q', SecondViewKey::None},
        {"Return", vk::Return, SecondViewKey::None},
        {"digit 1", '1', SecondViewKey::None},
    };
    // Other letters, Return and digits map to no action.
    for (const Case& c : keys)
        EXPECT_EQ(SecondViewKeyFor(c.key), c.action) << c.name;

    struct Step {
        const char* name;
        int from, step, to;
    };
    const Step steps[] = {
        {"in from 1", 1, +1, 2},  {"in at 12 stays", 12, +1, 12}, {"out at 1 stays", 1, -1, 1},
        {"out from 12", 12, -1, 11}, {"in from 4", 4, +1, 5},
    };
    for (const Step& s : steps) {
        // SetZoom clamps to 1-12, so stepping past either end stays put, and 40 and 0 become 12
        // and 1.
        v.SetZoom(s.from);
        v.SetZoom(v.Zoom + s.step);
        EXPECT_EQ(v.Zoom, s.to) << s.name;
    }
    v.SetZoom(40);
    EXPECT_EQ(v.Zoom, 12);
    v.SetZoom(0);
    EXPECT_EQ(v.Zoom, 1);
    EXPECT_EQ(SecondView::Caption(4), "Pixlor - SecondView - 4x");
    EXPECT_EQ(SecondView::Caption(12), "Pixlor - SecondView - 12x");
}

TEST_F(SecondViewLogic, DraggingCentresTheMainViewOnThePointedCanvasPoint)
{
    struct Case {
        const char* name;
        int width, height, zoom, x, y, canvasX, canvasY;
    };
    // The window point is divided by the zoom, rounding down, and the offset is subtracted: (7, 3)
    // at zoom 4 gives (1, 0) + (143, 94) = (144, 94).
    const Case cases[] = {
        {"middle of a 400 x 300 view", 400, 300, 1, 200, 150, 192, 132},
        {"top left of the centred zoom-4 view", 397, 308, 4, 0, 0, 143, 94},
        {"inside a zoomed pixel", 397, 308, 4, 7, 3, 144, 94},
        {"border left of the canvas", 400, 300, 1, 8, 18, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.SetZoom(c.zoom);
        v.UpdateScrollBars(c.width, c.height);
        EXPECT_EQ(v.CanvasPointAt(c.x, c.y), std::make_pair(c.canvasX, c.canvasY));
    }

    // The main view centred on the canvas middle shows the middle of the screen area in its middle.
    v.SetZoom(1);
    v.UpdateScrollBars(400, 300);
    // The canvas point (192, 132) lies 32 pixels past the border on each axis, making it the
    // screen area's middle pixel (160, 100). LayoutView centres the main view there, so the
    // window's middle (320, 240) shows it.
    const auto [cx, cy] = v.CanvasPointAt(200, 150);
    m.Zoom = 4;
    m.ViewCentreX = cx;
    m.ViewCentreY = cy;
    LayoutView(m, 640, 480);
    int px = 0, py = 0;
    CanvasToScreenPixel(m, 320, 240, px, py);
    EXPECT_EQ(px, 160);
    EXPECT_EQ(py, 100);
}

TEST_F(SecondViewLogic, MarkerIsTheMainViewsVisibleArea)
{
    EXPECT_EQ(v.FrameX, -1); // nothing handed over yet
    m.Zoom = 3;
    m.ViewCentreX = 100;
    m.ViewCentreY = 60;
    LayoutView(m, 640, 480);
    // The marker is the main view's visible part in canvas pixels: 640 / 3 = 213 wide and 480 / 3
    // = 160 high, with its left edge at 100 - 106 = -6.
    v.SetMarker(m.ScrollX, m.ScrollY, m.Zoom, 640, 480);
    EXPECT_EQ(v.FrameX, -m.ScrollX);
    EXPECT_EQ(v.FrameY, -m.ScrollY);
    EXPECT_EQ(v.FrameX, 100 - 213 / 2);
    EXPECT_EQ(v.FrameWidth, 213);
    EXPECT_EQ(v.FrameHeight, 160);
}

TEST_F(SecondViewLogic, FrameIsTheOutlineOfTheMarkedArea)
{
    v.SetZoom(2);
    v.OffsetX = 3;
    v.OffsetY = -2;
    v.SetMarker(-10, -5, 2, 40, 20); // canvas (10, 5), 20 x 10
    FrameImage img(100, 60);
    const uint32_t pen = 0xFF323232u;
    ChangedRects changed;
    const ViewRect r = v.DrawFrame(img.canvas(), pen, &changed);
    // Corners at ((3 + 10) x 2, (-2 + 5) x 2) and ((3 + 30) x 2, (-2 + 15) x 2).
    EXPECT_EQ(r, (ViewRect{26, 6, 67, 27}));
    EXPECT_EQ(changed.size(), 4u);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            // Only the one-pixel outline is painted, at x 26 and 66 and y 6 and 26; the returned
            // rectangle's right and bottom are one past it.
            const bool onSide = ((x == 26 || x == 66) && y >= 6 && y <= 26) || ((y == 6 || y == 26) && x >= 26 && x <= 66);
            ASSERT_EQ(img.At(x, y) == pen, onSide) << x << "," << y;
        }
    changed.clear();
    v.DrawFrame(img.canvas(), pen, &changed);
    EXPECT_TRUE(changed.empty()); // nothing new to copy to the screen

    // The grey level pulses 0, 50, ..., 250, ..., 0 and the pen follows it.
    const int expected[] = {50, 100, 150, 200, 250, 200, 150, 100, 50, 0, 50};
    for (int level : expected) {
        v.StepFrame();
        EXPECT_EQ(v.Grey, level);
    }
    // After eleven steps the grey is 50, or 0x32, so the pen is 0xFF323232.
    EXPECT_EQ(v.FramePixel(), 0xFF323232u);
}

TEST_F(SecondViewLogic, PaintsWhatTheMainViewsRendererPaintsAndKeepsItsDirtyCells)
{
    FillScreen();
    struct Case {
        const char* name;
        int width, height, zoom;
    };
    const Case cases[] = {
        {"centred at zoom 1", 400, 300, 1},
        {"zoom 4 scrolled to the middle", 397, 308, 4},
        {"zoom 12", 300, 200, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.SetZoom(c.zoom);
        v.UpdateScrollBars(c.width, c.height);
        // Only cell (7, 3) is marked dirty, and Paint leaves that mark as it found it.
        m.DirtyCells.fill(0);
        m.DirtyCells[DirtyIndex(7, 3)] = 1;
        FrameImage img(c.width, c.height);
        v.Paint(m, img.canvas());
        EXPECT_EQ(m.DirtyCells[DirtyIndex(7, 3)], 1);

        // The main view gets the same zoom and offset, so its full repaint has to match pixel for
        // pixel.
        m.Zoom = c.zoom;
        m.ScrollX = v.OffsetX;
        m.ScrollY = v.OffsetY;
        FrameImage main;
        PaintFullView(m, main, c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(img.At(x, y), main.At(x, y)) << x << "," << y;

        // A changed cell redrawn alone gives the picture of a full repaint.
        const int column = 20, row = 12;
        // Screen code $A0 in colour 7 changes cell (20, 12); PaintCell returns that cell's
        // rectangle as the main view computes it.
        m.C64Mem[ScreenAddr(m) + row * 40 + column] = 0xA0;
        m.C64Mem[ColorRamAddr + row * 40 + column] = 7;
        const ViewRect r = v.PaintCell(m, img.canvas(), column, row);
        EXPECT_EQ(r, CellRect(m, column, row));
        PaintFullView(m, main.canvas());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(img.At(x, y), main.At(x, y)) << x << "," << y;
        // Puts the screen code back to FillScreen's value before the next case.
        m.C64Mem[ScreenAddr(m) + row * 40 + column] = uint8_t((row * 40 + column) * 13);
    }
}

} // namespace
