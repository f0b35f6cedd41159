// The main view in a real window: painting, zoom by wheel and zoom box, scroll bars, grid, the
// view timer, the status bar and the tool windows that follow the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <thread>

#include "app/Windows.h"
#include "cpu6502/Assembler.h"
#include "cpu6502/CalcCon.h"
#include "editors/SpriteViewWin.h"
#include "ui/FocusPaintBox.h"
#include "main/DrawingTools.h"
#include "main/MainViewLogic.h"
#include "main/main.h"
#include "support/Child.h"
#include "MainWindowFixture.h"
#include "support/FakeSeam.h"
#include "support/WheelInput.h"

using namespace pixlor;

namespace {

using pixlor::test::Child;
using pixlor::test::StatusPanel;
using test::SendWheel;

// The window without the menu commands at 918 x 645, shown and active, its view timer ticked
// by the tests.
class MainView : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MakeWindow(WithoutCommands);
        Child<QTimer>(*w, "Timer1")->stop(); // the tests tick it themselves
        w->resize(918, 645);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
    }

    // Pixels of the backing image that differ between two snapshots.
    static std::vector<QPoint> Differences(const QImage& a, const QImage& b)
    {
        std::vector<QPoint> out;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    out.emplace_back(x, y);
        return out;
    }

    // What the platform shows of the paint box once the pending updates are flushed equals the
    // backing image: every change went out through an update rectangle.
    ::testing::AssertionResult ScreenShowsTheBacking()
    {
        QCoreApplication::processEvents();
        const QPoint at = pb->mapTo(w.get(), QPoint(0, 0));
        const QImage shot = w->screen()
                                ->grabWindow(w->winId(), at.x(), at.y(), pb->width(), pb->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        const QImage& backing = pb->Backing();
        if (shot.size() != backing.size())
            return ::testing::AssertionFailure() << "screen area is " << shot.width() << "x" << shot.height();
        const std::vector<QPoint> d = Differences(shot, backing);
        if (!d.empty())
            return ::testing::AssertionFailure()
                   << d.size() << " pixels differ, first at " << d[0].x() << "," << d[0].y();
        return ::testing::AssertionSuccess();
    }

    // The area the paint box has sent to the screen since the last call.
    long long SentPixels()
    {
        const long long n = pb->Updates.Pixels - sent_;
        sent_ = pb->Updates.Pixels;
        return n;
    }

private:
    long long sent_ = 0;
};

TEST_F(MainView, StartsAtZoomTwoCentredWithTheStatusOfTheFirstCell)
{
    EXPECT_EQ(m.Zoom, 2);
    EXPECT_EQ(Child<QComboBox>(*w, "ZoomCombo")->currentIndex(), 1);
    EXPECT_EQ(w->StatusText(0), "Pos: 0 x 0");
    EXPECT_EQ(w->StatusText(1), "Mem: 0x0400");
    EXPECT_TRUE(w->StatusText(2).startsWith("Data: %"));
    // The frame fits 918 x 645 at zoom 2 in both directions: no scroll bars, picture centred.
    const ViewLayout l = LayoutView(m, pb->width(), pb->height());
    EXPECT_EQ(Child<QScrollBar>(*w, "ScrollBarX")->isVisible(), l.ScrollBarXVisible);
    EXPECT_EQ(Child<QScrollBar>(*w, "ScrollBarY")->isVisible(), l.ScrollBarYVisible);
    EXPECT_EQ(m.ScrollX, l.PageX / 2 - m.ViewCentreX);
}

