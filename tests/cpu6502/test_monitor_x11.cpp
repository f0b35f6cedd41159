// The monitor window on a real X server (a virtual display): keys typed through the X server
// arrive with their native scan codes, as a user's keyboard sends them.
#include "MonitorWindowFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "support/XServer.h"
#include "ui/FocusPaintBox.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

class MonitorX11Test : public MonitorWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RequireXServer({"xdotool", "setxkbmap"}));
        MonitorWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
        wnd->activateWindow();
        Screen()->setFocus();
        RunXTool("setxkbmap", {"us"});
    }
    // Types keys through the X server and waits until the cursor has reached column col.
    void TypeKeys(const QStringList& keys, int col)
    {
        RunXTool("xdotool", QStringList{"key", "--delay", "20"} + keys);
        for (int i = 0; i < 200 && wnd->Core().ScreenCursorCol != col; ++i)
            QTest::qWait(10);
    }
};

TEST_F(MonitorX11Test, TypingMC000C010AndReturnListsMemory)
{
    wnd->Core().ClearScreen();
    TypeKeys({"period", "m", "space", "c", "0", "0", "0", "space", "c", "0", "1", "0"}, 12);
    ASSERT_EQ(wnd->Core().RowText(0), ".M C000 C010");
    RunXTool("xdotool", {"key", "Return"});
    for (int i = 0; i < 300 && wnd->Core().RowText(3).empty(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(wnd->Core().RowText(1).substr(0, 7), ".:C000 ");
    EXPECT_EQ(wnd->Core().RowText(2).substr(0, 7), ".:C008 ");
    EXPECT_EQ(wnd->Core().RowText(3).substr(0, 7), ".:C010 ");
    EXPECT_EQ(wnd->Core().RowText(4), "");
}

TEST_F(MonitorX11Test, TabSlowsARunningListing)
{
    wnd->Core().ClearScreen();
    TypeKeys({"period", "m", "space", "1", "0", "0", "0", "minus"}, 8);
    ASSERT_EQ(wnd->Core().RowText(0), ".M 1000-");
    RunXTool("xdotool", {"key", "Return"});
    for (int i = 0; i < 300 && !wnd->Core().Listing; ++i)
        QTest::qWait(10);
    ASSERT_TRUE(wnd->Core().Listing);
    // Tab: the next tick comes 400 ms after the last one.
    RunXTool("xdotool", {"key", "Tab"});
    bool slowed = false;
    for (int i = 0; i < 200 && !slowed; ++i) {
        QTest::qWait(5);
        slowed = Timer("Timer2")->interval() == 400;
    }
    EXPECT_TRUE(slowed);
    EXPECT_GT(Timer("Timer2")->remainingTime(), 50) << "the next line is more than 50 ms away";
    EXPECT_TRUE(wnd->Core().Listing) << "Tab does not stop the listing";
    RunXTool("xdotool", {"key", "Escape"});
    for (int i = 0; i < 100 && wnd->Core().Listing; ++i)
        QTest::qWait(10);
    EXPECT_FALSE(wnd->Core().Listing) << "any other key stops it";
    EXPECT_TRUE(wnd->isVisible()) << "and is not acted on";
}

// The cursor's pulse reaches the X server on every tick without a repaint of the surface.
TEST_F(MonitorX11Test, CursorPulseReachesTheScreenWithoutARepaint)
{
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto shown = [&](int x, int y) {
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const QPoint at = Screen()->mapTo(wnd.get(), QPoint(x, y));
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(wnd->winId()), int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
            nullptr);
        uint32_t pixel = 0;
        if (r && xcb_get_image_data_length(r) >= 4)
            memcpy(&pixel, xcb_get_image_data(r), 4);
        free(r);
        return pixel & 0xFFu;
    };
    Timer("Timer1")->stop();
    // What the set-up asked for is done: the window is active and its surface painted.
    ASSERT_TRUE(QTest::qWaitForWindowActive(wnd.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Screen()->RepaintPending(); }));
    QCoreApplication::processEvents();
    // The surface's paints and the window's exposes. An expose the window system sends late
    // (on a loaded machine) repaints what it uncovers: the paints of a tick in which the window
    // was exposed, or of the tick after it, are not the pulse's.
    struct Filter : QObject {
        QObject* box = nullptr;
        QObject* window = nullptr;
        int paints = 0, exposes = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            paints += o == box && e->type() == QEvent::Paint;
            exposes += o == window && e->type() == QEvent::Expose;
            return false;
        }
    } filter;
    filter.box = Screen();
    filter.window = wnd->windowHandle();
    Screen()->installEventFilter(&filter);
    wnd->windowHandle()->installEventFilter(&filter);
    const long long direct = Screen()->DirectRects;
    const int x = wnd->Core().ScreenCursorCol * 16, y = wnd->Core().ScreenCursorRow * 16;
    int repaints = 0, counted = 0;
    bool exposedBefore = false;
    for (int tick = 0; tick < 10; ++tick) {
        const int paints = filter.paints, exposes = filter.exposes;
        wnd->Timer1Timer();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(x, y), wnd->Core().CursorGrey) << "tick " << tick;
        EXPECT_EQ(shown(x + 15, y + 15), wnd->Core().CursorGrey) << "tick " << tick;
        const bool exposed = filter.exposes != exposes;
        if (!exposed && !exposedBefore) {
            repaints += filter.paints - paints;
            ++counted;
        }
        exposedBefore = exposed;
    }
    wnd->windowHandle()->removeEventFilter(&filter);
    Screen()->removeEventFilter(&filter);
    EXPECT_EQ(repaints, 0);
    EXPECT_GE(counted, 5) << "most ticks came without an expose";
    EXPECT_EQ(Screen()->DirectRects - direct, 10);
}

} // namespace
