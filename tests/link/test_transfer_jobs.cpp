// The job and status lists, the queue operations, the waits and the worker loop, on a link whose
// jobs are whatever the test makes them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FakeC64.h"
#include "link/CodenetCom.h"
#include "link/SerialCom.h"
#include "link/PictureTransfer.h"
#include "link/TransferJobs.h"
#include "machine/MachineState.h"

using namespace pixlor;
using namespace pixlor::test;
using namespace std::chrono_literals;

namespace {

using RunFn = std::function<int(TransferThread& link, const TransferJob&, std::atomic<int32_t>*)>;

class ScriptedLink : public TransferThread {
public:
    ScriptedLink(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks, RunFn run)
        : TransferThread(jobs, status, std::move(hooks)), run_(std::move(run))
    {
        Start();
    }
    ~ScriptedLink() override { Stop(); }

protected:
    int RunJob(const TransferJob& job, std::atomic<int32_t>* progress) override { return run_(*this, job, progress); }

private:
    RunFn run_;
};

// Status entries filled by hand, with no worker (a link without a job list ends at once).
class StatusOnly : public testing::Test {
protected:
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    ScriptedLink link{nullptr, &status, log.Hooks(RacingClock()), [](auto&, auto&, auto*) { return 0; }};

    int32_t Add() { return TransferThread::QueuePoke(0x1000, 0, JobKind::PokeByte, &jobs, &status); }
    TransferStatus* Entry(int32_t h)
    {
        const std::lock_guard lock(status.Lock);
        return status.FindLocked(h);
    }
};

// The threads of this process.
std::set<long> Threads()
{
    std::set<long> tids;
    DIR* d = opendir("/proc/self/task");
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            tids.insert(std::stol(e->d_name));
    closedir(d);
    return tids;
}

// The scheduler's state of a thread: 'R' running or ready, 'S' asleep, ...
char ThreadState(long tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t name = stat.rfind(')'); // the thread's name may hold anything
    return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : '?';
}

enum class Asleep { No, UntilWoken, WithATimeLimit, Otherwise };

// How a thread sleeps, read from the system call it sleeps in: until another thread wakes it,
// or with a time limit after which it wakes by itself (a sleep, or a wait that polls).
Asleep HowItSleeps(long tid)
{
    if (ThreadState(tid) != 'S')
        return Asleep::No;
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string number;
    std::vector<unsigned long long> args;
    in >> number; // "running" while it runs
    for (std::string word; args.size() < 6 && in >> word;)
        args.push_back(std::stoull(word, nullptr, 16));
    if (args.size() < 6 || number.empty() || !std::isdigit(uint8_t(number[0])))
        return Asleep::No;
    const auto untimedIf = [](bool untimed) { return untimed ? Asleep::UntilWoken : Asleep::WithATimeLimit; };
    switch (std::stol(number)) {
    case SYS_futex: {
        const unsigned long long op = args[1] & FUTEX_CMD_MASK;
        if (op != FUTEX_WAIT && op != FUTEX_WAIT_BITSET)
            return Asleep::Otherwise;
        return untimedIf(args[3] == 0); // the time-out's address
    }
#ifdef SYS_poll
    case SYS_poll:
        return untimedIf(int(args[2]) < 0);
#endif
    case SYS_ppoll:
        return untimedIf(args[2] == 0);
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_epoll_pwait:
        return untimedIf(int(args[3]) < 0);
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6:
        return untimedIf(args[4] == 0);
#ifdef SYS_nanosleep
    case SYS_nanosleep:
#endif
    case SYS_clock_nanosleep:
        return Asleep::WithATimeLimit;
    default:
        return Asleep::Otherwise;
    }
}

} // namespace