TEST_F(MainView, StatusBarHasElevenPanels)
{
    const int widths[11] = {70, 80, 160, 40, 40, 40, 40, 80, 100, 200, 50};
    // The text panels grow to their longest text in the font; the progress bar and the last panel
    // give way in a narrow window and have their widths once there is room.
    const bool grows[11] = {true, true, true, false, false, false, false, true, false, false, false};
    const bool givesWay[11] = {false, false, false, false, false, false, false, false, false, true, true};
    for (int i = 0; i < 11; ++i) {
        ASSERT_NE(StatusPanel(*w, i), nullptr);
        if (grows[i])
            EXPECT_GE(StatusPanel(*w, i)->width(), widths[i]) << i;
        else if (givesWay[i])
            EXPECT_LE(StatusPanel(*w, i)->width(), widths[i]) << i;
        else
            EXPECT_EQ(StatusPanel(*w, i)->width(), widths[i]) << i;
    }
    w->resize(1400, 645);
    QApplication::processEvents();
    for (int i : {9, 10})
        EXPECT_EQ(StatusPanel(*w, i)->width(), widths[i]) << i;
    EXPECT_EQ(w->StatusText(7), "Edit colors - F9");
    EXPECT_EQ(StatusPanel(*w, 9), Child<QProgressBar>(*w, "ProgressBar"));
    EXPECT_EQ(StatusPanel(*w, 8), Child<QLabel>(*w, "WarningPanel"));
    const char* hints[4] = {"Background - F5", "Color 1 - F6", "Color 2 - F7", "Color 3 - F8"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(StatusPanel(*w, 3 + i), Child<QLabel>(*w, QString("ColorPanel%1").arg(i)));
        EXPECT_EQ(StatusPanel(*w, 3 + i)->toolTip(), hints[i]);
    }
    for (int i : {0, 1, 2, 7, 10})
        EXPECT_EQ(StatusPanel(*w, i), Child<QLabel>(*w, QString("StatusPanel%1").arg(i))) << i;
}

TEST_F(MainView, ColourPanelsShowTheSlotsOfTheMode)
{
    w->SelectGfxMode(GfxHiresBitmap);
    m.C64Mem[ScreenAddr(m)] = 0x25;
    w->UpdateStatusBar(1, 1);
    const int expected[4] = {-1, 2, 5, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->ColorPanelTag(i), expected[i]) << i;
    EXPECT_EQ(StatusPanel(*w, 3)->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(StatusPanel(*w, 4)->palette().color(QPalette::Window), QColor(0x89, 0x40, 0x36));

    w->SelectGfxMode(GfxMultiText);
    w->UpdateStatusBar(1, 1);
    EXPECT_EQ(w->ColorPanelTag(0), m.Reg(D021) & 15);
    EXPECT_EQ(w->ColorPanelTag(1), m.Reg(D022) & 15);
    EXPECT_EQ(w->ColorPanelTag(2), m.Reg(D023) & 15);
    EXPECT_EQ(w->ColorPanelTag(3), m.C64Mem[ColorRamAddr] & 15);
}

TEST_F(MainView, MouseMoveOverTheViewUpdatesTheStatus)
{
    int px = 0, py = 0;
    const QPoint at(pb->width() / 2, pb->height() / 2);
    CanvasToScreenPixel(m, at.x(), at.y(), px, py);
    ClampScreenPixel(px, py);
    const QString expected = QString("Pos: %1 x %2").arg(px / 8).arg(py / 8);
    QTest::mouseMove(pb, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->StatusText(0) == expected; }, 2000))
        << w->StatusText(0).toStdString() << " instead of " << expected.toStdString();
}

TEST_F(MainView, WheelZoomsWithinOneToTwentyFour)
{
    SendWheel(pb, 120);
    EXPECT_EQ(m.Zoom, 3);
    EXPECT_EQ(Child<QComboBox>(*w, "ZoomCombo")->currentIndex(), 2);
    SendWheel(pb, -240); // two notches
    EXPECT_EQ(m.Zoom, 1);
    SendWheel(pb, -120);
    EXPECT_EQ(m.Zoom, 1);
    w->SetZoom(24);
    SendWheel(pb, 120);
    EXPECT_EQ(m.Zoom, 24);
    SendWheel(pb, -60); // half a notch does nothing yet
    EXPECT_EQ(m.Zoom, 24);
    SendWheel(pb, -60);
    EXPECT_EQ(m.Zoom, 23);
}

