// The main window's transfer threads: made with the window, heard through the user-interface
// thread, ended with the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

#include "FakeC64.h"
#include "app/Windows.h"
#include "link/CodenetCom.h"
#include "link/SerialCom.h"
#include "main/main.h"
#include "support/FakeSeam.h"

using namespace pixlor;
using namespace pixlor::test;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

class LinkWindow : public testing::Test {
protected:
    MachineState m;
    FakeSeam seam;
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "57600"};

    void SetUp() override
    {
        ui::CreateWindows(m);
        MainWnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWnd));
        MainWnd->SerialLink->SetPortSource(port.Source());
    }
    void TearDown() override
    {
        seam.Answers = {ui::MsgResult::Yes};
        ui::DestroyWindows();
    }
    int32_t Poke(uint16_t address, uint8_t value)
    {
        return SerialThread::QueuePoke(address, value, JobPokeByte, MainWnd->SerialJobs.get(),
                                       MainWnd->SerialStatus.get());
    }
    bool ProcessEventsUntil(const std::function<bool()>& pred)
    {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!pred() && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return pred();
    }
};

} // namespace

TEST_F(LinkWindow, MakesBothLinksWithTheirLists)
{
    EXPECT_NE(MainWnd->SerialJobs, nullptr);
    EXPECT_NE(MainWnd->SerialStatus, nullptr);
    EXPECT_NE(MainWnd->CodenetJobs, nullptr);
    EXPECT_NE(MainWnd->CodenetStatus, nullptr);
    EXPECT_NE(MainWnd->CodenetLink, nullptr);
    EXPECT_GE(MainWnd->CodenetLink->Socket(), 0) << "the network link opened its socket";
    EXPECT_EQ(MainWnd->SerialLink->WaitForJob(Poke(0xD020, 1)), WaitDone);
}

TEST_F(LinkWindow, WorkerMessagesReachTheUserOnTheInterfaceThreadWithoutHoldingTheWorker)
{
    port.Set("/nonexistent/pixlor-tty", "57600");
    const int32_t first = Poke(0xD020, 1), second = Poke(0xD021, 2);
    // The worker finishes both jobs while this thread shows nothing.
    ASSERT_TRUE(WaitUntil([&] { return MainWnd->SerialLink->IsDone(second); }));
    EXPECT_TRUE(MainWnd->SerialLink->IsDone(first));
    EXPECT_TRUE(seam.Messages.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return seam.Messages.size() >= 4; }));
    const std::pair<QString, QString> want[] = {{"Error", "Error trying to init com port"},
                                                {"INFO", "Error 9: Write failed\nBad file descriptor"},
                                                {"Error", "Error trying to init com port"},
                                                {"INFO", "Error 9: Write failed\nBad file descriptor"}};
    ASSERT_EQ(seam.Messages.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(seam.Messages[i].Caption, want[i].first);
        EXPECT_EQ(seam.Messages[i].Text, want[i].second);
    }
}

TEST_F(LinkWindow, AModeChangeSendsTheRegistersOnlyWhileInteractiveUpdatesAreOn)
{
    MainWnd->GfxMode->setCurrentIndex(3);
    MainWnd->GfxModeChange();
    {
        const std::lock_guard l(MainWnd->SerialJobs->Lock);
        EXPECT_TRUE(MainWnd->SerialJobs->Items.empty());
    }
    m.VicBank = 2;
    MainWnd->ActivateInteractive->setChecked(true);
    MainWnd->GfxMode->setCurrentIndex(4);
    MainWnd->GfxModeChange();
    auto poke = [](uint16_t a, uint8_t v) {
        return Bytes{'A', 'B', uint8_t((a + 1) & 0xFF), uint8_t((a + 1) >> 8), uint8_t(a & 0xFF), uint8_t(a >> 8), v};
    };
    Bytes want;
    for (const Bytes& b : {poke(0xDD02, 2), poke(0xDD00, 1), poke(0xD011, m.Reg(D011)), poke(0xD020, m.Reg(D020)),
                           poke(0xD021, m.Reg(D021)), poke(0xD016, m.Reg(D016)), poke(0xD018, m.Reg(D018))})
        want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(m.Reg(D011) & 0x60, 0x20) << "multicolour bitmap";
    ASSERT_TRUE(c64.WaitForWire(want.size()));
    EXPECT_EQ(c64.Wire(), want);
    EXPECT_TRUE(WaitUntil([&] { return MainWnd->SerialStatus->Count() == 0; })) << "nobody waits: entries go";
}

TEST_F(LinkWindow, ClosesPromptlyWithAStalledPort)
{
    c64.SetMode(FakeSerialC64::Mode::Stalled);
    const Bytes block(60000, 0x55);
    for (int i = 0; i < 4; ++i)
        SerialThread::QueueWrite(0x1000, block.data(), int32_t(block.size()), JobWriteBlock,
                                 MainWnd->SerialJobs.get(), MainWnd->SerialStatus.get(), true);
    std::this_thread::sleep_for(300ms);
    const auto before = std::chrono::steady_clock::now();
    ui::DestroyWindows();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}
