// The link session: both workers run on their own lists while it is started, the serial worker
// reads its port through the session, and stopping ends them and forgets the port.
#include <gtest/gtest.h>

#include "FakeC64.h"
#include "link/LinkSession.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

void ExpectStopped(LinkSession& links)
{
    EXPECT_FALSE(links.Running());
    for (const LinkName link : {LinkName::Serial, LinkName::Network}) {
        // Nothing is queued, and a wait for nothing fails at once.
        EXPECT_EQ(links.QueuePoke(link, 0xD020, 1), -1);
        EXPECT_EQ(links.WaitForJob(link, -1), JobEnd::Failed);
    }
    std::string port, speed;
    links.PortOptions(port, speed);
    EXPECT_EQ(port, "");
    EXPECT_EQ(speed, "");
    links.SetNetworkAddress("localhost"); // nothing to tell
    EXPECT_EQ(links.NetworkAddress(), "");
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
        ASSERT_TRUE(links.Running());
        std::string port, speed;
        links.PortOptions(port, speed);
        EXPECT_EQ(port, c64.Path());
        EXPECT_EQ(speed, "57600");
        EXPECT_EQ(links.NetworkAddress(), "127.0.0.1");
        links.SetNetworkAddress("localhost");
        EXPECT_EQ(links.NetworkAddress(), "localhost");

        // The serial worker opens the port the session hands it.
        const uint8_t value = uint8_t(run + 1);
        EXPECT_EQ(links.WaitForJob(LinkName::Serial, links.QueuePoke(LinkName::Serial, 0xD020, value)), JobEnd::Succeeded);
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
