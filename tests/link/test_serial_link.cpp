// The serial link against a fake C64 on a pseudo-terminal.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <utility>

#include "FakeC64.h"
#include "link/SerialCom.h"
#include "support/TempDir.h"

using namespace pixlor;
using namespace pixlor::test;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

class SerialLink : public testing::Test {
protected:
    FakeSerialC64 c64;
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    PortSetting port{c64.Path(), "57600"};
    std::unique_ptr<SerialThread> link;

    void SetUp() override { Connect(); }
    void Connect(std::function<int64_t()> clock = {}, SerialOutputQueue queue = SystemOutputQueue())
    {
        link = std::make_unique<SerialThread>(&jobs, &status, log.Hooks(std::move(clock)), port.Source(),
                                              std::move(queue));
    }
    // Fetches the buffer's size of bytes from address, and whether they are the C64's there.
    bool IsC64Memory(const Bytes& bytes, uint16_t address)
    {
        const std::lock_guard l(c64.MemLock);
        return std::equal(bytes.begin(), bytes.end(), c64.Mem.begin() + address);
    }
    // A fetch whose answer the C64 breaks off after `pausedAt` bytes (it pauses), once the link
    // has those.
    int32_t FetchThatPauses(uint16_t address, size_t length, size_t pausedAt)
    {
        c64.PauseAnswer(pausedAt);
        const int32_t h = SerialThread::QueueRead(address, std::make_shared<Bytes>(length), &jobs, &status);
        EXPECT_TRUE(WaitUntil([&] { return c64.Paused() && link->GetProgress(h) == int32_t(pausedAt); }));
        return h;
    }
    void FillC64Memory(unsigned a, unsigned b)
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t i = 0; i < c64.Mem.size(); ++i)
            c64.Mem[i] = uint8_t(i * a + (i >> 8) * b);
    }
    int32_t Write(uint16_t address, const Bytes& bytes, JobKind type = JobKind::WriteBlock)
    {
        return SerialThread::QueueWrite(address, bytes.data(), int32_t(bytes.size()), type, &jobs, &status);
    }
    bool Done(int32_t h)
    {
        return WaitUntil([&] { return link->IsDone(h); });
    }
    // Descriptors of this process open on the pseudo-terminal.
    int OpenOnTerminal()
    {
        int count = 0;
        DIR* d = opendir("/proc/self/fd");
        while (dirent* e = readdir(d)) {
            char target[PATH_MAX] = {};
            const std::string fd = std::string("/proc/self/fd/") + e->d_name;
            if (readlink(fd.c_str(), target, sizeof target - 1) > 0 && c64.Path() == target)
                ++count;
        }
        closedir(d);
        return count;
    }
};

bool Contains(const Bytes& wire, const Bytes& part)
{
    return std::search(wire.begin(), wire.end(), part.begin(), part.end()) != wire.end();
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes of a block write of data at start.
Bytes WriteCommand(uint16_t start, const Bytes& data)
{
    const uint16_t end = uint16_t(start + data.size());
    return Concat({'A', 'B', uint8_t(end & 0xFF), uint8_t(end >> 8), uint8_t(start & 0xFF), uint8_t(start >> 8)}, data);
}

bool EndsWith(const Bytes& wire, const Bytes& part)
{
    return wire.size() >= part.size() && std::equal(part.rbegin(), part.rend(), wire.rbegin());
}

// What the link says when the answer of a block the C64 had begun stops coming.
const char* const DidNotFinish = "Transfer timed out (6 seconds): the C64 did not finish the block it had begun. If "
                                 "its transfer program was started again, the next transfer starts afresh.";

// What it says when the C64 stops taking a block: the bytes it still waits for, or 0 when the
// text is another.
size_t StillWaitsFor(const LinkMessage& m)
{
    const std::string head = "Transfer timed out (6 seconds): the C64 took no more of the block and still waits for ";
    const std::string tail = " bytes of it. Start its transfer program again.";
    if (m.Caption != "INFO" || !m.Text.starts_with(head) || !m.Text.ends_with(tail))
        return 0;
    return size_t(std::stoul(m.Text.substr(head.size(), m.Text.size() - head.size() - tail.size())));
}

} // namespace

