// The main window's file commands on their own machine: the window, not shown, with its menu
// commands after a reset, a folder the user saves to, and the fake seam's file dialog answering
// names in that folder.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "main/MainWindowFixture.h"
#include "main/main.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"

namespace pixlor::test {

class FileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MakeWindow(WithCommands);
        w->ResetMachine();
    }

    QString Path(const std::string& name) const { return QString::fromStdString(dir / name); }
    // The file dialog's next answer: `name` in the folder.
    void Choose(const std::string& name) { seam.FileNames.push_back(Path(name)); }
    // The only message shown is `text` under `caption`.
    void ExpectOnlyMessage(const QString& caption, const QString& text)
    {
        ASSERT_EQ(seam.Messages.size(), 1u);
        EXPECT_EQ(seam.Messages[0].Caption, caption);
        EXPECT_EQ(seam.Messages[0].Text, text);
    }

    TempDir dir; // where the user saves
};

} // namespace pixlor::test