TEST(TransferQueue, GuardsTheProcessorPortOfWriteBlocksOnly)
{
    struct Case {
        JobKind type;
        uint16_t address;
        int32_t length;
        uint16_t jobAddress;
        int32_t jobLength;
        int firstByte; // index into the caller's bytes of the job's first byte
    } cases[] = {
        {JobKind::WriteBlock, 0x0000, 1000, 0x0002, 998, 2},
        {JobKind::WriteBlock, 0x0001, 1000, 0x0002, 999, 1},
        {JobKind::WriteBlock, 0x0000, 2, 0x0002, 0, -1},
        {JobKind::WriteBlock, 0x0001, 1, 0x0002, 0, -1},
        {JobKind::WriteBlock, 0x0002, 10, 0x0002, 10, 0},
        {JobKind::ReadBlock, 0x0000, 10, 0x0000, 10, 0},
        {JobKind::PokeByte, 0x0000, 1, 0x0000, 1, 0},
        {JobKind::PokeByte, 0x0001, 1, 0x0001, 1, 0},
        {JobKind::Jump, 0x0000, 0, 0x0000, 0, -1},
    };
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " at " << c.address << " length " << c.length);
        TransferJobList jobs;
        TransferStatusList status;
        const int32_t h = TransferThread::QueueWrite(c.address, bytes.data(), c.length, c.type, &jobs, &status);
        ASSERT_EQ(jobs.Items.size(), 1u);
        const TransferJob& job = *jobs.Items[0];
        EXPECT_EQ(job.StatusHandle, h);
        EXPECT_EQ(job.Type, c.type);
        EXPECT_EQ(job.Address, c.jobAddress);
        EXPECT_EQ(job.Length, c.jobLength);
        if (c.firstByte < 0) {
            EXPECT_EQ(job.Data, nullptr);
        } else {
            ASSERT_NE(job.Data, nullptr);
            EXPECT_EQ(job.Data[0], bytes[size_t(c.firstByte)]);
            EXPECT_EQ(job.Data[job.Length - 1], bytes[size_t(c.firstByte + job.Length - 1)]);
            // A serial read fills the caller's buffer; everything else is the job's own copy.
            EXPECT_EQ(job.OwnsData(), c.type != JobKind::ReadBlock);
            EXPECT_EQ(job.Data == bytes.data() + c.firstByte, c.type == JobKind::ReadBlock);
        }
    }
}

TEST(TransferQueue, NetworkLinkCopiesReadsTooAndPokesOwnTheirByte)
{
    TransferJobList jobs;
    TransferStatusList status;
    uint8_t buffer[4] = {1, 2, 3, 4};
    CodenetThread::QueueWrite(0x0400, buffer, 4, JobKind::ReadBlock, &jobs, &status);
    TransferThread::QueuePoke(0xD020, 7, JobKind::PokeByte, &jobs, &status);
    ASSERT_EQ(jobs.Items.size(), 2u);
    EXPECT_TRUE(jobs.Items[0]->OwnsData());
    EXPECT_NE(jobs.Items[0]->Data, buffer);
    EXPECT_EQ(jobs.Items[1]->Length, 1);
    EXPECT_TRUE(jobs.Items[1]->OwnsData());
    EXPECT_EQ(jobs.Items[1]->Data[0], 7);
    EXPECT_EQ(jobs.Items[1]->Address, 0xD020);
}

TEST(TransferQueue, AJumpFreesItsOwnStatus)
{
    TransferJobList jobs;
    TransferStatusList status;
    const int32_t handle = TransferThread::QueueJump(0xC000, &jobs, &status);
    ASSERT_EQ(jobs.Items.size(), 1u);
    EXPECT_EQ(jobs.Items[0]->Type, JobKind::Jump);
    EXPECT_EQ(jobs.Items[0]->Address, 0xC000);
    EXPECT_EQ(jobs.Items[0]->Length, 0);
    std::lock_guard<std::mutex> lock(status.Lock);
    TransferStatus* s = status.FindLocked(handle);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->AutoFree.load());
}

TEST_F(StatusOnly, HandlesStayValidAfterOtherEntriesGoAndAreNeverGivenAgain)
{
    const int32_t a = Add(), b = Add(), c = Add();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    Entry(b)->Progress = 55;
    Entry(c)->Done = true;
    link.RemoveStatus(a);
    EXPECT_EQ(Entry(a), nullptr);
    EXPECT_EQ(link.GetProgress(b), 55);
    EXPECT_FALSE(link.IsDone(b));
    EXPECT_TRUE(link.IsDone(c));
    EXPECT_EQ(Add(), 3) << "a freed handle is not handed out again";
    // Handles that name nothing.
    for (int32_t h : {a, 99, -1}) {
        EXPECT_FALSE(link.IsDone(h));
        EXPECT_EQ(link.GetProgress(h), 0);
        link.SetAutoFree(h); // no effect, no crash
    }
}

TEST_F(StatusOnly, SetAutoFreeFreesADoneEntryAtOnceAndMarksAnUnfinishedOne)
{
    const int32_t done = Add(), running = Add();
    Entry(done)->Done = true;
    link.SetAutoFree(done);
    link.SetAutoFree(running);
    EXPECT_EQ(Entry(done), nullptr);
    ASSERT_NE(Entry(running), nullptr);
    EXPECT_TRUE(Entry(running)->AutoFree);
}