TEST_F(MainView, ZoomBoxZoomsAndGivesThePaintBoxTheFocus)
{
    Child<QComboBox>(*w, "ZoomCombo")->setFocus();
    QTest::keyClick(Child<QComboBox>(*w, "ZoomCombo"), Qt::Key_Down);
    EXPECT_EQ(m.Zoom, 3);
    QTest::keyClick(Child<QComboBox>(*w, "ZoomCombo"), Qt::Key_End);
    EXPECT_EQ(m.Zoom, 24);
    EXPECT_TRUE(pb->hasFocus());
    // Programmatic changes made by the view itself are ignored by the box's handler.
    m.UpdatingControls = 1;
    Child<QComboBox>(*w, "ZoomCombo")->setCurrentIndex(4);
    w->ZoomComboChange();
    m.UpdatingControls = 0;
    EXPECT_EQ(m.Zoom, 24);
}

TEST_F(MainView, ZoomKeepsTheOldCentreOnceThenCentresOnTheCursor)
{
    m.CursorCol = 10;
    m.CursorRow = 5;
    m.ViewCentreX = 200;
    m.ViewCentreY = 100;
    w->SetZoom(24);
    const int pageX = pb->width() / 24, pageY = pb->height() / 24;
    EXPECT_EQ(m.ScrollX, pageX / 2 - 200);
    EXPECT_EQ(m.ScrollY, pageY / 2 - 100);
    EXPECT_EQ(m.ViewCentreX, 10 * 8 + 36);
    EXPECT_EQ(m.ViewCentreY, 5 * 8 + 36);
    w->SetZoom(23);
    EXPECT_EQ(m.ScrollX, pb->width() / 23 / 2 - 116);
}

TEST_F(MainView, ScrollBarsMoveTheView)
{
    w->SetZoom(24);
    QCoreApplication::processEvents(); // the scroll bars' layout
    QScrollBar* const barX = Child<QScrollBar>(*w, "ScrollBarX");
    QScrollBar* const barY = Child<QScrollBar>(*w, "ScrollBarY");
    ASSERT_TRUE(barX->isVisible());
    ASSERT_TRUE(barY->isVisible());
    const int page = barX->pageStep();
    EXPECT_EQ(page, pb->width() / 24);
    EXPECT_EQ(barX->maximum(), 384 - page);

    barX->setSliderPosition(100); // as a drag does
    EXPECT_EQ(m.ScrollX, -100);
    barX->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m.ScrollX, -100 - page);
    barX->setSliderPosition(380);
    EXPECT_EQ(m.ScrollX, -(384 - page));
    barY->setFocus();
    QTest::keyClick(barY, Qt::Key_Home);
    EXPECT_EQ(m.ScrollY, 0);
    QTest::keyClick(barY, Qt::Key_Down);
    EXPECT_EQ(m.ScrollY, -1);
    EXPECT_TRUE(pb->hasFocus());
    // A position set by code leaves the view alone.
    barY->setValue(50);
    EXPECT_EQ(m.ScrollY, -1);
    // Scrolling leaves the centre alone: the next layout returns to it.
    const int centre = m.ViewCentreX;
    w->UpdateViewGeometry();
    EXPECT_EQ(m.ScrollX, page / 2 - centre);
}

TEST_F(MainView, CentreViewOnLaysOutAroundThePoint)
{
    w->SetZoom(10);
    w->CentreViewOn(300, 200);
    EXPECT_EQ(m.ScrollX, pb->width() / 10 / 2 - 300);
    EXPECT_EQ(m.ScrollY, pb->height() / 10 / 2 - 200);
    EXPECT_EQ(Child<QScrollBar>(*w, "ScrollBarX")->value(), -m.ScrollX);
}

