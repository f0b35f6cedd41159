// A shown monitor window on its own machine, with a visible C64 glyph set and palette.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "cpu6502/MonitorWin.h"
#include "link/LinkSession.h"
#include "ui/FocusPaintBox.h"
#include "support/Child.h"
#include "support/FakeSeam.h"

namespace pixlor::test {

class MonitorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every glyph a solid block except the blank, white on blue.
        for (int code = 0; code < 256; ++code)
            for (int y = 0; y < 8; ++y)
                m.CharRom[size_t(code * 8 + y)] = code == 32 ? 0 : 0xFF;
        m.PaletteColor[1] = 0x00FFFFFF;
        m.PaletteColor[6] = 0x00AA0000; // 0x00BBGGRR
        wnd = std::make_unique<TMonitorWnd>(m, links);
        wnd->show();
        QApplication::processEvents();
    }
    void TearDown() override { wnd.reset(); }

    // Types ASCII text as virtual keys: letters and digits on their own keys, "." and blank.
    void TypeKeys(const std::string& text)
    {
        for (char c : text) {
            int key = c;
            if (c == '.')
                key = vk::OemPeriod;
            else if (c >= 'a' && c <= 'z')
                key = c - 'a' + 'A';
            wnd->pbKeyDown(key, 0);
        }
    }
    // The window's screen, its cursor timer (Timer1) and its listing timer (Timer2).
    TFocusPaintBox* Screen() const { return Child<TFocusPaintBox>(*wnd, "pb"); }
    QTimer* Timer(const char* name) const { return Child<QTimer>(*wnd, name); }
    // Waits for a running listing to end.
    bool WaitForListing(int ms = 3000)
    {
        for (int waited = 0; waited < ms && wnd->Core().Listing; waited += 10)
            QTest::qWait(10);
        return !wnd->Core().Listing;
    }

    FakeSeam seam;
    MachineState m;
    LinkSession links;
    std::unique_ptr<TMonitorWnd> wnd;
};

} // namespace pixlor::test