TEST_F(SerialLink, SendsEachJobTypeAsItsCommandBytes)
{
    // Bytes a terminal would otherwise act on travel as they are.
    Bytes block(0x20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 37);
    const Bytes special = {0x0A, 0x0D, 0x11, 0x13, 0x03, 0x04, 0x1A, 0x7F, 0xFF, 0x00};
    std::copy(special.begin(), special.end(), block.begin());
    const Bytes pair = {0x12, 0x34};
    struct Case {
        const char* what;
        std::function<int32_t()> queue;
        Bytes wire;
    } cases[] = {
        {"write $20 bytes at $10F0", [&] { return Write(0x10F0, block); },
         Concat({'A', 'B', 0x10, 0x11, 0xF0, 0x10}, block)},
        {"write 2 bytes at $FFFF wraps the end", [&] { return Write(0xFFFF, pair); },
         Concat({'A', 'B', 0x01, 0x00, 0xFF, 0xFF}, pair)},
        {"jump to $C000", [&] { return SerialThread::QueueWrite(0xC000, nullptr, 0, JobKind::Jump, &jobs, &status); },
         {'A', 'D', 0x00, 0xC0}},
        {"one-byte write", [&] { return SerialThread::QueuePoke(0xD020, 5, JobKind::PokeByte, &jobs, &status); },
         {'A', 'B', 0x21, 0xD0, 0x20, 0xD0, 0x05}},
        {"one-byte write from a buffer", [&] { return Write(0xDD02, {2}, JobKind::PokeByte); },
         {'A', 'B', 0x03, 0xDD, 0x02, 0xDD, 0x02}},
        {"read 3 bytes at $0400", [&] {
             static uint8_t buffer[3];
             return SerialThread::QueueWrite(0x0400, buffer, 3, JobKind::ReadBlock, &jobs, &status);
         },
         {'A', 'C', 0x03, 0x04, 0x00, 0x04}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c64.ClearWire();
        const int32_t h = c.queue();
        EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
        c64.WaitForWire(c.wire.size());
        EXPECT_EQ(c64.Wire(), c.wire);
    }
    EXPECT_EQ(c64.Jumps(), std::vector<uint16_t>{0xC000});
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
    EXPECT_EQ(status.Count(), 0u) << "every wait freed its entry";
}

TEST_F(SerialLink, WritesLandInMemoryAndReadsBringThemBackInQueueOrder)
{
    Bytes picture(1000);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = uint8_t(i ^ (i >> 3));
    Bytes back(1000, 0xEE);
    Write(0x0400, picture);
    SerialThread::QueuePoke(0x0400, 0x99, JobKind::PokeByte, &jobs, &status, true);
    const int32_t read = SerialThread::QueueWrite(0x0400, back.data(), 1000, JobKind::ReadBlock, &jobs, &status);
    EXPECT_EQ(link->WaitForJob(read), JobEnd::Succeeded);
    picture[0] = 0x99;
    EXPECT_EQ(back, picture);
    // The port is free again between jobs: only the fake's own descriptor is left on it.
    EXPECT_EQ(OpenOnTerminal(), 1);
}

TEST_F(SerialLink, AReadThatStopsComingTimesOutAndIsReportedFailed)
{
    {
        const std::lock_guard l(c64.MemLock);
        for (int i = 0; i < 16; ++i)
            c64.Mem[0x2000 + i] = uint8_t(0xA0 + i);
    }
    struct Case {
        size_t answered;
        const char* message;
    } cases[] = {{0, "Transfer timed out (6 seconds)"}, {5, DidNotFinish}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered);
        // A link of its own: the C64 here never sends the rest of its block, so a link that saw
        // it counts on the rest.
        Connect(RacingClock());
        c64.LimitReplies(c.answered);
        Bytes buffer(16, 0);
        const int32_t h = SerialThread::QueueWrite(0x2000, buffer.data(), 16, JobKind::ReadBlock, &jobs, &status);
        ASSERT_TRUE(Done(h));
        EXPECT_EQ(link->GetProgress(h), int32_t(c.answered));
        EXPECT_EQ(link->WaitForJob(h), JobEnd::TimedOut) << "the link's time-out is told as one";
        for (size_t i = 0; i < c.answered; ++i)
            EXPECT_EQ(buffer[i], 0xA0 + i);
        EXPECT_EQ(log.Messages().back(), (LinkMessage{"INFO", c.message}));
    }
}

TEST_F(SerialLink, AMissingPortShowsItsMessageFailsTheJobAndTheNextJobOpensAfresh)
{
    port.Set("/nonexistent/pixlor-tty", "57600");
    EXPECT_EQ(link->WaitForJob(Write(0x1000, {1, 2, 3, 4})), JobEnd::Failed);
    // Nothing was written to a port that never opened, so no write failed either.
    const std::vector<LinkMessage> want = {{"Error", "Error trying to init com port"}};
    EXPECT_EQ(log.Messages(), want);
    port.Set(c64.Path(), "57600");
    EXPECT_EQ(link->WaitForJob(Write(0x1000, {1, 2, 3, 4})), JobEnd::Succeeded);
    c64.WaitForWire(10);
    EXPECT_EQ(c64.Wire(), (Bytes{'A', 'B', 0x04, 0x10, 0x00, 0x10, 1, 2, 3, 4}));
}

