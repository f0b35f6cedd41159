// Transfer jobs for the links to a real C64. User-interface code never talks to a link
// directly: it appends a job to the link's job list and gets back a handle to a status entry;
// the link's worker thread runs the jobs in order, records the bytes moved and marks the
// entry done. Both links (serial cable and UDP datagrams) share the records, the queue
// operations and the worker loop defined here; each link supplies what a job does on the wire.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pixlor {

struct MachineState;

// What a job does on the link; a job of any other value runs nothing.
enum class JobKind : int32_t {
    PokeByte = 0, // write one byte
    Jump = 2,     // start code at the address
    WriteBlock = 3,
    ReadBlock = 4, // serial link only
};

// A job that makes no progress for this long counts as stalled.
constexpr int64_t TransferStallSeconds = 6;

struct TransferJob {
    JobKind Type = JobKind::PokeByte;
    uint16_t Address = 0;
    int32_t StatusHandle = -1;
    uint32_t Batch = 0;           // the jobs of one command share it (NewBatch); never 0
    int32_t Length = 0;           // 0 when the job carries no data
    std::vector<uint8_t> Owned;   // the job's own copy of the bytes (write, one-byte write)
    uint8_t* Data = nullptr;      // Owned.data(), or the caller's buffer of a read; null when Length is 0
    // A read's buffer that the job keeps alive until it is freed, so that a waiter may give up
    // on the job without leaving it a buffer that is gone.
    std::shared_ptr<std::vector<uint8_t>> Shared;
    bool OwnsData() const { return !Owned.empty(); }
};

struct TransferStatus {
    std::atomic<bool> Done{false};     // the worker has finished the job
    std::atomic<bool> Failed{false};   // ... and the link operation failed or timed out
    std::atomic<int32_t> Progress{0};  // bytes moved so far
    std::atomic<bool> AutoFree{false}; // free the entry as soon as the job is done
    std::atomic<bool> Cancel{false};   // the waiter gave up: the job is not run, or cut off
    // Owed bytes (of an earlier job's block, which the C64 may still send) that this job took off
    // the line before its own: the line
    // was not silent meanwhile.
    std::atomic<int32_t> OwedTaken{0};
    // The line fell silent for TransferStallSeconds: the link found so, or the waiter did
    // (TimeOutJob).
    std::atomic<bool> TimedOut{false};
};

// The jobs of one link in queue order, with their lock. Queued is signalled (under Lock) when a
// job is appended: an idle worker sleeps on it.
class TransferJobList {
public:
    std::mutex Lock;
    std::condition_variable Queued;
    std::vector<std::unique_ptr<TransferJob>> Items;
    // A batch number that no job queued so far has: the jobs that one command queues share one,
    // so that a link reports a port it cannot open once per command, not once per job.
    uint32_t NewBatch();

private:
    std::atomic<uint32_t> lastBatch_{0};
};

// The status entries of one link, by handle. A handle names the same entry for as long as the
// entry lives and is never given to another entry, so removing an entry leaves every other
// handle valid; freed entries take no room.
class TransferStatusList {
public:
    std::mutex Lock;
    // Adds an entry (all fields 0) and answers its handle. Call with Lock held.
    int32_t AddLocked();
    // The entry of a handle, or null; valid while Lock is held. Call with Lock held.
    TransferStatus* FindLocked(int32_t handle);
    // The same for the worker, which keeps the entry while its job runs: an entry removed
    // meanwhile leaves its handle at once, but its memory goes only when the job has ended.
    std::shared_ptr<TransferStatus> ShareLocked(int32_t handle);
    void RemoveLocked(int32_t handle) { entries_.erase(handle); }
    size_t Count();

private:
    std::map<int32_t, std::shared_ptr<TransferStatus>> entries_;
    int32_t next_ = 0;
};

// What a link needs from its surroundings.
struct TransferLinkHooks {
    // Shows a message box (caption, text). Called on the worker thread; must not block it.
    std::function<void(const std::string& caption, const std::string& text)> ShowMessage;
    // The time in whole seconds on a steady clock; tests put their own clock here.
    std::function<int64_t()> Seconds;
};

