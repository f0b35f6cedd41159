// The network link against a fake C64 on 127.0.0.1 (the only address these tests send to).
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "FakeC64.h"
#include "link/CodenetCom.h"

using namespace pixlor;
using namespace pixlor::test;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr const char* Loopback = "127.0.0.1";

// Fixture that owns a fake UDP C64, the job and status lists, a message log and the link thread.
// The lists and log outlive each link, so a second Connect hands the same lists to a new thread.
class NetworkLink : public testing::Test {
protected:
    FakeUdpC64 c64;
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    std::unique_ptr<CodenetThread> link;

    void SetUp() override { Connect(c64.Port()); }
    void Connect(uint16_t port, uint32_t replyTimeoutMs = 2000)
    {
        // The old thread is destroyed before the new one is made, so two threads never work on the
        // shared job and status lists at once.
        link.reset();
        link = std::make_unique<CodenetThread>(&jobs, &status, log.Hooks(), Loopback, port);
        // Each request waits this long for its reply. The default is 2000 ms; the failure tests
        // pass a shorter time so they end quickly.
        link->SetReplyTimeout(replyTimeoutMs);
    }
    int32_t Write(uint16_t address, const Bytes& bytes, JobKind type = JobKind::WriteBlock)
    {
        // Queues onto the fixture's lists and returns the job's handle, which Wait and the link's
        // progress calls take.
        return CodenetThread::QueueWrite(address, bytes.data(), int32_t(bytes.size()), type, &jobs, &status);
    }
    JobEnd Wait(int32_t h) { return link->WaitForJob(h); }
};

} // namespace

TEST_F(NetworkLink, SendsEachJobAsItsRequestWithRisingSequenceNumbers)
{
    // Each expected request is an 8-byte header followed by the data, padded with one zero byte to
    // an even length. Three data bytes give 8 + 3 = 11, padded to 12. One poked byte gives 9,
    // padded to 10. Two bytes give 10 and get no pad. The execute request has only its 6 header
    // bytes.
    struct Case {
        const char* what;
        std::function<int32_t()> queue;
        Bytes request; // without the sequence number at offset 2
    } cases[] = {
        {"3 bytes at $0801: padded to 12", [&] { return Write(0x0801, {0xA1, 0xA2, 0xA3}); },
         {0xCA, 0x1F, 0, 0x04, 0x08, 0x01, 0x00, 0x03, 0xA1, 0xA2, 0xA3, 0x00}},
        {"execute at $C000",
         [&] { return CodenetThread::QueueWrite(0xC000, nullptr, 0, JobKind::Jump, &jobs, &status); },
         {0xCA, 0x1F, 0, 0x06, 0xC0, 0x00}},
        {"one byte at $D020", [&] { return CodenetThread::QueuePoke(0xD020, 7, JobKind::PokeByte, &jobs, &status); },
         {0xCA, 0x1F, 0, 0x04, 0xD0, 0x20, 0x00, 0x01, 0x07, 0x00}},
        {"2 bytes at $1000: even already", [&] { return Write(0x1000, {1, 2}); },
         {0xCA, 0x1F, 0, 0x04, 0x10, 0x00, 0x00, 0x02, 1, 2}},
    };
    // A fresh link numbers its first request 0x42 and each later request one higher. This holds
    // across jobs, so case n expects 0x42 + n.
    uint8_t sequence = 0x42;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = c64.Requests().size();
        EXPECT_EQ(Wait(c.queue()), JobEnd::Succeeded);
        const std::vector<FakeUdpC64::Request> requests = c64.Requests();
        // Exactly one datagram per job: a job that succeeds is never sent twice.
        ASSERT_EQ(requests.size(), before + 1);
        Bytes want = c.request;
        want[2] = sequence++;
        EXPECT_EQ(requests.back().Bytes, want);
    }
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

TEST_F(NetworkLink, SplitsABlockIntoRequestsOf128BytesWithProgressAfterEach)
{
    std::mutex seenLock;
    std::vector<int32_t> progressSeen;
    // The responder runs on the fake's own thread, so progressSeen is guarded by seenLock against
    // the test thread reading it.
    c64.SetResponder([&](FakeUdpC64& c, const FakeUdpC64::Request& r) {
        {
            const std::lock_guard l(seenLock);
            progressSeen.push_back(link->GetProgress(0)); // what the link had sent before this request
        }
        c.Reply(r, FakeUdpC64::Ack(r, 1));            // result 1 counts as accepted too
    });
    // 300 counting bytes split into chunks of 128, 128 and 44. The distinct values show which
    // offset each request carried.
    Bytes block(300);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    const int32_t h = Write(0xC000, block);
    // Handle 0, because this is the first job on the fixture's fresh lists.
    ASSERT_EQ(h, 0);
    ASSERT_TRUE(WaitUntil([&] { return link->IsDone(h); }));
    // Once the job is done, its progress counts every byte: 300.
    EXPECT_EQ(link->GetProgress(h), 300);
    EXPECT_EQ(Wait(h), JobEnd::Succeeded);
    {
        const std::lock_guard l(seenLock);
        EXPECT_EQ(progressSeen, (std::vector<int32_t>{0, 128, 256}));
    }
    const std::vector<FakeUdpC64::Request> requests = c64.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const struct {
        uint16_t address;
        size_t offset, count;
    } want[] = {{0xC000, 0, 128}, {0xC080, 128, 128}, {0xC100, 256, 44}};
    for (size_t i = 0; i < 3; ++i) {
        // Chunk i goes to the start address plus its offset, high byte first. The third chunk goes
        // to 0xC000 + 256 = 0xC100 and carries a count of 44. 44 + 8 is even, so no chunk is
        // padded.
        Bytes expected = {0xCA, 0x1F, uint8_t(0x42 + i), 0x04, uint8_t(want[i].address >> 8),
                          uint8_t(want[i].address & 0xFF), 0x00, uint8_t(want[i].count)};
        expected.insert(expected.end(), block.begin() + ptrdiff_t(want[i].offset),
                        block.begin() + ptrdiff_t(want[i].offset + want[i].count));
        EXPECT_EQ(requests[i].Bytes, expected) << i;
    }
}