TEST_F(SerialLink, APortThatCannotBeOpenedIsReportedOncePerBatchOfJobs)
{
    port.Set("/nonexistent/pixlor-tty", "57600");
    const Bytes block(1000, 0x42);
    static uint8_t readBuffer[16];
    const LinkMessage initError{"Error", "Error trying to init com port"};
    for (size_t batches = 1; batches <= 2; ++batches) {
        SCOPED_TRACE(batches);
        // Every kind of job in one batch, as one command queues them.
        const uint32_t batch = jobs.NewBatch();
        std::vector<int32_t> handles;
        for (uint8_t i = 0; i < 7; ++i)
            handles.push_back(
                SerialThread::QueuePoke(uint16_t(0xD020 + i), i, JobKind::PokeByte, &jobs, &status, false, batch));
        handles.push_back(SerialThread::QueueWrite(0x0400, block.data(), int32_t(block.size()), JobKind::WriteBlock,
                                                   &jobs, &status, false, batch));
        handles.push_back(SerialThread::QueueWrite(0x0400, readBuffer, sizeof readBuffer, JobKind::ReadBlock, &jobs,
                                                   &status, false, batch));
        handles.push_back(SerialThread::QueueWrite(0xC000, nullptr, 0, JobKind::Jump, &jobs, &status, false, batch));
        for (int32_t h : handles)
            EXPECT_EQ(link->WaitForJob(h), JobEnd::Failed);
        EXPECT_EQ(log.Messages(), std::vector<LinkMessage>(batches, initError))
            << "one message for each batch, and no write failures of the port that never opened";
    }
    // The port is back: the next batch goes through.
    port.Set(c64.Path(), "57600");
    const uint32_t batch = jobs.NewBatch();
    SerialThread::QueuePoke(0xD020, 1, JobKind::PokeByte, &jobs, &status, true, batch);
    EXPECT_EQ(link->WaitForJob(SerialThread::QueuePoke(0xD021, 2, JobKind::PokeByte, &jobs, &status, false, batch)),
              JobEnd::Succeeded);
    ASSERT_TRUE(c64.WaitForWire(14));
    EXPECT_EQ(c64.Wire(), (Bytes{'A', 'B', 0x21, 0xD0, 0x20, 0xD0, 1, 'A', 'B', 0x22, 0xD0, 0x21, 0xD0, 2}));
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(SerialLink, AFetchGetsItsOwnBytesWhateverTheLineStillHeld)
{
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t a = 0; a < c64.Mem.size(); ++a)
            c64.Mem[a] = uint8_t(a * 13 + (a >> 8));
    }
    const auto fetch = [&](uint16_t start, size_t length) {
        auto buffer = std::make_shared<Bytes>(length, 0xEE);
        EXPECT_EQ(link->WaitForJob(SerialThread::QueueRead(start, buffer, &jobs, &status)), JobEnd::Succeeded);
        return *buffer;
    };
    const auto memory = [&](uint16_t start, size_t length) {
        const std::lock_guard l(c64.MemLock);
        return Bytes(c64.Mem.begin() + start, c64.Mem.begin() + start + length);
    };
    struct Case {
        const char* what;
        std::function<void()> before; // leaves the line with bytes that answer no request
    } cases[] = {
        {"a cancelled fetch that the C64 goes on answering",
         [&] {
             c64.SetMode(FakeSerialC64::Mode::Slow);
             c64.SetByteInterval(1ms);
             const size_t answeredBefore = c64.Answered();
             const int32_t h = SerialThread::QueueRead(0x1000, std::make_shared<Bytes>(0x200), &jobs, &status);
             ASSERT_TRUE(WaitUntil([&] { return link->GetProgress(h) >= 16; }));
             link->CancelJob(h);
             ASSERT_TRUE(Done(h));
             EXPECT_EQ(link->StateOf(h), JobEnd::Failed);
             link->RemoveStatus(h);
             EXPECT_LT(c64.Answered() - answeredBefore, 0x200u) << "the C64 is still sending the block";
         }},
        {"an answer with bytes too many",
         [&] {
             c64.AddToReplies(5);
             EXPECT_EQ(fetch(0x1000, 0x100), memory(0x1000, 0x100));
             c64.AddToReplies(0);
         }},
        {"bytes the C64 sent after its answer",
         [&] {
             EXPECT_EQ(fetch(0x1000, 0x100), memory(0x1000, 0x100));
             c64.Send({'A', 'C', 1, 2, 3, 4, 5, 6, 7, 8});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c64.SetMode(FakeSerialC64::Mode::Answer);
        c.before();
        EXPECT_EQ(fetch(0x3000, 0x100), memory(0x3000, 0x100));
    }
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

TEST_F(SerialLink, OnlyATerminalAtASupportedSpeedIsEverOpened)
{
    // Port names that are no character device at all are never opened (an open of a FIFO could
    // block or wake its peer, an open of a file could change it): the folder's watch sees no open.
    TempDir dir;
    const std::string file = dir / "not-a-port";
    dir.Write("not-a-port", {0x41, 0x42});
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToFile = dir / "link-to-file";
    ASSERT_EQ(symlink(file.c_str(), linkToFile.c_str()), 0);
    const std::string folder = dir / "folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_OPEN), 0);
    const auto opensBelowDir = [&] {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0)
                    names.push_back(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        return names;
    };
    const struct {
        const char* what;
        std::string name, rate;
    } refused[] = {
        {"a regular file", file, "57600"},
        {"a FIFO", fifo, "57600"},
        {"a link to a regular file", linkToFile, "57600"},
        {"a folder", folder, "57600"},
        {"a device that is no terminal", "/dev/null", "57600"},
        {"COM0", "COM0", "57600"},
        {"a printer name", "LPT1", "57600"},
        {"no name", "", "57600"},
        {"an unknown speed", c64.Path(), "12345"},
        {"a speed that is no number", c64.Path(), "fast"},
        {"no speed", c64.Path(), ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        port.Set(c.name, c.rate);
        const size_t before = log.Messages().size();
        // Failed, not stalled: an open that blocked would leave the job running.
        EXPECT_EQ(link->WaitForJob(Write(0x1000, {9})), JobEnd::Failed);
        ASSERT_GT(log.Messages().size(), before);
        EXPECT_EQ(log.Messages()[before], (LinkMessage{"Error", "Error trying to init com port"}));
        EXPECT_EQ(opensBelowDir(), std::vector<std::string>{});
    }
    close(watch);
    EXPECT_EQ(ReadAll(file), (Bytes{0x41, 0x42}));
    EXPECT_EQ(c64.Wire(), Bytes{});
}

TEST_F(SerialLink, APortIsLockedForTheJobAndAPortAnotherProgramHoldsIsRefused)
{
    // Another program holds the port: the job does not open it.
    const int other = open(c64.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(link->WaitForJob(Write(0x1000, {1})), JobEnd::Failed);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0], (LinkMessage{"Error", "Error trying to init com port"}));
    EXPECT_EQ(c64.Wire(), Bytes{});
    close(other);

    // While a job runs on a line that takes nothing, nobody else gets the port: an open is
    // refused (exclusive mode) or, for the superuser, the lock is taken.
    c64.SetMode(FakeSerialC64::Mode::Stalled);
    Write(0x1000, Bytes(60000, 0x55));
    ASSERT_TRUE(WaitUntil([&] { return OpenOnTerminal() == 2; }));
    const int late = open(c64.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (late < 0) {
        EXPECT_EQ(errno, EBUSY);
    } else {
        EXPECT_NE(flock(late, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(errno, EWOULDBLOCK);
        close(late);
    }
    link.reset();
    EXPECT_EQ(OpenOnTerminal(), 1);
}

TEST(SerialPortNames, ComNamesMapToSerialDevicesAndPathsStandAsTheyAre)
{
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},   {"com2", "/dev/ttyS1"},         {"Com12", "/dev/ttyS11"},
        {"COM256", "/dev/ttyS255"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COM0", ""},
        {"COM", ""},              {"COMX", ""},                   {"COM1x", ""},
        {"COM0001", ""},          {"ttyS0", ""},                  {"", ""},
    };
    for (auto [name, path] : cases)
        EXPECT_EQ(SerialDevicePath(name), path) << name;
    speed_t s;
    EXPECT_TRUE(SerialSpeed("57600", s));
    EXPECT_EQ(s, speed_t(B57600));
    EXPECT_TRUE(SerialSpeed("230400", s));
    EXPECT_FALSE(SerialSpeed("57600,N,8,1", s));
    EXPECT_FALSE(SerialSpeed(" 9600", s));
}

TEST_F(SerialLink, AWriteToAStalledLineTimesOutAndSaysWhatTheC64StillWaitsFor)
{
    Connect(RacingClock());
    c64.SetMode(FakeSerialC64::Mode::Stalled);
    const Bytes block(60000, 0x55);
    EXPECT_EQ(link->WaitForJob(Write(0x1000, block)), JobEnd::TimedOut) << "the line cannot take the whole block";
    std::vector<LinkMessage> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const size_t waitsFor = StillWaitsFor(messages[0]);
    EXPECT_GT(waitsFor, 0u) << messages[0].Text;
    EXPECT_LT(waitsFor, block.size());
    // The C64 goes on later: it waits for as many bytes as it was told.
    c64.SetMode(FakeSerialC64::Mode::Answer);
    ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 0 && c64.WaitingFor() == waitsFor; }))
        << c64.WaitingFor() << " for " << waitsFor;

    // A fetch behind a block that the line cannot take times out too, and says it did.
    c64.Restart();
    c64.SetMode(FakeSerialC64::Mode::Stalled);
    Write(0x1000, block);
    static uint8_t buffer[16];
    EXPECT_EQ(link->WaitForJob(SerialThread::QueueWrite(0x2000, buffer, sizeof buffer, JobKind::ReadBlock, &jobs, &status)),
              JobEnd::TimedOut);
    messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_GT(StillWaitsFor(messages[1]), 0u) << messages[1].Text;
    EXPECT_EQ(messages[2], (LinkMessage{"INFO", "Transfer timed out (6 seconds)"}));
    c64.Restart();
}

TEST_F(SerialLink, EndsPromptlyWithAStalledLine)
{
    // The link's clock stands: a link that waited for the line's time-outs would never end.
    Connect(SettableClock().Clock());
    c64.SetMode(FakeSerialC64::Mode::Stalled);
    const Bytes block(60000, 0x55);
    int32_t last = 0;
    for (int i = 0; i < 4; ++i)
        last = Write(0x1000, block);
    ASSERT_TRUE(c64.WaitForBlockedWriter()) << "the link waits for a line that takes nothing";
    ASSERT_FALSE(link->IsDone(last));
    link.reset();
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{}) << "nothing is shown while the program ends";
    EXPECT_EQ(OpenOnTerminal(), 1);
}

