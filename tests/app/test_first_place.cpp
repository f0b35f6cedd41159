// Where a window first appears: centred on the screen or the main window, whole on the screen and
// clear of the main menu; a window that followed the main window while hidden still takes that
// place, one given a place on purpose (a loaded layout) keeps it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "ui/ToolWindow.h"

using namespace pixlor;

namespace {

TEST(FirstPlace, CentresKeepsOnTheScreenAndClearOfTheMenu)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect menu(300, 150, 920, 20); // the main menu bar
    const QRect small(0, 0, 1280, 720);
    struct Case {
        const char* Name;
        QSize Outer;
        QRect Over;
        QRect Menu;
        QRect Want;
        QRect Area = QRect(0, 0, 1920, 1080);
    };
    const Case cases[] = {
        {"centred on the screen", {672, 159}, screen, menu, {624, 460, 672, 159}},
        {"centred on a main window", {400, 300}, {300, 130, 920, 690}, menu, {560, 325, 400, 300}},
        {"no menu to keep clear of", {168, 805}, screen, {}, {876, 137, 168, 805}},
        {"covering the menu: just below it", {168, 805}, screen, menu, {876, 170, 168, 805}},
        {"centred on a main window half off the screen: pulled on", {400, 300}, {-600, -400, 920, 690}, {},
         {0, 0, 400, 300}},
        {"beyond the right edge: pulled back", {400, 300}, {1700, 400, 920, 690}, {}, {1520, 595, 400, 300}},
        {"larger than the screen: as tall as the screen, title bar on it", {2000, 1200}, screen, {},
         {0, 0, 2000, 1080}},
        {"too tall for below the menu: beside it", {160, 1040}, screen, {300, 30, 920, 20}, {1220, 20, 160, 1040}},
        {"taller than a small screen: as tall as the screen, beside the menu", {166, 767}, small,
         {181, 30, 918, 22}, {1099, 0, 166, 720}, small},
        {"taller than a small screen, no room beside the menu: as tall as the room below it", {400, 767}, small,
         {100, 30, 1100, 22}, {440, 52, 400, 668}, small},
        {"too tall for below the menu, no room beside it: as tall as the room below it", {400, 700}, small,
         {100, 30, 1100, 22}, {440, 52, 400, 668}, small},
        {"taller than the screen, no menu: as tall as the screen", {300, 900}, small, {}, {490, 0, 300, 720},
         small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ui::FirstPlaceRect(c.Outer, c.Over, c.Area, c.Menu), c.Want);
    }
}

// A tool window of the main window, made as the window table makes them.
struct Windows {
    QMainWindow main;
    QWidget* tool = new QWidget(&main, Qt::Tool);

    Windows()
    {
        main.menuBar()->addMenu("&File");
        main.resize(600, 400);
        main.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 30));
        main.show();
        tool->resize(300, 200);
        ui::PlaceAtFirstShow(tool, &main, ui::FirstPlace::CentredOnScreen);
    }
};

TEST(FirstPlace, AWindowThatFollowedTheMainWindowWhileHiddenStillAppearsCentred)
{
    Windows w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.main));
    ui::MoveWithMainWindow(w.tool, QPoint(-200, -70)); // the main window dragged before the first show
    w.tool->show();
    QRect want(QPoint(0, 0), w.tool->frameGeometry().size());
    want.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(w.tool->frameGeometry().topLeft(), want.topLeft());
    // Shown once, it follows the main window from then on.
    w.tool->hide();
    ui::MoveWithMainWindow(w.tool, QPoint(15, 25));
    w.tool->show();
    EXPECT_EQ(w.tool->frameGeometry().topLeft(), want.topLeft() + QPoint(15, 25));
}

TEST(FirstPlace, AWindowGivenAPlaceBeforeItsFirstShowKeepsItAndFollows)
{
    Windows w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.main));
    w.tool->move(100, 120); // as a loaded layout places it
    ui::MoveWithMainWindow(w.tool, QPoint(10, 20));
    w.tool->show();
    EXPECT_EQ(w.tool->pos(), QPoint(110, 140));
}

TEST(FirstPlace, AWindowTallerThanTheScreenIsMadeAsTallAsFitsAndKeepsClearOfTheMenu)
{
    Windows w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.main));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w.tool->resize(160, area.height() + 200);
    w.tool->show();
    const QRect frame = w.tool->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_FALSE(frame.intersects(QRect(w.main.menuBar()->mapToGlobal(QPoint(0, 0)), w.main.menuBar()->size())));
    EXPECT_EQ(w.tool->width(), 160);
}

} // namespace
