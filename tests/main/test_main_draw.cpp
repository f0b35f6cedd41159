// The drawing tools through the main window: mouse on the view, tool and brush buttons, Edit > Undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include "ui/FocusPaintBox.h"
#include "machine/Pixeloperator.h"
#include "machine/Undobuffer.h"
#include "MainWindowFixture.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"

using namespace pixlor;
using pixlor::test::Child;

namespace {

// The window shown without the menu commands, on a cleared picture at scroll 0 with nothing to undo.
class MainDraw : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        // Built without the menu commands.
        MakeWindow(WithoutCommands);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        undo.Clear();
        // The undo menu is brought up to date with the emptied list, so it starts disabled.
        w->UpdateUndoMenu();
        m.ScrollX = m.ScrollY = 0;
        // Memory from 0x0400 to 0x3FFF and the 1000 bytes from 0xD800 are set to zero, so every
        // test starts from the same bytes.
        for (uint32_t a = 0x0400; a < 0x4000; ++a)
            m.C64Mem[a] = 0;
        for (uint32_t a = 0xD800; a < 0xD800 + 1000; ++a)
            m.C64Mem[a] = 0;
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // The snapshots are cleared after the window goes, so the next test starts with nothing to
        // undo.
        undo.Clear();
    }

    // Canvas point of a screen pixel.
    QPoint At(int px, int py) const { return test::ViewPoint(m, px, py); }
};

TEST_F(MainDraw, FreehandStrokeInMulticolourIsUndone)
{
    w->SelectGfxMode(GfxMultiBitmap);
    QTest::mouseClick(Child<QToolButton>(*w, "DrawTool"), Qt::LeftButton);
    ASSERT_EQ(m.CurrentTool, ToolFreehand);
    EXPECT_FALSE(Child<QToolButton>(*w, "TextTool")->isChecked());
    EXPECT_FALSE(Child<QAction>(*w, "UndoMenu")->isEnabled());
    m.CurrentColor = 5;
    // A copy of the whole state, compared with memory after the undo.
    const MachineState before = m;

    QTest::mousePress(pb, Qt::LeftButton, {}, At(10, 10));
    QTest::mouseMove(pb, At(30, 10));
    QTest::mouseMove(pb, At(30, 20));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, At(30, 20));

    // The checked pixels sit at half the screen x: the path from (10,10) to (30,10) and down to
    // (30,20) gives (5,10) to (15,10), then (15,15) and (15,20).
    for (auto [gx, gy] : {std::pair{5, 10}, {10, 10}, {15, 10}, {15, 15}, {15, 20}})
        EXPECT_EQ(GetPixel(m, gx, gy), 5) << gx << "," << gy;
    // The whole press, moves and release make one snapshot.
    EXPECT_EQ(undo.Count(), 1u);
    EXPECT_TRUE(Child<QAction>(*w, "UndoMenu")->isEnabled());
    EXPECT_EQ(Child<QAction>(*w, "UndoMenu")->text(), "Undo multicolor drawing");

    Child<QAction>(*w, "UndoMenu")->trigger();
    EXPECT_EQ(m.C64Mem, before.C64Mem);
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_FALSE(Child<QAction>(*w, "UndoMenu")->isEnabled());
}

TEST_F(MainDraw, UndoCaptionFollowsTheNewestSnapshot)
{
    w->SelectGfxMode(GfxHiresBitmap);
    m.Reg(D021) = 0; // drawn cells keep the screen's background nibble, so the fill passes them
    QTest::mouseClick(Child<QToolButton>(*w, "LineTool"), Qt::LeftButton);
    QTest::mousePress(pb, Qt::LeftButton, {}, At(0, 0));
    QTest::mouseMove(pb, At(40, 40));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, At(40, 40));
    // The line from (0,0) to (40,40) passes through (20,20).
    EXPECT_EQ(GetPixel(m, 20, 20), m.CurrentColor);

    QTest::mouseClick(Child<QToolButton>(*w, "FloodFillTool"), Qt::LeftButton);
    ASSERT_EQ(m.CurrentTool, ToolFloodFill);
    m.CurrentColor = 2;
    // The fill starts away from the line and reaches (300,190), as the check after it shows.
    QTest::mouseClick(pb, Qt::LeftButton, {}, At(100, 100));
    EXPECT_EQ(GetPixel(m, 300, 190), 2);
    EXPECT_EQ(Child<QAction>(*w, "UndoMenu")->text(), "Undo hires floodfill");

    Child<QAction>(*w, "UndoMenu")->trigger();
    // Undoing the fill brings back the drawing's caption, the next snapshot down.
    EXPECT_EQ(Child<QAction>(*w, "UndoMenu")->text(), "Undo hires drawing");
    EXPECT_EQ(GetPixel(m, 300, 190), 0);
    Child<QAction>(*w, "UndoMenu")->trigger();
    EXPECT_FALSE(Child<QAction>(*w, "UndoMenu")->isEnabled());
    EXPECT_EQ(Child<QAction>(*w, "UndoMenu")->text(), "Undo hires drawing") << "the caption stays when disabled";
}

