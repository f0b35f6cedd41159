// The monitor window over its logic: keys, the two timers, drawing and the folder dialog.
#include "MonitorWindowFixture.h"

#include <QCoreApplication>

#include <filesystem>

#include <QImage>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "disk/DiskDrives.h"
#include "support/TempDir.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

// The 640x400 screen holds 40 by 25 cells of 16 pixels, the layout the pixel checks below rely on.
TEST_F(MonitorWindowTest, IsTheNamedStayOnTopToolWindowOf640By400)
{
    EXPECT_EQ(wnd->windowTitle(), "Pixlor - Monitor");
    EXPECT_TRUE(wnd->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Screen()->size(), QSize(640, 400));
    // Timer1 steps the cursor every 100 ms. Timer2 drives listings and is idle until a command
    // starts one.
    EXPECT_TRUE(Timer("Timer1")->isActive());
    EXPECT_EQ(Timer("Timer1")->interval(), 100);
    EXPECT_FALSE(Timer("Timer2")->isActive());
    EXPECT_EQ(wnd->Core().RowText(0), "PIXLOR MONITOR - ? FOR HELP");
}

TEST_F(MonitorWindowTest, TypingAMemoryDumpListsItOnTheTimer)
{
    wnd->Core().ClearScreen();
    TypeKeys(".M C000 C010");
    EXPECT_EQ(wnd->Core().RowText(0), ".M C000 C010");
    // Return starts the listing on Timer2 at 50 ms, and the timer stops once the listing is done.
    wnd->pbKeyDown(vk::Return, 0);
    EXPECT_TRUE(Timer("Timer2")->isActive());
    EXPECT_EQ(Timer("Timer2")->interval(), 50);
    ASSERT_TRUE(WaitForListing());
    EXPECT_FALSE(Timer("Timer2")->isActive());
    // Rows of 8 bytes: C000, C008 and C010 are listed, so the row holding the end address also
    // appears, and nothing follows it.
    EXPECT_EQ(wnd->Core().RowText(1).substr(0, 7), ".:C000 ");
    EXPECT_EQ(wnd->Core().RowText(2).substr(0, 7), ".:C008 ");
    EXPECT_EQ(wnd->Core().RowText(3).substr(0, 7), ".:C010 ");
    EXPECT_EQ(wnd->Core().RowText(4), "");
}

TEST_F(MonitorWindowTest, TabSlowsOneLineOfARunningListing)
{
    wnd->Core().ClearScreen();
    TypeKeys(".M 1000 1400");
    wnd->pbKeyDown(vk::Return, 0);
    ASSERT_TRUE(wnd->Core().Listing);
    wnd->pbKeyDown(vk::Tab, 0);
    bool slowed = false;
    // Polls for up to 100 × 10 ms for the Tab to raise Timer2 to 400 ms.
    for (int i = 0; i < 100 && !slowed; ++i) {
        QTest::qWait(10);
        slowed = Timer("Timer2")->interval() == 400;
    }
    EXPECT_TRUE(slowed);
    EXPECT_GT(Timer("Timer2")->remainingTime(), 50) << "the next line is more than 50 ms away";
    // Space stops the listing and its timer at once.
    wnd->pbKeyDown(vk::Space, 0);
    EXPECT_FALSE(wnd->Core().Listing);
    EXPECT_FALSE(Timer("Timer2")->isActive());
}

