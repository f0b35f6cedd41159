/*
 * Helpers for tests that drive and measure a real X display by running the X command-line tools
 * and parsing their text output. Every query goes through XToolOutput. PropNumbers pulls the
 * numbers out of xprop lines. WmFrame adds the window manager's frame extents to the client
 * rectangle that xwininfo reports, and Framed and WaitFramed poll that frame until it holds still.
 * The input helpers move the real pointer with xdotool before they click, and RealMenuClick waits
 * on Qt's menu state between steps so that each click lands on what is shown.
 */
#include "support/XServer.h"

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace pixlor::test {

void RequireXServer(std::initializer_list<const char*> tools)
{
    // A fatal assertion here returns only from this helper. Callers that must stop the test have
    // to wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X display (xvfb-run)";
    for (const char* tool : tools)
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << tool << " is missing (scripts/install-deps.sh installs it)";
}

std::optional<QString> XToolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Each of these ends in nullopt: a run longer than 10 seconds, a crash, or a non-zero exit.
    // Callers cannot tell them apart, and only standard output is returned.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

testing::AssertionResult OnDesktop()
{
    if (QGuiApplication::platformName() != "xcb")
        return testing::AssertionFailure() << "needs an X display (run through run-with-wm.sh)";
    // When xprop fails, XToolText gives an empty string and indexOf returns -1, so a missing xprop
    // is also reported as a missing window manager.
    if (XToolText("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).indexOf("window id") < 0)
        return testing::AssertionFailure() << "needs a window manager (run through run-with-wm.sh)";
    return testing::AssertionSuccess();
}

std::vector<unsigned long> PropNumbers(const QString& line)
{
    std::vector<unsigned long> out;
    // Takes the later of the two separators. For example, "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1,
    // 22, 1" is cut after '=' into four numbers.
    const int at = std::max(line.indexOf('='), line.indexOf('#'));
    if (at < 0)
        return out;
    // Parts that fail to parse are dropped without notice, so a malformed value shortens the
    // result rather than failing.
    for (const QString& part : line.mid(at + 1).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Base 0 also accepts "0x"-prefixed hex, the form in which xprop prints window ids.
        const unsigned long v = part.trimmed().toULong(&ok, 0);
        if (ok)
            out.push_back(v);
    }
    return out;
}

QRect WmFrame(const QWidget* w)
{
    const QString extents = XToolText("xprop", {"-id", QString::number(w->winId()), "_NET_FRAME_EXTENTS"});
    const std::vector<unsigned long> e = PropNumbers(extents);
    // EWMH orders the four extents as left, right, top, bottom. Any other count means the manager
    // has not framed the window yet.
    if (e.size() != 4)
        return {};
    // The client's place on the screen, as the X server tells it.
    const QRect client = [&] {
        const QString out = XToolText("xwininfo", {"-id", QString::number(w->winId())});
        int x = 0, y = 0, width = 0, height = 0;
        for (const QString& line : out.split('\n')) {
            const QStringList kv = line.trimmed().split(':');
            if (kv.size() != 2)
                continue;
            // Values that are not numbers become 0, but only the four keys below are kept.
            const int v = kv[1].trimmed().toInt();
            if (kv[0] == "Absolute upper-left X")
                x = v;
            else if (kv[0] == "Absolute upper-left Y")
                y = v;
            else if (kv[0] == "Width")
                width = v;
            else if (kv[0] == "Height")
                height = v;
        }
        return QRect(x, y, width, height);
    }();
    if (client.isEmpty())
        return {};
    // For example, client (100,50 200x100) with extents 1,1,22,1 becomes adjusted(-1,-22,1,1),
    // which gives (99,28 202x123).
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

std::vector<unsigned long> Stacking()
{
    return PropNumbers(XToolText("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

int StackIndex(const std::vector<unsigned long>& stack, const QWidget* w)
{
    // Also returns -1 when Stacking came back empty because xprop failed.
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == w->winId())
            return int(i);
    return -1;
}

bool Framed(QWidget* w)
{
    // Short-circuits, so xprop only runs for a shown, exposed window.
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() && !WmFrame(w).isEmpty();
}

QString Str(const QRect& r) { return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

bool WaitFramed(QWidget* w, int ms)
{
    QElapsedTimer t;
    t.start();
    QRect lastFrame, lastGeometry;
    int same = 0;
    while (t.elapsed() <= ms) {
        const bool shown = w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
        if (const QRect frame = shown ? WmFrame(w) : QRect(); !frame.isEmpty()) {
            const QRect geometry = w->geometry();
            // `same` reaches 1 only when this reading equals the previous one, so two consecutive
            // identical polls are needed. Any empty frame in between resets the count.
            same = frame == lastFrame && geometry == lastGeometry ? same + 1 : 0;
            lastFrame = frame;
            lastGeometry = geometry;
            if (same >= 1)
                return true;
        } else {
            same = 0;
            lastFrame = lastGeometry = QRect();
        }
        // qWait runs the event loop, so Qt can take in the configure events it is waiting on.
        QTest::qWait(20);
    }
    // The failure is non-fatal, so the caller's test goes on. Building the message runs xprop and
    // xwininfo once more.
    ADD_FAILURE() << "not framed and settled: " << (w ? w->windowTitle().toStdString() : std::string("(none)"))
                  << (w && w->isVisible() ? " visible" : " hidden")
                  << (w && w->windowHandle() && w->windowHandle()->isExposed() ? " exposed" : " not exposed")
                  << ", frame " << Str(w ? WmFrame(w) : QRect()).toStdString() << ", geometry "
                  << Str(w ? w->geometry() : QRect()).toStdString() << ", Qt's frame "
                  << Str(w ? w->frameGeometry() : QRect()).toStdString();
    return false;
}

void RealClick(QWidget* b)
{
    const QPoint p = b->mapToGlobal(b->rect().center());
    // --sync makes xdotool return only after the pointer has arrived, so the click happens at the
    // target. Failures of xdotool are ignored here.
    XToolOutput("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    XToolOutput("xdotool", {"click", "1"});
}

void RealKey(const char* key) { XToolOutput("xdotool", {"key", key}); }

void RealMenuClick(QAction* item)
{
    QMenu* menu = nullptr;
    // The item's first QMenu is taken as its menu, and that menu's first QMenuBar as its bar.
    for (QObject* o : item->associatedObjects())
        if ((menu = qobject_cast<QMenu*>(o)))
            break;
    ASSERT_NE(menu, nullptr) << item->text().toStdString();
    QMenuBar* bar = nullptr;
    for (QObject* o : menu->menuAction()->associatedObjects())
        if ((bar = qobject_cast<QMenuBar*>(o)))
            break;
    ASSERT_NE(bar, nullptr) << menu->title().toStdString();
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center());
    XToolOutput("xdotool", {"mousemove", "--sync", QString::number(title.x()), QString::number(title.y())});
    XToolOutput("xdotool", {"click", "1"});
    // The item's geometry can only be mapped to screen coordinates once the popup is shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed(); }, 5000));
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(item).center());
    XToolOutput("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    // Waits until the item is highlighted under the pointer, so the click triggers it rather than
    // a neighbour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction() == item; }, 5000));
    XToolOutput("xdotool", {"click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
}

unsigned long ActiveWindowId()
{
    const std::vector<unsigned long> v = PropNumbers(XToolText("xprop", {"-root", "_NET_ACTIVE_WINDOW"}));
    // 0 also when xprop fails or prints no number.
    return v.empty() ? 0 : v[0];
}

bool IsActive(const QWidget* w) { return ActiveWindowId() == w->winId() && QApplication::activeWindow() == w; }

void Screenshot(const std::string& name)
{
    const char* dir = std::getenv("PIXLOR_SCREENSHOT_DIR");
    if (!dir)
        return;
    QString file = QString::fromStdString(name);
    // Each run of characters other than ASCII letters and digits becomes a single '_'. For
    // example, "Save As/box" becomes "Save_As_box".
    file.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    XToolOutput("import", {"-window", "root", QString("%1/%2.png").arg(dir, file)});
}

} // namespace pixlor::test
