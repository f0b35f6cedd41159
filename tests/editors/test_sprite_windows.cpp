// The sprite view and the sprite editor as the user works them, with the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/Windows.h"
#include "cpu6502/MonitorWin.h"
#include "disk/MountDiskWin.h"
#include "editors/SpriteEdWin.h"
#include "editors/SpriteView.h"
#include "editors/SpriteViewWin.h"
#include "ui/FocusPaintBox.h"
#include "machine/KeyCodes.h"
#include "machine/Undobuffer.h"
#include "ui/PaintBox.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "support/WindowsFixture.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// The sprite view's paint box, and sprite n's block edit (sp1-sp8) and address label (spt1-spt8).
TPaintBox* SpriteBox() { return Child<TPaintBox>(*SpriteViewWnd, "pb"); }
// Sprites are counted from 0 here; the widget names count from 1.
QLineEdit* BlockEdit(int n) { return Child<QLineEdit>(*SpriteViewWnd, QString("sp%1").arg(n + 1)); }
QLabel* BlockLabel(int n) { return Child<QLabel>(*SpriteViewWnd, QString("spt%1").arg(n + 1)); }
// The sprite editor's pixel grid.
TFocusPaintBox* EditorGrid() { return Child<TFocusPaintBox>(*SpriteEdWnd, "pb"); }

// Fixture with both sprite windows shown over the main window after the base set-up; the tests
// drive them through widgets, actions and mouse events.
class SpriteWindows : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::processEvents(); // the editor's start-up selection runs after the first show
        SpriteViewWnd->show();
        SpriteEdWnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(SpriteEdWnd));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(SpriteViewWnd));
    }
    uint32_t ViewPixel(int x, int y)
    {
        // Renders before reading, so the backing image holds the current memory rather than
        // whatever the last paint drew.
        SpriteBox()->Render();
        return SpriteBox()->Backing().pixel(x, y) | 0xFF000000u;
    }
    uint32_t Colour(int c) const { return ColorRefToPixel(m.PaletteColor[size_t(c)]); }
    // Centre of grid cell (column, row) of the editor.
    QPoint Cell(int column, int row) const
    {
        const SpriteEditor& e = SpriteEdWnd->Editor;
        // Margin, plus column times cell size, plus half a cell: with cells of 10 and a margin of
        // 5, column 2 is at 30.
        return QPoint(e.LeftMargin + column * e.CellSize + e.CellSize / 2, e.TopMargin + row * e.CellSize + e.CellSize / 2);
    }
};

TEST_F(SpriteWindows, StartsOnSpriteZerosBlock)
{
    EXPECT_EQ(SpriteEdWnd->Editor.Block, SpritePointer(m, 0));
    EXPECT_EQ(Child<QLineEdit>(*SpriteEdWnd, "cnr")->text().toStdString(), HexByte(SpritePointer(m, 0)));
    // This window disables the charset load and save actions.
    EXPECT_FALSE(Child<QAction>(*SpriteEdWnd, "Loadcharset1")->isEnabled());
    EXPECT_FALSE(Child<QAction>(*SpriteEdWnd, "Savecharset1")->isEnabled());
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(BlockEdit(n)->text().toStdString(), HexByte(SpritePointer(m, n))) << n;
}

