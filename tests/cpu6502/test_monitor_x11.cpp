// The monitor window on a real X server (a virtual display): keys typed through the X server
// arrive with their native scan codes, as a user's keyboard sends them.
#include "MonitorWindowFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace pixlor;
using namespace pixlor::test;

namespace {

class MonitorX11Test : public MonitorWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X display (xvfb-run)";
        for (const char* tool : {"xdotool", "setxkbmap"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
                << tool << " is missing (scripts/install-deps.sh installs it)";
        MonitorWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
        wnd->activateWindow();
        wnd->pb->setFocus();
        Run("setxkbmap", {"us"});
    }
    static void Run(const QString& program, const QStringList& args)
    {
        ASSERT_EQ(QProcess::execute(program, args), 0) << program.toStdString();
    }
    // Types keys through the X server and waits until the cursor has reached column col.
    void TypeKeys(const QStringList& keys, int col)
    {
        Run("xdotool", QStringList{"key", "--delay", "20"} + keys);
        for (int i = 0; i < 200 && wnd->Core().ScreenCursorCol != col; ++i)
            QTest::qWait(10);
    }
};

TEST_F(MonitorX11Test, TypingMC000C010AndReturnListsMemory)
{
    wnd->Core().ClearScreen();
    TypeKeys({"period", "m", "space", "c", "0", "0", "0", "space", "c", "0", "1", "0"}, 12);
    ASSERT_EQ(wnd->Core().RowText(0), ".M C000 C010");
    Run("xdotool", {"key", "Return"});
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
    Run("xdotool", {"key", "Return"});
    for (int i = 0; i < 300 && !wnd->Core().Listing; ++i)
        QTest::qWait(10);
    ASSERT_TRUE(wnd->Core().Listing);
    // Tab: the next tick comes 400 ms after the last one.
    Run("xdotool", {"key", "Tab"});
    bool slowed = false;
    for (int i = 0; i < 200 && !slowed; ++i) {
        QTest::qWait(5);
        slowed = wnd->Timer2->interval() == 400;
    }
    EXPECT_TRUE(slowed);
    EXPECT_GT(wnd->Timer2->remainingTime(), 50) << "the next line is more than 50 ms away";
    EXPECT_TRUE(wnd->Core().Listing) << "Tab does not stop the listing";
    Run("xdotool", {"key", "Escape"});
    for (int i = 0; i < 100 && wnd->Core().Listing; ++i)
        QTest::qWait(10);
    EXPECT_FALSE(wnd->Core().Listing) << "any other key stops it";
    EXPECT_TRUE(wnd->isVisible()) << "and is not acted on";
}

} // namespace