TEST_F(MainView, DirtyCellRepaintTouchesOnlyTheDirtyCells)
{
    w->SetZoom(3);
    w->pbPaint(pb);
    const QImage before = pb->Backing().copy();
    const uint32_t screen = ScreenAddr(m);
    m.C64Mem[screen + 2 * 40 + 4] ^= 0x80;  // dirty
    m.C64Mem[screen + 20 * 40 + 30] ^= 0x80; // dirty
    m.C64Mem[screen + 10 * 40 + 10] ^= 0x80; // changed, not flagged
    m.DirtyCells[DirtyIndex(4, 2)] = 1;
    m.DirtyCells[DirtyIndex(30, 20)] = 1;
    w->RepaintDirtyCells();
    const QImage after = pb->Backing().copy();
    const ViewRect a = CellRect(m, 4, 2), b = CellRect(m, 30, 20);
    const auto diff = Differences(before, after);
    EXPECT_FALSE(diff.empty());
    bool inA = false, inB = false;
    for (QPoint p : diff) {
        const bool pa = p.x() >= a.X0 && p.x() < a.X1 && p.y() >= a.Y0 && p.y() < a.Y1;
        const bool pb = p.x() >= b.X0 && p.x() < b.X1 && p.y() >= b.Y0 && p.y() < b.Y1;
        ASSERT_TRUE(pa || pb) << p.x() << "," << p.y();
        inA |= pa;
        inB |= pb;
    }
    EXPECT_TRUE(inA);
    EXPECT_TRUE(inB);
    for (uint8_t f : m.DirtyCells)
        ASSERT_EQ(f, 0);
}

TEST_F(MainView, TimerDrawsThePulsingCursorBoxAndTheGrid)
{
    m.CurrentTool = 1;
    m.CursorCol = 3;
    m.CursorRow = 4;
    w->pbPaint(pb);
    w->Timer1Timer();
    EXPECT_EQ(w->PulseLevel, 50);
    const ViewRect r = CellRect(m, 3, 4);
    EXPECT_EQ(QColor(pb->Backing().pixel(r.X0, r.Y0)), QColor(50, 50, 50));
    w->Timer1Timer();
    EXPECT_EQ(QColor(pb->Backing().pixel(r.X1 - 1, r.Y1 - 1)), QColor(100, 100, 100));

    // Tools 2 and 3 draw a grey box only with the option on.
    w->Options.ShowActiveChar = false;
    m.CurrentTool = 2;
    w->pbPaint(pb);
    const QImage plain = pb->Backing().copy();
    w->Timer1Timer();
    EXPECT_TRUE(Differences(plain, pb->Backing()).empty());
    w->Options.ShowActiveChar = true;
    w->Timer1Timer();
    EXPECT_EQ(QColor(pb->Backing().pixel(r.X0, r.Y0)), QColor(0x80, 0x80, 0x80));

    // The grid, in its palette colour, after "View grid".
    w->Options.GridColor = 1;
    Child<QAction>(*w, "Viewgrid1")->trigger();
    EXPECT_TRUE(w->Options.ShowGrid);
    EXPECT_TRUE(Child<QAction>(*w, "Viewgrid1")->isChecked());
    EXPECT_TRUE(Child<QAction>(*w, "Viewgrid1")->isEnabled());
    w->Timer1Timer();
    const ViewRect g = CellRect(m, 12, 7);
    EXPECT_EQ(QColor(pb->Backing().pixel(g.X0, g.Y0 + 3)), QColor(255, 255, 255));
    Child<QAction>(*w, "Viewgrid1")->trigger();
    EXPECT_FALSE(w->Options.ShowGrid);
    EXPECT_FALSE(Child<QAction>(*w, "Viewgrid1")->isChecked());
}