int64_t SteadySeconds();


class TransferThread;

// Where a waiter finds a link and its lists; looked up on every use, since they come and go
// with the main window. A null thread means there is no link.
struct TransferEnds {
    TransferThread* Thread = nullptr;
    TransferJobList* Jobs = nullptr;
    TransferStatusList* Status = nullptr;
};

// A job's state as a waiter sees it, and how a wait for it ended. StateOf answers Missing,
// Running, Succeeded or Failed (also for a job that timed out: TimedOut() tells); a wait answers
// Succeeded, Failed (the job ran, but its link operation failed) or TimedOut (the line fell
// silent), and a watch's Poll Running while none of those holds yet.
enum class JobEnd { Missing, Running, Succeeded, Failed, TimedOut };

// The worker thread of one link: while jobs are queued it runs, every 10 ms, the jobs queued so
// far, in order; while none is queued it sleeps until one is, so an idle link never wakes.
class TransferThread {
public:
    TransferThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks);
    virtual ~TransferThread();
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // Queue operations (user-interface thread); they answer the job's handle. A write block
    // below $0002 loses the bytes meant for $0000 and $0001. A read keeps the caller's
    // buffer, which must live until the job is done; every other kind gets its own copy of the
    // bytes. With autoFree the status entry goes as soon as the job is done: pass it when
    // nobody will wait for the job. A job joins `batch` (from jobs->NewBatch()); with 0 it is a
    // batch of its own.
    static int32_t QueueWrite(uint16_t address, const uint8_t* data, int32_t length, JobKind type,
                              TransferJobList* jobs, TransferStatusList* status, bool autoFree = false,
                              uint32_t batch = 0)
    {
        GuardProcessorPort(type, address, data, length);
        return Queue(address, data, length, type, jobs, status, autoFree, false, nullptr, batch);
    }
    static int32_t QueuePoke(uint16_t address, uint8_t value, JobKind type, TransferJobList* jobs,
                             TransferStatusList* status, bool autoFree = false, uint32_t batch = 0);
    // A read into a buffer that the job holds on to, of the buffer's size.
    static int32_t QueueRead(uint16_t address, std::shared_ptr<std::vector<uint8_t>> buffer, TransferJobList* jobs,
                             TransferStatusList* status);
    // A jump that nobody waits for: its status entry goes as soon as the job is done. (QueueWrite
    // queues a jump too, given JobKind::Jump and no bytes.)
    static int32_t QueueJump(uint16_t address, TransferJobList* jobs, TransferStatusList* status)
    {
        return Queue(address, nullptr, 0, JobKind::Jump, jobs, status, true, false);
    }

    // Status operations; a handle that names no entry is not done and has no progress.
    bool IsDone(int32_t handle);
    int32_t GetProgress(int32_t handle);
    JobEnd StateOf(int32_t handle);
    // Frees the entry once its job is done (at once when it is done already).
    void SetAutoFree(int32_t handle);
    void RemoveStatus(int32_t handle);
    // Gives up on a job: one not yet begun is not run, one running is cut off at its next wait
    // for the line; either ends failed, without a message. The entry stays for the waiter.
    void CancelJob(int32_t handle);
    // Gives up on a job that made no progress for TransferStallSeconds: the same as CancelJob,
    // but the link says the transfer timed out, just as when its own clock ran out first.
    void TimeOutJob(int32_t handle);
    // Owed bytes the job took off the line so far (see TransferStatus::OwedTaken).
    int32_t GetOwedTaken(int32_t handle);
    // The job ended failed because the line fell silent (either clock).
    bool TimedOut(int32_t handle);
    // Blocks the caller until the job is done or has made no progress for 6 seconds; then frees
    // its status entry. Answers JobEnd::Succeeded, JobEnd::TimedOut (also when the link found the line silent
    // first) or JobEnd::Failed. After a time-out it still
    // waits while the job exists and is not done, so that no job writes into a caller's buffer
    // after the wait has returned.
    JobEnd WaitForJob(int32_t handle);

    // Tells the thread to end and waits for it. A job in progress is cut off at once; jobs still
    // queued are dropped.
    void Stop();
    bool Stopping() const { return stop_.load(); }
    // The link's clock (whole seconds), which the stall time counts on.
    int64_t ClockSeconds() const { return hooks_.Seconds(); }

