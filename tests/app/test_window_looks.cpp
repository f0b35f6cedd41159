// Every window on the program's own dark look, as the user sees it: each window at its form size,
// toggles whose state shows, selection marks that stand out, texts that are not cut.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include "app/SlateStyle.h"
#include "app/Windows.h"
#include "editors/BitmapMemViewWnd.h"
#include "editors/CharEdWin.h"
#include "editors/CharSetWin.h"
#include "editors/SpriteEdWin.h"
#include "editors/SpriteViewWin.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/WindowsFixture.h"
#include "ui/FormFrame.h"
#include "ui/TextMetrics.h"

using namespace pixlor;
using pixlor::test::Child;

namespace {

class WindowLooks : public test::WindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app::ApplySlateClassico(*qApp));
        WindowsTest::SetUp();
    }
    static void Show(QWidget* w)
    {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
    }
};

// The average colour of a widget's inside (its outer 3 pixels left out).
QColor FaceColour(QWidget* w)
{
    const QImage image = w->grab().toImage();
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x, ++count) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    return count ? QColor(int(r / count), int(g / count), int(b / count)) : QColor();
}

double Distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// Lightness difference of two colours, 0-255.
int Contrast(QRgb a, QRgb b) { return std::abs(qGray(a) - qGray(b)); }

TEST_F(WindowLooks, EveryWindowOpensAtItsFormSize)
{
    struct Row {
        ui::WindowId Id;
        QSize Client;
    } rows[] = {
        {ui::WindowId::NewRegViewWnd, ui::ClientOfOuterSize(166, 780)},
        {ui::WindowId::SpriteViewWnd, {670, 134}},
        {ui::WindowId::JXMemoryTransfer, {506, 338}},
        {ui::WindowId::ProcessorWnd, {844, 512}},
        {ui::WindowId::SecondViewWnd, ui::ClientOfOuterSize(422, 352)},
        {ui::WindowId::SpriteEdWnd, ui::ClientOfOuterSize(600, 551)},
        {ui::WindowId::CharSetWnd, ui::ClientOfOuterSize(933, 299)},
        {ui::WindowId::ColorEditorWin, ui::ClientOfOuterSize(267, 290)},
        {ui::WindowId::AssemblerWnd, {550, 541}},
        // The row width follows the chosen item (640 at first): the paint box is as wide as a row.
        {ui::WindowId::BitmapMemView, {640, 0}},
        {ui::WindowId::CharEdWnd, {484, 417}},
        {ui::WindowId::CalcConverter, {352, 387}},
        {ui::WindowId::GotoAddress, {232, 83}},
        {ui::WindowId::ImportCharsetDlg, {279, 199}},
        {ui::WindowId::LoadFileAsForm, {393, 144}},
        {ui::WindowId::ImportPicDlg, {737, 386}},
        {ui::WindowId::ColorWnd, {168, 441}},
        {ui::WindowId::LoadD64, {640, 415}},
        {ui::WindowId::EditDirectoryWin, {417, 316}},
        {ui::WindowId::MonitorWnd, {640, 400}},
        {ui::WindowId::MountDiskDlg, {448, 421}},
    };
    const std::vector<QWidget*> windows = app::AllWindows();
    for (const Row& row : rows) {
        QWidget* w = windows[size_t(row.Id)];
        SCOPED_TRACE(ui::WindowRowOf(row.Id).Global);
        Show(w);
        EXPECT_EQ(w->width(), row.Client.width());
        if (row.Client.height() > 0) {
            EXPECT_EQ(w->height(), row.Client.height());
        }
        // Nothing inside needs more than the form gives: no control is squeezed below its minimum.
        EXPECT_LE(w->minimumSizeHint().width(), w->width());
        EXPECT_LE(w->minimumSizeHint().height(), w->height());
        w->hide();
    }
}

TEST_F(WindowLooks, TheSpriteEditorsAddressLabelNeverWidensTheWindow)
{
    for (int n = 0; n < 8; ++n)
        m.C64Mem[0x07F8 + n] = 0x20; // all eight sprites show one block
    Show(SpriteEdWnd);
    SpriteEdWnd->SelectSpriteSlot(0);
    QApplication::processEvents();
    EXPECT_TRUE(Child<QLabel>(*SpriteEdWnd, "Label2")->text().endsWith("(SPRITE 7)"));
    EXPECT_EQ(SpriteEdWnd->width(), ui::ClientOfOuterSize(600, 551).width());
    EXPECT_LE(Child<QLabel>(*SpriteEdWnd, "Label2")->geometry().right(), SpriteEdWnd->width());
}

