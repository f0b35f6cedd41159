/*
 * Keeps the jobs and status entries that both links share, and runs the worker loop that carries
 * the jobs out. The queue functions build a job and its status entry under the job lock and then
 * the status lock, and wake the worker. Execute counts the jobs queued so far and runs each one
 * through RunJob, which calls the derived link's block operations. It then marks the job's entry
 * done and erases the jobs it ran. Waiters read entries only under the status lock, and the worker
 * holds a shared_ptr to the running entry so that a removal meanwhile does not free it. Stop sets
 * the flag under the job lock, makes the eventfd readable so that Sleep wakes, and joins the
 * thread.
 */
#include "link/TransferJobs.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstring>

#include "machine/MachineState.h"

namespace pixlor {

// The loop skips every handle still in the map, so an entry that lives through a wrap keeps its
// handle. For example, with next_ at 5 and entries 5 and 6 alive, the new handle is 7 and next_
// becomes 8.
int32_t TransferStatusList::AddLocked()
{
    // Handles count up and are never reused while an entry holds them; after 2^31 jobs they start
    // again at 0, skipping any that are still alive.
    while (entries_.count(next_))
        next_ = next_ == INT32_MAX ? 0 : next_ + 1;
    const int32_t handle = next_;
    next_ = next_ == INT32_MAX ? 0 : next_ + 1;
    entries_.emplace(handle, std::make_shared<TransferStatus>());
    return handle;
}

TransferStatus* TransferStatusList::FindLocked(int32_t handle)
{
    const auto it = entries_.find(handle);
    // The raw pointer stays valid only while Lock is held, since RemoveLocked may drop the last
    // share of the entry.
    return it == entries_.end() ? nullptr : it->second.get();
}

std::shared_ptr<TransferStatus> TransferStatusList::ShareLocked(int32_t handle)
{
    const auto it = entries_.find(handle);
    // The copy of the shared_ptr keeps the entry alive after RemoveLocked erases it from the map.
    return it == entries_.end() ? nullptr : it->second;
}

uint32_t TransferJobList::NewBatch()
{
    uint32_t batch;
    // lastBatch_ is atomic, so callers on different threads get distinct numbers without the job
    // lock. At UINT32_MAX the increment wraps to 0, and the loop takes 1 instead.
    do
        batch = ++lastBatch_;
    while (batch == 0); // 0 asks for a batch of its own
    return batch;
}

size_t TransferStatusList::Count()
{
    const std::lock_guard lock(Lock);
    return entries_.size();
}

int64_t SteadySeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer text at 511 characters and always ends the buffer with a terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string TimedOutText() { return Format("Transfer timed out (%i seconds)", int(TransferStallSeconds)); }

std::string SystemErrorText(int code)
{
    char buffer[256];
    // The answered pointer may point into buffer, so it is copied into the std::string before
    // buffer goes out of scope.
    return strerror_r(code, buffer, sizeof buffer); // the GNU variant answers the text
}

TransferThread::TransferThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks)
    : jobs_(jobs), status_(status), hooks_(std::move(hooks))
{
    if (!hooks_.Seconds)
        hooks_.Seconds = SteadySeconds;
    // Stop writes to this counter and never reads it back, so once it is set it stays readable and
    // every later poll on it returns at once.
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TransferThread::~TransferThread()
{
    Stop();
    if (stopFd_ >= 0)
        close(stopFd_);
}

void TransferThread::Start() { thread_ = std::thread([this] { Execute(); }); }

void TransferThread::Stop()
{
    if (jobs_) {
        const std::lock_guard lock(jobs_->Lock); // so that a worker about to sleep for jobs sees it
        stop_ = true;
        jobs_->Queued.notify_all();
    } else {
        stop_ = true;
    }
    if (stopFd_ >= 0) {
        const uint64_t one = 1;
        // Wakes a Sleep that is polling stopFd_. The write happens after stop_ is set, so the
        // woken thread sees the flag.
        [[maybe_unused]] const ssize_t n = write(stopFd_, &one, sizeof one);
    }
    // A second Stop, as from the destructor, finds the thread already joined and skips the join.
    if (thread_.joinable())
        thread_.join();
}

bool TransferThread::Sleep(int ms)
{
    if (stop_)
        return false;
    pollfd p{stopFd_, POLLIN, 0};
    poll(&p, 1, ms);
    // stop_ is checked again after the poll, because the poll ends the same way whether it timed
    // out or was woken.
    return !stop_;
}

void TransferThread::Message(const std::string& caption, const std::string& text)
{
    // Nobody is left to read messages once the program is closing.
    if (!stop_ && hooks_.ShowMessage)
        hooks_.ShowMessage(caption, text);
}

int32_t TransferThread::Queue(uint16_t address, const uint8_t* data, int32_t length, JobKind type,
                              TransferJobList* jobs, TransferStatusList* status, bool autoFree, bool copyReads,
                              std::shared_ptr<std::vector<uint8_t>> shared, uint32_t batch)
{
    // NewBatch uses an atomic, so it runs before the job lock is taken.
    if (batch == 0)
        batch = jobs->NewBatch();
    const std::lock_guard jobLock(jobs->Lock);
    auto job = std::make_unique<TransferJob>();
    job->Type = type;
    job->Address = address;
    job->Batch = batch;
    job->Shared = std::move(shared);
    {
        // The lock order is jobs, then status. AutoFree is set before the job is pushed, so the
        // worker never sees the job without it.
        const std::lock_guard statusLock(status->Lock);
        job->StatusHandle = status->AddLocked();
        status->FindLocked(job->StatusHandle)->AutoFree = autoFree;
    }
    // A job with length 0 or null data keeps Data null and Length 0. RunJob then fails a poke that
    // has no byte.
    if (length >= 1 && data) {
        job->Length = length;
        // An uncopied read writes straight into the caller's memory. QueueRead passes that buffer
        // as shared as well, so the job keeps it alive.
        if (type == JobKind::ReadBlock && !copyReads) {
            job->Data = const_cast<uint8_t*>(data); // the caller's buffer receives the bytes read
        } else {
            job->Owned.assign(data, data + length);
            job->Data = job->Owned.data();
        }
    }
    const int32_t handle = job->StatusHandle;
    jobs->Items.push_back(std::move(job));
    jobs->Queued.notify_all();
    return handle;
}

int32_t TransferThread::QueuePoke(uint16_t address, uint8_t value, JobKind type, TransferJobList* jobs,
                                  TransferStatusList* status, bool autoFree, uint32_t batch)
{
    return Queue(address, &value, 1, type, jobs, status, autoFree, false, nullptr, batch);
}

void TransferThread::GuardProcessorPort(JobKind type, uint16_t& address, const uint8_t*& data, int32_t& length)
{
    // $0000 and $0001 are the processor port of the real C64: a block never overwrites them.
    if (type == JobKind::WriteBlock && address < 2) {
        // For example, address 0 with length 10 gives k = 2, so the block starts at 2 with data +
        // 2 and length 8. A block that lies wholly below $0002 ends with length 0 or less, and
        // Queue then gives it no data.
        const int k = 2 - address;
        address = 2;
        if (data)
            data += k;
        length -= k;
    }
}

int32_t TransferThread::QueueRead(uint16_t address, std::shared_ptr<std::vector<uint8_t>> buffer,
                                  TransferJobList* jobs, TransferStatusList* status)
{
    uint8_t* data = buffer->data();
    // The read's length is the buffer's size, so a read of an empty buffer queues a job with no
    // data.
    const auto length = int32_t(buffer->size());
    return Queue(address, data, length, JobKind::ReadBlock, jobs, status, false, false, std::move(buffer));
}

namespace {

// Reads a status entry under its list's lock; the entry is null when the handle names none.
template <class Read>
auto ReadEntry(TransferStatusList& list, int32_t handle, Read read)
{
    const std::lock_guard lock(list.Lock);
    // The cast to const keeps the reading lambda from changing the entry.
    return read(static_cast<const TransferStatus*>(list.FindLocked(handle)));
}

} // namespace

JobEnd TransferThread::StateOf(int32_t handle)
{
    return ReadEntry(*status_, handle, [](const TransferStatus* s) {
        if (!s)
            return JobEnd::Missing;
        if (!s->Done)
            return JobEnd::Running;
        return s->Failed ? JobEnd::Failed : JobEnd::Succeeded;
    });
}

void TransferThread::CancelJob(int32_t handle)
{
    const std::lock_guard lock(status_->Lock);
    if (TransferStatus* s = status_->FindLocked(handle))
        s->Cancel = true;
}

void TransferThread::TimeOutJob(int32_t handle)
{
    const std::lock_guard lock(status_->Lock);
    // A job that is already done keeps its result and is not marked timed out.
    if (TransferStatus* s = status_->FindLocked(handle); s && !s->Done) {
        s->TimedOut = true; // before Cancel: the worker that sees the cancel sees why
        s->Cancel = true;
    }
}

int32_t TransferThread::GetOwedTaken(int32_t handle)
{
    return ReadEntry(*status_, handle, [](const TransferStatus* s) { return s ? s->OwedTaken.load() : 0; });
}

bool TransferThread::TimedOut(int32_t handle)
{
    // This answers true only once the worker has ended the job failed. A TimeOutJob on a job that
    // is still running counts only after that.
    return ReadEntry(*status_, handle,
                     [](const TransferStatus* s) { return s && s->Done && s->Failed && s->TimedOut; });
}

bool TransferThread::IsDone(int32_t handle)
{
    return ReadEntry(*status_, handle, [](const TransferStatus* s) { return s && s->Done; });
}

int32_t TransferThread::GetProgress(int32_t handle)
{
    return ReadEntry(*status_, handle, [](const TransferStatus* s) { return s ? s->Progress.load() : 0; });
}

void TransferThread::SetAutoFree(int32_t handle)
{
    const std::lock_guard lock(status_->Lock);
    TransferStatus* s = status_->FindLocked(handle);
    if (!s)
        return;
    // The worker sets Done and checks AutoFree under the same lock, so either it sees AutoFree or
    // this code sees Done. The entry cannot be left behind.
    if (s->Done)
        status_->RemoveLocked(handle); // the worker has passed it already
    else
        s->AutoFree = true;
}

void TransferThread::RemoveStatus(int32_t handle)
{
    const std::lock_guard lock(status_->Lock);
    status_->RemoveLocked(handle);
}

JobEnd JobWatch::Poll(TransferThread& link)
{
    const JobEnd end = link.StateOf(handle_);
    if (end == JobEnd::Succeeded)
        return JobEnd::Succeeded;
    if (end == JobEnd::Failed)
        return link.TimedOut(handle_) ? JobEnd::TimedOut : JobEnd::Failed;
    const int32_t progress = link.GetProgress(handle_), owedTaken = link.GetOwedTaken(handle_);
    // Any change in the bytes moved, including owed bytes taken off the line, restarts the stall
    // clock. For example, if progress stays at 100 from second 10 to second 16, then 16 − 10 ≥ 6
    // and the poll answers TimedOut. A missing handle never changes, so it times out the same way.
    if (progress != last_ || owedTaken != owedTaken_) {
        last_ = progress;
        owedTaken_ = owedTaken;
        since_ = link.ClockSeconds();
    } else if (link.ClockSeconds() - since_ >= TransferStallSeconds) {
        return JobEnd::TimedOut;
    }
    return JobEnd::Running;
}

JobEnd TransferThread::WaitForJob(int32_t handle)
{
    JobWatch watch(*this, handle);
    JobEnd state;
    while ((state = watch.Poll(*this)) == JobEnd::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After a time-out the job may still write into the caller's buffer: wait for its end.
    while (state == JobEnd::TimedOut && StateOf(handle) == JobEnd::Running && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After this call a done entry goes at once, and one still running goes when the worker ends
    // it.
    SetAutoFree(handle);
    return state;
}

int TransferThread::RunJob(const TransferJob& job, std::atomic<int32_t>* progress)
{
    // The cast to uint16_t would wrap a longer job; 65,536 bytes would become 0.
    if (job.Length > 0xFFFF)
        return -1; // more than the C64 has: nothing is sent
    switch (job.Type) {
    case JobKind::PokeByte:
        return job.Data ? PokeByte(job.Address, job.Data[0]) : -1;
    case JobKind::Jump:
        return Jump(job.Address);
    case JobKind::WriteBlock:
        return WriteBlock(job.Address, job.Data, uint16_t(job.Length), progress);
    case JobKind::ReadBlock:
        return ReadBlock(job.Address, job.Data, uint16_t(job.Length), progress);
    default:
        return -1; // runs nothing
    }
}

void TransferThread::Execute()
{
    if (!jobs_ || !status_)
        return;
    for (;;) {
        {
            std::unique_lock lock(jobs_->Lock);
            // The predicate also covers a stop that was set before the wait began, because Stop
            // sets the flag under this lock.
            jobs_->Queued.wait(lock, [this] { return stop_ || !jobs_->Items.empty(); });
        }
        // Jobs queued within the next 10 ms go in the same pass.
        if (!Sleep(10))
            return;
        size_t n;
        {
            const std::lock_guard lock(jobs_->Lock);
            n = jobs_->Items.size(); // jobs queued from now on wait for the next pass
        }
        size_t k = 0;
        for (; k < n && !stop_; ++k) {
            const TransferJob* job;
            {
                const std::lock_guard lock(jobs_->Lock);
                // Queue may move the vector's storage, but the jobs themselves stay where they
                // are. Only this thread erases jobs, so the pointer stays valid through the run.
                job = jobs_->Items[k].get();
            }
            // The job writes its progress into the entry while no lock is held; holding its
            // share keeps the entry alive should someone remove it meanwhile.
            std::shared_ptr<TransferStatus> entry;
            {
                const std::lock_guard lock(status_->Lock);
                entry = status_->ShareLocked(job->StatusHandle);
            }
            if (!entry)
                entry = std::make_shared<TransferStatus>(); // nobody watches this job
            // The link operations reach the entry through running_ (JobCancelled, MarkTimedOut,
            // CountOwedTaken), so it is set before the run and cleared after it.
            running_ = entry.get();
            runningBatch_ = job->Batch;
            int result = -1;
            // A job cancelled before it began is not run and ends failed.
            if (!entry->Cancel)
                result = RunJob(*job, &entry->Progress);
            else if (entry->TimedOut) // its waiter found the line silent before the job began
                Message("INFO", TimedOutText());
            running_ = nullptr;
            runningBatch_ = 0;
            const std::lock_guard lock(status_->Lock);
            entry->Failed = result < 0;
            entry->Done = true;
            // The entry is removed only when the handle still names this very entry. An entry made
            // here for a job nobody watches is never in the map.
            if (entry->AutoFree && status_->FindLocked(job->StatusHandle) == entry.get())
                status_->RemoveLocked(job->StatusHandle);
        }
        // When stop_ cuts the pass short, k counts only the jobs that began. On the next turn
        // Sleep fails and the loop returns, so the rest are never run.
        if (k >= 1) {
            const std::lock_guard lock(jobs_->Lock);
            jobs_->Items.erase(jobs_->Items.begin(), jobs_->Items.begin() + ptrdiff_t(k));
        }
    }
}

} // namespace pixlor