protected:
    static void GuardProcessorPort(JobKind type, uint16_t& address, const uint8_t*& data, int32_t& length);
    // Appends a job. A read keeps the caller's buffer unless copyReads (the network link, which
    // copies the bytes of every job); `shared` is a buffer the job holds on to.
    static int32_t Queue(uint16_t address, const uint8_t* data, int32_t length, JobKind type, TransferJobList* jobs,
                         TransferStatusList* status, bool autoFree, bool copyReads,
                         std::shared_ptr<std::vector<uint8_t>> shared = nullptr, uint32_t batch = 0);
    // Runs one job against the link; 0 on success, -1 when the link operation failed. The
    // block operations below do the work; a job kind the link has no operation for fails
    // without touching the link.
    virtual int RunJob(const TransferJob& job, std::atomic<int32_t>* progress);
    virtual int32_t PokeByte(uint16_t address, uint8_t value) { return -1; }
    virtual int32_t Jump(uint16_t address) { return -1; }
    virtual int32_t WriteBlock(uint16_t start, const uint8_t* data, uint16_t length, std::atomic<int32_t>* progress)
    {
        return -1;
    }
    virtual int32_t ReadBlock(uint16_t start, uint8_t* buffer, uint16_t length, std::atomic<int32_t>* progress)
    {
        return -1;
    }
    // Starts the worker; the derived class calls this last in its constructor.
    void Start();
    void Message(const std::string& caption, const std::string& text);
    int64_t Now() const { return hooks_.Seconds(); }
    // The job running was given up on, or the thread is told to end (worker thread only).
    bool JobCancelled() const { return stop_ || (running_ && running_->Cancel); }
    // ... given up on by a waiter whose clock found the line silent (TimeOutJob).
    bool WaiterTimedOut() const { return running_ && running_->Cancel && running_->TimedOut; }
    // The job running ends because the line fell silent.
    void MarkTimedOut()
    {
        if (running_)
            running_->TimedOut = true;
    }
    // The job running took so many owed bytes off the line.
    void CountOwedTaken(size_t bytes)
    {
        if (running_)
            running_->OwedTaken += int32_t(bytes);
    }
    // The batch of the job running (worker thread only; 0 while none runs).
    uint32_t RunningBatch() const { return runningBatch_; }
    // A descriptor that becomes readable when the thread is told to end.
    int StopFd() const { return stopFd_; }
    // Sleeps up to ms milliseconds; false when the thread was told to end.
    bool Sleep(int ms);

    TransferJobList* jobs_;
    TransferStatusList* status_;

private:
    void Execute();

    TransferLinkHooks hooks_;
    std::atomic<bool> stop_{false};
    TransferStatus* running_ = nullptr; // the entry of the job running (worker thread only)
    uint32_t runningBatch_ = 0;
    int stopFd_ = -1;
    std::thread thread_;
};

// Follows one job for a waiter that must not block: each Poll says whether the job has ended
// (JobEnd::Succeeded, JobEnd::Failed, or JobEnd::TimedOut when the link found the line silent), has made no
// progress for TransferStallSeconds on the link's clock (JobEnd::TimedOut) or runs on (JobEnd::Running).
// Owed bytes that the job takes off the line are progress too. A handle that
// names no entry runs on until it stalls.
class JobWatch {
public:
    JobWatch(TransferThread& link, int32_t handle) : handle_(handle), since_(link.ClockSeconds()) {}
    JobEnd Poll(TransferThread& link);
    int32_t Progress() const { return last_; }
    int32_t OwedTaken() const { return owedTaken_; }

private:
    int32_t handle_;
    int64_t since_;
    int32_t last_ = 0, owedTaken_ = 0;
};

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "Transfer timed out (6 seconds)": what a link shows when the line fell silent.
std::string TimedOutText();
// The system's text for an errno value.
std::string SystemErrorText(int code);

} // namespace pixlor
