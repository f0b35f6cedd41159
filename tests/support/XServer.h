// Tests on a real X server (a virtual display), driven by the X tools as a user's keyboard and
// mouse would drive it.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace pixlor::test {

// Fails the running test unless it runs on an X display with each of `tools` installed.
inline void RequireXServer(std::initializer_list<const char*> tools)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X display (xvfb-run)";
    for (const char* tool : tools)
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << tool << " is missing (scripts/install-deps.sh installs it)";
}

// Runs an X tool (xdotool, setxkbmap) to its end; fails the running test unless it succeeded.
inline void RunXTool(const QString& program, const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(program, args), 0) << program.toStdString();
}

} // namespace pixlor::test
