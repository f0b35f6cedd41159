// The window list against the windows the program makes: one window per row, in its order, each
// starting with the caption of its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>

#include "app/Windows.h"
#include "editors/CharEdWin.h"
#include "pictures/ImportDia.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "editors/SecondViewWin.h"
#include "ui/FocusPaintBox.h"
#include "main/WindowLayout.h"
#include "support/WindowsFixture.h"
#include "ui/WindowList.h"

using namespace pixlor;

namespace {

using WindowListTest = test::WindowsTest;
using pixlor::test::Child;

TEST_F(WindowListTest, EveryWindowStartsWithTheCaptionOfItsRow)
{
    // In creation order. The second view names its zoom from the start.
    const std::vector<std::pair<ui::WindowId, std::string>> captions = {
        {ui::WindowId::MainWnd, "Pixlor2 beta"},
        {ui::WindowId::NewRegViewWnd, "Pixlor - Register view"},
        {ui::WindowId::Preferences, "Preferences"},
        {ui::WindowId::SpriteViewWnd, "Pixlor - Sprite view"},
        {ui::WindowId::JXMemoryTransfer, "Memory transfer"},
        {ui::WindowId::ProcessorWnd, "Pixlor - Processor"},
        {ui::WindowId::SecondViewWnd, "Pixlor - SecondView - 1x"},
        {ui::WindowId::SpriteEdWnd, "Pixlor - Sprite editor"},
        {ui::WindowId::CharSetWnd, "Pixlor - Character Set Window"},
        {ui::WindowId::ClearDlg, "Clear memory"},
        {ui::WindowId::ColorEditorWin, "Color editor"},
        {ui::WindowId::AssemblerWnd, "Quick and dirty - Assembler"},
        {ui::WindowId::AboutDlg, "About Pixlor Beta"},
        {ui::WindowId::BitmapMemView, "Memory bitmap"},
        {ui::WindowId::CharEdWnd, "Pixlor - Character Editor"},
        {ui::WindowId::CalcConverter, "Calc converter (Alpha)"},
        {ui::WindowId::GotoAddress, "Goto address"},
        {ui::WindowId::ImportCharsetDlg, "Import charset from windows"},
        {ui::WindowId::LoadFileAsForm, "Load file as"},
        {ui::WindowId::ImportPicDlg, "Import picture"},
        {ui::WindowId::ColorWnd, "Pixlor - Colors"},
        {ui::WindowId::LoadD64, "Load D64"},
        {ui::WindowId::EditDirectoryWin, "Edit directory"},
        {ui::WindowId::MonitorWnd, "Pixlor - Monitor"},
        {ui::WindowId::MountDiskDlg, "Mount disk"},
    };
    const std::vector<QWidget*> windows = app::AllWindows();
    ASSERT_EQ(windows.size(), size_t(ui::WindowCount));
    ASSERT_EQ(captions.size(), size_t(ui::WindowCount));
    for (size_t i = 0; i < captions.size(); ++i) {
        const auto& [id, caption] = captions[i];
        SCOPED_TRACE(caption);
        EXPECT_EQ(size_t(id), i) << "out of creation order";
        QWidget* w = windows[size_t(id)];
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), caption);
    }
    std::set<std::string> rowCaptions;
    for (const ui::WindowListRow& row : ui::WindowList)
        EXPECT_TRUE(rowCaptions.insert(row.Caption).second) << "caption given twice: " << row.Caption;
}

TEST_F(WindowListTest, HiddenWindowsKeepNoPictureUntilShown)
{
    // Start-up paints only what is shown: no paint surface of a hidden window has a backing
    // image, not even the second view, whose frame keeps pulsing while it is hidden.
    for (int tick = 0; tick < 3; ++tick)
        SecondViewWnd->Timer1Timer();
    for (QWidget* w : app::AllWindows()) {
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
    EXPECT_FALSE(Child<TFocusPaintBox>(*SecondViewWnd, "pb")->Backing().isNull()) << "shown, it paints";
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

// The window table hands the windows the main window's commands they run: the character
// editor's Charset menu loads and saves through the main window's file commands, the picture
// import reads and sets the Palette menu.
TEST_F(WindowListTest, WindowsRunTheMainWindowsCommandsTheyAreHanded)
{
    test::TempDir dir;
    m.Reg(D018) = 0x1C; // characters at $3000
    dir.Write("font.prg", {0x00, 0x30, 0x11, 0x22, 0x33});
    seam.FileNames = {QString::fromStdString(dir / "font.prg")};
    Child<QAction>(*CharEdWnd, "Loadcharset1")->trigger();
    EXPECT_EQ(m.C64Mem[0x3000], 0x11);
    EXPECT_EQ(m.C64Mem[0x3002], 0x33);
    ASSERT_FALSE(seam.Messages.empty());
    EXPECT_EQ(seam.Messages.back().Caption, "Success!");

    seam.FileNames = {QString::fromStdString(dir / "out.PRG")};
    Child<QAction>(*CharEdWnd, "Savecharset1")->trigger();
    const std::vector<uint8_t> saved = test::ReadAll(dir / "out.PRG");
    ASSERT_EQ(saved.size(), 2u + 2048u); // load address, then the whole set from $3000
    EXPECT_EQ(saved[0], 0x00);
    EXPECT_EQ(saved[1], 0x30);
    EXPECT_EQ(saved[2], 0x11);

    ASSERT_TRUE(ImportPicDlg->CheckedPalette && ImportPicDlg->ChoosePalette);
    ImportPicDlg->ChoosePalette(3);
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Palette_Tarn")->isChecked());
    EXPECT_EQ(ImportPicDlg->CheckedPalette(), 3);
}

} // namespace