TEST_F(WindowLooks, EveryToggleLooksDifferentDownAndUp)
{
    Show(CharEdWnd);
    Show(CharSetWnd);
    Show(SpriteEdWnd);
    Show(BitmapMemView);
    QToolButton* toggles[] = {Child<QToolButton>(*CharEdWnd, "Multi"),
                              Child<QToolButton>(*CharSetWnd, "Multi"),
                              Child<QToolButton>(*SpriteEdWnd, "Multi"),
                              Child<QToolButton>(*BitmapMemView, "SpeedButton_8b"),
                              Child<QToolButton>(*BitmapMemView, "SpeedButton_1b"),
                              Child<QToolButton>(*MainWnd, "BtnEditCharset")};
    for (QToolButton* b : toggles) {
        SCOPED_TRACE(b->text().toStdString() + " in " + b->window()->windowTitle().toStdString());
        if (b->group())
            b->group()->setExclusive(false);
        b->setChecked(false);
        const QColor up = FaceColour(b);
        b->setChecked(true);
        const QColor down = FaceColour(b);
        EXPECT_GE(Distance(up, down), 40.0) << "up " << up.name().toStdString() << ", down " << down.name().toStdString();
        if (b->group())
            b->group()->setExclusive(true);
    }
}

// The menu bar's overflow button, whose icon the look fetches only when it is first drawn, shows
// Fusion's own arrows, pixel for pixel.
TEST_F(WindowLooks, TheMenuBarsOverflowButtonShowsFusionsArrows)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    ASSERT_NE(fusion, nullptr);
    const auto pixels = [](const QIcon& icon, qreal ratio) { return icon.pixmap(QSize(16, 16), ratio).toImage(); };
    for (QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon ours = QApplication::style()->standardIcon(which);
        const QIcon theirs = fusion->standardIcon(which);
        ASSERT_FALSE(pixels(theirs, 1.0).isNull());
        for (qreal ratio : {1.0, 2.0})
            EXPECT_EQ(pixels(ours, ratio), pixels(theirs, ratio)) << which << " at ratio " << ratio;
        EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which;
    }
    auto* overflow = MainWnd->menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(pixels(overflow->icon(), 1.0), pixels(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 1.0));
}

// Around the pen's square of each palette, and around the selected pen of the pen boxes, some
// pixel of the mark stands out from the look's window colour and from the C64 colour it marks.
TEST_F(WindowLooks, SelectionMarksStandOutFromTheLookAndTheColours)
{
    Show(CharEdWnd);
    Show(SpriteEdWnd);
    const QRgb window = CharEdWnd->palette().color(QPalette::Window).rgb();
    // How far the mark (the rings of pixels d = 1-3 around the square) stands out from the window
    // colour and from the marked colour: the best contrast of any of its pixels against each.
    struct Reach {
        int Window = 0, Colour = 0;
    };
    const auto standsOut = [&](const QImage& image, QRect square, QRgb colour, int from, int to) {
        Reach r;
        for (int d = from; d <= to; ++d) {
            const QRect ring = square.adjusted(-d, -d, d, d);
            for (int x = ring.left(); x <= ring.right(); ++x)
                for (int y : {ring.top(), ring.bottom()}) {
                    const QRgb p = image.pixel(x, y);
                    r.Window = std::max(r.Window, Contrast(p, window));
                    r.Colour = std::max(r.Colour, Contrast(p, colour));
                }
        }
        return r;
    };
    for (int pen = 0; pen < 16; ++pen) {
        SCOPED_TRACE(pen);
        m.CurrentColor = uint32_t(pen);
        m.Reg(D021) = uint8_t((pen + 1) & 15);
        Child<TPaintBox>(*CharEdWnd, "palcb")->Render();
        const QImage image = Child<TPaintBox>(*CharEdWnd, "palcb")->Backing();
        const int x = 19 * (pen & 1) + 5, y = 19 * (pen / 2) + 40;
        const QRgb colour = ColorRefToPixel(m.PaletteColor[size_t(pen)]);
        // the mark lies outside the square's outline (x, y)-(x + 13, y + 13)
        const Reach r = standsOut(image, QRect(x, y, 14, 14), colour, 1, 3);
        EXPECT_GE(r.Window, 80);
        EXPECT_GE(r.Colour, 80);
    }
    for (QWidget* editor : {static_cast<QWidget*>(CharEdWnd), static_cast<QWidget*>(SpriteEdWnd)}) {
        SCOPED_TRACE(editor->windowTitle().toStdString());
        TPaintBox* pbc = Child<TPaintBox>(*editor, "pbc");
        QTest::mouseClick(pbc, Qt::LeftButton, {}, QPoint(20, 45)); // pen 2
        // the swatch (5, 55)-(35, 75), its frame through (3, 53) and (36, 76)
        for (int colour : {0, 1, 6, 7}) {
            SCOPED_TRACE(colour);
            m.Reg(D023) = uint8_t(colour), m.Reg(0xD025) = uint8_t(colour), m.Reg(0xD026) = uint8_t(colour);
            m.CurrentColor = uint32_t(colour);
            SpriteEdWnd->Editor.Colour = colour;
            pbc->Render();
            const QImage image = pbc->Backing();
            const Reach r = standsOut(image, QRect(5, 55, 30, 20), image.pixel(20, 65), 1, 3);
            EXPECT_GE(r.Window, 80);
            EXPECT_GE(r.Colour, 80);
        }
    }
}