TEST_F(MonitorWindowTest, DrawsTheSharedScreenWhiteOnBlueWithTheCursorFrame)
{
    wnd->Core().ClearScreen();
    // Screen code 13 in row 2, column 3, written straight into the shared screen.
    m.MonitorScreen[2 * 40 + 3] = 13; // as a project load leaves it
    Screen()->Invalidate();
    QApplication::processEvents();
    const QImage img = Screen()->grab().toImage();
    // The centre of cell (3, 2) lies at 3×16+8, 2×16+8.
    EXPECT_EQ(img.pixel(3 * 16 + 8, 2 * 16 + 8) & 0xFFFFFF, 0xFFFFFFu) << "a glyph pixel in colour 1";
    EXPECT_EQ(img.pixel(5 * 16 + 8, 5 * 16 + 8) & 0xFFFFFF, 0x0000AAu) << "the background in colour 6";
    Timer("Timer1")->stop(); // the test steps the cursor timer itself
    // Starting from grey 0 and rising, three cursor ticks bring the frame to grey 150.
    wnd->Core().CursorGrey = 0;
    wnd->Core().CursorRising = true;
    for (int i = 0; i < 3; ++i)
        wnd->Timer1Timer();
    QApplication::processEvents();
    const QImage pulsed = Screen()->grab().toImage();
    EXPECT_EQ(pulsed.pixel(0, 0) & 0xFFFFFF, 0x969696u) << "the frame around the cursor cell in grey 150";
    EXPECT_EQ(pulsed.pixel(8, 8) & 0xFFFFFF, 0x0000AAu) << "inside the frame the cell";
}

TEST_F(MonitorWindowTest, TheCursorTimerRunsOnlyWhileTheWindowIsShown)
{
    EXPECT_TRUE(Timer("Timer1")->isActive());
    wnd->hide();
    EXPECT_FALSE(Timer("Timer1")->isActive()) << "a hidden monitor wakes nobody";
    wnd->show();
    EXPECT_TRUE(Timer("Timer1")->isActive());
    EXPECT_EQ(Timer("Timer1")->interval(), 100);
}

TEST_F(MonitorWindowTest, ACursorTickSendsOnlyTheCursorCellUnlessTheScreenChanged)
{
    Timer("Timer1")->stop(); // the test steps the cursor timer itself
    QApplication::processEvents();
    const auto before = Screen()->Updates;
    wnd->Timer1Timer();
    // A tick that changes nothing but the cursor repaints one rectangle of 16 × 16 = 256 pixels.
    EXPECT_EQ(Screen()->Updates.Rects - before.Rects, 1);
    EXPECT_EQ(Screen()->Updates.Pixels - before.Pixels, 16 * 16) << "one cell of 16 x 16 pixels";
    QApplication::processEvents();

    // A project load replaces the screen behind the monitor's back: the next tick shows it.
    const int cell = 10 * 40 + 20;
    // The cell is set to 1 if it held 32 and to 32 otherwise, so it changes whatever was there
    // before.
    m.MonitorScreen[cell] = m.MonitorScreen[cell] == 32 ? 1 : 32;
    const auto loaded = Screen()->Updates;
    wnd->Timer1Timer();
    // A screen changed from outside the window makes the next tick repaint all 640 × 400 pixels.
    EXPECT_EQ(Screen()->Updates.Pixels - loaded.Pixels, 640 * 400);
    QApplication::processEvents();
    const QImage img = Screen()->grab().toImage();
    EXPECT_EQ(img.pixel(20 * 16 + 8, 10 * 16 + 8) & 0xFFFFFF, m.MonitorScreen[cell] == 32 ? 0x0000AAu : 0xFFFFFFu);

    // So do new glyphs.
    for (int y = 0; y < 8; ++y)
        m.CharRom[size_t(32 * 8 + y)] = 0xFF;
    const auto glyphs = Screen()->Updates;
    wnd->Timer1Timer();
    EXPECT_EQ(Screen()->Updates.Pixels - glyphs.Pixels, 640 * 400);
}

// Counts the hide events a window gets: what the main window's window button follows.
class HideCounter : public QObject {
public:
    explicit HideCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            ++Count;
        // Returning false lets the hide event still reach the window.
        return false;
    }
    int Count = 0;
};