TEST_F(StatusOnly, WaitForJobAnswersDoneFailedOrTimedOutAndFreesTheEntry)
{
    const int32_t ok = Add(), failed = Add();
    Entry(ok)->Done = true;
    Entry(failed)->Failed = true;
    Entry(failed)->Done = true;
    EXPECT_EQ(link.WaitForJob(ok), JobEnd::Succeeded);
    EXPECT_EQ(link.WaitForJob(failed), JobEnd::Failed);
    // A handle that names nothing times out (on the racing clock, at once).
    EXPECT_EQ(link.WaitForJob(77), JobEnd::TimedOut);
    EXPECT_EQ(status.Count(), 0u);
}

TEST_F(StatusOnly, WaitKeepsGoingWhileProgressMovesAndAfterATimeOutUntilTheJobEnds)
{
    // The job's progress and end follow the waiter's readings of the clock, which moves a second
    // each time it is read.
    std::atomic<TransferStatus*> watched{nullptr};
    std::atomic<int64_t> readings{0};
    std::function<void(int64_t reading, TransferStatus& e)> onReading;
    std::mutex onReadingLock;
    ScriptedLink clocked{nullptr, &status, log.Hooks([&] {
                             const int64_t n = ++readings;
                             const std::lock_guard l(onReadingLock);
                             if (TransferStatus* e = watched.load(); e && onReading)
                                 onReading(n, *e);
                             return 1000 + n;
                         }),
                         [](auto&, auto&, auto*) { return 0; }};

    // Moving progress keeps the wait alive although the clock races: each reading sees a
    // little more.
    const int32_t moving = Add();
    {
        const std::lock_guard l(onReadingLock);
        onReading = [](int64_t, TransferStatus& e) {
            if (++e.Progress == 30)
                e.Done = true;
        };
    }
    watched = Entry(moving);
    EXPECT_EQ(clocked.WaitForJob(moving), JobEnd::Succeeded);

    // A stalled job times out, but the wait does not return while the job may still write: the
    // job ends only once the waiter has seen the stall.
    const int32_t stalled = Add();
    std::atomic<bool> stallSeen{false}, finished{false};
    {
        const std::lock_guard l(onReadingLock);
        onReading = [&, from = readings.load()](int64_t n, TransferStatus&) {
            // One reading as the wait starts, then six without progress.
            if (n - from >= 1 + TransferStallSeconds) {
                stallSeen = true;
                stallSeen.notify_all();
            }
        };
    }
    watched = Entry(stalled);
    std::thread late([&, e = Entry(stalled)] {
        stallSeen.wait(false);
        finished = true;
        e->Done = true;
    });
    EXPECT_EQ(clocked.WaitForJob(stalled), JobEnd::TimedOut);
    EXPECT_TRUE(finished);
    late.join();
    watched = nullptr;
    EXPECT_EQ(status.Count(), 0u);
}

TEST(TransferWorker, RunsJobsInQueueOrderAndLaterJobsInTheNextPass)
{
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    std::mutex lock;
    std::condition_variable cv;
    bool firstRunning = false, release = false;
    struct Seen {
        uint16_t address;
        size_t queued; // jobs in the list while it ran
    };
    std::vector<Seen> seen;
    // Both are there before the worker starts: they make its first pass.
    TransferThread::QueuePoke(1, 0, JobKind::PokeByte, &jobs, &status, true);
    TransferThread::QueuePoke(2, 0, JobKind::PokeByte, &jobs, &status, true);
    ScriptedLink link(&jobs, &status, log.Hooks(), [&](TransferThread&, const TransferJob& job, auto*) {
        size_t queued;
        {
            const std::lock_guard l(jobs.Lock);
            queued = jobs.Items.size();
        }
        std::unique_lock l(lock);
        seen.push_back({job.Address, queued});
        if (job.Address == 1) {
            firstRunning = true;
            cv.notify_all();
            cv.wait(l, [&] { return release; });
        }
        return 0;
    });
    {
        std::unique_lock l(lock);
        cv.wait(l, [&] { return firstRunning; });
    }
    for (uint16_t a : {3, 4, 5})
        TransferThread::QueuePoke(a, 0, JobKind::PokeByte, &jobs, &status, true);
    {
        const std::lock_guard l(lock);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(WaitUntil([&] { return status.Count() == 0; }));
    const std::lock_guard l(lock);
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(seen[i].address, i + 1);
    EXPECT_EQ(seen[1].queued, 5u) << "the pass of two still holds its jobs";
    EXPECT_EQ(seen[2].queued, 3u) << "the later three ran in a pass of their own";
}

TEST(TransferWorker, FailedJobsAreReportedFailedAndEntriesNobodyWaitsForAreFreed)
{
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    ScriptedLink link(&jobs, &status, log.Hooks(), [](TransferThread&, const TransferJob& job, auto* progress) {
        *progress = job.Length;
        return job.Address == 0xBAD ? -1 : 0;
    });
    uint8_t bytes[3] = {};
    const int32_t good = TransferThread::QueueWrite(0x1000, bytes, 3, JobKind::WriteBlock, &jobs, &status);
    const int32_t bad = TransferThread::QueueWrite(0xBAD, bytes, 3, JobKind::WriteBlock, &jobs, &status);
    for (int i = 0; i < 200; ++i) // live updates: nobody waits
        TransferThread::QueuePoke(uint16_t(0xD000 + i % 32), uint8_t(i), JobKind::PokeByte, &jobs, &status, true);
    EXPECT_EQ(link.WaitForJob(good), JobEnd::Succeeded);
    EXPECT_EQ(link.WaitForJob(bad), JobEnd::Failed);
    ASSERT_TRUE(WaitUntil([&] { return status.Count() == 0; }));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard l(jobs.Lock);
        return jobs.Items.empty();
    }));
}

