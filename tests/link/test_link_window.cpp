// The main window's transfer threads: made with the window, heard through the user-interface
// thread, ended with the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "FakeC64.h"
#include "SessionParts.h"
#include "app/MainCommands.h"
#include "app/Windows.h"
#include "editors/ColorWin.h"
#include "link/CodenetCom.h"
#include "link/JXMemTrans.h"
#include "link/LinkCommands.h"
#include "ui/FocusPaintBox.h"
#include "ui/LiveUpdateLink.h"
#include "ui/PaintBox.h"
#include "link/SerialCom.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/WindowsFixture.h"
#include "link/LinkSession.h"

using namespace pixlor;
using namespace pixlor::test;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using pixlor::test::Child;

namespace {

// Fixture on top of the window setup: a fake serial C64 and a port setting that names the fake's
// device at 57600.
class LinkWindow : public WindowsTest {
protected:
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "57600"};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
        // The serial link reads its port through this setting for each job. A later port.Set
        // therefore sends the next job to a different port.
        app::Links().SetSerialPortSource(port.Source());
    }
    // Queues a one-byte write on the serial link and returns its handle for Done and WaitForJob.
    int32_t Poke(uint16_t address, uint8_t value) { return app::Links().QueuePoke(LinkName::Serial, address, value); }
    // The job has ended, well or not, and its entry is still there.
    static bool Done(int32_t handle)
    {
        // StateOf is polled without waiting. Any state other than Succeeded or Failed counts as
        // not yet done.
        const JobEnd end = app::Links().StateOf(LinkName::Serial, handle);
        return end == JobEnd::Succeeded || end == JobEnd::Failed;
    }
    bool ProcessEventsUntil(const std::function<bool()>& pred)
    {
        // Polls for up to 10 s and pumps Qt events between checks. Timers and posted events
        // therefore run while the test waits for a result that depends on them.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!pred() && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return pred();
    }
};

} // namespace

TEST_F(LinkWindow, MakesBothLinksAndTheSerialOneReachesTheC64)
{
    ASSERT_NE(LinkSessionParts::Network(app::Links()), nullptr);
    // The network link is made with the window, and its socket is already open.
    EXPECT_GE(LinkSessionParts::Network(app::Links())->Socket(), 0) << "the network link opened its socket";
    EXPECT_EQ(app::Links().WaitForJob(LinkName::Serial, Poke(0xD020, 1)), JobEnd::Succeeded);
}

TEST_F(LinkWindow, WorkerMessagesReachTheUserOnTheInterfaceThreadWithoutHoldingTheWorker)
{
    port.Set("/nonexistent/pixlor-tty", "57600");
    // Two jobs to a device path that does not exist, so each fails when it opens the port.
    const int32_t first = Poke(0xD020, 1), second = Poke(0xD021, 2);
    // The worker finishes both jobs while this thread shows nothing.
    ASSERT_TRUE(WaitUntil([&] { return Done(second); }));
    EXPECT_TRUE(Done(first));
    // Both jobs ended, yet nothing is shown. The worker's messages are posted to this thread, and
    // the worker does not wait for them to be shown.
    EXPECT_TRUE(seam.Messages.empty());
    // Each poke is a command of its own: each says once that the port cannot be opened.
    QCoreApplication::sendPostedEvents();
    const std::pair<QString, QString> want[] = {{"Error", "Error trying to init com port"},
                                                {"Error", "Error trying to init com port"}};
    ASSERT_EQ(seam.Messages.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(seam.Messages[i].Caption, want[i].first);
        EXPECT_EQ(seam.Messages[i].Text, want[i].second);
    }
}