TEST_F(NetworkLink, IgnoresRepliesFromOthersWithAWrongSequenceTooShortOrWithABadResult)
{
    // Six replies per request, in this order: one from another sender, one with the top sequence
    // bit flipped, one only 3 bytes long, one with result 2, one with a wrong first byte, then the
    // true acknowledgement. The job succeeds only on the last of them.
    c64.SetResponder([](FakeUdpC64& c, const FakeUdpC64::Request& r) {
        Bytes wrongSequence = FakeUdpC64::Ack(r);
        wrongSequence[2] ^= 0x80;
        c.ReplyFromStranger(r, FakeUdpC64::Ack(r));
        c.Reply(r, wrongSequence);
        c.Reply(r, {0xCA, 0x1F, r.Bytes[2]});
        c.Reply(r, FakeUdpC64::Ack(r, 2));
        c.Reply(r, {0xCB, 0x1F, r.Bytes[2], 0});
        c.Reply(r, FakeUdpC64::Ack(r));
    });
    const int32_t h = Write(0x0801, {1, 2, 3});
    EXPECT_EQ(Wait(h), JobEnd::Succeeded);
    // One request, so no rejected reply caused the request to be sent again.
    EXPECT_EQ(c64.Requests().size(), 1u);

    // With nothing but stray replies the request fails when its time is up: strays never
    // prolong the wait.
    // The responder runs on the fake's thread and may still be in its loop when this body
    // returns, so its flag lives as long as the responder does.
    Connect(c64.Port(), 300);
    // Shared with the responder copy so that the flag stays alive for the flood loop on the fake's
    // thread.
    auto flooding = std::make_shared<std::atomic<bool>>(true);
    c64.SetResponder([flooding](FakeUdpC64& c, const FakeUdpC64::Request& r) {
        Bytes stray = FakeUdpC64::Ack(r);
        // Flipping the low sequence bit makes every reply belong to no request.
        stray[2] ^= 1;
        // The loop also ends when the fake shuts down, so destroying the fixture cannot hang in
        // here.
        while (*flooding && !c.Stopping()) {
            c.Reply(r, stray);
            std::this_thread::sleep_for(10ms);
        }
    });
    const int32_t flooded = Write(0x0801, {1, 2, 3});
    // A wait that strays prolonged would never end while the flood goes on.
    EXPECT_TRUE(WaitUntil([&] { return link->IsDone(flooded); }));
    *flooding = false;
    // Failed once the 300 ms reply timeout ran out, even though replies kept arriving.
    EXPECT_EQ(Wait(flooded), JobEnd::Failed);
}

// Codenet_ReplyResult returns the result byte, 0 or 1, when the first two bytes match and the
// third equals the given sequence number. Bytes after the fourth are ignored. Any other result
// value, a mismatch, or a reply shorter than 4 bytes gives -1.
TEST(CodenetReply, MatchesOnlyAFullReplyToTheRequest)
{
    const struct {
        Bytes reply;
        int result;
    } cases[] = {
        {{0xCA, 0x1F, 0x42, 0}, 0},
        {{0xCA, 0x1F, 0x42, 1}, 1},
        {{0xCA, 0x1F, 0x42, 0, 9, 9, 9, 9}, 0},
        {{0xCA, 0x1F, 0x42, 2}, -1},
        {{0xCA, 0x1F, 0x42, 0xFF}, -1},
        {{0xCA, 0x1F, 0x43, 0}, -1},
        {{0xCA, 0x1E, 0x42, 0}, -1},
        {{0xCB, 0x1F, 0x42, 0}, -1},
        {{0xCA, 0x1F, 0x42}, -1},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codenet_ReplyResult(c.reply.data(), c.reply.size(), 0x42), c.result) << testing::PrintToString(c.reply);
}