TEST(TransferWorker, StopCutsOffTheRunningJobAndDropsTheRest)
{
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    std::atomic<int> runs{0};
    auto link = std::make_unique<ScriptedLink>(&jobs, &status, log.Hooks(),
                                               [&](TransferThread& self, const TransferJob&, auto*) {
                                                   ++runs;
                                                   while (!self.Stopping()) // a link that never answers
                                                       std::this_thread::sleep_for(1ms);
                                                   return -1;
                                               });
    for (int i = 0; i < 3; ++i)
        TransferThread::QueuePoke(0x1000, 0, JobKind::PokeByte, &jobs, &status);
    ASSERT_TRUE(WaitUntil([&] { return runs == 1; }));
    link.reset();
    EXPECT_EQ(runs, 1);
}

TEST(TransferWorker, AnEntryRemovedWhileItsJobRunsIsNeverWrittenAfterItIsFreed)
{
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    const auto jobsLeft = [&] {
        const std::lock_guard l(jobs.Lock);
        return jobs.Items.size();
    };

    // The entry goes while the job is in the middle of its block; the job goes on counting.
    {
        std::atomic<bool> running{false}, removed{false};
        ScriptedLink link(&jobs, &status, log.Hooks(), [&](TransferThread&, const TransferJob& job, auto* progress) {
            running = true;
            while (!removed)
                std::this_thread::sleep_for(1ms);
            for (int32_t i = 1; i <= job.Length; ++i)
                *progress = i;
            return 0;
        });
        uint8_t bytes[64] = {};
        const int32_t h = TransferThread::QueueWrite(0x1000, bytes, 64, JobKind::WriteBlock, &jobs, &status);
        ASSERT_TRUE(WaitUntil([&] { return running.load(); }));
        link.RemoveStatus(h);
        removed = true;
        ASSERT_TRUE(WaitUntil([&] { return jobsLeft() == 0; }));
        EXPECT_FALSE(link.IsDone(h));
        EXPECT_EQ(link.GetProgress(h), 0);
        EXPECT_EQ(status.Count(), 0u);
    }

    // Many jobs whose entries go at any moment, waited for, freed by the worker or removed by
    // hand, from two threads at once. Bounded in count.
    ScriptedLink link(&jobs, &status, log.Hooks(), [](TransferThread&, const TransferJob& job, auto* progress) {
        for (int32_t i = 1; i <= job.Length; ++i) {
            *progress = i;
            if (i % 64 == 0)
                std::this_thread::yield();
        }
        return 0;
    });
    constexpr int Jobs = 400;
    std::mutex handlesLock;
    std::vector<int32_t> handles;
    std::atomic<bool> queued{false};
    std::thread remover([&] {
        uint32_t r = 12345;
        for (;;) {
            const bool last = queued; // read before the list: nothing is added after it is set
            int32_t h = -1;
            {
                const std::lock_guard l(handlesLock);
                if (!handles.empty()) {
                    r = r * 1103515245 + 12345;
                    const size_t i = (r >> 16) % handles.size();
                    h = handles[i];
                    handles.erase(handles.begin() + ptrdiff_t(i));
                }
            }
            if (h >= 0)
                (r >> 8) & 1 ? link.RemoveStatus(h) : link.SetAutoFree(h);
            else if (last)
                break;
            else
                std::this_thread::yield();
        }
    });
    uint8_t block[256] = {};
    for (int i = 0; i < Jobs; ++i) {
        const int32_t h = TransferThread::QueueWrite(uint16_t(0x2000 + i), block, 1 + i % 256, JobKind::WriteBlock,
                                                     &jobs, &status, i % 5 == 0);
        if (i % 5 != 0) {
            const std::lock_guard l(handlesLock);
            handles.push_back(h);
        }
        link.GetProgress(h);
        if (i % 16 == 0)
            std::this_thread::sleep_for(1ms);
    }
    queued = true;
    remover.join();
    ASSERT_TRUE(handles.empty());
    ASSERT_TRUE(WaitUntil([&] { return jobsLeft() == 0 && status.Count() == 0; }));
}

