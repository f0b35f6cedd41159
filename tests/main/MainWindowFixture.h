// A main window on its own machine, and checks on what its view shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/FocusPaintBox.h"
#include "link/LinkSession.h"
#include "main/main.h"
#include "app/MainCommands.h"
#include "support/Child.h"
#include "support/FakeSeam.h"

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/Undobuffer.h"

namespace pixlor::test {

// A main window on its own machine, with the fake seam, an undo stack and a link session. The
// default SetUp makes the menu commands as the window table does, shows and activates the window
// and focuses its view; a fixture that needs another start builds its SetUp on MakeWindow.
class MainWindowTest : public ::testing::Test {
protected:
    enum Commands { WithoutCommands, WithCommands };

    void SetUp() override
    {
        MakeWindow(WithCommands);
        w->show();
        QApplication::processEvents();
        w->activateWindow();
        pb->setFocus();
    }
    void TearDown() override
    {
        commands.reset();
        w.reset();
    }
    // Makes the window, not shown yet, and with `made` its menu commands.
    void MakeWindow(Commands made)
    {
        w = std::make_unique<TMainWnd>(*machine, undo);
        if (made == WithCommands)
            commands = std::make_unique<app::MainCommands>(*w, *machine, links);
        pb = Child<TFocusPaintBox>(*w, "pb");
    }

    FakeSeam seam;
    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    MachineState& m = *machine;
    UndoBuffer undo;
    LinkSession links;
    std::unique_ptr<TMainWnd> w;
    std::unique_ptr<app::MainCommands> commands; // the menu commands, as the window table makes them
    TFocusPaintBox* pb = nullptr;                // the window's view
};

// The status bar's panel `i` (0-10), in the order of its row: 3-6 are the colour panels, 8 the
// warning, 9 the progress bar.
inline QWidget* StatusPanel(const TMainWnd& w, int i)
{
    return Child<QWidget>(w, "StatusPanels")->layout()->itemAt(i)->widget();
}

// Where screen pixel (px, py) lies on the main view's paint box, with its zoom and scrolling.
inline QPoint ViewPoint(const MachineState& m, int px, int py)
{
    return QPoint((px + 32 + m.ScrollX) * m.Zoom, (py + 32 + m.ScrollY) * m.Zoom);
}

// The cells from (col0, row) on hold `codes` in `colour`, and the view image shows each as its
// glyph of the current character set in that colour on the background. Answers the number of
// lit glyph pixels, so a caller can tell that the glyphs are not empty.
inline int ExpectTypedCells(const QImage& view, const MachineState& m, int col0, int row,
                            const std::vector<uint8_t>& codes, uint8_t colour)
{
    const uint32_t fg = ColorRefToPixel(m.PaletteColor[colour & 15]) & 0xFFFFFF;
    const uint32_t bg = ColorRefToPixel(m.PaletteColor[m.Reg(D021) & 15]) & 0xFFFFFF;
    EXPECT_NE(fg, bg);
    const uint8_t* charset = CurrentCharset(m);
    int lit = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int col = col0 + int(i);
        EXPECT_EQ(m.C64Mem[ScreenAddr(m) + uint32_t(row * 40 + col)], codes[i]) << "cell " << i;
        EXPECT_EQ(m.C64Mem[ColorRamAddr + uint32_t(row * 40 + col)] & 15, colour) << "cell " << i;
        const int x0 = (col * 8 + m.ScrollX + 32) * m.Zoom;
        const int y0 = (row * 8 + m.ScrollY + 32) * m.Zoom;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool set = charset[codes[i] * 8 + y] & (0x80 >> x);
                lit += set;
                const uint32_t shown = view.pixel(x0 + x * m.Zoom, y0 + y * m.Zoom) & 0xFFFFFF;
                if (shown != (set ? fg : bg)) {
                    ADD_FAILURE() << "cell " << i << " pixel " << x << "," << y;
                    return lit;
                }
            }
    }
    return lit;
}

} // namespace pixlor::test
