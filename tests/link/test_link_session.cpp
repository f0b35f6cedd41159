// The link session: both workers run on their own lists while it is started, the serial worker
// reads its port through the session, and stopping ends them and forgets the port.
#include <gtest/gtest.h>

#include "FakeC64.h"
#include "link/CodenetCom.h"
#include "link/LinkSession.h"
#include "link/SerialCom.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

void ExpectStopped(LinkSession& links)
{
    EXPECT_EQ(links.SerialLink, nullptr);
    EXPECT_EQ(links.SerialJobs, nullptr);
    EXPECT_EQ(links.SerialStatus, nullptr);
    EXPECT_EQ(links.CodenetLink, nullptr);
    EXPECT_EQ(links.CodenetJobs, nullptr);
    EXPECT_EQ(links.CodenetStatus, nullptr);
    std::string port, speed;
    links.PortOptions(port, speed);
    EXPECT_EQ(port, "");
    EXPECT_EQ(speed, "");
    links.SetNetworkAddress("localhost"); // nothing to tell
}

} // namespace

TEST(LinkSession, RunsBothWorkersWhileStartedAndEndsThemWhenStopped)
{
    FakeSerialC64 c64;
    PortSetting setting{c64.Path(), "57600"};
    MessageLog log;
    LinkSession links;
    ExpectStopped(links);

    // Started twice over: the second start ends the first workers, then runs afresh.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        links.Start(log.Hooks(), setting.Source(), "127.0.0.1");
        ASSERT_NE(links.SerialLink, nullptr);
        ASSERT_NE(links.CodenetLink, nullptr);
        EXPECT_NE(links.SerialJobs.get(), links.CodenetJobs.get());
        EXPECT_NE(links.SerialStatus.get(), links.CodenetStatus.get());

        std::string port, speed;
        links.PortOptions(port, speed);
        EXPECT_EQ(port, c64.Path());
        EXPECT_EQ(speed, "57600");
        EXPECT_EQ(links.CodenetLink->PeerAddress(), "127.0.0.1");
        links.SetNetworkAddress("localhost");
        EXPECT_EQ(links.CodenetLink->PeerAddress(), "localhost");

        // The serial worker opens the port the session hands it.
        const uint8_t value = uint8_t(run + 1);
        const int32_t job =
            SerialThread::QueuePoke(0xD020, value, JobPokeByte, links.SerialJobs.get(), links.SerialStatus.get());
        EXPECT_EQ(links.SerialLink->WaitForJob(job), WaitDone);
        EXPECT_TRUE(WaitUntil([&] {
            const std::lock_guard l(c64.MemLock);
            return c64.Mem[0xD020] == value;
        }));

        if (run == 0)
            continue; // the next start ends these workers first
        links.Stop();
        ExpectStopped(links);
        links.Stop(); // a second stop does nothing
    }
    EXPECT_TRUE(log.Messages().empty());
}