TEST(TransferWorker, AnIdleLinkSleepsUntilAJobIsQueuedAndStopsAtOnce)
{
    const uint16_t nowhere = ClosedUdpPort();
    PortSetting port("/nonexistent/pixlor-tty", "57600");
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TransferThread>(TransferJobList*, TransferStatusList*, MessageLog&)> make;
    } cases[] = {
        {"serial link",
         [&](auto* jobs, auto* status, MessageLog& log) {
             return std::make_unique<SerialThread>(jobs, status, log.Hooks(), port.Source());
         }},
        {"network link",
         [&](auto* jobs, auto* status, MessageLog& log) {
             return std::make_unique<CodenetThread>(jobs, status, log.Hooks(), "127.0.0.1", nowhere);
         }},
    };
    // Looked at once the worker, its queue empty, has gone to sleep: a worker that polls, even
    // once a minute, sleeps with a time limit. Each time it is seen asleep it counts.
    const auto sleepsUntilWoken = [](long tid, TransferJobList& jobs) {
        EXPECT_TRUE(WaitUntil([&] {
            const std::lock_guard l(jobs.Lock);
            return jobs.Items.empty();
        }));
        for (int seen = 0; seen < 20; ++seen) {
            Asleep how = Asleep::No;
            EXPECT_TRUE(WaitUntil([&] { return (how = HowItSleeps(tid)) != Asleep::No; }));
            if (how != Asleep::UntilWoken)
                return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferJobList jobs;
        TransferStatusList status;
        MessageLog log;
        const std::set<long> others = Threads();
        std::unique_ptr<TransferThread> link = c.make(&jobs, &status, log);
        std::vector<long> started;
        for (long tid : Threads())
            if (!others.count(tid))
                started.push_back(tid);
        ASSERT_EQ(started.size(), 1u) << "the link's worker";
        const long worker = started[0];
        EXPECT_TRUE(sleepsUntilWoken(worker, jobs)) << "a worker that polls wakes by itself";

        // A job wakes it (one of a type no link runs: it fails without touching the link).
        EXPECT_EQ(link->WaitForJob(TransferThread::QueueWrite(0x1000, nullptr, 0, JobKind(99), &jobs, &status)),
                  JobEnd::Failed);
        EXPECT_TRUE(sleepsUntilWoken(worker, jobs)) << "asleep again once the queue is empty";

        // Woken, not left to find out by itself: a sleeper that is not woken never ends (and the
        // test's time limit fails it).
        link.reset();
    }
}

TEST(TransferQueue, RegisterPreambleSetsTheBankAndTheVideoRegistersAsPokesNobodyWaitsFor)
{
    MachineState m;
    m.VicBank = 1;
    m.Reg(D011) = 0x3B;
    m.Reg(D020) = 14;
    m.Reg(D021) = 6;
    m.Reg(D016) = 0x18;
    m.Reg(D018) = 0x1C;
    TransferJobList jobs;
    TransferStatusList status;
    QueueRegisterPreamble(m, GfxHiresBitmap, &jobs, &status);
    const std::pair<uint16_t, uint8_t> want[] = {{0xDD02, 3},     {0xDD00, 2},  {0xD011, 0x3B}, {0xD020, 14},
                                                 {0xD021, 6},     {0xD016, 0x18}, {0xD018, 0x1C}};
    ASSERT_EQ(jobs.Items.size(), std::size(want));
    const std::lock_guard l(status.Lock);
    for (size_t i = 0; i < std::size(want); ++i) {
        const TransferJob& job = *jobs.Items[i];
        EXPECT_EQ(job.Type, JobKind::PokeByte);
        EXPECT_EQ(job.Address, want[i].first);
        ASSERT_EQ(job.Length, 1);
        EXPECT_EQ(job.Data[0], want[i].second);
        EXPECT_TRUE(status.FindLocked(job.StatusHandle)->AutoFree);
    }
}