TEST_F(LinkWindow, AModeChangeSendsTheRegistersOnlyWhileInteractiveUpdatesAreOn)
{
    Child<QComboBox>(*MainWnd, "GfxMode")->setCurrentIndex(3);
    MainWnd->GfxModeChange();
    // Interactive updates are off, so the mode change queues no job.
    EXPECT_EQ(app::Links().QueuedJobs(LinkName::Serial), 0u);
    // With VicBank 2, the poke to $DD00 below is expected to carry 1.
    m.VicBank = 2;
    Child<QAction>(*MainWnd, "ActivateInteractive")->setChecked(true);
    Child<QComboBox>(*MainWnd, "GfxMode")->setCurrentIndex(4);
    MainWnd->GfxModeChange();
    auto poke = [](uint16_t a, uint8_t v) {
        // One serial poke: 'A', 'B', the end address a + 1 low then high, the start address low
        // then high, then the value. For $D020 that is 'A','B',0x21,0xD0,0x20,0xD0,v.
        return Bytes{'A', 'B', uint8_t((a + 1) & 0xFF), uint8_t((a + 1) >> 8), uint8_t(a & 0xFF), uint8_t(a >> 8), v};
    };
    Bytes want;
    // The mode change sends these seven pokes in this order as one stream of 49 bytes.
    for (const Bytes& b : {poke(0xDD02, 3), poke(0xDD00, 1), poke(0xD011, m.Reg(D011)), poke(0xD020, m.Reg(D020)),
                           poke(0xD021, m.Reg(D021)), poke(0xD016, m.Reg(D016)), poke(0xD018, m.Reg(D018))})
        want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(m.Reg(D011) & 0x60, 0x20) << "multicolour bitmap";
    // The job can finish before the fake has read every byte, so the test waits for the bytes
    // themselves.
    ASSERT_TRUE(c64.WaitForWire(want.size()));
    EXPECT_EQ(c64.Wire(), want);
    // Nobody waits on these jobs, so their status entries are removed once they end.
    EXPECT_TRUE(WaitUntil([&] { return app::Links().StatusEntries(LinkName::Serial) == 0; }))
        << "nobody waits: entries go";
}

TEST_F(LinkWindow, ClosesPromptlyWithAStalledPort)
{
    // In Stalled mode the fake port takes no bytes, so a write blocks.
    c64.SetMode(FakeSerialC64::Mode::Stalled);
    const Bytes block(60000, 0x55);
    // Four 60000-byte blocks: the first blocks in the port, and the rest stay queued.
    for (int i = 0; i < 4; ++i)
        app::Links().QueueWrite(LinkName::Serial, 0x1000, block.data(), int32_t(block.size()));
    ASSERT_TRUE(c64.WaitForBlockedWriter()) << "the link waits for a port that takes nothing";
    ASSERT_GT(app::Links().StatusEntries(LinkName::Serial), 0u) << "jobs are left";
    // Closed without waiting for the port: each of the four jobs would stall for six seconds.
    const auto before = std::chrono::steady_clock::now();
    app::DestroyWindows();
    // Closing must take less than one stall period. With four jobs that each waited out a stall,
    // it would take several.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(TransferStallSeconds));
}

namespace {

// The serial bytes of one block write.
Bytes SerialBlock(uint16_t start, const uint8_t* data, size_t length)
{
    // The end is start + length, one past the last byte, kept to 16 bits. Start 0xC000 with 16
    // bytes gives an end of 0xC010.
    const uint16_t end = uint16_t(start + length);
    Bytes b = {'A', 'B', uint8_t(end & 0xFF), uint8_t(end >> 8), uint8_t(start & 0xFF), uint8_t(start >> 8)};
    b.insert(b.end(), data, data + length);
    return b;
}

bool Contains(const Bytes& wire, const Bytes& part)
{
    // The picture is sent as several blocks, so the test looks for one block anywhere in the
    // stream instead of comparing the whole stream.
    return std::search(wire.begin(), wire.end(), part.begin(), part.end()) != wire.end();
}

QPoint ViewPoint(const MachineState& m, int px, int py)
{
    // Adds 32 and the scroll to a picture pixel, then scales by the zoom. Pixel 10 with scroll 0
    // and zoom 2 maps to view coordinate (10 + 32) × 2 = 84.
    return QPoint((px + 32 + m.ScrollX) * m.Zoom, (py + 32 + m.ScrollY) * m.Zoom);
}

} // namespace

