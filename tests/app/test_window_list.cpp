// The window list against the windows the program makes: one window per row, in its order, each
// starting with the caption of its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include <QApplication>

#include "app/Windows.h"
#include "editors/SecondViewWin.h"
#include "machine/FocusPaintBox.h"
#include "main/WindowLayout.h"
#include "support/WindowsFixture.h"
#include "ui/WindowList.h"

using namespace pixlor;

namespace {

using WindowListTest = test::WindowsTest;

TEST_F(WindowListTest, EveryWindowStartsWithTheCaptionOfItsRow)
{
    // The second view names its zoom from the start.
    const std::string secondView = "Pixlor - SecondView - 1x";
    const std::vector<QWidget*> windows = ui::AllWindows();
    ASSERT_EQ(windows.size(), size_t(ui::WindowCount));
    std::set<std::string> captions;
    for (const ui::WindowListRow& row : ui::WindowList) {
        SCOPED_TRACE(row.Global);
        QWidget* w = windows[size_t(row.Id)];
        ASSERT_NE(w, nullptr);
        const std::string expected = row.Id == ui::WindowId::SecondViewWnd ? secondView : row.Caption;
        EXPECT_EQ(w->windowTitle().toStdString(), expected);
        EXPECT_TRUE(captions.insert(row.Caption).second) << "caption given twice: " << row.Caption;
    }
}

TEST_F(WindowListTest, HiddenWindowsKeepNoPictureUntilShown)
{
    // Start-up paints only what is shown: no paint surface of a hidden window has a backing
    // image, not even the second view, whose frame keeps pulsing while it is hidden.
    for (int tick = 0; tick < 3; ++tick)
        SecondViewWnd->Timer1Timer();
    for (QWidget* w : ui::AllWindows()) {
        if (w == MainWnd)
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_FALSE(w->isVisible());
        for (TFocusPaintBox* box : w->findChildren<TFocusPaintBox*>())
            EXPECT_TRUE(box->Backing().isNull()) << box->objectName().toStdString();
    }
    SecondViewWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(SecondViewWnd));
    QApplication::processEvents();
    EXPECT_FALSE(SecondViewWnd->pb->Backing().isNull()) << "shown, it paints";
}

TEST(WindowListLayout, EveryWindowWithLayoutSectionsHasOneSlotOfTheLayoutFile)
{
    for (const ui::WindowListRow& row : ui::WindowList) {
        SCOPED_TRACE(row.Global);
        const auto found = std::count(LayoutWindowIds.begin(), LayoutWindowIds.end(), row.Id);
        EXPECT_EQ(found, row.LayoutPlacement ? 1 : 0);
        if (!row.LayoutPlacement) {
            EXPECT_EQ(row.LayoutVisible, nullptr);
        }
    }
    // Only the main window's visibility is not stored.
    for (int slot = 0; slot < LayoutWindowCount; ++slot)
        EXPECT_EQ(LayoutWindowSections[size_t(slot)].Visible == nullptr, slot == LayoutMainWindow) << slot;
}

} // namespace
