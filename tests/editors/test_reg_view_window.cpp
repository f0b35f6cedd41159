// The register view window as the user works it, with the main window beside it.
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QStatusBar>
#include <QTest>

#include "app/Windows.h"
#include "editors/NewRegViewWin.h"
#include "machine/Chargen.h"
#include "ui/ElidedLabel.h"
#include "ui/FocusPaintBox.h"
#include "machine/Undobuffer.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/WindowsFixture.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

class RegViewWindow : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        pb = Child<TFocusPaintBox>(*NewRegViewWnd, "pb");
        NewRegViewWnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(NewRegViewWnd));
    }
    QPoint Digit(int reg, int column) const
    {
        RegView& v = NewRegViewWnd->View();
        const int z8 = 8 * v.Zoom();
        return {v.LeftMargin() + z8 * column + z8 / 2, z8 * reg - v.ScrollOffset() + z8 / 2};
    }
    void ClickLine(int reg, int column)
    {
        NewRegViewWnd->View().EnsureCursorVisible();
        QTest::mouseClick(pb, Qt::LeftButton, {}, Digit(reg, column));
    }
    TFocusPaintBox* pb = nullptr; // the register view's paint box
};

TEST_F(RegViewWindow, TypingF0OnTheBorderLineTurnsTheBorderBlack)
{
    const size_t before = app::UndoStack().Count();
    ClickLine(0x20, RegView::HighColumn);
    ASSERT_TRUE(NewRegViewWnd->View().Editing());
    EXPECT_EQ(Child<ui::TElidedLabel>(*NewRegViewWnd, "SbPanel0")->text(), "Border Color");
    QTest::keyClick(pb, Qt::Key_F);
    QTest::keyClick(pb, Qt::Key_0);
    EXPECT_EQ(m.Reg(0xD020), 0xF0);
    EXPECT_EQ(app::UndoStack().Count(), before + 1);
    EXPECT_EQ(app::UndoStack().TopDescription(), "register change");
    // The main view's corner is border; colour 0 of the palette.
    EXPECT_EQ(Child<TFocusPaintBox>(*MainWnd, "pb")->canvas().At(1, 1), ColorRefToPixel(m.PaletteColor[0]));
    QTest::keyClick(pb, Qt::Key_Escape);
    EXPECT_FALSE(NewRegViewWnd->View().Editing());
    QTest::keyClick(pb, Qt::Key_Escape);
    EXPECT_FALSE(NewRegViewWnd->isVisible());
}

// What a label paints: its picture, taken as the screen shows it.
QImage Painted(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// Every register's name shows whole in the status bar or ends in an ellipsis; none is cut
// off at the bar's edge. What the panel paints is compared with a plain label painting the
// expected text in its place. The bar's font is pinned (DejaVu Sans, which
// scripts/install-deps.sh installs, at 12 pixels), so that the texts below are its own.
TEST_F(RegViewWindow, EveryRegisterNameFitsTheStatusBarOrEndsInAnEllipsis)
{
    ui::TElidedLabel* panel = Child<ui::TElidedLabel>(*NewRegViewWnd, "SbPanel0");
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    panel->setFont(font);
    ASSERT_EQ(QFontInfo(panel->font()).family(), "DejaVu Sans");
    ClickLine(0, RegView::HighColumn);
    // In the window's width of 166 these two names end in an ellipsis; at 500 every name
    // shows whole.
    const std::map<int, QString> elidedAt166 = {
        {24, QString("Screen and Char Base A") + QChar(0x2026)},
        {31, QString("Sprite-Background Collisi") + QChar(0x2026)},
    };
    for (const int width : {166, 500}) {
        SCOPED_TRACE(width);
        NewRegViewWnd->resize(width, NewRegViewWnd->height());
        QApplication::processEvents();
        EXPECT_GE(panel->width(), Child<QStatusBar>(*NewRegViewWnd, "sb")->width() - 24) << "the panel spans the bar";
        QLabel reference(panel->parentWidget());
        reference.setFont(panel->font());
        reference.setAlignment(panel->alignment());
        reference.setMargin(panel->margin());
        reference.setIndent(panel->indent());
        reference.setContentsMargins(panel->contentsMargins());
        reference.setTextFormat(Qt::PlainText);
        reference.setGeometry(panel->geometry());
        const int room = panel->contentsRect().width() - 2 * panel->margin();
        QTest::keyClick(pb, Qt::Key_Home);
        for (int r = 0; r < RegView::Lines; ++r) {
            ASSERT_EQ(NewRegViewWnd->View().Selected(), r);
            const QString name = QString::fromLatin1(VicRegNames[r]);
            EXPECT_EQ(panel->text(), name);
            const auto elided = elidedAt166.find(r);
            const QString expected = width == 166 && elided != elidedAt166.end() ? elided->second : name;
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(expected), room) << expected.toStdString();
            reference.setText(expected);
            EXPECT_EQ(Painted(panel), Painted(&reference)) << "not painted as " << expected.toStdString();
            QTest::keyClick(pb, Qt::Key_Down);
        }
    }
    QTest::keyClick(pb, Qt::Key_Escape);
}