// A tick of the view timer sends only the box's sides and the grid lines a repaint covered, never
// the whole view, and the screen still shows exactly the backing image.
TEST_F(MainView, TimerTickSendsOnlyWhatItChanges)
{
    m.CurrentTool = 1;
    m.CursorCol = 20;
    m.CursorRow = 12;
    w->Options.GridColor = 1;
    Child<QAction>(*w, "Viewgrid1")->trigger();
    ASSERT_TRUE(w->Options.ShowGrid);
    const long long view = (long long)pb->width() * pb->height();
    for (int zoom : {1, 2, 8, 24}) {
        SCOPED_TRACE(zoom);
        w->SetZoom(zoom);
        w->CentreViewOn(m.CursorCol * 8 + 36, m.CursorRow * 8 + 36);
        QCoreApplication::processEvents(); // scroll bars shown or hidden repaint the resized view
        w->Timer1Timer(); // the grid goes back over the fresh picture
        EXPECT_TRUE(ScreenShowsTheBacking());
        SentPixels();
        w->Timer1Timer();
        EXPECT_LT(SentPixels() * 100, view);
        EXPECT_TRUE(ScreenShowsTheBacking());

        // A repainted cell loses its grid lines and box; the next tick restores just those.
        m.C64Mem[ScreenAddr(m) + 12 * 40 + 20] ^= 0x55;
        m.DirtyCells[size_t(DirtyIndex(20, 12))] = 1;
        w->RepaintDirtyCells();
        SentPixels();
        w->Timer1Timer();
        EXPECT_LE(SentPixels(), 64LL * zoom * zoom); // within the one cell
        EXPECT_TRUE(ScreenShowsTheBacking());
    }
    // On an X display the ticks go past the window buffer, which needs no round trip.
    if (QGuiApplication::platformName() == "xcb")
        EXPECT_GT(pb->DirectRects, 0);
    else
        EXPECT_EQ(pb->DirectRects, 0);
}

