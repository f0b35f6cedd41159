// The memory bitmap view, the colour window and the colour editor as the user works them, with
// the whole program's windows made.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "editors/BitmapMemView.h"
#include "editors/BitmapMemViewWnd.h"
#include "editors/ColorEditor.h"
#include "editors/ColorWin.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "main/MainWindowFixture.h"
#include "support/Child.h"
#include "support/WindowsFixture.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// Fixture that builds all windows through WindowsTest and shows the memory bitmap view, asserting
// that it is exposed before any click or grab.
class MemoryView : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        pb = Child<TFocusPaintBox>(*BitmapMemView, "pb");
        status = Child<QLabel>(*BitmapMemView, "StatusPanel");
        BitmapMemView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(BitmapMemView));
    }
    void SelectWidth(int item)
    {
        Child<QComboBox>(*BitmapMemView, "WidthSelector")->setCurrentIndex(item);
        // Pending events run so the width change has been applied before the test reads it.
        QApplication::processEvents();
    }
    QString ClickAt(int x, int y)
    {
        QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(x, y));
        return status->text();
    }
    // The view as last drawn.
    uint32_t Pixel(int x, int y)
    {
        // Invalidate and a synchronous repaint make the canvas hold the current memory before a
        // pixel is read.
        pb->Invalidate();
        pb->repaint();
        return pb->canvas().At(x, y);
    }
    TFocusPaintBox* pb = nullptr; // the memory picture
    QLabel* status = nullptr; // the status bar's panel
};

TEST_F(MemoryView, TheWidthBoxSetsTheRowWidth)
{
    EXPECT_EQ(Child<QComboBox>(*BitmapMemView, "WidthSelector")->currentText(), "Width - 640");
    EXPECT_EQ(pb->width(), 640);
    // The click first fills the status panel with a long text; the widths below must still follow
    // only the box.
    ClickAt(600, 90); // a long status text must not widen the window
    const int widths[] = {160, 320, 640, 1280};
    for (int item = 0; item < 4; ++item) {
        SelectWidth(item);
        EXPECT_EQ(pb->width(), widths[item])
            << Child<QComboBox>(*BitmapMemView, "WidthSelector")->currentText().toStdString();
    }
}

TEST_F(MemoryView, AClickShowsThePositionOfThePixel)
{
    // Width 320. In bit mode each pixel is one bit, so x 9 of row 0 is bit 9: byte 9 / 8 = 1, bit
    // 9 % 8 = 1.
    SelectWidth(1);
    QTest::mouseClick(Child<QToolButton>(*BitmapMemView, "SpeedButton_1b"), Qt::LeftButton);
    EXPECT_EQ(BitmapMemView->MemViewMode, MemViewBits);
    EXPECT_EQ(ClickAt(9, 0), "Memory position   HEX: 1     DEC: 1     BIT: 1      XY: (9, 0)");
    QTest::mouseClick(Child<QToolButton>(*BitmapMemView, "SpeedButton_8b"), Qt::LeftButton);
    // In byte mode at width 640, (5, 2) is byte 2 × 640 + 5 = 1285, $505.
    SelectWidth(2);
    EXPECT_EQ(ClickAt(5, 2), "Memory position   HEX: 505     DEC: 1285      XY: (5, 2)");
}

TEST_F(MemoryView, DrawsTheBitsRedOnBlackAndTheBytesThroughTheirPalette)
{
    SelectWidth(1);
    // 0x02 sets bit 1 and shows as pixel 1 in bit mode, so bits count from the lowest within a
    // byte; in byte mode at width 320 byte 320 + 3 is pixel (3, 1).
    m.C64Mem[0] = 0x02;
    m.C64Mem[320 + 3] = 0xE0; // byte mode: row 1, pixel 3
    QTest::mouseClick(Child<QToolButton>(*BitmapMemView, "SpeedButton_1b"), Qt::LeftButton);
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(1, 0), 0xFFFF0000u);
    QTest::mouseClick(Child<QToolButton>(*BitmapMemView, "SpeedButton_8b"), Qt::LeftButton);
    EXPECT_EQ(Pixel(3, 1), MemViewColors(MemViewBytes)[0xE0]);
    ASSERT_EQ(BitmapMemView->Bitmap().format(), QImage::Format_Indexed8);
    // At width 320 the 64 KB of memory fill 65536 / 320 = 204 whole rows.
    EXPECT_EQ(BitmapMemView->Bitmap().size(), QSize(320, 204));
    // A change of memory elsewhere reaches the view.
    m.C64Mem[320 + 3] = 0x1C;
    // The refresh of all machine views alone reaches the canvas; no repaint of pb is asked for.
    ui::RefreshMachineViews();
    QApplication::processEvents();
    EXPECT_EQ(pb->canvas().At(3, 1), MemViewColors(MemViewBytes)[0x1C]);
}

