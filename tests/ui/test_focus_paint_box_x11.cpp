// The paint surface's small rectangles sent straight to a real X server (a virtual display):
// what the screen shows, read back from the server, is the backing image, also after the
// platform showed the window from its own buffer (an expose) or moved its pixels (a scroll).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>
#include <xcb/xcb.h>

#include <cstdlib>

#include "ui/FocusPaintBox.h"

namespace {

xcb_connection_t* Connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        Paints += e->type() == QEvent::Paint;
        return false;
    }
};

class PaintBoxX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X display (xvfb-run)";
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(13, 7, 5, 5); // the surface does not start at the window's corner
        box = new TFocusPaintBox(&window);
        box->setFixedSize(200, 120);
        box->OnPaint = [](TFocusPaintBox* b) { b->canvas().FillRect(0, 0, b->width(), b->height(), Grey); };
        layout->addWidget(box);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Settle();
    }
    // Lets the platform and the server finish everything asked for so far.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            xcb_connection_t* c = Connection();
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            QTest::qWait(20);
        }
    }
    // The colour the X server shows at (x, y) of the surface (0xFFRRGGBB).
    uint32_t Shown(int x, int y)
    {
        xcb_connection_t* c = Connection();
        const QPoint at = box->mapTo(&window, QPoint(x, y));
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
            nullptr);
        uint32_t pixel = 0;
        if (r && xcb_get_image_data_length(r) >= 4)
            memcpy(&pixel, xcb_get_image_data(r), 4);
        free(r);
        return 0xFF000000u | (pixel & 0xFFFFFFu);
    }
    // A frame of colour around (x, y, 16 x 16), as a pulsing cursor draws it, sent with
    // UpdateRectNow.
    void Pulse(int x, int y, uint32_t colour)
    {
        const pixlor::Canvas c = box->canvas();
        c.FillRect(x, y, x + 16, y + 1, colour);
        c.FillRect(x, y + 15, x + 16, y + 16, colour);
        c.FillRect(x, y, x + 1, y + 16, colour);
        c.FillRect(x + 15, y, x + 16, y + 16, colour);
        box->UpdateRectNow(QRect(x, y, 16, 16));
    }

    static constexpr uint32_t Grey = 0xFF404040u;
    QWidget window;
    TFocusPaintBox* box = nullptr;
};

TEST_F(PaintBoxX11Test, APulseReachesTheScreenWithoutAPaintEvent)
{
    PaintCounter paints(box);
    for (const uint32_t colour : {0xFF323232u, 0xFFFAFAFAu, 0xFF000000u}) {
        Pulse(40, 30, colour);
        Settle();
        EXPECT_EQ(Shown(40, 30), colour);
        EXPECT_EQ(Shown(55, 45), colour);
        EXPECT_EQ(Shown(47, 37), Grey) << "inside the frame";
    }
    EXPECT_EQ(paints.Paints, 0);
    EXPECT_EQ(box->DirectRects, 3);
    EXPECT_EQ(box->Updates.Rects, 3 + 1); // the first full repaint and the three pulses
}

TEST_F(PaintBoxX11Test, LargeRectanglesGoThroughTheWindowBuffer)
{
    PaintCounter paints(box);
    box->canvas().FillRect(0, 0, 200, 100, 0xFF00FF00u); // 20,000 pixels
    box->UpdateRectNow(QRect(0, 0, 200, 100));
    Settle();
    EXPECT_EQ(box->DirectRects, 0);
    EXPECT_GE(paints.Paints, 1);
    EXPECT_EQ(Shown(199, 99), 0xFF00FF00u);
}

TEST_F(PaintBoxX11Test, AnExposedWindowShowsThePulseNotTheOlderBuffer)
{
    Pulse(40, 30, 0xFFFAFAFAu);
    Settle();
    // Another window over the surface and away again: the server asks for the covered part.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(window.mapToGlobal(box->mapTo(&window, QPoint(0, 0))), QSize(200, 120)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    Settle();
    cover.hide();
    Settle();
    EXPECT_EQ(Shown(40, 30), 0xFFFAFAFAu);
    EXPECT_EQ(Shown(55, 45), 0xFFFAFAFAu);
}

TEST_F(PaintBoxX11Test, AScrollMovesThePulseAsTheBackingImageShowsIt)
{
    Pulse(40, 30, 0xFFFAFAFAu);
    Settle();
    // The picture moves 20 pixels to the right; the strip that came into view is grey.
    QImage& b = box->Backing();
    const QImage before = b.copy();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.setPixel(x, y, x < 20 ? Grey : before.pixel(x - 20, y));
    box->ScrollShown(20, 0);
    Settle();
    EXPECT_EQ(Shown(60, 30), 0xFFFAFAFAu);
    EXPECT_EQ(Shown(75, 45), 0xFFFAFAFAu);
    EXPECT_EQ(Shown(40, 30), Grey);
}

} // namespace