TEST_F(LinkWindow, TransferCurrentSendsThePictureOnceAndFreesItsEntries)
{
    MainWnd->SelectGfxMode(GfxMultiBitmap);
    // A pattern of i × 3 gives the 8000 bitmap bytes values that show where each byte landed.
    for (int i = 0; i < 8000; ++i)
        m.C64Mem[BitmapAddr(m) + i] = uint8_t(i * 3);
    // The timer is started first, so the test can see that the command stops it.
    app::MainWindowCommands().Links().TransferTimer().start();
    Child<QAction>(*MainWnd, "Transfercurrent1")->trigger();
    EXPECT_FALSE(app::MainWindowCommands().Links().TransferTimer().isActive()) << "the command uses up the pending timer";
    const Bytes bitmap = SerialBlock(uint16_t(BitmapAddr(m)), m.C64Mem.data() + BitmapAddr(m), 8000);
    ASSERT_TRUE(WaitUntil([&] { return Contains(c64.Wire(), bitmap); }));
    // Once sent, the transfer's status entries are all gone.
    EXPECT_TRUE(WaitUntil([&] { return app::Links().StatusEntries(LinkName::Serial) == 0; }));
    EXPECT_TRUE(seam.Messages.empty());
}

TEST_F(LinkWindow, ADrawingStrokeReachesTheC64400msLaterWhileLiveUpdatesAreOn)
{
    MainWnd->SelectGfxMode(GfxMultiBitmap);
    Child<QAction>(*MainWnd, "ActivateInteractive")->trigger();
    ASSERT_TRUE(Child<QAction>(*MainWnd, "ActivateInteractive")->isChecked());
    // Picks the draw tool so the press, move and release below draw a stroke from (10,10) to
    // (40,10).
    QTest::mouseClick(Child<QToolButton>(*MainWnd, "DrawTool"), Qt::LeftButton);
    m.CurrentColor = 5;
    QTest::mousePress(Child<TFocusPaintBox>(*MainWnd, "pb"), Qt::LeftButton, {}, ViewPoint(m, 10, 10));
    QTest::mouseMove(Child<TFocusPaintBox>(*MainWnd, "pb"), ViewPoint(m, 40, 10));
    QTest::mouseRelease(Child<TFocusPaintBox>(*MainWnd, "pb"), Qt::LeftButton, {}, ViewPoint(m, 40, 10));
    // The stroke only starts the transfer timer; nothing is sent yet.
    ASSERT_TRUE(app::MainWindowCommands().Links().TransferTimer().isActive());
    EXPECT_TRUE(c64.Wire().empty()) << "nothing before the timer fires";
    const Bytes bitmap = SerialBlock(uint16_t(BitmapAddr(m)), m.C64Mem.data() + BitmapAddr(m), 8000);
    // Events are pumped so that the timer can fire and queue the bitmap.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Contains(c64.Wire(), bitmap); })) << "the stroke's bitmap";
    // The timer fired once and was not restarted.
    EXPECT_FALSE(app::MainWindowCommands().Links().TransferTimer().isActive());
}

TEST_F(LinkWindow, TheColourWindowsBackgroundHookSendsD021WhileLiveUpdatesAreOn)
{
    // What the colour window's lower grid sends, in the mode the main window shows.
    const auto queueBackground = [] {
        // Asks the live-update path to send the background register, as the colour window's grid
        // does.
        app::MainWindowCommands().Links().LiveUpdate(LiveUpdateLink::Change::Background);
    };
    m.Reg(D021) = 9;
    queueBackground();
    EXPECT_EQ(app::Links().QueuedJobs(LinkName::Serial), 0u) << "live updates are off: nothing is queued";
    EXPECT_EQ(app::Links().StatusEntries(LinkName::Serial), 0u);
    Child<QAction>(*MainWnd, "ActivateInteractive")->setChecked(true);
    queueBackground();
    // A poke to $D021: end $D022 and start $D021, low byte first, then the value 9.
    const Bytes want = {'A', 'B', 0x22, 0xD0, 0x21, 0xD0, 9};
    ASSERT_TRUE(c64.WaitForWire(want.size()));
    EXPECT_EQ(c64.Wire(), want);
}