TEST_F(SerialLink, AFetchGivenUpOnEndsFailedAtOnceWithoutAMessage)
{
    // A read the C64 never answers, and a job behind it that was given up on before it began.
    // (A send given up on goes on while the C64 takes bytes: ACancelledSendEndsWithNothingOfItLeftToSendLater.)
    {
        c64.SetMode(FakeSerialC64::Mode::SilentReads);
        auto buffer = std::make_shared<std::vector<uint8_t>>(0x8000);
        const int32_t running = SerialThread::QueueRead(0x1000, buffer, &jobs, &status);
        const int32_t waiting = Write(0xD020, {1});
        link->CancelJob(waiting);
        // The job waits on the line: the C64 has the read's request.
        ASSERT_TRUE(WaitUntil([&] { return Contains(c64.Wire(), {'A', 'C', 0x00, 0x90, 0x00, 0x10}); }));
        EXPECT_EQ(link->StateOf(running), JobEnd::Running);
        link->CancelJob(running);
        ASSERT_TRUE(Done(running));
        EXPECT_EQ(link->StateOf(running), JobEnd::Failed);
        ASSERT_TRUE(Done(waiting));
        EXPECT_EQ(link->StateOf(waiting), JobEnd::Failed) << "not run";
        link->RemoveStatus(running);
        link->RemoveStatus(waiting);
    }
    c64.SetMode(FakeSerialC64::Mode::Answer);
    const Bytes next = {'A', 'B', 0x22, 0xD0, 0x21, 0xD0, 2};
    EXPECT_EQ(link->WaitForJob(Write(0xD021, {2})), JobEnd::Succeeded);
    // The fake C64 reads what the line still held, then the next poke.
    ASSERT_TRUE(WaitUntil([&] { return Contains(c64.Wire(), next); }));
    const Bytes wire = c64.Wire();
    EXPECT_TRUE(std::equal(next.rbegin(), next.rend(), wire.rbegin())) << "nothing after the next poke";
    EXPECT_FALSE(Contains(wire, {'A', 'B', 0x21, 0xD0, 0x20, 0xD0, 1})) << "the cancelled poke never went out";
    for (const LinkMessage& message : log.Messages())
        ADD_FAILURE() << message.Caption << ": " << message.Text;
}

// The C64's transfer program knows nothing of a job given up on at the PC's end: a block it has
// begun it finishes. The link keeps count of what is still due on the line and settles it
// before the next job, which then gets its own bytes and nothing else.
TEST_F(SerialLink, AFetchAfterOneCutOffMidBlockGetsItsOwnBytesNotTheOldBlocksTail)
{
    SettableClock clock; // stands still until the test moves it
    Connect(clock.Clock());
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t a = 0; a < c64.Mem.size(); ++a)
            c64.Mem[a] = uint8_t(a * 7 + (a >> 8) * 3);
    }
    const struct {
        const char* what;
        bool cancel; // else the link's stall time-out cuts the fetch
        std::vector<LinkMessage> messages;
    } cases[] = {
        {"cancelled while the C64 pauses", true, {}},
        {"cut off by the stall time-out", false, {{"INFO", DidNotFinish}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = log.Messages().size();
        // A busy C64 stops after the first 64 bytes of its answer.
        c64.PauseAnswer(64);
        const int32_t first = SerialThread::QueueRead(0x1000, std::make_shared<Bytes>(0x100), &jobs, &status);
        ASSERT_TRUE(WaitUntil([&] { return c64.Paused() && link->GetProgress(first) == 64; }));
        if (c.cancel)
            link->CancelJob(first);
        else
            clock.Advance(TransferStallSeconds);
        ASSERT_TRUE(Done(first));
        EXPECT_EQ(link->StateOf(first), JobEnd::Failed);
        link->RemoveStatus(first);

        // It goes on with the rest of its block once the line has fallen quiet and the next
        // fetch's request is on the line.
        if (c.cancel)
            clock.Advance(SerialQuietSeconds);
        auto second = std::make_shared<Bytes>(0x100, 0xEE);
        const int32_t next = SerialThread::QueueRead(0x2000, second, &jobs, &status);
        ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 6; })) << "its request is on the line";
        c64.ResumeAnswer(0ms);
        EXPECT_EQ(link->WaitForJob(next), JobEnd::Succeeded);
        const std::lock_guard l(c64.MemLock);
        EXPECT_TRUE(std::equal(second->begin(), second->end(), c64.Mem.begin() + 0x2000))
            << "the bytes of $2000, not the rest of $1000";
        const std::vector<LinkMessage> messages = log.Messages();
        EXPECT_EQ(std::vector<LinkMessage>(messages.begin() + ptrdiff_t(shown), messages.end()), c.messages);
    }
}