TEST_F(SpriteWindows, DrawingInTheEditorUpdatesTheView)
{
    // Sprite 0 hires, its block cleared, colour 1 on background 0.
    m.Reg(0xD01C) = 0;
    m.Reg(0xD027) = 1;
    m.Reg(D021) = 0;
    SpriteEdWnd->SelectSpriteSlot(0);
    Child<QAction>(*SpriteEdWnd, "Clear1")->trigger();
    QApplication::processEvents();
    // Read after the clear, so this is the block sprite 0 shows.
    const uint32_t block = SpriteEdWnd->Editor.BlockAddr();
    EXPECT_EQ(ViewPixel(10 + 1, 10 + 1), Colour(0));
    // Pressing on cell (0, 0) sets bit 7 of the block's first byte, which the view draws at (11,
    // 11) inside sprite 0 in colour 1.
    QTest::mousePress(EditorGrid(), Qt::LeftButton, {}, Cell(0, 0));
    QTest::mouseRelease(EditorGrid(), Qt::LeftButton, {}, Cell(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(m.C64Mem[block], 0x80);
    EXPECT_EQ(ViewPixel(10 + 1, 10 + 1), Colour(1));
    EXPECT_EQ(app::UndoStack().TopDescription(), "Edit sprite");
    // The main window's undo reverses the editor's stroke, and the view follows.
    Child<QAction>(*MainWnd, "UndoMenu")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(m.C64Mem[block], 0x00);
    EXPECT_EQ(ViewPixel(10 + 1, 10 + 1), Colour(0));
}

TEST_F(SpriteWindows, AssignChangesThePointerTheViewShows)
{
    Child<QLineEdit>(*SpriteEdWnd, "cnr")->setFocus();
    Child<QLineEdit>(*SpriteEdWnd, "cnr")->selectAll();
    // Typing two hex digits into cnr selects block $3F at once.
    QTest::keyClicks(Child<QLineEdit>(*SpriteEdWnd, "cnr"), "3f");
    EXPECT_EQ(SpriteEdWnd->Editor.Block, 0x3F);
    // As the checks show, this assigns the block to sprite 4 and pushes the pointer change as one
    // undo step.
    Child<QAction>(*SpriteEdWnd, "Sprite42")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(SpritePointer(m, 4), 0x3F);
    EXPECT_EQ(BlockEdit(4)->text(), "3f");
    // In bank 0 the block is at $3F * 64 = $0FC0.
    EXPECT_EQ(BlockLabel(4)->text(), "$0fc0");
    EXPECT_TRUE(Child<QLabel>(*SpriteEdWnd, "Label2")->text().endsWith("(SPRITE 4)"));
    EXPECT_EQ(app::UndoStack().TopDescription(), "Prite pointer change");
}

TEST_F(SpriteWindows, ClickingASpriteInTheViewSelectsItsSlot)
{
    BlockEdit(2)->setFocus();
    BlockEdit(2)->selectAll();
    QTest::keyClicks(BlockEdit(2), "21");
    EXPECT_EQ(SpritePointer(m, 2), 0x21);
    m.Reg(0xD01C) = 0x04;
    // x = 10 + 82 * 2 + 5 falls inside sprite 2, whose D01C bit turns the editor to multicolour
    // and shows pnc.
    QTest::mouseClick(SpriteBox(), Qt::LeftButton, {}, QPoint(10 + 82 * 2 + 5, 40));
    EXPECT_EQ(SpriteEdWnd->Editor.Block, 0x21);
    EXPECT_TRUE(Child<QToolButton>(*SpriteEdWnd, "Multi")->isChecked());
    EXPECT_FALSE(Child<QWidget>(*SpriteEdWnd, "pnc")->isHidden());
    // The leftmost pixel column of a sprite selects nothing.
    QTest::mouseClick(SpriteBox(), Qt::LeftButton, {}, QPoint(10 + 82 * 1, 40));
    // The block stays $21 because that click hits no sprite.
    EXPECT_EQ(SpriteEdWnd->Editor.Block, 0x21);
}

TEST_F(SpriteWindows, EscapeHidesAndReleasesTheButtons)
{
    QTest::keyClick(EditorGrid(), Qt::Key_Escape);
    EXPECT_FALSE(SpriteEdWnd->isVisible());
    BlockEdit(0)->setFocus();
    QTest::keyClick(BlockEdit(0), Qt::Key_Escape);
    EXPECT_FALSE(SpriteViewWnd->isVisible());
    EXPECT_FALSE(Child<QToolButton>(*MainWnd, "BtnSprites")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(*MainWnd, "BtnEditSprites")->isChecked());
}

// Sprites have no item of their own in File > Save...: the README and the help name the commands
// that save and load them, and those commands do it as written there.
TEST_F(SpriteWindows, TheDocumentedWayToSaveAndLoadSpritesWorks)
{
    // The documents are read from the source tree that PIXLOR_SOURCE_DIR names; a file that fails
    // to open reads as an empty string, which then fails the contains checks.
    const char* src = std::getenv("PIXLOR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    auto read = [&](const char* path) {
        QFile f(QString(src) + path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString readme = read("/README.md"), help = read("/data/help/pixlor_help.html");
    const qsizetype from = help.indexOf("<section id=\"window-spriteeditor\"");
    ASSERT_GE(from, 0);
    // Takes the text up to the next <section; when none follows, indexOf gives -1 and the negative
    // length makes mid return the rest.
    const QString section = help.mid(from, help.indexOf("<section", from + 1) - from);
    for (const QString& doc : {readme, section}) {
        EXPECT_FALSE(doc.contains("memory-range and .prg commands of the File menu"));
        for (const char* words : {".S \"SPRITES\",6,2000,2100", ".L \"SPRITES\",8", "Memory (.prg)...", "Load file"})
            EXPECT_TRUE(doc.contains(words)) << words;
    }

    // The monitor saves the four blocks at $2000 to a folder, which drive 8 then holds.
    TempDir dir;
    std::vector<uint8_t> blocks(256);
    // Fills the 256 bytes $2000..$20FF with a pattern and keeps a copy to compare with after each
    // load.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = m.C64Mem[0x2000 + i] = uint8_t(i * 7 + 3);
    // Clears the monitor, types the command and presses Return, then returns row 1, the monitor's
    // reply under the command.
    auto monitor = [&](const char* command) {
        MonitorWnd->Core().ClearScreen();
        MonitorWnd->Core().Print(command);
        MonitorWnd->pbKeyDown(vk::Return, 0);
        return MonitorWnd->Core().RowText(1);
    };
    seam.FolderNames = {QString::fromStdString(dir.path())};
    // The end address $2100 is not saved, so $0100 bytes are written.
    EXPECT_EQ(monitor(".S \"SPRITES\",6,2000,2100"), "$0100 BYTES SAVED FROM $2000 TO $2100");
    ASSERT_TRUE(MountDiskDlg->Drive(0).Mount(MountDiskContainer::MountFolder, dir.path()));
    auto loaded = [&] { return std::vector<uint8_t>(m.C64Mem.begin() + 0x2000, m.C64Mem.begin() + 0x2100); };
    auto wipe = [&] { std::fill(m.C64Mem.begin() + 0x2000, m.C64Mem.begin() + 0x2100, uint8_t(0)); };
    // Wiping before each load means the range can match the copy only if that load wrote it.
    wipe();
    monitor(".L \"SPRITES\",8");
    EXPECT_EQ(loaded(), blocks) << "the monitor's L";
    wipe();
    // The File menu load is handed the SPRITES.prg file that the monitor's save left in the
    // folder.
    seam.FileNames = {QString::fromStdString(dir / "SPRITES.prg")};
    MainWnd->memory1Click();
    EXPECT_EQ(loaded(), blocks) << "File > Load... > Memory (.prg)...";
}

} // namespace
