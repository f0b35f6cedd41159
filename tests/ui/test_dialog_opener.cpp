// The opener of a closed dialog keeps the keyboard when the windowing system moves it elsewhere
// before the user does anything; after user input, a move stays as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "ui/ToolWindow.h"

namespace {

class DialogOpener : public testing::Test {
protected:
    void SetUp() override
    {
        main.setWindowTitle("main");
        opener.setWindowTitle("opener");
        other.setWindowTitle("other");
        for (QWidget* w : {&main, &opener, &other}) {
            w->resize(200, 100);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        ASSERT_TRUE(MakeActive(&opener));
    }
    void TearDown() override { pixlor::ui::EndDialogWatch(); }

    static bool MakeActive(QWidget* w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000);
    }
    // Lets every queued activation reach the application.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    QWidget main, opener, other;
};

TEST_F(DialogOpener, TakesTheKeyboardBackOnceWhenItMovesBeforeAnyInput)
{
    pixlor::ui::ReactivateAfterDialog(&opener);
    Settle();
    // The window manager's late choice: another window of the program.
    bool movedAway = false;
    QMetaObject::Connection c = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
        [&](QWindow* w) { movedAway = movedAway || w == main.windowHandle(); });
    main.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return movedAway && QApplication::activeWindow() == &opener; }, 5000));
    QObject::disconnect(c);

    // Only once: a second move stays.
    ASSERT_TRUE(MakeActive(&other));
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST_F(DialogOpener, LeavesTheKeyboardWhereTheUserOrTheProgramPutsIt)
{
    struct Case {
        const char* name;
        void (*before)(QWidget& other);
    };
    const Case cases[] = {
        {"a key pressed", [](QWidget& other) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&other, &press);
         }},
        {"a mouse button pressed", [](QWidget& other) { QTest::mousePress(&other, Qt::LeftButton); }},
        {"a window the program shows", [](QWidget& other) { pixlor::ui::ShowActive(&other); }},
        {"a new dialog", [](QWidget&) { pixlor::ui::EndDialogWatch(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeActive(&opener));
        pixlor::ui::ReactivateAfterDialog(&opener);
        Settle();
        c.before(other);
        ASSERT_TRUE(MakeActive(&other));
        Settle();
        EXPECT_EQ(QApplication::activeWindow(), &other);
    }
}

TEST_F(DialogOpener, AHiddenOpenerIsNotShownAgain)
{
    pixlor::ui::ReactivateAfterDialog(&opener);
    Settle();
    opener.hide();
    ASSERT_TRUE(MakeActive(&main));
    Settle();
    EXPECT_FALSE(opener.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

} // namespace