namespace {

// A block whose bytes read as block writes of four bytes to $C000, from wherever a C64 that
// was started again picks them up.
Bytes CommandLikeBlock(size_t length)
{
    const Bytes unit = {'A', 'B', 0x04, 0xC0, 0x00, 0xC0, 0xEE, 0xEE, 0xEE, 0xEE};
    Bytes block(length);
    for (size_t i = 0; i < length; ++i)
        block[i] = unit[i % unit.size()];
    return block;
}

} // namespace

// A block the C64 has begun to take it takes whole before anything else, so a send given up
// on goes on while the C64 takes bytes. When it takes none for the stall time, the user is told
// what it still waits for, and nothing of the block is ever sent again: a C64 whose program was
// then started again would take the rest as commands.
TEST_F(SerialLink, ACancelledSendEndsWithNothingOfItLeftToSendLater)
{
    SettableClock clock; // stands still until the test moves it
    Connect(clock.Clock());
    const Bytes block = CommandLikeBlock(0x8000);
    const struct {
        const char* what;
        bool takesTheRest; // else the C64 takes nothing more, and is started again
    } cases[] = {
        {"the C64 takes the rest", true},
        {"the C64 takes nothing more, then its program is started again", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = log.Messages().size();
        c64.SetMode(FakeSerialC64::Mode::Stalled);
        const int32_t cut = Write(0x1000, block);
        ASSERT_TRUE(c64.WaitForBlockedWriter()) << "the line holds what it can of the block";
        link->CancelJob(cut);
        if (c.takesTheRest) {
            c64.SetMode(FakeSerialC64::Mode::Answer);
            ASSERT_TRUE(Done(cut));
            EXPECT_EQ(link->StateOf(cut), JobEnd::Succeeded) << "the block was finished before the job stopped";
            EXPECT_EQ(link->GetProgress(cut), int32_t(block.size()));
            EXPECT_TRUE(WaitUntil([&] { return c64.Unread() == 0 && c64.WaitingFor() == 0; }));
            const std::lock_guard l(c64.MemLock);
            EXPECT_TRUE(std::equal(block.begin(), block.end(), c64.Mem.begin() + 0x1000)) << "the block, whole";
        } else {
            // The clock runs until the job ends: a full line may still take a few bytes now and
            // then, and each restarts the wait.
            ASSERT_TRUE(WaitUntil([&] {
                clock.Advance(TransferStallSeconds);
                return link->IsDone(cut);
            }));
            EXPECT_EQ(link->StateOf(cut), JobEnd::Failed);
            const std::vector<LinkMessage> messages = log.Messages();
            EXPECT_EQ(messages.size(), shown + 1) << "told once";
            if (!messages.empty())
                EXPECT_EQ(StillWaitsFor(messages.back()), block.size() - size_t(link->GetProgress(cut)))
                    << messages.back().Text;
            c64.Restart();
            c64.SetMode(FakeSerialC64::Mode::Answer);
        }
        link->RemoveStatus(cut);

        // The next jobs are commands to the C64, and nothing else reaches it.
        const size_t writesBefore = c64.Writes().size();
        for (const uint16_t address : {0x0400, 0x0500}) {
            SCOPED_TRACE(address);
            Bytes bytes(16);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = uint8_t(address / 0x100 * 0x10 + i);
            EXPECT_EQ(link->WaitForJob(Write(address, bytes)), JobEnd::Succeeded);
            EXPECT_TRUE(WaitUntil([&] { return EndsWith(c64.Wire(), WriteCommand(address, bytes)); }));
            EXPECT_EQ(c64.WaitingFor(), 0u) << "the C64 took the command as a command, not as block data";
            const std::lock_guard l(c64.MemLock);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), c64.Mem.begin() + address));
        }
        const std::vector<FakeSerialC64::BlockWrite> writes = c64.Writes();
        const std::vector<FakeSerialC64::BlockWrite> want = {{0x0400, 0x0410}, {0x0500, 0x0510}};
        EXPECT_EQ(std::vector<FakeSerialC64::BlockWrite>(writes.begin() + ptrdiff_t(writesBefore), writes.end()), want)
            << "no stray writes from the rest of the old block";
        const std::lock_guard l(c64.MemLock);
        EXPECT_EQ(c64.Mem[0xC000], 0) << "nothing written outside every job";
        std::fill(c64.Mem.begin() + 0x1000, c64.Mem.begin() + 0x9000, 0);
    }
}

// The C64's transfer program started again in the middle of a fetch never sends the rest of
// that block: that fetch fails and says so, and the transfers after it go through.
TEST_F(SerialLink, AFetchCutOffByAC64StartedAgainFailsAloneAndSaysWhy)
{
    SettableClock clock;
    Connect(clock.Clock());
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t a = 0; a < c64.Mem.size(); ++a)
            c64.Mem[a] = uint8_t(a * 3 + (a >> 8) * 5);
    }
    c64.PauseAnswer(64);
    const int32_t first = SerialThread::QueueRead(0x1000, std::make_shared<Bytes>(0x100), &jobs, &status);
    ASSERT_TRUE(WaitUntil([&] { return c64.Paused() && link->GetProgress(first) == 64; }));
    c64.Restart();
    clock.Advance(TransferStallSeconds);
    EXPECT_EQ(link->WaitForJob(first), JobEnd::TimedOut);
    EXPECT_EQ(log.Messages(), (std::vector<LinkMessage>{{"INFO", DidNotFinish}}));

    const auto fetch = [&](uint16_t address, bool firstAfter) {
        auto buffer = std::make_shared<Bytes>(0x100, 0xEE);
        const int32_t h = SerialThread::QueueRead(address, buffer, &jobs, &status);
        if (firstAfter) {
            // It has its answer; once the line stays quiet, nothing of the old block is coming.
            if (!WaitUntil([&] { return link->GetProgress(h) == 0x100; }))
                return false;
            clock.Advance(SerialQuietSeconds);
        }
        if (!Done(h))
            return false;
        EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
        const std::lock_guard l(c64.MemLock);
        EXPECT_TRUE(std::equal(buffer->begin(), buffer->end(), c64.Mem.begin() + address)) << address;
        return true;
    };
    ASSERT_TRUE(fetch(0x2000, true)) << "the fetch after gets its answer";
    EXPECT_EQ(link->WaitForJob(Write(0x0400, {1, 2, 3})), JobEnd::Succeeded);
    ASSERT_TRUE(fetch(0x3000, false));
    EXPECT_EQ(log.Messages().size(), 1u) << "no other transfer failed";
}