TEST_F(LinkWindow, TheColourWindowsLowerGridSendsTheBackgroundAndLeavesNoStatusEntry)
{
    Child<QAction>(*MainWnd, "ActivateInteractive")->setChecked(true);
    ColorWnd->show();
    // The click on the lower grid sets $D021 to 13 and sends it straight away.
    QTest::mouseClick(Child<TPaintBox>(*ColorWnd, "pbbc"), Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(m.Reg(D021), 13);
    const Bytes want = {'A', 'B', 0x22, 0xD0, 0x21, 0xD0, 13};
    ASSERT_TRUE(c64.WaitForWire(want.size()));
    EXPECT_EQ(c64.Wire(), want);
    EXPECT_TRUE(WaitUntil([&] { return app::Links().StatusEntries(LinkName::Serial) == 0; }))
        << "nobody waits for the write";
}

TEST_F(LinkWindow, AnUnknownModeSaysSoAfterThePreamble)
{
    QComboBox* const modeBox = Child<QComboBox>(*MainWnd, "GfxMode");
    modeBox->addItem("none");
    // Selects a mode name that the transfer does not know.
    modeBox->setCurrentIndex(modeBox->count() - 1);
    MainWnd->Transfercurrent1Click();
    ASSERT_EQ(seam.Messages.size(), 1u);
    // The unknown-mode message has an empty caption.
    EXPECT_EQ(seam.Messages[0].Caption, "");
    EXPECT_EQ(seam.Messages[0].Text, "GfxMode not found");
    // Seven pokes of 7 bytes each go out before the error, so the stream holds 49 bytes.
    EXPECT_TRUE(c64.WaitForWire(7 * 7)) << "the preamble's seven pokes";
}

TEST_F(LinkWindow, MemoryTransferDialogKeepsItsFieldsInStepAndLogsATransfer)
{
    Child<QAction>(*MainWnd, "Memorytransfer1")->trigger();
    // Triggering the action shows the dialog's single instance, which the test then drives.
    TJXMemoryTransfer* d = JXMemoryTransfer;
    ASSERT_TRUE(d->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    QApplication::setActiveWindow(d); // the offscreen platform leaves the main window active
    ASSERT_EQ(QApplication::activeWindow(), d);
    auto type = [&](QLineEdit* e, const char* text) {
        e->setFocus();
        // Keys go to the focused widget, so the test first checks that the field has focus.
        ASSERT_TRUE(e->hasFocus());
        QTest::keyClicks(e, text);
    };
    type(Child<QLineEdit>(*d, "SourceStartAddr"), "0400");
    // While the source end is empty, typing the source start also fills the target start.
    EXPECT_EQ(Child<QLineEdit>(*d, "TargetStartAddr")->text(), "0400") << "copied while the end is empty";
    type(Child<QLineEdit>(*d, "SourceEndAddr"), "0410");
    // Length = end − start, shown as four hex digits: 0x410 − 0x400 = 0010.
    EXPECT_EQ(Child<QLineEdit>(*d, "Length")->text(), "0010");
    Child<QLineEdit>(*d, "TargetStartAddr")->clear();
    type(Child<QLineEdit>(*d, "TargetStartAddr"), "C000");
    // Target end = target start + length: C000 + 0010 = C010.
    EXPECT_EQ(Child<QLineEdit>(*d, "TargetEndAddr")->text(), "C010");
    for (int i = 0; i < 16; ++i)
        m.C64Mem[0x400 + i] = uint8_t(0x60 + i);
    // Button1 starts the transfer. The log gets the copy line and then the outcome, once the job
    // ends on the event loop.
    QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(ProcessEventsUntil([&] { return Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().endsWith("Transfer completed"); }));
    EXPECT_EQ(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText(), "Copying 0010 bytes from 0400 to C000 (PC -> C64).\nTransfer completed");
    const Bytes block = SerialBlock(0xC000, m.C64Mem.data() + 0x400, 16);
    // The job is done once the bytes are written; the fake C64 may not have read them yet.
    ASSERT_TRUE(c64.WaitForWire(block.size()));
    EXPECT_EQ(c64.Wire(), block);

    // A fetch that the C64 never answers writes nothing and says so.
    port.Set("/nonexistent/pixlor-tty", "57600");
    // Index 1 is the C64 -> PC direction, as the log line below shows.
    Child<QComboBox>(*d, "CopyDirection")->setCurrentIndex(1);
    const auto before = m.C64Mem;
    QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(ProcessEventsUntil([&] { return Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().endsWith("Transfer failed"); }));
    EXPECT_TRUE(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().endsWith("Copying 0010 bytes from 0400 to C000 (C64 -> PC).\nTransfer failed"))
        << Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().toStdString();
    // A failed fetch leaves the memory image untouched.
    EXPECT_TRUE(m.C64Mem == before);

    // Button2 empties the transfer log.
    QTest::mouseClick(Child<QPushButton>(*d, "Button2"), Qt::LeftButton);
    EXPECT_TRUE(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().isEmpty());
    // Escape hides the dialog, and so does Button3 after it is shown again.
    QTest::keyClick(Child<QLineEdit>(*d, "SourceStartAddr"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    Child<QAction>(*MainWnd, "Memorytransfer1")->trigger();
    QTest::mouseClick(Child<QPushButton>(*d, "Button3"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
}

namespace {

// The dialog shown with a fetch of 0400-0500 to 2000 typed in.
TJXMemoryTransfer* FetchDialog()
{
    // Fields are set with setText, not typed, so none of them is filled from another. The length
    // 0100 matches 0500 − 0400.
    Child<QAction>(*MainWnd, "Memorytransfer1")->trigger();
    TJXMemoryTransfer* d = JXMemoryTransfer;
    QApplication::setActiveWindow(d);
    Child<QComboBox>(*d, "CopyDirection")->setCurrentIndex(1);
    for (auto [e, text] : {std::pair{Child<QLineEdit>(*d, "SourceStartAddr"), "0400"}, {Child<QLineEdit>(*d, "SourceEndAddr"), "0500"}, {Child<QLineEdit>(*d, "Length"), "0100"},
                           {Child<QLineEdit>(*d, "TargetStartAddr"), "2000"}})
        e->setText(text);
    return d;
}

} // namespace

TEST_F(LinkWindow, TheDialogStaysResponsiveWhileTheC64IsSilentAndCancelEndsTheTransfer)
{
    // The fake takes the fetch request but never answers it.
    c64.SetMode(FakeSerialC64::Mode::SilentReads);
    TJXMemoryTransfer* d = FetchDialog();
    const auto before = m.C64Mem;
    int ticks = 0;
    // The 10 ms timer only ticks while the event loop runs. Zero ticks right after the click show
    // that the click did not run a nested loop.
    QTimer pulse;
    QObject::connect(&pulse, &QTimer::timeout, [&] { ++ticks; });
    pulse.start(10);
    QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(d->Transferring()) << "the click does not wait for the C64";
    EXPECT_EQ(ticks, 0);
    // While the C64 is silent the event loop runs on, the dialog repaints and moves.
    ASSERT_TRUE(c64.WaitForWire(6)) << "the C64 has the request";
    // More than 20 ticks show that the loop ran for about 200 ms or more while the fetch stayed
    // open.
    EXPECT_TRUE(ProcessEventsUntil([&] { return ticks > 20; }));
    d->move(d->pos() + QPoint(30, 20));
    d->repaint();
    // During a transfer, Button1 reads Cancel and the progress bar shows.
    EXPECT_EQ(Child<QPushButton>(*d, "Button1")->text(), "Cancel");
    EXPECT_TRUE(Child<QProgressBar>(*d, "TransferProgress")->isVisible());
    EXPECT_TRUE(d->Transferring());
    EXPECT_EQ(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText(), "Copying 0100 bytes from 0400 to 2000 (C64 -> PC).");

    // Clicking Button1 again cancels the transfer.
    QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !d->Transferring(); }));
    // Cancelled, not timed out: the cancel ended it before the silence did.
    EXPECT_EQ(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText(),
              "Copying 0100 bytes from 0400 to 2000 (C64 -> PC).\nTransfer cancelled\nTransfer failed");
    EXPECT_EQ(Child<QPushButton>(*d, "Button1")->text(), "Transfer");
    EXPECT_FALSE(Child<QProgressBar>(*d, "TransferProgress")->isVisible());
    EXPECT_TRUE(m.C64Mem == before);
    // After the cancel, the job leaves neither a queued job nor a status entry.
    EXPECT_TRUE(WaitUntil([&] {
        return app::Links().QueuedJobs(LinkName::Serial) == 0 && app::Links().StatusEntries(LinkName::Serial) == 0;
    })) << "the job ended and left no entry";
    EXPECT_TRUE(seam.Messages.empty());
}

TEST_F(LinkWindow, ASlowC64ShowsProgressUntilTheDeadlineEndsTheTransfer)
{
    c64.SetMode(FakeSerialC64::Mode::Slow);
    c64.SetByteInterval(10ms); // 2.5 s for the range: more than its deadline, never a stall
    TJXMemoryTransfer* d = FetchDialog();
    uint32_t askedFor = 0;
    // The deadline and the clock are replaced, so the test decides when the deadline passes. The
    // dialog asks for the deadline of the whole range, 0x100 bytes.
    d->DeadlineMs = [&](uint32_t length) {
        askedFor = length;
        return int64_t(700);
    };
    bool late = false; // the deadline's clock passes it once the test has seen the progress
    d->ClockMs = [&] { return late ? int64_t(701) : int64_t(0); };
    const auto before = m.C64Mem;
    QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
    EXPECT_EQ(askedFor, 0x100u);
    // The bar counts received bytes against a maximum of 0x100.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Child<QProgressBar>(*d, "TransferProgress")->value() >= 10; })) << "the bytes are counted";
    EXPECT_EQ(Child<QProgressBar>(*d, "TransferProgress")->maximum(), 0x100);
    EXPECT_TRUE(d->Transferring());
    // From now on the clock reads 701, past the 700 ms deadline, so the next check ends the
    // transfer.
    late = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return !d->Transferring(); }));
    EXPECT_EQ(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText(),
              "Copying 0100 bytes from 0400 to 2000 (C64 -> PC).\nTransfer timed out\nTransfer failed");
    EXPECT_TRUE(m.C64Mem == before);
    c64.SetMode(FakeSerialC64::Mode::SilentReads); // the rest of the answer stays unsent
}

