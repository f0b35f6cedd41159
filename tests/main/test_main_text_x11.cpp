// The main window on a real X server (a virtual display): keys typed through the X server
// arrive with their native scan codes, as a user's keyboard sends them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "MainWindowFixture.h"

using namespace pixlor;

namespace {

class MainTextX11Test : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X display (xvfb-run)";
        for (const char* tool : {"xdotool", "setxkbmap"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
                << tool << " is missing (scripts/install-deps.sh installs it)";
        test::MainWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        pb->setFocus();
    }
    void TearDown() override
    {
        if (w)
            Run("setxkbmap", {"us"});
        test::MainWindowTest::TearDown();
    }
    static void Run(const QString& program, const QStringList& args)
    {
        ASSERT_EQ(QProcess::execute(program, args), 0) << program.toStdString();
    }
    // Types keys through the X server and waits until the cursor has moved by `cells`.
    void TypeKeys(const QStringList& keys, int cells)
    {
        const int col0 = m.CursorCol;
        Run("xdotool", QStringList{"key", "--delay", "20"} + keys);
        for (int i = 0; i < 100 && m.CursorCol != col0 + cells; ++i)
            QTest::qWait(20);
    }
};

TEST_F(MainTextX11Test, TypingHelloWritesScreenCodesAndTheViewShowsThem)
{
    Run("setxkbmap", {"us"});
    const int col0 = m.CursorCol, row = m.CursorRow;
    TypeKeys({"h", "e", "l", "l", "o"}, 5);
    ASSERT_EQ(m.CursorCol, col0 + 5);
    const int lit = test::ExpectTypedCells(pb->grab().toImage(), m, col0, row, {8, 5, 12, 12, 15}, 14);
    EXPECT_GT(lit, 40);
}

TEST_F(MainTextX11Test, GermanLayoutTypesByKeyPosition)
{
    Run("setxkbmap", {"de"});
    const int col0 = m.CursorCol, row = m.CursorRow;
    // Keys where the US layout has - ] \ [ and the extra ISO key, then AltGr+Q ("@").
    TypeKeys({"ssharp", "plus", "asterisk", "udiaeresis", "less", "ISO_Level3_Shift+q"}, 6);
    ASSERT_EQ(m.CursorCol, col0 + 6);
    test::ExpectTypedCells(pb->grab().toImage(), m, col0, row, {0x2D, 0x1E, 0x5E, 0x27, 0x3C, 0x11}, 14);
}

} // namespace