TEST_F(MonitorWindowTest, EscapeAndXHideTheWindowAndTellTheMainWindow)
{
    HideCounter hidden(wnd.get());
    wnd->pbKeyDown(vk::Escape, 0);
    EXPECT_FALSE(wnd->isVisible());
    wnd->show();
    wnd->Core().ClearScreen();
    TypeKeys(".X");
    wnd->pbKeyDown(vk::Return, 0);
    EXPECT_FALSE(wnd->isVisible());
    EXPECT_EQ(hidden.Count, 2);
}

TEST_F(MonitorWindowTest, DeviceSixSavesAskForAFolderThroughTheSeam)
{
    TempDir dir;
    m.C64Mem[0xC000] = 0x42;
    wnd->Core().ClearScreen();
    wnd->Core().Print(".S \"ONE\",6,C000,C001");
    wnd->pbKeyDown(vk::Return, 0);
    // No folder names are queued, so the dialog counts as cancelled and nothing is saved.
    EXPECT_EQ(wnd->Core().RowText(1), "STUPID!");
    seam.FolderNames = {QString::fromStdString(dir.path())};
    wnd->Core().ClearScreen();
    wnd->Core().Print(".S \"ONE\",6,C000,C001");
    wnd->pbKeyDown(vk::Return, 0);
    EXPECT_EQ(wnd->Core().RowText(1), "$0001 BYTES SAVED FROM $C000 TO $C001");
    // The file holds the address $C000, low byte first, followed by the one byte $42.
    EXPECT_EQ(ReadAll(dir / "ONE.prg"), (std::vector<uint8_t>{0x00, 0xC0, 0x42}));
}

TEST_F(MonitorWindowTest, DeviceSixLoadsLookInTheProgramsFolderUntilASaveChoosesOne)
{
    // The working folder is no longer where loads look.
    TempDir elsewhere;
    const std::filesystem::path before = std::filesystem::current_path();
    // The window is built while the working folder is elsewhere, and the old folder is restored
    // right after. HostFolder still starts at the program's own folder.
    std::filesystem::current_path(elsewhere.path());
    TMonitorWnd fresh(m, links);
    std::filesystem::current_path(before);
    EXPECT_EQ(fresh.Core().HostFolder, QCoreApplication::applicationDirPath().toStdString());

    TempDir dir;
    m.C64Mem[0xC000] = 0x42;
    seam.FolderNames = {QString::fromStdString(dir.path())};
    fresh.Core().ClearScreen();
    fresh.Core().Print(".S \"TWO\",6,C000,C001");
    fresh.pbKeyDown(vk::Return, 0);
    ASSERT_EQ(fresh.Core().RowText(1), "$0001 BYTES SAVED FROM $C000 TO $C001");
    m.C64Mem[0xC000] = 0;
    fresh.Core().ClearScreen();
    fresh.Core().Print(".L \"TWO\",6");
    fresh.pbKeyDown(vk::Return, 0);
    EXPECT_EQ(fresh.Core().RowText(1), "$0001 BYTES READ FROM $C000 TO $C001");
    EXPECT_EQ(m.C64Mem[0xC000], 0x42);
    // The save and the load did not change the working folder.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(MonitorWindowTest, DrivesEightToElevenComeFromTheProgramsDrives)
{
    wnd->Core().ClearScreen();
    wnd->Core().Print(".L \"X\",8");
    wnd->pbKeyDown(vk::Return, 0);
    // Until SetDrives is called, devices 8 to 11 are not found.
    EXPECT_EQ(wnd->Core().RowText(1), "ERROR: DEVICE 8 NOT FOUND") << "no drives given yet";
    DiskDrives drives;
    wnd->SetDrives(drives);
    wnd->Core().ClearScreen();
    wnd->Core().Print(".L \"X\",9");
    wnd->pbKeyDown(vk::Return, 0);
    // Once the drives are given, drive 9 answers with its own error text instead of a "device not
    // found" message.
    EXPECT_EQ(wnd->Core().RowText(1).rfind("ERROR: ", 0), 0u);
    EXPECT_EQ(wnd->Core().RowText(1).find("DEVICE"), std::string::npos) << "drive 9 answers itself";
}

} // namespace