TEST_F(MainDraw, FileNewKeepsTheUndoList)
{
    w->SelectGfxMode(GfxHiresBitmap);
    QTest::mouseClick(Child<QToolButton>(*w, "DrawDotTool"), Qt::LeftButton);
    const MachineState before = m;
    QTest::mouseClick(pb, Qt::LeftButton, {}, At(8, 0));
    // Pixel (8,0) lands in byte 0x2008, which the assert confirms before the rest of the test
    // relies on it.
    ASSERT_NE(m.C64Mem[0x2008], before.C64Mem[0x2008]);

    // The answer to the confirmation that NewClick asks for.
    seam.Answers.push_back(ui::MsgResult::Yes);
    w->NewClick();
    EXPECT_TRUE(Child<QAction>(*w, "UndoMenu")->isEnabled());
    EXPECT_EQ(Child<QAction>(*w, "UndoMenu")->text(), "Undo hires drawing");
    // The reset put the screen back to text mode; undo still writes where the bytes came from.
    m.C64Mem[0x2008] = 0xAA;
    m.C64Mem[0x0401] = 0xBB;
    Child<QAction>(*w, "UndoMenu")->trigger();
    EXPECT_EQ(m.C64Mem[0x2008], before.C64Mem[0x2008]);
    // 0x0401 was not drawn on, yet undo puts back its earlier value as well, so the snapshot holds
    // more than the byte the pixel changed.
    EXPECT_EQ(m.C64Mem[0x0401], before.C64Mem[0x0401]);
    EXPECT_FALSE(Child<QAction>(*w, "UndoMenu")->isEnabled());
}

TEST_F(MainDraw, ToolButtonsFormAGroupThatCanBeAllUp)
{
    // Each button with the CurrentTool value it sets; TextTool comes last, so it is down when the
    // loop ends.
    const std::pair<QToolButton*, int> tools[] = {{Child<QToolButton>(*w, "DrawDotTool"), 2},
                                                  {Child<QToolButton>(*w, "DrawTool"), 3},
                                                  {Child<QToolButton>(*w, "LineTool"), 4},
                                                  {Child<QToolButton>(*w, "FloodFillTool"), 7},
                                                  {Child<QToolButton>(*w, "TextTool"), 1}};
    for (auto [button, tag] : tools) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(m.CurrentTool, tag);
        // Exactly the clicked button is down.
        for (auto [other, otherTag] : tools)
            EXPECT_EQ(other->isChecked(), other == button) << tag << " " << otherTag;
    }
    // Clicking the text button while it is down lifts it, leaving tool 0 and every button up.
    QTest::mouseClick(Child<QToolButton>(*w, "TextTool"), Qt::LeftButton);
    EXPECT_EQ(m.CurrentTool, 0);
    for (auto [button, tag] : tools)
        EXPECT_FALSE(button->isChecked());
}

TEST_F(MainDraw, BrushButtonsChooseTheBrush)
{
    EXPECT_EQ(w->Tools.Brush, 0);
    // The fourth object name is spelled with a capital B.
    const char* const brushes[4] = {"brush1", "brush2", "brush3", "Brush4"};
    // The order 2, 3, 1, 0 makes each click a change from the brush before.
    for (int i : {2, 3, 1, 0}) {
        QTest::mouseClick(Child<QToolButton>(*w, brushes[i]), Qt::LeftButton);
        EXPECT_EQ(w->Tools.Brush, i);
    }
    // A key that puts a brush down programmatically is followed as well.
    Child<QToolButton>(*w, "brush3")->setChecked(true);
    EXPECT_EQ(w->Tools.Brush, 2);

    w->SelectGfxMode(GfxHiresBitmap);
    QTest::mouseClick(Child<QToolButton>(*w, "DrawDotTool"), Qt::LeftButton);
    m.CurrentColor = 1;
    // With the third brush a dot at (50,50) reaches two pixels up and two to the right, but not
    // (51,48), one right and two up.
    QTest::mouseClick(pb, Qt::LeftButton, {}, At(50, 50));
    EXPECT_EQ(GetPixel(m, 50, 48), 1);
    EXPECT_EQ(GetPixel(m, 52, 50), 1);
    EXPECT_EQ(GetPixel(m, 51, 48), m.Reg(D021) & 15) << "the disc brush leaves its corners";
}

} // namespace
