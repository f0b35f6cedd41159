/*
 * These functions turn the memory-transfer window's hex fields into a checked copy plan and keep
 * the fields consistent while one is edited. MemoryTransferRun drives a single serial job. Start
 * queues a write or read and opens a watch on it. Poll is called repeatedly and checks the job's
 * state, progress, owed bytes and deadline, giving up when needed. Finish writes the log, copies
 * fetched bytes into C64Mem and frees the status entry. The destructor cancels a job still
 * running, without logging.
 */
#include "link/MemoryTransfer.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "link/LinkSession.h"
#include "machine/MachineState.h"
#include "machine/NumberConvert.h"

namespace pixlor {

// Indexed by int(direction) in the log line written by Start.
const char* const MemDirectionCaptions[2] = {"PC -> C64", "C64 -> PC"};

namespace {

int32_t Hex(const std::u16string& text) { return StrToIntBase(text, 16); }

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// Any character at or above 0x80 becomes '?', so a log line is built from single bytes only.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

} // namespace

// The result has at least four upper-case hex digits, and negatives get a leading minus. For
// example, 0x1234 gives "1234", -16 gives "-0010" and 0x10000 gives "10000". The int64 negation
// keeps INT32_MIN from overflowing.
std::u16string HexField(int32_t value)
{
    if (value < 0)
        return u"-" + Widen(Format("%04X", unsigned(-int64_t(value))));
    return Widen(Format("%04X", unsigned(value)));
}

// The end address is exclusive, so Length is End minus Start, and TargetEnd is SourceEnd minus
// SourceStart plus TargetStart. For example, start C000, end C400 and target 2000 give length 0400
// and target end 2400.
void KeepFieldsInStep(MemTransferFields& f, MemField edited)
{
    const auto targetEnd = [&f] {
        f.TargetEnd = HexField(Hex(f.SourceEnd) - Hex(f.SourceStart) + Hex(f.TargetStart));
    };
    switch (edited) {
    case MemField::SourceStart:
        if (!f.SourceEnd.empty()) {
            f.Length = HexField(Hex(f.SourceEnd) - Hex(f.SourceStart));
        } else {
            // With no end given yet, the target start follows the source start.
            f.TargetStart = f.SourceStart;
            targetEnd();
        }
        break;
    case MemField::SourceEnd:
        if (!f.SourceStart.empty()) {
            f.Length = HexField(Hex(f.SourceEnd) - Hex(f.SourceStart));
            targetEnd();
        }
        break;
    case MemField::Length:
        if (!f.SourceStart.empty()) {
            // Editing the length moves the source end and leaves the start alone.
            f.SourceEnd = HexField(Hex(f.SourceStart) + Hex(f.Length));
            targetEnd();
        }
        break;
    case MemField::TargetStart:
        if (!f.SourceEnd.empty())
            targetEnd();
        break;
    }
}

std::string PlanMemoryTransfer(const MemTransferFields& f, MemTransferPlan& plan)
{
    if (f.SourceStart.empty() || f.SourceEnd.empty() || f.TargetStart.empty())
        return "Error: Start address and/or end address missing!";
    // Read as unsigned 32-bit patterns: a start beyond the 64 KiB is refused below, never
    // taken for a negative number.
    const uint32_t start = uint32_t(Hex(f.SourceStart)), end = uint32_t(Hex(f.SourceEnd));
    const uint32_t target = uint32_t(Hex(f.TargetStart));
    // The subtraction is done in int64 so that an end below the start gives a negative number
    // instead of a wrapped unsigned one. An end equal to the start is refused as well.
    if (int64_t(end) - int64_t(start) <= 0)
        return "Error: End address must be greater than start address!";
    const uint32_t length = end - start;
    // The end is exclusive, so an end of 10000 allows a copy through $FFFF. A target of F000 with
    // length 1001 reaches 0x10001 and is refused, and the uint64 sum cannot wrap.
    if (end > 0x10000 || uint64_t(target) + length > 0x10000)
        return "Error: The range must end at $FFFF or below!";
    // These casts cannot lose bits, because the checks above leave start below 0x10000, and target
    // plus a length of at least one at or below 0x10000.
    plan.Source = uint16_t(start);
    plan.Target = uint16_t(target);
    plan.Length = length;
    return {};
}

int64_t MemoryTransferDeadlineMs(uint32_t length, const std::string& rate)
{
    int64_t baud = 0;
    const auto [end, error] = std::from_chars(rate.data(), rate.data() + rate.size(), baud);
    // An unparsable, partly parsed or non-positive rate such as "9600x" falls back to 300.
    if (error != std::errc() || end != rate.data() + rate.size() || baud <= 0)
        baud = 300;
    // For example, 1024 bytes at 9600 baud add 1024*40000/9600 = 4266 ms, using integer division,
    // to the stall allowance.
    return TransferStallSeconds * 1000 + int64_t(length) * 10 * 4 * 1000 / baud;
}

namespace {

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

MemoryTransferRun::MemoryTransferRun(LinkSession& links, std::function<int64_t()> clockMs)
    : links_(links), clockMs_(clockMs ? std::move(clockMs) : SteadyMilliseconds)
{
}

MemoryTransferRun::~MemoryTransferRun()
{
    if (!Running())
        return;
    // The job is cancelled and then set to free its entry once the worker is done with it, and no
    // Finish or log follows.
    links_.CancelJob(LinkName::Serial, handle_);
    links_.SetAutoFree(LinkName::Serial, handle_);
}

bool MemoryTransferRun::Start(const MachineState& m, const MemTransferFields& f, MemDirection direction,
                              const std::function<int64_t(uint32_t length)>& deadlineMs, std::vector<std::string>& log)
{
    // This refuses a second run or stopped links, and adds no log line.
    if (Running() || !links_.Running())
        return false;
    MemTransferPlan plan;
    if (std::string error = PlanMemoryTransfer(f, plan); !error.empty()) {
        log.push_back(error);
        return false;
    }
    // The line shows the fields' text as typed, not the plan's numbers.
    log.push_back(Format("Copying %s bytes from %s to %s (%s).", Narrow(f.Length).c_str(),
                         Narrow(f.SourceStart).c_str(), Narrow(f.TargetStart).c_str(),
                         MemDirectionCaptions[int(direction)]));
    plan_ = plan;
    direction_ = direction;
    if (direction == MemDirection::ToC64) {
        buffer_.reset();
        // The write copies its bytes, so C64Mem may change once this returns.
        handle_ = links_.QueueWrite(LinkName::Serial, plan.Target, m.C64Mem.data() + plan.Source, int32_t(plan.Length));
    } else {
        // The bytes land in C64Mem only once all of them have arrived.
        buffer_ = std::make_shared<std::vector<uint8_t>>(plan.Length);
        // Both the job and this run hold the buffer, so it lives until the job ends even if the
        // run is reset.
        handle_ = links_.QueueRead(LinkName::Serial, plan.Source, buffer_);
    }
    watch_ = links_.WatchJob(LinkName::Serial, handle_);
    // The deadline clock starts now and is restarted in Poll while owed bytes still arrive.
    startMs_ = clockMs_();
    deadlineMs_ = deadlineMs(plan.Length);
    progress_ = 0;
    owedTaken_ = 0;
    givenUp_ = GivenUp::No;
    return true;
}

void MemoryTransferRun::GiveUp(GivenUp why)
{
    // Only the first give-up counts, and later calls do nothing until Finish clears it.
    if (!Running() || givenUp_ != GivenUp::No)
        return;
    givenUp_ = why;
    if (why == GivenUp::TimedOut)
        links_.TimeOutJob(LinkName::Serial, handle_); // the link tells it as when its own clock runs out
    else
        links_.CancelJob(LinkName::Serial, handle_);
}

void MemoryTransferRun::Cancel() { GiveUp(GivenUp::Cancelled); }

// The result is true once the run has ended and logged. fetched is true only when bytes were
// copied into C64Mem.
bool MemoryTransferRun::Poll(MachineState& m, std::vector<std::string>& log, bool& fetched)
{
    fetched = false;
    if (!Running())
        return false;
    if (!links_.Running())
        return Finish(false, m, log, fetched); // the link is gone, and its jobs with it
    if (givenUp_ == GivenUp::No) {
        const JobEnd state = links_.PollJob(LinkName::Serial, *watch_);
        progress_ = watch_->Progress();
        // A change in the watch's owed-bytes count restarts startMs_, so the deadline covers only
        // the job's own bytes.
        if (watch_->OwedTaken() != owedTaken_) {
            // The line still brings owed bytes: the job's own time begins after them.
            owedTaken_ = watch_->OwedTaken();
            startMs_ = clockMs_();
        }
        // The job may end before the deadline, so Succeeded and Failed finish at once. The link's
        // own timeout is turned into a give-up so that the wording matches.
        if (state == JobEnd::Succeeded || state == JobEnd::Failed)
            return Finish(state == JobEnd::Succeeded, m, log, fetched);
        if (state == JobEnd::TimedOut)
            GiveUp(GivenUp::TimedOut);
        else if (clockMs_() - startMs_ >= deadlineMs_)
            GiveUp(GivenUp::Deadline);
    }
    // Given up on: the worker cuts the job off at its next wait for the line.
    const JobEnd end = links_.StateOf(LinkName::Serial, handle_);
    if (end == JobEnd::Running)
        return false;
    return Finish(end == JobEnd::Succeeded, m, log, fetched);
}

bool MemoryTransferRun::Finish(bool succeeded, MachineState& m, std::vector<std::string>& log, bool& fetched)
{
    // This is computed while handle_ still names the job.
    const bool timedOut = givenUp_ == GivenUp::TimedOut || givenUp_ == GivenUp::Deadline ||
                          links_.TimedOut(LinkName::Serial, handle_);
    links_.SetAutoFree(LinkName::Serial, handle_);
    handle_ = -1;
    watch_.reset();
    if (succeeded) {
        // A job that ended well as it was given up on still brought what it should.
        if (givenUp_ == GivenUp::Cancelled) {
            log.push_back("Transfer cancelled");
            log.push_back("The block was finished before the transfer stopped");
        }
        if (direction_ == MemDirection::FromC64) {
            // Start's plan keeps Target plus Length within 0x10000, and the buffer holds exactly
            // Length bytes.
            std::copy(buffer_->begin(), buffer_->end(), m.C64Mem.begin() + plan_.Target);
            log.push_back(Format("%i, %i", int(plan_.Target), 0));
            fetched = true;
        }
        // Shows full progress even when the last poll saw less.
        progress_ = int32_t(plan_.Length);
        log.push_back("Transfer completed");
    } else {
        if (givenUp_ == GivenUp::Cancelled)
            log.push_back("Transfer cancelled");
        if (timedOut)
            log.push_back("Transfer timed out");
        log.push_back("Transfer failed");
    }
    buffer_.reset();
    // Cleared so that the next Start begins with no give-up recorded.
    givenUp_ = GivenUp::No;
    return true;
}

} // namespace pixlor
