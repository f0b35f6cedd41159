// Edit > Clear and Help > About as the user works them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/Windows.h"
#include "main/AboutDia.h"
#include "main/ClearDia.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"
#include "support/WindowsFixture.h"
#include "MainWindowFixture.h"
#include "machine/Undobuffer.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// Each test starts with screen and colour RAM filled with known bytes, so a clear or an undo shows
// up in C64Mem.
class ClearDialog : public WindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
        // Text mode, bank 0, screen at $0400, every byte of screen and colour RAM marked.
        m.VicBank = 0;
        m.Reg(D011) = 0x1B;
        m.Reg(D016) = 0x08;
        m.Reg(D018) = 0x14;
        // Screen code $41 and colour 14 in all 1000 cells, both different from what a default
        // clear writes.
        for (uint32_t i = 0; i < 1000; ++i) {
            m.C64Mem[0x0400 + i] = 0x41;
            m.C64Mem[ColorRamAddr + i] = 0x0E;
        }
        // A cursor away from 0,0 shows whether the clear resets it.
        m.CursorCol = 9;
        m.CursorRow = 4;
        // The mode box shows a mode without a picture: a picture sent to the real C64 then says so
        // at once, which counts the sends.
        QComboBox* const modeBox = Child<QComboBox>(*MainWnd, "GfxMode");
        modeBox->addItem("none");
        modeBox->setCurrentIndex(modeBox->count() - 1);
    }
    // Runs Edit > Clear; `work` handles the dialog while it is shown.
    void RunClear(std::function<void(TClearDlg&)> work)
    {
        // The handler captures `work` by reference, so OnModal is reset once the trigger returns,
        // before `work` goes out of scope.
        seam.OnModal = [&](QDialog& d) {
            auto& dlg = static_cast<TClearDlg&>(d);
            // shownText keeps the dialog's question so a test can check it after the dialog has
            // closed.
            shownText = Child<QLabel>(dlg, "Label1")->text();
            work(dlg);
        };
        Child<QAction>(*MainWnd, "Clear1")->trigger();
        seam.OnModal = nullptr;
    }
    // The dialog's parts, found by their names.
    static void Choose(TClearDlg& d, const char* option) { Child<QRadioButton>(d, option)->click(); }
    static void Press(TClearDlg& d, const char* button) { Child<QPushButton>(d, button)->click(); }
    static QLineEdit* Edit1(TClearDlg& d) { return Child<QLineEdit>(d, "Edit1"); }

    // The pictures sent to the real C64 so far.
    long Transfers() const
    {
        // With the mode box on "none", each picture sent adds one "GfxMode not found" message, so
        // counting those messages counts the sends.
        return std::count_if(seam.Messages.begin(), seam.Messages.end(),
                             [](const ShownMessage& msg) { return msg.Text == "GfxMode not found"; });
    }

    QString shownText;
};

TEST_F(ClearDialog, YesClearsTheListedAreasAndNoChangesNothing)
{
    ASSERT_TRUE(Child<QAction>(*MainWnd, "Clear1")->isEnabled());
    const auto before = m.C64Mem;
    const size_t undoBefore = app::UndoStack().Count();
    // Button2 declines: memory, the undo count and the cursor stay as they were.
    RunClear([](TClearDlg& d) { Press(d, "Button2"); });
    EXPECT_EQ(shownText, "This will erase:\nVideomem at $0400 - $07e7 (1000 bytes)\nColormem at $d800 - $dbe7 "
                         "(1000 bytes)\nAre you sure?");
    EXPECT_EQ(m.C64Mem, before);
    EXPECT_EQ(app::UndoStack().Count(), undoBefore);
    EXPECT_EQ(m.CursorCol, 9);

    const int repaints = MainWnd->FullRepaints;
    // Button1 confirms: the screen fills with spaces (32), colour RAM with 0, the cursor goes to
    // 0,0, and one undo entry is named after the clear.
    RunClear([](TClearDlg& d) { Press(d, "Button1"); });
    EXPECT_EQ(m.C64Mem[0x0400], 32);
    EXPECT_EQ(m.C64Mem[0x07E7], 32);
    EXPECT_EQ(m.C64Mem[0xD800], 0);
    EXPECT_EQ(m.C64Mem[0xDBE7], 0);
    EXPECT_EQ(m.CursorCol, 0);
    EXPECT_EQ(m.CursorRow, 0);
    EXPECT_GT(MainWnd->FullRepaints, repaints) << "the view shows the cleared screen";
    EXPECT_EQ(app::UndoStack().Count(), undoBefore + 1);
    EXPECT_TRUE(Child<QAction>(*MainWnd, "UndoMenu")->isEnabled());
    EXPECT_EQ(Child<QAction>(*MainWnd, "UndoMenu")->text(), "Undo clear screen");
    // Triggering Undo brings back the whole of memory.
    Child<QAction>(*MainWnd, "UndoMenu")->trigger();
    EXPECT_EQ(m.C64Mem, before);
    EXPECT_EQ(Transfers(), 0) << "live updates are off";
}

