// A window test with the whole program's windows made on a fresh machine, the main window shown,
// and the fake seam answering; closing answers Yes so the windows go without a question. A test
// that makes or shows the windows otherwise writes its own SetUp and keeps the closing.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "app/Windows.h"
#include "main/main.h"
#include "support/FakeSeam.h"

namespace pixlor::test {

class WindowsTest : public ::testing::Test {
protected:
    MachineState m;
    FakeSeam seam;

    void SetUp() override
    {
        app::CreateWindows(m);
        MainWnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWnd));
    }
    void TearDown() override
    {
        seam.Answers = {ui::MsgResult::Yes};
        app::DestroyWindows();
    }
};

} // namespace pixlor::test