// Panning with the hand and the scroll bars moves the picture on the surface and sends only the
// strips that came into view; the surface then holds exactly what a full repaint draws, and the
// screen shows it.
TEST_F(MainView, PansSendOnlyWhatCameIntoView)
{
    w->SelectGfxMode(GfxMultiBitmap);
    for (uint32_t a = 0x0400; a < 0x4000; ++a)
        m.C64Mem[a] = uint8_t(a * 7 + (a >> 8));
    for (uint32_t a = ColorRamAddr; a < ColorRamAddr + 1000; ++a)
        m.C64Mem[a] = uint8_t(a * 3);
    w->SetZoom(5);
    w->CentreViewOn(192, 132);
    QCoreApplication::processEvents(); // the scroll bars' layout repaints the resized view
    m.CurrentTool = ToolHand;
    const long long view = (long long)pb->width() * pb->height();
    int repaints = w->FullRepaints;
    auto expectFullRepaintPicture = [&](const char* step) {
        SCOPED_TRACE(step);
        FrameImage fresh;
        PaintFullView(m, fresh, pb->width(), pb->height());
        const QImage& backing = pb->Backing();
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                ASSERT_EQ(backing.pixel(x, y), fresh.At(x, y)) << x << "," << y;
        EXPECT_TRUE(ScreenShowsTheBacking());
    };

    QPoint at(pb->width() / 2, pb->height() / 2);
    QTest::mousePress(pb, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    SentPixels();
    const QPoint steps[] = {{10, 5}, {-35, 20}, {5, -45}, {0, 15}, {-60, 0}};
    for (QPoint step : steps) {
        const int scrollX = m.ScrollX, scrollY = m.ScrollY;
        at += step;
        QTest::mouseMove(pb, at);
        EXPECT_EQ(m.ScrollX - scrollX, step.x() / 5);
        EXPECT_EQ(m.ScrollY - scrollY, step.y() / 5);
        EXPECT_LT(SentPixels() * 5, view);
        expectFullRepaintPicture("hand");
    }
    EXPECT_EQ(w->FullRepaints, repaints);
    QTest::mouseRelease(pb, Qt::LeftButton, {}, at); // the end of a stroke repaints in full
    m.CurrentTool = ToolText;
    QCoreApplication::processEvents();
    repaints = w->FullRepaints;
    SentPixels();
    QScrollBar* const scrollBar = Child<QScrollBar>(*w, "ScrollBarX");
    scrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_LT(SentPixels() * 5, view);
    expectFullRepaintPicture("horizontal scroll bar");
    // A second move before the first reached the screen: the screen does not show the picture
    // to move, so the whole view is copied.
    Child<QScrollBar>(*w, "ScrollBarY")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    Child<QScrollBar>(*w, "ScrollBarY")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_GE(SentPixels(), view);
    expectFullRepaintPicture("vertical scroll bar, twice");
    EXPECT_EQ(w->FullRepaints, repaints);

    // A drag over more than the view's width leaves nothing to keep: one full pass.
    scrollBar->setSliderPosition(0);
    expectFullRepaintPicture("drag to the left end");
    ASSERT_GE(scrollBar->maximum(), scrollBar->pageStep());
    repaints = w->FullRepaints;
    scrollBar->setSliderPosition(scrollBar->maximum());
    EXPECT_EQ(w->FullRepaints, repaints + 1);
    expectFullRepaintPicture("drag to the right end");
}

// Counts the paint events of each status panel.
class PanelPaints : public QObject {
public:
    explicit PanelPaints(const TMainWnd& w)
    {
        for (int i = 0; i < 11; ++i) {
            panels_[i] = StatusPanel(w, i);
            panels_[i]->installEventFilter(this);
        }
    }
    int Count[11] = {};
    void Reset() { std::fill(std::begin(Count), std::end(Count), 0); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            for (int i = 0; i < 11; ++i)
                Count[i] += o == panels_[i];
        return false;
    }

private:
    QWidget* panels_[11] = {};
};

// Every move of a stroke sends only the cells it changed to the screen, and repaints only the
// status panels whose text or colour changed, once per pass of the event loop.
TEST_F(MainView, DrawingMoveSendsOnlyTheChangedCellsAndPanels)
{
    w->SelectGfxMode(GfxHiresBitmap);
    for (uint32_t a = 0x0400; a < 0x4000; ++a)
        m.C64Mem[a] = 0x10; // white on black, empty bitmap
    w->Options.ShowActiveChar = false;
    w->PutToolDown(ToolFreehand);
    m.CurrentTool = ToolFreehand;
    m.CurrentColor = 2;
    w->pbPaint(pb);
    QCoreApplication::processEvents();
    PanelPaints paints(*w);
    auto at = [&](int px, int py) { return QPoint((px + 32 + m.ScrollX) * m.Zoom, (py + 32 + m.ScrollY) * m.Zoom); };
    QTest::mousePress(pb, Qt::LeftButton, {}, at(40, 40));
    QCoreApplication::processEvents();
    const long long cellArea = 64LL * m.Zoom * m.Zoom;
    struct Move {
        const char* name;
        int px, py;
    };
    const Move moves[] = {{"within the cell", 42, 41}, {"into the next cell", 50, 41}, {"down two cells", 50, 58},
                          {"back along the drawn line", 50, 50}, {"unchanged position", 50, 50}};
    for (const Move& mv : moves) {
        SCOPED_TRACE(mv.name);
        const auto memory = m.C64Mem;
        QString texts[11];
        QColor colours[4];
        for (int i = 0; i < 11; ++i)
            texts[i] = w->StatusText(i);
        for (int i = 0; i < 4; ++i)
            colours[i] = StatusPanel(*w, 3 + i)->palette().color(QPalette::Window);
        QCoreApplication::processEvents();
        paints.Reset();
        SentPixels();
        const long long rects = pb->Updates.Rects;

        QTest::mouseMove(pb, at(mv.px, mv.py));
        QCoreApplication::processEvents();

        int changedCells = 0;
        for (int cell = 0; cell < 1000; ++cell) {
            bool changed = m.C64Mem[0x0400 + cell] != memory[0x0400 + cell];
            for (int i = 0; i < 8; ++i)
                changed |= m.C64Mem[0x2000 + cell * 8 + i] != memory[0x2000 + cell * 8 + i];
            changedCells += changed;
        }
        const bool moved = std::string(mv.name) != "unchanged position";
        EXPECT_EQ(w->StatusText(0) != texts[0], moved);
        EXPECT_EQ(changedCells > 0, moved && std::string(mv.name) != "back along the drawn line");
        EXPECT_LE(SentPixels(), changedCells * cellArea);
        EXPECT_LE(pb->Updates.Rects - rects, changedCells);
        EXPECT_TRUE(ScreenShowsTheBacking());
        for (int i = 0; i < 11; ++i) {
            const bool changed =
                w->StatusText(i) != texts[i] ||
                (i >= 3 && i <= 6 && StatusPanel(*w, i)->palette().color(QPalette::Window) != colours[i - 3]);
            if (!changed)
                EXPECT_EQ(paints.Count[i], 0) << "panel " << i;
            else
                EXPECT_LE(paints.Count[i], 1) << "panel " << i;
        }
    }
    QTest::mouseRelease(pb, Qt::LeftButton, {}, at(50, 50));
}

// A burst of moves sets the status once; any other status call, and every reading, shows the
// queued status first, so nothing older overwrites what came later.
TEST_F(MainView, QueuedStatusIsShownOnceAndBeforeAnyOtherStatusCall)
{
    PanelPaints paints(*w);
    w->UpdateStatusBar(0, 0);
    QCoreApplication::processEvents();
    paints.Reset();
    for (int x = 8; x <= 64; x += 8)
        w->QueueStatusBar(x, 0);
    QCoreApplication::processEvents();
    EXPECT_LE(paints.Count[0], 1);
    EXPECT_EQ(w->StatusText(0), "Pos: 8 x 0");
    EXPECT_EQ(w->StatusText(1), "Mem: 0x0408");

    w->QueueStatusBar(16, 8);
    EXPECT_EQ(w->StatusText(0), "Pos: 2 x 1") << "a reading shows the queued status";
    w->QueueStatusBar(24, 8);
    w->SetStatusText(1, "Insert");
    QCoreApplication::processEvents();
    EXPECT_EQ(w->StatusText(0), "Pos: 3 x 1");
    EXPECT_EQ(w->StatusText(1), "Insert") << "the later text stays";
    w->QueueStatusBar(32, 8);
    w->UpdateStatusBar(0, 16); // supersedes the queued one
    QCoreApplication::processEvents();
    EXPECT_EQ(w->StatusText(0), "Pos: 0 x 2");
}

TEST_F(MainView, BankMenuSelectsTheBank)
{
    for (const char* bank : {"N100003FFF1", "N100003FFF2", "N100003FFF3", "N100003FFF4"})
        EXPECT_TRUE(Child<QAction>(*w, bank)->isEnabled()) << bank;
    Child<QAction>(*w, "N100003FFF3")->trigger();
    EXPECT_EQ(m.VicBank, 2);
    EXPECT_FALSE(Child<QAction>(*w, "N100003FFF3")->isChecked());
    EXPECT_TRUE(Child<QAction>(*w, "savevideo")->text().startsWith("&videomem $8400"));
    Child<QAction>(*w, "N100003FFF1")->trigger();
    EXPECT_EQ(m.VicBank, 0);
}

TEST_F(MainView, RefreshAllChecksTheCharacterBank)
{
    // A writer of the registers refreshes every view; the main window's own refresh runs first.
    m.Reg(D018) = 0x16;
    ui::RefreshMachineViews();
    EXPECT_TRUE(Child<QAction>(*w, "Charbank2")->isChecked());
    EXPECT_FALSE(Child<QAction>(*w, "Charbank1")->isChecked());
    m.Reg(D018) = 0x14;
    ui::RefreshMachineViews();
    EXPECT_TRUE(Child<QAction>(*w, "Charbank1")->isChecked());
    EXPECT_FALSE(Child<QAction>(*w, "Charbank2")->isChecked());
    EXPECT_EQ(m.UpdatingControls, 0);
}

TEST_F(MainView, MenusFollowTheRegistersWhenTheyAreAboutToShow)
{
    // A hidden window leaves its refresh for later; its menus read the registers as they open.
    w->hide();
    m.Reg(D018) = 0x16;
    m.VicBank = 2;
    ui::RefreshMachineViews();
    ASSERT_TRUE(w->RefreshPending());
    auto menuOf = [](QAction* item) { return qobject_cast<QMenu*>(item->associatedObjects().value(0)); };
    ASSERT_TRUE(menuOf(Child<QAction>(*w, "Charbank1")) && menuOf(Child<QAction>(*w, "savevideo")));
    emit menuOf(Child<QAction>(*w, "Charbank1"))->aboutToShow();
    EXPECT_TRUE(Child<QAction>(*w, "Charbank2")->isChecked());
    EXPECT_FALSE(Child<QAction>(*w, "Charbank1")->isChecked());
    EXPECT_EQ(m.UpdatingControls, 0);
    emit menuOf(Child<QAction>(*w, "savevideo"))->aboutToShow();
    EXPECT_EQ(Child<QAction>(*w, "savevideo")->text(), "&videomem $8400-$87e7");
    EXPECT_EQ(Child<QAction>(*w, "savechars")->text(), "&character set data $9800-$9fff");
}

TEST_F(MainView, NoFreeColoursWarningShowsForOneSecond)
{
    w->ShowNoFreeColours();
    EXPECT_EQ(Child<QLabel>(*w, "WarningPanel")->text(), "No free colors!");
    EXPECT_EQ(Child<QLabel>(*w, "WarningPanel")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(Child<QTimer>(*w, "PixelWarningTimer")->isActive());
    EXPECT_EQ(Child<QTimer>(*w, "PixelWarningTimer")->interval(), 1000);
    // A tenth of the second goes by with no events handled, so the timer cannot run out meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Child<QTimer>(*w, "PixelWarningTimer")->remainingTime() > 900 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_LE(Child<QTimer>(*w, "PixelWarningTimer")->remainingTime(), 900);
    w->ShowNoFreeColours();
    EXPECT_LE(Child<QTimer>(*w, "PixelWarningTimer")->remainingTime(), 900) << "the running warning is not prolonged";
    EXPECT_EQ(Child<QLabel>(*w, "WarningPanel")->text(), "No free colors!");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QLabel>(*w, "WarningPanel")->text().isEmpty(); }, 10000));
    EXPECT_FALSE(Child<QTimer>(*w, "PixelWarningTimer")->isActive());
    EXPECT_EQ(Child<QLabel>(*w, "WarningPanel")->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
}

