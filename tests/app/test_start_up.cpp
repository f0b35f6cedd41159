// The program's start: the main window alone before its first frame, the other windows made
// in their order right after it, and sooner when the user or a command needs them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "app/Windows.h"
#include "cpu6502/ProcessorWin.h"
#include "disk/MountDiskWin.h"
#include "editors/ColorEditor.h"
#include "editors/NewRegViewWin.h"
#include "editors/SecondViewWin.h"
#include "main/MainWindowFixture.h"
#include "main/TestFiles.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"
#include "support/WindowsFixture.h"
#include "ui/FocusPaintBox.h"

using namespace pixlor;
using pixlor::test::Child;

namespace {

// The main window made alone, not shown yet, with the settings in a folder of its own.
class StartUp : public test::WindowsTest {
protected:
    void SetUp() override
    {
        app::CreateWindowsAfterFirstFrame(m);
        MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    }
    // Whether any window after the main window is made yet; the first and the last of the list
    // stand for all, since they are made together in one go.
    static bool OthersMade() { return NewRegViewWnd || MountDiskDlg; }

    // The enabled state of every item and window button that shows a window, in the window
    // table's order.
    static std::vector<bool> WindowCommandStates()
    {
        std::vector<bool> states;
        for (const app::ShowCommand& c : app::ShowCommands()) {
            states.push_back(Child<QAction>(*MainWnd, c.Item)->isEnabled());
            if (c.Button)
                states.push_back(Child<QToolButton>(*MainWnd, c.Button)->isEnabled());
        }
        return states;
    }

    test::TempDir dir;
};

TEST_F(StartUp, TheOtherWindowsFollowTheFirstFrameInTheirOrderAndTheCommandsLookTheSameThroughout)
{
    ASSERT_NE(MainWnd, nullptr);
    EXPECT_FALSE(OthersMade());
    const std::vector<bool> before = WindowCommandStates();
    EXPECT_EQ(before, std::vector<bool>(before.size(), true)) << "every window of the list is built";

    MainWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWnd));
    ASSERT_TRUE(QTest::qWaitFor([&] { return OthersMade(); }));
    EXPECT_EQ(WindowCommandStates(), before);

    std::vector<std::string> order;
    for (QWidget* w : app::AllWindows()) {
        ASSERT_NE(w, nullptr);
        order.push_back(w->metaObject()->className());
        EXPECT_EQ(w->isVisible(), w == MainWnd) << order.back();
    }
    // Wired up as with every window made at once: the button shows its window.
    QTest::mouseClick(Child<QToolButton>(*MainWnd, "BtnSecondView"), Qt::LeftButton);
    EXPECT_TRUE(SecondViewWnd->isVisible());

    // The same windows in the same order as when all are made at once.
    app::DestroyWindows();
    app::CreateWindows(m);
    std::vector<std::string> atOnce;
    for (QWidget* w : app::AllWindows())
        atOnce.push_back(w->metaObject()->className());
    EXPECT_EQ(order, atOnce);
    EXPECT_EQ(order.size(), size_t(ui::WindowCount));
}

TEST_F(StartUp, AKeyBeforeTheOtherWindowsAreMadeFindsItsWindow)
{
    MainWnd->show(); // the text tool is down
    QTest::mouseMove(Child<TFocusPaintBox>(*MainWnd, "pb"), test::ViewPoint(m, 20, 12));
    bool shown = false;
    seam.OnModal = [&](QDialog& d) { shown = &d == ColorEditorWin; };
    ASSERT_EQ(ColorEditorWin, nullptr) << "made before the key";
    QTest::keyClick(Child<TFocusPaintBox>(*MainWnd, "pb"),
                    Qt::Key_F9); // the colour editor on the cell under the cursor
    EXPECT_TRUE(shown);
    EXPECT_TRUE(OthersMade());
}

TEST_F(StartUp, AButtonClickedBeforeTheOtherWindowsAreMadeShowsItsWindow)
{
    MainWnd->show();
    ASSERT_FALSE(OthersMade());
    QTest::mouseClick(Child<QToolButton>(*MainWnd, "BtnSecondView"), Qt::LeftButton);
    ASSERT_NE(SecondViewWnd, nullptr);
    EXPECT_TRUE(SecondViewWnd->isVisible());
    EXPECT_TRUE(Child<QToolButton>(*MainWnd, "BtnSecondView")->isChecked());
}

TEST_F(StartUp, ALayoutLoadedAtStartPlacesItsWindowsBeforeTheFirstFrame)
{
    test::WriteText(MainWnd->SettingsFileName().toStdString(), "[Editor]\nLoadLayoutAtStart=1\n");
    test::WriteText(MainWnd->LayoutFileName().toStdString(),
                    "[ProcessorWnd]\nLeft=123\nTop=345\nWidth=300\nHeight=200\nVisible=1\n");
    MainWnd->show();
    ASSERT_NE(ProcessorWnd, nullptr);
    EXPECT_TRUE(ProcessorWnd->isVisible());
    // Clear of the main menu and on the screen, it is where the layout says.
    EXPECT_EQ(ProcessorWnd->frameGeometry().topLeft(), QPoint(123, 345));
    EXPECT_FALSE(NewRegViewWnd->isVisible());
}

TEST_F(StartUp, ClosingBeforeTheOtherWindowsAreMadeLeavesNoWindow)
{
    app::DestroyWindows();
    EXPECT_EQ(MainWnd, nullptr);
    EXPECT_FALSE(OthersMade());
    app::MakeRemainingWindows(); // nothing is left to make
    EXPECT_FALSE(OthersMade());
    app::CreateWindowsAfterFirstFrame(m); // the fixture's closing finds a main window again
}

} // namespace
