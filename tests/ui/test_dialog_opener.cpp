// The window that opened a box has the keyboard again once the box is gone, also when another
// window of the program took it meanwhile (the window manager's choice for the closed box); a
// window the command goes on to show keeps it. The question before a file is replaced keeps the
// file when the user just presses Enter.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ui/Seam.h"
#include "ui/ToolWindow.h"

namespace {

class DialogOpener : public testing::Test {
protected:
    void SetUp() override
    {
        pixlor::ui::SetSeam(nullptr); // the real seam, with real boxes
        main.resize(300, 200);
        for (QWidget* w : {&opener, &other})
            w->resize(120, 80);
        for (QWidget* w : {&main, &opener, &other}) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        ASSERT_TRUE(Active(&opener));
    }

    static bool Active(QWidget* w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000);
    }
    // Shows a box from the opener and answers it; `then` runs as the box's call returns, before
    // the event loop runs again.
    void BoxFromOpener(const std::function<void()>& then)
    {
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        answer.start();
        pixlor::ui::ShowMessage(&opener, "Info", "A box");
        answer.stop();
        then();
    }
    // Runs the event loop until what was queued behind the box's end has run and its requests
    // have reached the windows.
    static void Settle()
    {
        bool done = false;
        QTimer::singleShot(0, [&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QWidget main;
    QWidget opener{&main, Qt::Tool};
    QWidget other; // a window of its own: Qt asks the windowing system for the opener then too
};

TEST_F(DialogOpener, GetsTheKeyboardBackWhenTheMainWindowTookItAsTheBoxClosed)
{
    BoxFromOpener([this] { main.activateWindow(); });
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &opener; }, 5000));
}

TEST_F(DialogOpener, LeavesTheKeyboardToAWindowTheCommandShowsNext)
{
    BoxFromOpener([this] { pixlor::ui::ShowActive(&other); });
    ASSERT_NO_FATAL_FAILURE(Settle());
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &other; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST_F(DialogOpener, EnterOnTheReplaceQuestionKeepsTheFile)
{
    QString caption, text;
    bool pressed = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || pressed)
            return;
        pressed = true;
        caption = box->windowTitle();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start();
    const bool replace = pixlor::ui::AskReplace(&opener, "/some/folder/job1.prg");
    answer.stop();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(caption, "Save As");
    EXPECT_EQ(text, "job1.prg already exists.\nDo you want to replace it?");
    EXPECT_FALSE(replace);
}

} // namespace