// The PC cannot tell a C64 started again from one that only pauses: one that pauses far
// longer than the time-out and then sends the rest of its block never has those bytes taken
// for a later fetch's own.
TEST_F(SerialLink, APauseFarLongerThanTheTimeOutNeverLendsTheOldBlocksBytesToALaterFetch)
{
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t a = 0; a < c64.Mem.size(); ++a)
            c64.Mem[a] = uint8_t(a * 11 + (a >> 8) * 7);
    }
    const struct {
        const char* what;
        size_t goesOnDuring; // the fetch after the cut-off one during which the C64 goes on
    } cases[] = {
        {"the C64 goes on while the first fetch after waits", 1},
        {"the C64 goes on while the second fetch after waits", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettableClock clock;
        Connect(clock.Clock());
        const size_t shown = log.Messages().size();
        c64.PauseAnswer(64);
        const int32_t cut = SerialThread::QueueRead(0x1000, std::make_shared<Bytes>(0x100), &jobs, &status);
        ASSERT_TRUE(WaitUntil([&] { return c64.Paused() && link->GetProgress(cut) == 64; }));
        clock.Advance(TransferStallSeconds);
        EXPECT_EQ(link->WaitForJob(cut), JobEnd::TimedOut);

        // Three fetches; the C64 pauses 16 seconds in all.
        const uint16_t addresses[] = {0x2000, 0x3000, 0x4000};
        int64_t paused = TransferStallSeconds;
        for (size_t i = 0; i < std::size(addresses); ++i) {
            SCOPED_TRACE(i + 1);
            // The rest of the 16 seconds passes in steps shorter than the stall time: one while
            // the line is idle, before the request, and one while this fetch waits.
            const int64_t rest = 16 - paused, waiting = std::min<int64_t>(rest, TransferStallSeconds - 1);
            if (i + 1 == c.goesOnDuring)
                clock.Advance(rest - waiting);
            auto buffer = std::make_shared<Bytes>(0x100, 0xEE);
            const int32_t h = SerialThread::QueueRead(addresses[i], buffer, &jobs, &status);
            if (i + 1 < c.goesOnDuring) {
                ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 6 * (i + 1); })) << "its request is on the line";
                clock.Advance(TransferStallSeconds);
                paused += TransferStallSeconds;
                EXPECT_EQ(link->WaitForJob(h), JobEnd::TimedOut);
                continue;
            }
            if (i + 1 == c.goesOnDuring) {
                ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 6 * (i + 1); })) << "its request is on the line";
                clock.Advance(waiting);
                c64.ResumeAnswer(0ms);
            }
            EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
            const std::lock_guard l(c64.MemLock);
            EXPECT_TRUE(std::equal(buffer->begin(), buffer->end(), c64.Mem.begin() + addresses[i]))
                << "the bytes of its own block";
        }
        const std::vector<LinkMessage> messages = log.Messages();
        EXPECT_EQ(std::vector<LinkMessage>(messages.begin() + ptrdiff_t(shown), messages.end()),
                  std::vector<LinkMessage>(c.goesOnDuring, {"INFO", DidNotFinish}))
            << "the cut-off fetch, and each one that timed out before the C64 went on";
    }
}

TEST(SerialLineGone, ALineThatHangsUpFailsTheJobAtOnceAndSaysThePortIsGone)
{
    const struct {
        const char* what;
        // Queues the job that the hang-up cuts off, in the batch, and waits until it waits on
        // the line.
        std::function<int32_t(FakeSerialC64&, SerialThread&, TransferJobList&, TransferStatusList&, uint32_t)> start;
    } cases[] = {
        {"a fetch waiting for the rest of its block",
         [](FakeSerialC64& c64, SerialThread& link, TransferJobList& jobs, TransferStatusList& status, uint32_t batch) {
             static uint8_t buffer[0x100];
             c64.PauseAnswer(16);
             const int32_t h = SerialThread::QueueWrite(0x1000, buffer, sizeof buffer, JobKind::ReadBlock, &jobs,
                                                        &status, false, batch);
             EXPECT_TRUE(WaitUntil([&] { return c64.Paused() && link.GetProgress(h) == 16; }));
             return h;
         }},
        {"a send the line takes nothing of",
         [](FakeSerialC64& c64, SerialThread&, TransferJobList& jobs, TransferStatusList& status, uint32_t batch) {
             static const Bytes block(60000, 0x55);
             c64.SetMode(FakeSerialC64::Mode::Stalled);
             const int32_t h = SerialThread::QueueWrite(0x1000, block.data(), int32_t(block.size()),
                                                        JobKind::WriteBlock, &jobs, &status, false, batch);
             EXPECT_TRUE(c64.WaitForBlockedWriter());
             return h;
         }},
    };
    const LinkMessage gone{"Error", "The com port is gone (the line hung up)"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSerialC64 c64;
        PortSetting port(c64.Path(), "57600");
        TransferJobList jobs;
        TransferStatusList status;
        MessageLog log;
        // The clock stands: only the hang-up can end the job.
        SerialThread link(&jobs, &status, log.Hooks(SettableClock().Clock()), port.Source());
        const uint32_t batch = jobs.NewBatch();
        const int32_t cut = c.start(c64, link, jobs, status, batch);
        const int32_t behind = SerialThread::QueuePoke(0xD020, 1, JobKind::PokeByte, &jobs, &status, false, batch);
        c64.HangUp();
        if (!WaitUntil([&] { return link.IsDone(cut); })) {
            ADD_FAILURE() << "the hang-up did not end the job";
            continue;
        }
        EXPECT_EQ(link.WaitForJob(cut), JobEnd::Failed);
        EXPECT_EQ(link.WaitForJob(behind), JobEnd::Failed);
        EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{gone}) << "one message for the batch";
        // The port has gone with the line.
        EXPECT_EQ(link.WaitForJob(SerialThread::QueuePoke(0xD020, 1, JobKind::PokeByte, &jobs, &status)), JobEnd::Failed);
        EXPECT_EQ(log.Messages(), (std::vector<LinkMessage>{gone, {"Error", "Error trying to init com port"}}));
    }
}

