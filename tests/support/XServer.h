// Tests on a real X server (a virtual display), driven by the X tools as a user's keyboard and
// mouse would drive it, and, on a desktop (a window manager running, tests/support/run-with-wm.sh),
// measured from the window manager's frames (_NET_FRAME_EXTENTS, _NET_CLIENT_LIST_STACKING).
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace pixlor::test {

// Fails the running test unless it runs on an X display with each of `tools` installed.
void RequireXServer(std::initializer_list<const char*> tools);

// Runs an X tool (xdotool, xprop, xwininfo, setxkbmap, import) to its end: what it printed, or
// nothing when it could not be run or did not succeed.
std::optional<QString> XToolOutput(const QString& program, const QStringList& args);
// The same, for a tool whose output does not matter: fails the running test unless it succeeded.
inline void RunXTool(const QString& program, const QStringList& args)
{
    ASSERT_TRUE(XToolOutput(program, args).has_value()) << program.toStdString();
}
// What the tool printed; empty when it did not succeed.
inline QString XToolText(const QString& program, const QStringList& args)
{
    return XToolOutput(program, args).value_or(QString());
}

// An X display with a window manager: without one a desktop test cannot see what it checks, so
// it fails rather than pass unseen.
testing::AssertionResult OnDesktop();

// The numbers after the '=' or '#' of an xprop line, in order.
std::vector<unsigned long> PropNumbers(const QString& line);

// The frame the window manager put round a window, in screen coordinates: its client rectangle
// (xwininfo) grown by the frame extents the manager announces. Empty while the window has no frame.
QRect WmFrame(const QWidget* w);

// The client windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking();
// Where `w` lies in `stack`; -1 when it is not there.
int StackIndex(const std::vector<unsigned long>& stack, const QWidget* w);

// Shown, exposed and framed by the window manager (its frame extents announced).
bool Framed(QWidget* w);
// Framed, and settled: the window manager's frame and Qt's geometry read the same twice running,
// so its last configure has come in. On time-out the window's state is printed.
bool WaitFramed(QWidget* w, int ms = 10000);

// "(x,y wxh)".
QString Str(const QRect& r);

// A real click through the X server, at the middle of `b`.
void RealClick(QWidget* b);
// A key typed on the real keyboard: it goes to the window the X server gives the input focus.
void RealKey(const char* key);
// A menu item chosen with real clicks: its menu in the menu bar, then the item.
void RealMenuClick(QAction* item);

// The window the window manager calls active (_NET_ACTIVE_WINDOW); 0 for none.
unsigned long ActiveWindowId();
// Both the window manager and Qt take `w` as the active window.
bool IsActive(const QWidget* w);

// With PIXLOR_SCREENSHOT_DIR set, a picture of the whole screen, named after `name`.
void Screenshot(const std::string& name);

} // namespace pixlor::test