TEST_F(MemoryView, ACollapsedViewNeitherPaintsNorAnswersClicks)
{
    // A fixed width of 0 collapses the picture; the paint and click handlers are then called
    // directly in both modes, and the status text must stay as it was.
    pb->setFixedWidth(0);
    QApplication::processEvents();
    ASSERT_EQ(pb->width(), 0);
    const QString before = status->text();
    for (int mode : {MemViewBytes, MemViewBits}) {
        BitmapMemView->MemViewMode = mode;
        BitmapMemView->pbPaint();
        BitmapMemView->pbMouseDown(0, 3);
    }
    EXPECT_EQ(status->text(), before);
}

TEST_F(MemoryView, EscapeHidesIt)
{
    QTest::keyClick(pb, Qt::Key_Escape);
    EXPECT_FALSE(BitmapMemView->isVisible());
}

class ColourWindow : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        ColorWnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ColorWnd));
    }
};

TEST_F(ColourWindow, TheUpperGridPicksTheDrawingColourTheLowerOneTheBackground)
{
    struct Click {
        const char* name;
        bool lower;
        QPoint at;
        int colour;
    };
    // Right clicks on the upper box set CurrentColor and on the lower box D021; both follow the
    // palette grid's hit test, clamping column and row.
    const Click clicks[] = {
        {"lower grid, column 5 of row 1", true, {100, 30}, 13},
        {"upper grid, far corner: both clamped", false, {158, 58}, 15},
        {"upper grid, first swatch", false, {10, 10}, 0},
        {"lower grid, the margin counts as the first swatch", true, {2, 2}, 0},
        {"upper grid, colour 10", false, {50, 30}, 10},
    };
    for (const Click& c : clicks) {
        QTest::mouseClick(Child<TPaintBox>(*ColorWnd, c.lower ? "pbbc" : "pbfc"), Qt::RightButton, {}, c.at);
        EXPECT_EQ(int(c.lower ? m.Reg(D021) : m.CurrentColor), c.colour) << c.name;
    }
}

TEST_F(ColourWindow, ANewBackgroundReachesTheMainViewAndTheGridShowsIt)
{
    TPaintBox* pbbc = Child<TPaintBox>(*ColorWnd, "pbbc");
    // A left click at (100, 30) of the lower box picks background colour 13.
    QTest::mouseClick(pbbc, Qt::LeftButton, {}, QPoint(100, 30));
    QApplication::processEvents();
    // The main view's text area is background; the grid frames the chosen swatch.
    const QPoint text = ViewPoint(m, 4, 4);
    EXPECT_EQ(Child<TFocusPaintBox>(*MainWnd, "pb")->canvas().At(text.x(), text.y()),
              ColorRefToPixel(m.PaletteColor[13]));
    pbbc->repaint();
    // The frame of the chosen swatch, column 5 of row 1, is black at (98, 22), while the corner of
    // swatch 0 stays unframed.
    EXPECT_EQ(pbbc->Backing().pixel(19 * 5 + 3, 19 + 3), 0xFF000000u);
    EXPECT_NE(pbbc->Backing().pixel(3, 3), 0xFF000000u);
}

// The colour editor's list and sample of row 0-3, and its two buttons.
QComboBox* ColourList(int row) { return Child<QComboBox>(*ColorEditorWin, QString("ColorSelect%1").arg(row)); }
QFrame* ColourSample(int row) { return Child<QFrame>(*ColorEditorWin, QString("ColorSample%1").arg(row)); }
QPushButton* EditorButton(const char* name) { return Child<QPushButton>(*ColorEditorWin, name); }

class ColourEditor : public WindowsTest {};