TEST_F(ClearDialog, ValueEditOnlyWithClearWithValueAndChoicesLastForTheRun)
{
    // On the first run the background option is chosen and the value edit is hidden, holding
    // "$20".
    RunClear([](TClearDlg& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "rbBack")->isChecked());
        EXPECT_FALSE(Edit1(d)->isVisibleTo(&d));
        EXPECT_EQ(Edit1(d)->text(), "$20");
        Choose(d, "rbval");
        EXPECT_TRUE(Edit1(d)->isVisibleTo(&d));
        // "$1f" is hex after the dollar sign, so 31 fills both screen and colour RAM.
        Edit1(d)->setText("$1f");
        Press(d, "Button1");
    });
    EXPECT_EQ(m.C64Mem[0x0400], 31);
    EXPECT_EQ(m.C64Mem[0xD800], 31);

    // The second run in the same window shows the option and the text from the last run.
    RunClear([](TClearDlg& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "rbval")->isChecked()) << "the option is remembered";
        EXPECT_EQ(Edit1(d)->text(), "$1f") << "and so is the value text";
        EXPECT_TRUE(Edit1(d)->isVisibleTo(&d));
        Choose(d, "rbff");
        EXPECT_FALSE(Edit1(d)->isVisibleTo(&d));
        Press(d, "Button1");
    });
    EXPECT_EQ(m.C64Mem[0x0400], 0xFF);
}