TEST(CodenetDatagrams, WriteMemoryTakesAtMost150BytesPerRequest)
{
    FakeUdpC64 c64;
    CodenetSocket holder;
    CodenetPeer peer;
    CodenetClient client;
    // Codenet_Open returns 0 on success; the peer and client are then built on that socket.
    ASSERT_EQ(Codenet_Open(holder), 0);
    ASSERT_TRUE(Codenet_SetTarget(peer, holder, Loopback, c64.Port()));
    Codenet_Init(client, peer);
    const Bytes data(151, 0x77);
    // 151 bytes are over the limit: the call returns -1 before anything is sent.
    EXPECT_EQ(Codenet_WriteMemory(client, 0x2000, 151, data.data()), -1);
    EXPECT_EQ(Codenet_WriteMemory(client, 0x2000, 150, data.data()), 0);
    ASSERT_TRUE(c64.WaitForRequests(1));
    const std::vector<FakeUdpC64::Request> requests = c64.Requests();
    ASSERT_EQ(requests.size(), 1u) << "the refused request sent nothing";
    // 158 = 8 header bytes + 150 data bytes. That is already even, so there is no padding.
    EXPECT_EQ(requests[0].Bytes.size(), 158u);
    EXPECT_EQ(requests[0].Bytes[2], 0x42) << "the refused request used no sequence number";
    Codenet_Close(holder);

    CodenetPeer nowhere;
    // A text that is not an address makes SetTarget return false.
    EXPECT_FALSE(Codenet_SetTarget(nowhere, holder, "not an address", CodenetPort));
}

TEST_F(NetworkLink, ASilentPeerFailsTheJobOnceWithItsMessage)
{
    // 200 ms per reply keeps each of the two failures short.
    Connect(c64.Port(), 200);
    // An empty responder never replies, so each request waits out its timeout.
    c64.SetResponder({});
    EXPECT_EQ(Wait(Write(0x0801, {1, 2, 3})), JobEnd::Failed);
    EXPECT_EQ(Wait(CodenetThread::QueueWrite(0xC000, nullptr, 0, JobKind::Jump, &jobs, &status)), JobEnd::Failed);
    const std::vector<LinkMessage> want = {
        {"Error", "Error was when I tried to write 3 bytes to 0x801 (WSAGetLastError(): 0)\nUnknown / Undefined error"},
        {"Error", "C64 did not acknowledge jump request!\n"},
    };
    EXPECT_EQ(log.Messages(), want);
    EXPECT_EQ(c64.Requests().size(), 2u) << "a request is never repeated";
}

TEST_F(NetworkLink, APortNobodyListensOnShowsTheRefusal)
{
    // Nothing listens on ClosedUdpPort. The refusal that comes back is reported with code 10054
    // and that code's text, not as a plain timeout.
    Connect(ClosedUdpPort(), 300);
    EXPECT_EQ(Wait(Write(0x1000, Bytes(200, 1))), JobEnd::Failed);
    const std::vector<LinkMessage> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Error was when I tried to write 200 bytes to 0x1000 (WSAGetLastError(): 10054)\n" +
                                    CodenetThread::WinsockErrorText(10054));
    EXPECT_EQ(CodenetThread::WinsockErrorText(10060),
              "The connection has been dropped, because of a network failure or because the system on the other "
              "end went down without notice.");
    // Code 0 has no text of its own and falls back to this one.
    EXPECT_EQ(CodenetThread::WinsockErrorText(0), "Unknown / Undefined error");
}

TEST_F(NetworkLink, CannotReadAndSaysSo)
{
    // Read jobs fail at once on this link, without any datagram.
    EXPECT_EQ(Wait(Write(0x0400, Bytes(16), JobKind::ReadBlock)), JobEnd::Failed);
    EXPECT_EQ(c64.Requests().size(), 0u);
}

TEST_F(NetworkLink, EndsPromptlyWithASilentPeer)
{
    // A request waits for its reply for weeks: only the end of the thread ends the wait (a link
    // that is not woken never ends, and the test's time limit fails it).
    Connect(c64.Port(), UINT32_MAX);
    c64.SetResponder({});
    for (int i = 0; i < 5; ++i)
        Write(0x2000, Bytes(8000, 3));
    ASSERT_TRUE(c64.WaitForRequests(1));
    // Destroying the thread must end the pending wait and the queued jobs.
    link.reset();
    // Ending the thread logs no failure for the unfinished jobs.
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

TEST_F(NetworkLink, APeerAddressSetLaterTakesTheNextJob)
{
    // Made with no address: a job fails without sending anything anywhere.
    link.reset();
    // An empty peer address: the link starts but has nowhere to send.
    link = std::make_unique<CodenetThread>(&jobs, &status, log.Hooks(), "", c64.Port());
    link->SetReplyTimeout(200);
    EXPECT_EQ(Wait(Write(0x0801, {1})), JobEnd::Failed);
    EXPECT_TRUE(c64.Requests().empty());
    // The settings name the C64's address; the next job goes there.
    link->SetPeerAddress(Loopback);
    EXPECT_EQ(link->PeerAddress(), Loopback);
    EXPECT_EQ(Wait(Write(0x0801, {2})), JobEnd::Succeeded);
    ASSERT_EQ(c64.Requests().size(), 1u);
    // Byte 8 is the first data byte after the 8-byte header, so this is the second job's value.
    EXPECT_EQ(c64.Requests()[0].Bytes[8], 2);
}
