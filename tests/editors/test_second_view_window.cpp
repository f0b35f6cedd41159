// The second view as the user works it, with the main window: zoom keys and wheel, caption,
// layout and scroll bars, the frame, dragging that centres the main view, and drawing in the
// main view showing up here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/Windows.h"
#include "editors/SecondViewWin.h"
#include "ui/FocusPaintBox.h"
#include "machine/Pixeloperator.h"
#include "main/MainViewLogic.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/WindowsFixture.h"
#include "support/WheelInput.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// Fixture that opens the second view the way the user does, through the main window's
// BtnSecondView, after the base set-up has built the windows; each test starts with the view
// exposed and its frame timer stopped.
class SecondViewWindow : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::processEvents();
        pb = Child<TFocusPaintBox>(*SecondViewWnd, "pb");
        Child<QTimer>(*SecondViewWnd, "Timer1")->stop(); // the tests tick the frame themselves
        // Clicking the button rather than calling show() also checks it, which the caption and
        // Escape tests rely on.
        QTest::mouseClick(Child<QToolButton>(*MainWnd, "BtnSecondView"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(SecondViewWnd));
        QApplication::processEvents();
    }
    // Gives the second view's paint box this size (the window's bars take their room beside it).
    void ResizeClient(int width, int height)
    {
        SecondViewWnd->resize(width, height);
        QApplication::processEvents();
    }
    QString Caption() const { return SecondViewWnd->windowTitle(); }
    // ORs in full alpha so a backing pixel compares equal to an opaque 0xAARRGGBB value whatever
    // alpha the image stores.
    uint32_t ViewPixel(int x, int y) const { return pb->Backing().pixel(x, y) | 0xFF000000u; }
    // Palette index c as the same opaque pixel value ViewPixel returns, for comparing drawn
    // colours.
    uint32_t Colour(int c) const { return ColorRefToPixel(m.PaletteColor[size_t(c)]); }
    // Where canvas point (cx, cy) lies on the second view.
    QPoint ViewPoint(int cx, int cy) const
    {
        const SecondView& v = SecondViewWnd->View;
        // Canvas points are shifted by the view's offsets, then scaled by the zoom: at zoom 2 with
        // OffsetX 8, canvas x 10 lands at (10 + 8) * 2 = 36.
        return QPoint((cx + v.OffsetX) * v.Zoom, (cy + v.OffsetY) * v.Zoom);
    }
    TFocusPaintBox* pb = nullptr; // the second view's paint box
};

TEST_F(SecondViewWindow, ShowsItsZoomInTheCaption)
{
    EXPECT_TRUE(Child<QToolButton>(*MainWnd, "BtnSecondView")->isChecked());
    EXPECT_EQ(Caption(), "Pixlor - SecondView - 1x");
    EXPECT_TRUE(SecondViewWnd->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SecondViewWindow, KeysAndWheelZoomWithinOneToTwelve)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* caption;
    };
    const Case cases[] = {
        {"+ zooms in", Qt::Key_Plus, {}, "Pixlor - SecondView - 2x"},
        {"= zooms in", Qt::Key_Equal, {}, "Pixlor - SecondView - 3x"},
        {"numeric pad + zooms in", Qt::Key_Plus, Qt::KeypadModifier, "Pixlor - SecondView - 4x"},
        {"- zooms out", Qt::Key_Minus, {}, "Pixlor - SecondView - 3x"},
        {"numeric pad - zooms out", Qt::Key_Minus, Qt::KeypadModifier, "Pixlor - SecondView - 2x"},
        {"R resets", Qt::Key_R, {}, "Pixlor - SecondView - 1x"},
        {"- at 1 stays", Qt::Key_Minus, {}, "Pixlor - SecondView - 1x"},
        {"another key does nothing", Qt::Key_Q, {}, "Pixlor - SecondView - 1x"},
    };
    // The cases run in order on one window, so each caption follows from the one before: the zoom
    // climbs to 4, falls to 2, R sets it back to 1, and a further - or an unknown key leaves it
    // there.
    for (const Case& c : cases) {
        QTest::keyClick(pb, c.key, c.modifiers);
        EXPECT_EQ(Caption(), c.caption) << c.name;
    }
    // One wheel notch of 120 zooms in one step; -240 is two steps out from 2, and the result 1
    // shows the lower bound holds instead of reaching 0.
    EXPECT_TRUE(SendWheel(pb, 120));
    EXPECT_EQ(SecondViewWnd->View.Zoom, 2);
    EXPECT_TRUE(SendWheel(pb, -240));
    EXPECT_EQ(SecondViewWnd->View.Zoom, 1);
    // At the upper bound of 12 both + and a wheel notch leave the zoom unchanged.
    SecondViewWnd->SetZoom(12);
    QTest::keyClick(pb, Qt::Key_Plus);
    EXPECT_EQ(Caption(), "Pixlor - SecondView - 12x");
    SendWheel(pb, 120);
    EXPECT_EQ(SecondViewWnd->View.Zoom, 12);
}