// The worker's own time-out counts from the last byte that moved: a fetch whose bytes come a
// step at a time, with the link's clock a second further at each step, is never timed out,
// however long the whole takes.
TEST_F(SerialLink, AFetchWhoseBytesKeepComingNeverTimesOut)
{
    SettableClock clock;
    std::atomic<int> readings{0}; // the link looks at its clock for a time-out while the line is empty
    Connect([&readings, time = clock.Clock()] {
        ++readings;
        return time();
    });
    FillC64Memory(3, 7);
    c64.PauseAnswer(0x10);
    auto buffer = std::make_shared<Bytes>(0x100, 0xEE);
    const int32_t h = SerialThread::QueueRead(0x1000, buffer, &jobs, &status);
    int64_t moved = 0;
    for (int32_t got = 0x10;; got += 0x10) {
        ASSERT_TRUE(WaitUntil([&] { return link->GetProgress(h) == got && (got == 0x100 || c64.Paused()); }))
            << got;
        if (got == 0x100)
            break;
        // The link has looked for a time-out in this pause before the clock moves on.
        const int seen = readings;
        ASSERT_TRUE(WaitUntil([&] { return readings > seen + 1; }));
        clock.Advance(1);
        ++moved;
        c64.ResumeAnswerFor(0x10);
    }
    EXPECT_GT(moved, 2 * TransferStallSeconds) << "the whole took longer than twice the stall time";
    EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
    EXPECT_TRUE(IsC64Memory(*buffer, 0x1000));
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

// A C64 whose answer is cut off pauses, goes on with exactly one later fetch's byte count and
// pauses again, longer than the quiet time, then sends the rest. That one fetch cannot tell
// the old bytes from a restarted C64's answer; no fetch after it takes bytes of the old block.
TEST_F(SerialLink, ASecondLongPauseOfAnOldBlockLendsItsBytesToOneFetchAtMost)
{
    SettableClock clock;
    Connect(clock.Clock());
    FillC64Memory(5, 11);
    const int32_t cut = FetchThatPauses(0x0800, 0x800, 100);
    clock.Advance(TransferStallSeconds);
    EXPECT_EQ(link->WaitForJob(cut), JobEnd::TimedOut);

    // The first fetch: the C64 goes on with $100 bytes of the old block and pauses again.
    auto first = std::make_shared<Bytes>(0x100, 0xEE);
    const int32_t h1 = SerialThread::QueueRead(0x0100, first, &jobs, &status);
    ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 6; })) << "its request is on the line";
    c64.ResumeAnswerFor(0x100);
    ASSERT_TRUE(WaitUntil([&] { return c64.Paused() && link->GetProgress(h1) == 0x100; }));
    clock.Advance(SerialQuietSeconds + 1); // the second pause, past the quiet time
    ASSERT_TRUE(Done(h1));
    link->RemoveStatus(h1); // the case the link cannot tell: whatever it ended with

    // The next fetches, while and after the C64 sends the rest of the old block.
    const struct {
        uint16_t address;
        bool resumes; // the C64 goes on with the rest while this fetch waits
    } fetches[] = {{0x0200, true}, {0x0300, false}, {0x0400, false}};
    for (const auto& f : fetches) {
        SCOPED_TRACE(f.address);
        auto buffer = std::make_shared<Bytes>(0x100, 0xEE);
        const int32_t h = SerialThread::QueueRead(f.address, buffer, &jobs, &status);
        if (f.resumes) {
            ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 12; })) << "both requests are on the line";
            c64.ResumeAnswer(0ms);
        }
        EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
        EXPECT_TRUE(IsC64Memory(*buffer, f.address)) << "its own bytes";
    }
    EXPECT_EQ(log.Messages(), (std::vector<LinkMessage>{{"INFO", DidNotFinish}}));
}