TEST_F(LinkWindow, APortThatCannotBeOpenedShowsOneMessageForEachCommand)
{
    port.Set("/nonexistent/pixlor-tty", "57600");
    MainWnd->SelectGfxMode(GfxMultiText);
    m.VicBank = 1; // the character set in RAM: the picture is twelve jobs
    // The link is idle when no job is queued and no status entry is left.
    const auto linkIdle = [&] {
        return app::Links().QueuedJobs(LinkName::Serial) == 0 && app::Links().StatusEntries(LinkName::Serial) == 0;
    };
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"Transfer current", [&] { Child<QAction>(*MainWnd, "Transfercurrent1")->trigger(); }},
        {"Transfer current once more: the port is tried again",
         [&] { Child<QAction>(*MainWnd, "Transfercurrent1")->trigger(); }},
        {"a mode change while live updates are on",
         [&] {
             // Interactive updates are on only around this one mode change, so later cases send no
             // live updates.
             Child<QAction>(*MainWnd, "ActivateInteractive")->setChecked(true);
             Child<QComboBox>(*MainWnd, "GfxMode")->setCurrentIndex(GfxExtendedText);
             MainWnd->GfxModeChange();
             Child<QAction>(*MainWnd, "ActivateInteractive")->setChecked(false);
         }},
        {"a fetch of the memory transfer",
         [&] {
             TJXMemoryTransfer* d = FetchDialog();
             QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
             ASSERT_TRUE(ProcessEventsUntil([&] { return !d->Transferring(); }));
             EXPECT_TRUE(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().endsWith("Transfer failed"));
             d->hide();
         }},
    };
    // Each command, however many jobs it queues, shows exactly one port error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = seam.Messages.size();
        c.command();
        // Waits until every job has run, so that all of the command's messages have been posted.
        ASSERT_TRUE(WaitUntil(linkIdle)) << "every job ran";
        QCoreApplication::sendPostedEvents(); // the worker's messages reach the user
        ASSERT_EQ(seam.Messages.size(), before + 1);
        EXPECT_EQ(seam.Messages.back().Caption, "Error");
        EXPECT_EQ(seam.Messages.back().Text, "Error trying to init com port");
    }
    // No case reached the fake, since every job failed on the port.
    EXPECT_TRUE(c64.Wire().empty());
}