TEST_F(SecondViewWindow, LayoutCentresTheCanvasAndShowsTheBarsItNeeds)
{
    // At zoom 1 the canvas fits in 400 x 300, so neither bar panel shows and the offsets centre
    // it: with the 264-point canvas height that the Y maximum below implies, (300 - 264) / 2 = 18.
    ResizeClient(400, 300);
    EXPECT_EQ(pb->size(), QSize(400, 300));
    EXPECT_TRUE(Child<QWidget>(*SecondViewWnd, "Panel1")->isHidden());
    EXPECT_TRUE(Child<QWidget>(*SecondViewWnd, "Panel2")->isHidden());
    EXPECT_EQ(SecondViewWnd->View.OffsetX, 8);
    EXPECT_EQ(SecondViewWnd->View.OffsetY, 18);

    SecondViewWnd->SetZoom(4);
    // Adding 17 to each side leaves room for the two bars, so the paint box ends up exactly 397 x
    // 308; at zoom 4 that shows 99 x 77 canvas points, the page steps the checks below rely on.
    ResizeClient(397 + 17, 308 + 17);
    EXPECT_EQ(pb->size(), QSize(397, 308));
    EXPECT_FALSE(Child<QWidget>(*SecondViewWnd, "Panel1")->isHidden());
    EXPECT_FALSE(Child<QWidget>(*SecondViewWnd, "Panel2")->isHidden());
    // The bars start near the middle of their range: Y runs over 0..264 - 77 = 187, whose half
    // 93.5 shows as 94.
    EXPECT_EQ(Child<QScrollBar>(*SecondViewWnd, "ScrollBarX")->value(), 143);
    EXPECT_EQ(Child<QScrollBar>(*SecondViewWnd, "ScrollBarY")->value(), 94);

    // The user's scrolling moves the view, up to maximum - page size.
    Child<QScrollBar>(*SecondViewWnd, "ScrollBarX")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // OffsetX is minus the bar's value, so one page step of 99 from 143 gives -242.
    EXPECT_EQ(SecondViewWnd->View.OffsetX, -(143 + 99));
    Child<QScrollBar>(*SecondViewWnd, "ScrollBarY")->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(SecondViewWnd->View.OffsetY, -(264 - 77));
}

