// The main window on a real X server (a virtual display): keys typed through the X server
// arrive with their native scan codes, as a user's keyboard sends them.
#include <gtest/gtest.h>

#include <QTest>

#include "MainWindowFixture.h"
#include "support/XServer.h"

using namespace pixlor;

namespace {

class MainTextX11Test : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::RequireXServer({"xdotool", "setxkbmap"}));
        test::MainWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        pb->setFocus();
    }
    void TearDown() override
    {
        if (w)
            test::RunXTool("setxkbmap", {"us"});
        test::MainWindowTest::TearDown();
    }
    // Types keys through the X server and waits until the cursor has moved by `cells`.
    void TypeKeys(const QStringList& keys, int cells)
    {
        const int col0 = m.CursorCol;
        test::RunXTool("xdotool", QStringList{"key", "--delay", "20"} + keys);
        for (int i = 0; i < 100 && m.CursorCol != col0 + cells; ++i)
            QTest::qWait(20);
    }
};

TEST_F(MainTextX11Test, TypingHelloWritesScreenCodesAndTheViewShowsThem)
{
    test::RunXTool("setxkbmap", {"us"});
    const int col0 = m.CursorCol, row = m.CursorRow;
    TypeKeys({"h", "e", "l", "l", "o"}, 5);
    ASSERT_EQ(m.CursorCol, col0 + 5);
    const int lit = test::ExpectTypedCells(pb->grab().toImage(), m, col0, row, {8, 5, 12, 12, 15}, 14);
    EXPECT_GT(lit, 40);
}

TEST_F(MainTextX11Test, GermanLayoutTypesByKeyPosition)
{
    test::RunXTool("setxkbmap", {"de"});
    const int col0 = m.CursorCol, row = m.CursorRow;
    // Keys where the US layout has - ] \ [ and the extra ISO key, then AltGr+Q ("@").
    TypeKeys({"ssharp", "plus", "asterisk", "udiaeresis", "less", "ISO_Level3_Shift+q"}, 6);
    ASSERT_EQ(m.CursorCol, col0 + 6);
    test::ExpectTypedCells(pb->grab().toImage(), m, col0, row, {0x2D, 0x1E, 0x5E, 0x27, 0x3C, 0x11}, 14);
}

} // namespace