// The tool windows follow the main window, hidden or not.
TEST(MainViewWindows, ToolWindowsFollowTheMainWindow)
{
    test::FakeSeam seam;
    MachineState m;
    app::CreateWindows(m);
    Child<QTimer>(*MainWnd, "Timer1")->stop();
    MainWnd->move(100, 100);
    MainWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWnd));
    CalcConverter->move(300, 300);
    CalcConverter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(CalcConverter));
    SpriteViewWnd->move(50, 60); // stays hidden
    AssemblerWnd->move(10, 20);
    QCoreApplication::processEvents();
    const QPoint calc = CalcConverter->pos(), sprites = SpriteViewWnd->pos(), assembler = AssemblerWnd->pos();

    MainWnd->Timer1Timer(); // records the position
    ASSERT_TRUE(MainWnd->MainPosCaptured);
    const QPoint from = MainWnd->pos();
    MainWnd->move(from + QPoint(10, -5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return MainWnd->pos() == from + QPoint(10, -5); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CalcConverter->pos() == calc + QPoint(10, -5); }, 2000));
    EXPECT_EQ(SpriteViewWnd->pos(), sprites + QPoint(10, -5));
    EXPECT_EQ(AssemblerWnd->pos(), assembler + QPoint(10, -5));
    EXPECT_FALSE(SpriteViewWnd->isVisible());

    // Until the timer records the position again, nothing follows.
    seam.Answers.push_back(ui::MsgResult::No);
    MainWnd->FormCloseQuery();
    EXPECT_FALSE(MainWnd->MainPosCaptured);
    MainWnd->move(MainWnd->pos() + QPoint(20, 20));
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(SpriteViewWnd->pos(), sprites + QPoint(10, -5));
    app::DestroyWindows();
}

} // namespace