TEST_F(ClearDialog, AValueTextThatIsNoHexNumberIsRefusedWithAMessage)
{
    const auto before = m.C64Mem;
    bool stayedOpen = false;
    RunClear([&](TClearDlg& d) {
        Choose(d, "rbval");
        // G is not a hex digit, so OK leaves the dialog unaccepted, and Button2 then closes it.
        Edit1(d)->setText("$1G");
        Press(d, "Button1");
        stayedOpen = d.result() != QDialog::Accepted;
        Press(d, "Button2");
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Error");
    EXPECT_TRUE(seam.Messages[0].Text.contains("$1G"));
    EXPECT_EQ(m.C64Mem, before) << "nothing is filled with $FF";
}

TEST_F(ClearDialog, WithLiveUpdatesAConfirmedClearSendsThePictureOnce)
{
    // With live updates on, only a confirmed clear sends the picture.
    Child<QAction>(*MainWnd, "ActivateInteractive")->setChecked(true);
    RunClear([](TClearDlg& d) { Press(d, "Button2"); });
    EXPECT_EQ(Transfers(), 0);
    RunClear([](TClearDlg& d) { Press(d, "Button1"); });
    EXPECT_EQ(Transfers(), 1);
}

TEST_F(ClearDialog, HiresListsBitmapAndScreenAndFillsWithPenOverBackground)
{
    // $D011 $3B selects bitmap mode, and $D018 $18 puts the bitmap at $2000.
    m.Reg(D011) = 0x3B;
    m.Reg(D018) = 0x18;
    m.Reg(D021) = 6;
    // Pen 14 over background 6 gives screen byte $E6: the pen in the high nibble, the background
    // in the low.
    m.CurrentColor = 14;
    RunClear([](TClearDlg& d) {
        Choose(d, "rbBack");
        Press(d, "Button1");
    });
    EXPECT_EQ(shownText, "This will erase:\nVideomem at $0400 - $07e7 (1000 bytes)\nBitmapmem at $2000 - $3fff "
                         "(8192 bytes)\nAre you sure?");
    EXPECT_EQ(m.C64Mem[0x0400], 0xE6);
    EXPECT_EQ(m.C64Mem[0x2000], 0);
    EXPECT_EQ(m.C64Mem[0xD800], 0x0E) << "hires leaves the colour RAM";
    EXPECT_EQ(Child<QAction>(*MainWnd, "UndoMenu")->text(), "Undo clear hires");
}

// The status bar shows the cell under the pointer as memory holds it now: after Edit > Clear and
// after a picture is loaded, with the pointer still.
TEST_F(ClearDialog, TheStatusShowsTheCellUnderThePointerAfterAClearAndAnImport)
{
    // The text of status panel i.
    auto panel = [](int i) { return qobject_cast<QLabel*>(StatusPanel(*MainWnd, i))->text(); };
    // 20×8+3 and 12×8+3 put the pointer 3 pixels into cell (20, 12).
    QTest::mouseMove(Child<TFocusPaintBox>(*MainWnd, "pb"), ViewPoint(m, 20 * 8 + 3, 12 * 8 + 3)); // cell (20, 12)
    // Waits up to 5 s for the status bar to follow the mouse move. $41 is the byte SetUp wrote.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel(2) == "Data: %01000001  0x41  65"; }, 5000)) << panel(2).toStdString();
    EXPECT_EQ(panel(0), "Pos: 20 x 12");

    // With the pointer still, Mem is $0400 + 12×40 + 20 = $05F4, and the data panel shows the
    // space, $20.
    RunClear([](TClearDlg& d) { Press(d, "Button1"); });
    EXPECT_EQ(panel(0), "Pos: 20 x 12");
    EXPECT_EQ(panel(1), "Mem: 0x05F4");
    EXPECT_EQ(panel(2), "Data: %00100000  0x20  32");

    // A Koala picture: multicolour bitmap, every bitmap byte $5A, screen $25, colour RAM 7.
    TempDir dir;
    // A 2-byte load address, 8000 bitmap bytes, 1000 screen bytes, 1000 colour RAM bytes and one
    // more byte left at 0, 10003 in all.
    std::vector<uint8_t> koala(10003, 0);
    // The load address is little-endian: low byte 0, high byte $60.
    koala[1] = 0x60; // loads at $6000
    std::fill_n(koala.begin() + 2, 8000, uint8_t(0x5A));
    std::fill_n(koala.begin() + 8002, 1000, uint8_t(0x25));
    std::fill_n(koala.begin() + 9002, 1000, uint8_t(0x07));
    dir.Write("picture.koa", koala);
    seam.FileNames = {QString::fromStdString(dir / "picture.koa")};
    // The file name comes from seam.FileNames, and loading the picture switches the mode box to
    // multicolour bitmap.
    Child<QAction>(*MainWnd, "LoadImageFormatFromExt")->trigger();
    ASSERT_TRUE(seam.Messages.empty()) << seam.Messages[0].Text.toStdString();
    ASSERT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentText(), "Multicolor bitmap mode");
    // The pointer has not moved, but x is now halved: 163 / 2 = 81.
    EXPECT_EQ(panel(0), "Pos: 81 x 99") << "the pixel (163, 99) in double-width pixels";
    EXPECT_EQ(panel(2), "Data: %01011010  0x5A  90");
    // Background, colour 1 and 2 from the screen byte $25, colour 3 from the colour RAM.
    for (const auto& [i, colour] : {std::pair{1, 2}, {2, 5}, {3, 7}})
        EXPECT_EQ(StatusPanel(*MainWnd, 3 + i)->property("tag").toInt(), colour) << "colour panel " << i;
}

} // namespace