TEST_F(SecondViewWindow, PaintsThePictureThroughTheRendererAndPulsesTheFrame)
{
    // Fills all 1000 screen bytes with varying codes so a misplaced cell would show up in the
    // pixel-by-pixel comparison.
    for (int i = 0; i < 1000; ++i)
        m.C64Mem[ScreenAddr(m) + i] = uint8_t(i * 7);
    m.Reg(D020) = 2;
    SecondViewWnd->SetZoom(2);
    ResizeClient(500, 400);
    SecondViewWnd->Repaint();
    QApplication::processEvents();
    // The expected picture comes from the same renderer run on a copy of the machine set to the
    // second view's zoom and offsets, so any pixel difference means the window drew something else
    // or somewhere else.
    MachineState copy = m;
    copy.Zoom = 2;
    copy.ScrollX = SecondViewWnd->View.OffsetX;
    copy.ScrollY = SecondViewWnd->View.OffsetY;
    FrameImage expected;
    const QSize size = pb->size();
    PaintFullView(copy, expected, size.width(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(ViewPixel(x, y), expected.At(x, y)) << x << "," << y;

    // The frame outlines the main view's visible area in the frame's grey.
    MainWnd->SetZoom(4);
    // Painting the main view at zoom 4 updates the frame: its left edge follows the main view's
    // scroll and its width is the main box's width divided by 4, in canvas points.
    MainWnd->pbPaint(Child<TFocusPaintBox>(*MainWnd, "pb"));
    const SecondView& v = SecondViewWnd->View;
    EXPECT_EQ(v.FrameX, -m.ScrollX);
    EXPECT_EQ(v.FrameWidth, Child<TFocusPaintBox>(*MainWnd, "pb")->width() / 4);
    const QPoint corner = ViewPoint(v.FrameX, v.FrameY);
    const QPoint far = ViewPoint(v.FrameX + v.FrameWidth, v.FrameY + v.FrameHeight);
    // Each timer tick moves the frame's grey by 50 one way or the other and redraws; the pen
    // repeats the grey in red, green and blue, and the pixel one step past the far corner must
    // still match the plain picture.
    for (int tick = 0; tick < 3; ++tick) {
        const int grey = v.Grey;
        SecondViewWnd->Timer1Timer();
        EXPECT_EQ(std::abs(v.Grey - grey), 50);
        const uint32_t pen = 0xFF000000u | uint32_t(v.Grey) * 0x010101u;
        EXPECT_EQ(ViewPixel(corner.x(), corner.y()), pen) << tick;
        EXPECT_EQ(ViewPixel(far.x(), far.y()), pen) << tick;
        EXPECT_EQ(ViewPixel(far.x() + 1, far.y() + 1), expected.At(far.x() + 1, far.y() + 1)) << tick;
    }
}

TEST_F(SecondViewWindow, DraggingCentresTheMainView)
{
    MainWnd->SetZoom(4);
    MainWnd->pbPaint(Child<TFocusPaintBox>(*MainWnd, "pb"));
    ResizeClient(400, 300);
    // Pressing at canvas point (192, 132) makes that point the main view's centre.
    QTest::mousePress(pb, Qt::LeftButton, {}, ViewPoint(192, 132));
    EXPECT_EQ(m.ViewCentreX, 192);
    EXPECT_EQ(m.ViewCentreY, 132);
    // The middle of the main view shows the middle of the screen area.
    int px = 0, py = 0;
    // The main box's middle maps back to screen pixel (160, 100), the pressed point less the
    // 32-point border the other tests also add, within one pixel of rounding.
    CanvasToScreenPixel(m, Child<TFocusPaintBox>(*MainWnd, "pb")->width() / 2,
                        Child<TFocusPaintBox>(*MainWnd, "pb")->height() / 2, px, py);
    EXPECT_NEAR(px, 160, 1);
    EXPECT_NEAR(py, 100, 1);
    EXPECT_EQ(SecondViewWnd->View.FrameX, -m.ScrollX);

    // While the button is held, moves keep recentring the main view; after release they do not.
    QTest::mouseMove(pb, ViewPoint(100, 80));
    EXPECT_EQ(m.ViewCentreX, 100);
    EXPECT_EQ(m.ViewCentreY, 80);
    QTest::mouseRelease(pb, Qt::LeftButton, {}, ViewPoint(100, 80));
    QTest::mouseMove(pb, ViewPoint(150, 90));
    EXPECT_EQ(m.ViewCentreX, 100); // no button held: nothing follows
}

TEST_F(SecondViewWindow, DrawingInTheMainViewShowsInTheSecondView)
{
    MainWnd->SelectGfxMode(GfxHiresBitmap);
    // Clearing $0400-$3FFF makes screen pixel (50, 40) show colour 0, as the assert below checks.
    for (uint32_t a = 0x0400; a < 0x4000; ++a)
        m.C64Mem[a] = 0;
    ui::RefreshMachineViews();
    QApplication::processEvents();
    const QPoint here = ViewPoint(32 + 50, 32 + 40); // screen pixel (50, 40)
    ASSERT_EQ(ViewPixel(here.x(), here.y()), Colour(0));

    QTest::mouseClick(Child<QToolButton>(*MainWnd, "DrawTool"), Qt::LeftButton);
    m.CurrentColor = 5;
    // Main view widget position of screen pixel (50, 40): add the 32-point border and the main
    // scroll, then scale by the main zoom.
    const QPoint at((50 + 32 + m.ScrollX) * m.Zoom, (40 + 32 + m.ScrollY) * m.Zoom);
    QTest::mousePress(Child<TFocusPaintBox>(*MainWnd, "pb"), Qt::LeftButton, {}, at);
    ASSERT_EQ(GetPixel(m, 50, 40), 5);
    // While the button is held only the changed cells are drawn, here as in the main view.
    EXPECT_EQ(ViewPixel(here.x(), here.y()), Colour(5));
    QTest::mouseRelease(Child<TFocusPaintBox>(*MainWnd, "pb"), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(ViewPixel(here.x(), here.y()), Colour(5));
}

TEST_F(SecondViewWindow, ARefreshPaintsItOnceAndItsFrameFollowsTheMainViewsZoomAndScrolling)
{
    QApplication::processEvents();
    ASSERT_FALSE(Child<TFocusPaintBox>(*MainWnd, "pb")->Backing().isNull()) << "the main view has painted";
    const QPoint cell = ViewPoint(32 + 1, 32 + 1); // inside cell (0, 0)
    m.C64Mem[ScreenAddr(m)] = 0xA0;                // a reversed space: all foreground
    // Foreground 7, or 8 when the background is already 7, so the cell always differs from the
    // background.
    m.C64Mem[ColorRamAddr] = m.Reg(D021) == 7 ? 8 : 7;
    // Updates.Rects counts repaint requests to the paint box, so the difference counts repaints
    // caused by the single refresh.
    const long long before = pb->Updates.Rects;
    ui::RefreshMachineViews();
    EXPECT_EQ(pb->Updates.Rects - before, 1) << "one refresh, one repaint";
    QApplication::processEvents();
    EXPECT_EQ(ViewPixel(cell.x(), cell.y()), Colour(m.C64Mem[ColorRamAddr]));

    // The main view repaints alone: the second view's frame goes with it.
    const SecondView& v = SecondViewWnd->View;
    long long count = pb->Updates.Rects;
    // Reports whether the paint box was asked to repaint since the previous call, then moves the
    // mark forward.
    const auto repainted = [&] { // since the last question
        const bool more = pb->Updates.Rects > count;
        count = pb->Updates.Rects;
        return more;
    };
    for (int notch = 0; notch < 3; ++notch)
        EXPECT_TRUE(SendWheel(Child<TFocusPaintBox>(*MainWnd, "pb"), 120));
    ASSERT_EQ(m.Zoom, 5);
    EXPECT_TRUE(repainted());
    // The frame's size is the main box's size integer-divided by the main zoom of 5.
    EXPECT_EQ(v.FrameWidth, Child<TFocusPaintBox>(*MainWnd, "pb")->width() / 5);
    EXPECT_EQ(v.FrameHeight, Child<TFocusPaintBox>(*MainWnd, "pb")->height() / 5);
    QApplication::processEvents();
    const int scrollX = m.ScrollX;
    // A page step of the main window's bar changes its scroll, and the frame's left edge follows
    // as minus the new ScrollX.
    Child<QScrollBar>(*MainWnd, "ScrollBarX")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_NE(m.ScrollX, scrollX);
    EXPECT_TRUE(repainted());
    EXPECT_EQ(v.FrameX, -m.ScrollX);
}

TEST_F(SecondViewWindow, EscapeHidesAndReleasesTheButton)
{
    QTest::keyClick(pb, Qt::Key_Escape);
    EXPECT_FALSE(SecondViewWnd->isVisible());
    EXPECT_FALSE(Child<QToolButton>(*MainWnd, "BtnSecondView")->isChecked());

    // The main view leaves a hidden second view alone; it catches up when it is shown again.
    const QPoint cell = ViewPoint(32 + 1, 32 + 1); // inside cell (0, 0)
    // Records the cell's pixel while hidden, so the check below shows neither the main view's
    // repaint nor a full refresh touched it.
    const uint32_t before = ViewPixel(cell.x(), cell.y());
    m.C64Mem[ScreenAddr(m)] = 0xA0; // a reversed space: all foreground
    m.C64Mem[ColorRamAddr] = m.Reg(D021) == 7 ? 8 : 7;
    MainWnd->RepaintCell(0, 0);
    MainWnd->pbPaint(Child<TFocusPaintBox>(*MainWnd, "pb"));
    ui::RefreshMachineViews();
    QApplication::processEvents();
    EXPECT_EQ(ViewPixel(cell.x(), cell.y()), before);
    // Showing the view again through the button repaints it from the current memory.
    QTest::mouseClick(Child<QToolButton>(*MainWnd, "BtnSecondView"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(SecondViewWnd));
    QApplication::processEvents();
    EXPECT_EQ(ViewPixel(cell.x(), cell.y()), Colour(m.C64Mem[ColorRamAddr]));
}

} // namespace