TEST_F(LinkWindow, TheMemoryTransfersEndFieldsShowTheWholeSum)
{
    Child<QAction>(*MainWnd, "Memorytransfer1")->trigger();
    TJXMemoryTransfer* d = JXMemoryTransfer;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    QApplication::setActiveWindow(d);
    const auto type = [&](QLineEdit* e, const char* text) {
        e->setFocus();
        ASSERT_TRUE(e->hasFocus());
        // The field is cleared before typing, because it may hold a value filled in from another
        // field.
        e->clear();
        QTest::keyClicks(e, text);
    };
    const struct {
        const char* what;
        const char *start, *length, *target;
        const char *sourceEnd, *targetEnd;
        const char* lastLine;
    } cases[] = {
        {"a target range past $FFFF", "0400", "0100", "FF80", "0500", "10080",
         "Error: The range must end at $FFFF or below!"},
        {"a source range past $FFFF", "FF80", "0100", "0400", "10080", "0500",
         "Error: The range must end at $FFFF or below!"},
        {"a range that ends with the last byte", "F000", "1000", "E000", "10000", "F000", "Transfer completed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Child<QPushButton>(*d, "Button2")->setFocus();
        for (QLineEdit* e : {Child<QLineEdit>(*d, "SourceStartAddr"), Child<QLineEdit>(*d, "SourceEndAddr"), Child<QLineEdit>(*d, "Length"), Child<QLineEdit>(*d, "TargetStartAddr"), Child<QLineEdit>(*d, "TargetEndAddr")})
            e->clear();
        type(Child<QLineEdit>(*d, "SourceStartAddr"), c.start);
        type(Child<QLineEdit>(*d, "Length"), c.length);
        type(Child<QLineEdit>(*d, "TargetStartAddr"), c.target);
        // The end fields show the full sum: 0400 + 0100 = 0500, and FF80 + 0100 = 10080 with five
        // digits. F000 + 1000 = 10000 is one past $FFFF, so that range ends on the last byte and
        // is accepted.
        EXPECT_EQ(Child<QLineEdit>(*d, "SourceEndAddr")->text(), c.sourceEnd);
        EXPECT_EQ(Child<QLineEdit>(*d, "TargetEndAddr")->text(), c.targetEnd);
        QTest::mouseClick(Child<QPushButton>(*d, "Button1"), Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !d->Transferring(); }));
        // A range that ends past $FFFF is refused with the error line. The range that ends on
        // $FFFF completes.
        EXPECT_TRUE(Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().endsWith(c.lastLine)) << Child<QPlainTextEdit>(*d, "TransferLog")->toPlainText().toStdString();
    }
    EXPECT_TRUE(seam.Messages.empty());
}

TEST_F(LinkWindow, HelpDescribesTheTransferWindowAndCommands)
{
    // The help page is read from the Help folder under the program's folder.
    QFile f(MainWnd->ProgramDir() + "/Help/pixlor_help.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("<section id=\"window-memorytransfer\""));
    // The settings table lists C64NetworkAddress with its default value.
    const std::string addressRow = std::string("<td>C64NetworkAddress</td><td>") + DefaultC64NetworkAddress + "</td>";
    for (const char* words : {"Transfer completed", "Transfer failed", "Transfer cancelled", "Transfer timed out",
                              "Activate interactive updates", "Ctrl+Alt+T", addressRow.c_str()})
        EXPECT_TRUE(html.contains(QString::fromUtf8(words))) << words;
    // The memory transfer dialog is no longer listed among the windows still to come.
    EXPECT_FALSE(html.contains("<li>the memory transfer dialog</li>")) << "no longer among the windows to come";
}
