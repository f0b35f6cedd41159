// Window captions as the window manager sees them on a real X server (a virtual display): each
// is exactly the caption its window sets, with nothing of the application's name added.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "app/Application.h"
#include "ui/Seam.h"
#include "app/Windows.h"
#include "machine/MachineState.h"
#include "main/main.h"
#include "support/XServer.h"

using namespace pixlor;

namespace {

// The name of an X window as the window manager reads it.
QString XWindowName(WId id)
{
    QProcess p;
    p.start("xdotool", {"getwindowname", QString::number(id)});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return "<xdotool failed>";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class CaptionsX11 : public testing::Test {
protected:
    MachineState m;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::RequireXServer({"xdotool"}));
        app::SetUpApplication(*qApp); // as the program does before its first window
        app::CreateWindows(m);
    }
    void TearDown() override
    {
        if (MainWnd)
            app::DestroyWindows();
    }
};

TEST_F(CaptionsX11, EveryWindowShowsExactlyItsOwnCaption)
{
    for (QWidget* w : app::AllWindows()) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << w->windowTitle().toStdString();
        EXPECT_EQ(XWindowName(w->winId()).toStdString(), w->windowTitle().toStdString());
        if (w != MainWnd)
            w->hide();
    }
    EXPECT_EQ(XWindowName(MainWnd->winId()).toStdString(), "Pixlor2 beta");
}

TEST_F(CaptionsX11, MessageBoxesShowExactlyTheirCaption)
{
    MainWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWnd));
    QString seen;
    // Reads the box's caption once it is on the screen, then answers No.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) {
            QTimer::singleShot(20, answer);
            return;
        }
        seen = XWindowName(box->winId());
        box->done(QMessageBox::No);
    };
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(ui::AskYesNo(MainWnd, "Question", "Abandon all work and reset memory?\nAre you sure?"));
    EXPECT_EQ(seen.toStdString(), "Question");
}

} // namespace
