/*
 * Tests the main window's text and tool handling by sending Qt key events straight to the paint
 * box and reading the fixture's machine state, window and paint box. Typing writes screen codes
 * that the view draws, Insert toggles insert mode and its label, the character bank items set D018
 * and the ROM set shown, and tool keys switch tools and their buttons.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "support/Child.h"

using namespace pixlor;

namespace {

using MainTextTest = test::MainWindowTest;
using pixlor::test::Child;

TEST_F(MainTextTest, TypingHelloWritesScreenCodesAndTheViewShowsThem)
{
    ASSERT_EQ(m.CurrentTool, 1);
    const int col0 = m.CursorCol, row = m.CursorRow;
    QTest::keyClicks(pb, "HELLO");
    EXPECT_EQ(m.CursorCol, col0 + 5);
    // Letters map to screen codes counting A as 1, so H, E, L, L, O give 8, 5, 12, 12, 15 in the
    // five cells from the starting column.
    const int lit = test::ExpectTypedCells(pb->grab().toImage(), m, col0, row, {8, 5, 12, 12, 15}, 14);
    EXPECT_GT(lit, 40); // the ROM glyphs really are there
}

TEST_F(MainTextTest, InsertKeyShowsTheModeInTheLabel)
{
    QTest::keyClick(pb, Qt::Key_Insert);
    EXPECT_EQ(m.InsertMode, 1);
    EXPECT_EQ(Child<QLabel>(*w, "InsertText")->text(), "Insert");
    QTest::keyClick(pb, Qt::Key_Insert);
    EXPECT_EQ(m.InsertMode, 0);
    EXPECT_EQ(Child<QLabel>(*w, "InsertText")->text(), "");
}

TEST_F(MainTextTest, CharbankItemsSwitchTheRomCharacterSet)
{
    ASSERT_TRUE(Child<QAction>(*w, "Charbank2")->isEnabled());
    Child<QAction>(*w, "Charbank2")->trigger();
    // Bank 2 writes 0x16 and points the current charset 0x800 bytes into the character ROM; bank 1
    // writes 0x14.
    EXPECT_EQ(m.Reg(D018), 0x16);
    EXPECT_TRUE(Child<QAction>(*w, "Charbank2")->isChecked());
    EXPECT_FALSE(Child<QAction>(*w, "Charbank1")->isChecked());
    EXPECT_EQ(CurrentCharset(m), m.CharRom.data() + 0x800);
    Child<QAction>(*w, "Charbank1")->trigger();
    Child<QAction>(*w, "Charbank1")->trigger(); // choosing the checked item keeps it checked
    EXPECT_EQ(m.Reg(D018), 0x14);
    EXPECT_TRUE(Child<QAction>(*w, "Charbank1")->isChecked());
    EXPECT_FALSE(Child<QAction>(*w, "Charbank2")->isChecked());
}

TEST_F(MainTextTest, SpaceHoldsTheHandToolAndToolKeysPutTheirButtonDown)
{
    // A tool other than the text tool is set first, so the release check shows Space restores the
    // tool held before it.
    m.CurrentTool = 4;
    QTest::keyPress(pb, Qt::Key_Space);
    EXPECT_EQ(m.CurrentTool, 8);
    EXPECT_EQ(pb->cursor().shape(), Qt::SizeAllCursor);
    QTest::keyRelease(pb, Qt::Key_Space);
    EXPECT_EQ(m.CurrentTool, 4);
    EXPECT_EQ(pb->cursor().shape(), Qt::ArrowCursor);

    QTest::keyClick(pb, Qt::Key_D);
    EXPECT_EQ(m.CurrentTool, 2);
    EXPECT_TRUE(Child<QToolButton>(*w, "DrawDotTool")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(*w, "TextTool")->isChecked());
    QTest::keyClick(pb, Qt::Key_Z);
    EXPECT_TRUE(Child<QToolButton>(*w, "brush2")->isChecked());
    EXPECT_FALSE(Child<QToolButton>(*w, "brush1")->isChecked());
    QTest::keyClick(pb, Qt::Key_Plus);
    EXPECT_EQ(m.Zoom, 3);
    // Keypad minus counts as zoom out too, taking the zoom from 3 back down to 2.
    QTest::keyClick(pb, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(m.Zoom, 2);
}

} // namespace