TEST_F(ColourEditor, RowsNotInUseAreDisabledGreyAndGiveNoColour)
{
    std::array<int, 4> chosen{7, 7, 7, 7};
    // OnModal runs while the editor is open modally, in the user's place: it checks the rows,
    // picks colour 9 in all four lists and presses Button1.
    seam.OnModal = [&](QDialog&) {
        const QColor grey(0x80, 0x80, 0x80);
        EXPECT_FALSE(ColourList(0)->isEnabled());
        EXPECT_EQ(ColourSample(0)->palette().color(QPalette::Window), grey);
        EXPECT_TRUE(ColourList(1)->isEnabled());
        EXPECT_EQ(ColourList(1)->currentText(), "Red");
        EXPECT_EQ(ColourList(2)->currentText(), "Light gray") << "a tag above 15";
        EXPECT_EQ(ColourList(3)->currentText(), "Black");
        const QColor red(m.PaletteRGB[6], m.PaletteRGB[7], m.PaletteRGB[8]);
        EXPECT_EQ(ColourSample(1)->palette().color(QPalette::Window), red);
        for (int row = 0; row < 4; ++row)
            ColourList(row)->setCurrentIndex(9); // even where the list is disabled
        QTest::mouseClick(EditorButton("Button1"), Qt::LeftButton);
    };
    // Tags -1, 2, 40 and 0: -1 disables row 0, 40 is clamped to 15, and the accepted result keeps
    // -1 for the unused row although its list was set to 9.
    ASSERT_TRUE(ColorEditorWin->Edit({-1, 2, 40, 0}, chosen));
    EXPECT_EQ(chosen, (std::array<int, 4>{-1, 9, 9, 9}));
    // The sample shows PaletteRGB entries 27 to 29, that is 3 × 9 onward, the red, green and blue
    // of colour 9; likewise entries 6 to 8 above are colour 2.
    EXPECT_EQ(ColourSample(2)->palette().color(QPalette::Window),
              QColor(m.PaletteRGB[27], m.PaletteRGB[28], m.PaletteRGB[29]));

    // Button2 closes without accepting: Edit returns false and chosen stays as it was.
    seam.OnModal = [&](QDialog&) { QTest::mouseClick(EditorButton("Button2"), Qt::LeftButton); };
    chosen = {1, 1, 1, 1};
    EXPECT_FALSE(ColorEditorWin->Edit({3, 3, 3, 3}, chosen));
    EXPECT_EQ(chosen, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST_F(ColourEditor, F9InHiresBitmapLeavesTheBackgroundAndColourRamAlone)
{
    MainWnd->SelectGfxMode(GfxHiresBitmap);
    QTest::mouseClick(Child<QToolButton>(*MainWnd, "TextTool"), Qt::LeftButton);
    const uint32_t cell = ScreenAddr(m) + 42, colourRam = ColorRamAddr + 42; // cell (2, 1)
    m.Reg(D021) = 6;
    m.C64Mem[colourRam] = 9;
    m.C64Mem[cell] = 0x12;
    QTest::mouseMove(Child<TFocusPaintBox>(*MainWnd, "pb"), ViewPoint(m, 20, 12));
    bool shown = false;
    // The modal hook also records that the dialog shown is the colour editor, so the assert below
    // fails if F9 opened something else or nothing.
    seam.OnModal = [&](QDialog& d) {
        shown = &d == ColorEditorWin;
        EXPECT_FALSE(ColourList(0)->isEnabled());
        EXPECT_FALSE(ColourList(3)->isEnabled());
        for (int row = 0; row < 4; ++row)
            ColourList(row)->setCurrentIndex(5);
        QTest::mouseClick(EditorButton("Button1"), Qt::LeftButton);
    };
    QTest::keyClick(Child<TFocusPaintBox>(*MainWnd, "pb"), Qt::Key_F9);
    ASSERT_TRUE(shown);
    // Only the screen byte changes, to colour 5 in both nibbles; D021 and colour RAM keep their
    // values although rows 0 and 3 were also set to 5.
    EXPECT_EQ(m.C64Mem[cell], 0x55);
    EXPECT_EQ(m.Reg(D021), 6);
    EXPECT_EQ(m.C64Mem[colourRam], 9);
}

} // namespace