// The pen boxes' texts show whole: the last letter's ink ends clear of the box's right edge and
// above the frame of a selected pen; the memory view's position text and the sprite view's
// address labels get the room their font needs.
TEST_F(WindowLooks, TextsAreNotCut)
{
    Show(CharEdWnd);
    Show(SpriteEdWnd);
    for (TPaintBox* pbc : {Child<TPaintBox>(*CharEdWnd, "pbc"), Child<TPaintBox>(*SpriteEdWnd, "pbc")}) {
        SCOPED_TRACE(pbc->window()->windowTitle().toStdString());
        QTest::mouseClick(pbc, Qt::LeftButton, {}, QPoint(20, 45)); // pen 2, framed below "Color 2"
        pbc->Render();
        const QImage image = pbc->Backing();
        const QRgb paper = pbc->palette().color(QPalette::Window).rgb();
        for (int t : {0, 40, 80}) {
            SCOPED_TRACE(t);
            int right = -1, bottom = -1;
            for (int y = t; y < t + 12; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (Contrast(image.pixel(x, y), paper) > 60) {
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GE(right, 30) << "the text is there";
            EXPECT_LE(right, image.width() - 2) << "the text ends before the edge";
            EXPECT_LE(bottom, t + 10) << "the text ends above the frame";
        }
    }

    // The character editor's top row keeps its label clear of the buttons.
    for (QLabel* label : CharEdWnd->findChildren<QLabel*>())
        if (label->text() == "Character number:") {
            EXPECT_GE(label->x(), Child<QToolButton>(*CharEdWnd, "SpeedButton3")->geometry().right() + 3);
            EXPECT_LE(label->geometry().right() + 3, Child<QLineEdit>(*CharEdWnd, "cnr")->x());
        }

    Show(BitmapMemView);
    Child<QComboBox>(*BitmapMemView, "WidthSelector")->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_EQ(Child<TFocusPaintBox>(*BitmapMemView, "pb")->width(), 160);
    for (int mode : {0, 1}) {
        Child<QToolButton>(*BitmapMemView, mode ? "SpeedButton_1b" : "SpeedButton_8b")->click();
        QTest::mouseClick(Child<TFocusPaintBox>(*BitmapMemView, "pb"), Qt::LeftButton, {}, QPoint(159, 100));
        QApplication::processEvents();
        QLabel* status = Child<QLabel>(*BitmapMemView, "StatusPanel");
        SCOPED_TRACE(status->text().toStdString());
        EXPECT_LE(status->geometry().right(), BitmapMemView->width());
        if (status->wordWrap()) {
            EXPECT_GE(status->height(), status->heightForWidth(status->width()));
        } else {
            EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));
        }
    }

    Show(SpriteViewWnd);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        QLabel* label = Child<QLabel>(*SpriteViewWnd, QString("spt%1").arg(n + 1));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(ui::WidestText(label->fontMetrics(), "$%%%%")));
        EXPECT_GE(label->x(), Child<QLineEdit>(*SpriteViewWnd, QString("sp%1").arg(n + 1))->geometry().right() + 3) << "clear of its edit";
        if (n < 7) {
            EXPECT_LE(label->geometry().right() + 3, Child<QLineEdit>(*SpriteViewWnd, QString("sp%1").arg(n + 2))->x()) << "clear of the next edit";
        }
    }
}

} // namespace