// After a C64 started again in the middle of a fetch, the first job waits once for the line to
// fall quiet; the jobs after it go as on a fresh link. Nothing moves the link's clock but the
// test, so a job that waited for the quiet line again would never end.
TEST_F(SerialLink, AfterAC64StartedAgainOnlyTheFirstJobWaitsForTheQuietLine)
{
    SettableClock clock;
    Connect(clock.Clock());
    FillC64Memory(7, 3);
    const int32_t cut = FetchThatPauses(0x1000, 0x100, 64);
    link->CancelJob(cut);
    ASSERT_TRUE(Done(cut));
    link->RemoveStatus(cut);
    c64.Restart();

    // "Transfer current" twice over: seven registers and three blocks, as one command.
    const Bytes bitmap(8000, 0x11), screen(1000, 0x22), colours(1000, 0x03);
    std::vector<FakeSerialC64::BlockWrite> want;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const uint32_t batch = jobs.NewBatch();
        std::vector<int32_t> handles;
        for (const uint16_t reg : {0xDD02, 0xDD00, 0xD011, 0xD020, 0xD021, 0xD016, 0xD018}) {
            handles.push_back(SerialThread::QueuePoke(reg, uint8_t(round + 1), JobKind::PokeByte, &jobs, &status,
                                                      false, batch));
            want.push_back({reg, uint16_t(reg + 1)});
        }
        for (const auto& [address, bytes] : {std::pair{uint16_t(0x2000), &bitmap}, std::pair{uint16_t(0x0400), &screen},
                                             std::pair{uint16_t(0xD800), &colours}}) {
            handles.push_back(SerialThread::QueueWrite(address, bytes->data(), int32_t(bytes->size()),
                                                       JobKind::WriteBlock, &jobs, &status, false, batch));
            want.push_back({address, uint16_t(address + bytes->size())});
        }
        if (round == 0)
            clock.Advance(SerialQuietSeconds); // the one quiet time, for the first job
        ASSERT_TRUE(WaitUntil([&] { return link->IsDone(handles.back()); })) << "the jobs went without waiting";
        for (const int32_t h : handles)
            EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
    }
    EXPECT_TRUE(WaitUntil([&] { return c64.Writes().size() == want.size(); }));
    EXPECT_EQ(c64.Writes(), want) << "every command whole, and nothing else";

    // The first fetch after the restart waits once for the quiet line after its answer; the
    // next ones take theirs at once.
    for (const uint16_t address : {0x3000, 0x4000, 0x5000}) {
        SCOPED_TRACE(address);
        auto buffer = std::make_shared<Bytes>(0x100, 0xEE);
        const int32_t h = SerialThread::QueueRead(address, buffer, &jobs, &status);
        if (address == 0x3000) {
            ASSERT_TRUE(WaitUntil([&] { return link->GetProgress(h) == 0x100; }));
            clock.Advance(SerialQuietSeconds);
        }
        ASSERT_TRUE(Done(h));
        EXPECT_EQ(link->WaitForJob(h), JobEnd::Succeeded);
        EXPECT_TRUE(IsC64Memory(*buffer, address));
    }
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

// What the port still holds of a send that stalls is counted among the bytes the C64 waits for
// and dropped, so that none of it reaches a C64 whose program is started again. (The line of
// the pseudo-terminal stands for the port's queue.)
TEST_F(SerialLink, BytesThePortStillHoldsOfAStalledSendAreCountedAndNeverReachAC64StartedAgain)
{
    const Bytes block = CommandLikeBlock(3000);
    const struct {
        const char* what;
        size_t takes; // bytes the C64 takes before it stalls
        std::string message;
    } cases[] = {
        {"the C64 took a part of the block", 6 + 1000,
         "Transfer timed out (6 seconds): the C64 took no more of the block and still waits for 2000 bytes of it. "
         "Start its transfer program again."},
        {"the C64 took nothing", 0, "Transfer timed out (6 seconds)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettableClock clock;
        c64.ClearWire();
        std::atomic<int32_t> h{-1};
        // The link looked at its queue once the C64 had stopped taking bytes.
        std::atomic<int> looks{0};
        const auto written = [&] {
            if (c64.Wire().size() == c.takes)
                ++looks;
            return h < 0 ? 0 : 6 + size_t(link->GetProgress(h));
        };
        Connect(clock.Clock(), c64.OutputQueue(written));
        const size_t shown = log.Messages().size();
        c64.StallAfter(c.takes);
        h = Write(0x1000, block);
        ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 6 + block.size() - c.takes; }))
            << "the rest of the block waits in the port";
        // Twice: the first look found what the second one compares with.
        ASSERT_TRUE(WaitUntil([&] { return looks >= 2; }));
        clock.Advance(TransferStallSeconds);
        EXPECT_EQ(link->WaitForJob(h), JobEnd::TimedOut);
        const std::vector<LinkMessage> messages = log.Messages();
        EXPECT_EQ(std::vector<LinkMessage>(messages.begin() + ptrdiff_t(shown), messages.end()),
                  (std::vector<LinkMessage>{{"INFO", c.message}}));
        EXPECT_EQ(c64.Unread(), 0u) << "the port's queue was dropped";

        c64.Restart();
        c64.SetMode(FakeSerialC64::Mode::Answer);
        Connect(clock.Clock()); // a link of its own for the next job; the old one lets go of the port
        const size_t writesBefore = c64.Writes().size();
        const Bytes bytes(16, 0x44);
        EXPECT_EQ(link->WaitForJob(Write(0x0400, bytes)), JobEnd::Succeeded);
        EXPECT_TRUE(WaitUntil([&] { return c64.Unread() == 0 && c64.WaitingFor() == 0 && c64.Writes().size() > writesBefore; }));
        const std::vector<FakeSerialC64::BlockWrite> writes = c64.Writes();
        EXPECT_EQ(std::vector<FakeSerialC64::BlockWrite>(writes.begin() + ptrdiff_t(writesBefore), writes.end()),
                  (std::vector<FakeSerialC64::BlockWrite>{{0x0400, 0x0410}}))
            << "nothing of the old block reached the C64";
        const std::lock_guard l(c64.MemLock);
        EXPECT_EQ(c64.Mem[0xC000], 0);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), c64.Mem.begin() + 0x0400));
    }
}

// A port that can no longer say what it still holds (an adapter unplugged while its driver held
// bytes) has gone with the line: the send fails as a hang-up does, never "completed".
TEST_F(SerialLink, APortThatCannotSayWhatItStillHoldsHasGoneWithTheLine)
{
    const struct {
        int error;
        JobEnd answer;
        std::vector<LinkMessage> messages;
    } cases[] = {
        {EIO, JobEnd::Failed, {{"Error", "The com port is gone (the line hung up)"}}},
        {ENXIO, JobEnd::Failed, {{"Error", "The com port is gone (the line hung up)"}}},
        {ENODEV, JobEnd::Failed, {{"Error", "The com port is gone (the line hung up)"}}},
        {ENOTTY, JobEnd::Succeeded, {}}, // a port that cannot tell at all: what was written went to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Connect({}, {[&](int, int&) { return c.error; }, [](int) {}});
        const size_t shown = log.Messages().size();
        EXPECT_EQ(link->WaitForJob(Write(0x1000, {1, 2, 3, 4})), c.answer);
        const std::vector<LinkMessage> messages = log.Messages();
        EXPECT_EQ(std::vector<LinkMessage>(messages.begin() + ptrdiff_t(shown), messages.end()), c.messages);
    }
}