TEST_F(RegViewWindow, APaletteChangeReachesTheGlyphs)
{
    NewRegViewWnd->RefreshView();
    const QPoint p = Digit(0, 0);
    const Canvas c = pb->canvas();
    // Somewhere in the first character cell lies the light-blue text or the blue background.
    auto cellHas = [&](uint32_t pixel) {
        const int z8 = 8 * NewRegViewWnd->View().Zoom();
        for (int y = p.y() - z8 / 2; y < p.y() + z8 / 2; ++y)
            for (int x = p.x() - z8 / 2; x < p.x() + z8 / 2; ++x)
                if (c.At(x, y) == pixel)
                    return true;
        return false;
    };
    EXPECT_TRUE(cellHas(ColorRefToPixel(m.PaletteColor[6])));
    m.PaletteColor[6] = 0x00123456;
    NewRegViewWnd->RefreshView();
    EXPECT_TRUE(cellHas(ColorRefToPixel(0x00123456)));
}

TEST_F(RegViewWindow, RegistersWrittenElsewhereShowOnRefresh)
{
    m.Reg(0xD021) = 0x0B;
    ui::RefreshMachineViews();
    EXPECT_EQ(NewRegViewWnd->View().LineText(0x21), "D021 0B");
    ClickLine(0x21, RegView::LowColumn);
    EXPECT_EQ(NewRegViewWnd->View().EditDigits()[1], 2); // B as screen code 2
}

TEST_F(RegViewWindow, AColourChangedElsewhereIsNotWrittenBackByDown)
{
    ClickLine(0x21, RegView::HighColumn); // editing $D021 = 06
    ASSERT_TRUE(NewRegViewWnd->View().Editing());
    const size_t before = app::UndoStack().Count();
    m.Reg(0xD021) = 0x02; // as the colour editor sets it
    ui::RefreshMachineViews();
    QTest::keyClick(pb, Qt::Key_Down);
    EXPECT_EQ(m.Reg(0xD021), 0x02);
    EXPECT_EQ(app::UndoStack().Count(), before);
    EXPECT_EQ(NewRegViewWnd->View().Selected(), 0x22);
}

TEST_F(RegViewWindow, TypingTheBorderLeavesTheCharacterSetWhereItIs)
{
    m.Reg(D018) = 0x1C; // screen $0400, characters $3000
    ui::RefreshMachineViews();
    ClickLine(0x20, RegView::HighColumn);
    QTest::keyClick(pb, Qt::Key_F);
    QTest::keyClick(pb, Qt::Key_0);
    EXPECT_EQ(m.Reg(0xD020), 0xF0);
    EXPECT_EQ(m.Reg(D018), 0x1C);
    EXPECT_EQ(CharsetAddr(m), 0x3000u);
    // Multicolour typed into $D016: the mode box follows, the character set stays.
    ClickLine(0x16, RegView::HighColumn);
    QTest::keyClick(pb, Qt::Key_1);
    QTest::keyClick(pb, Qt::Key_8);
    EXPECT_EQ(m.Reg(D016), 0x18);
    EXPECT_EQ(m.Reg(D018), 0x1C);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentText(), "Multicolor textmode");
    // The mode box itself keeps its table: a text mode clears bit 3.
    Child<QComboBox>(*MainWnd, "GfxMode")->setCurrentIndex(GfxNormalText);
    MainWnd->GfxModeChange();
    EXPECT_EQ(m.Reg(D018), 0x14);
}

} // namespace
