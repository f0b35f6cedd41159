// The logic of the "Memory transfer" dialog: keeping its hexadecimal fields in step, checking a
// range and copying it between C64Mem and a real C64 over the serial link without holding up
// the dialog, with the dialog's log lines. The end address is the first address after the range, so length = end - start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/TransferJobs.h"

namespace pixlor {

class LinkSession;
struct MachineState;

// The texts of the five edits.
struct MemTransferFields {
    std::u16string SourceStart, SourceEnd, Length, TargetStart, TargetEnd;
};
enum class MemField { SourceStart, SourceEnd, Length, TargetStart };

// A value as the dialog writes it: at least four upper-case hexadecimal digits (a negative
// difference keeps its sign).
std::u16string HexField(int32_t value);
// The change handler of the edit `edited`, run while that edit has the focus: sets the fields
// that follow from it.
void KeepFieldsInStep(MemTransferFields& f, MemField edited);

struct MemTransferPlan {
    uint16_t Source = 0, Target = 0;
    uint32_t Length = 0;
};
// Checks the fields; an empty answer means `plan` holds the range, else the answer is the error
// line for the log. A range that would pass $FFFF on either side is refused.
std::string PlanMemoryTransfer(const MemTransferFields& f, MemTransferPlan& plan);

enum class MemDirection { ToC64, FromC64 };
extern const char* const MemDirectionCaptions[2]; // "PC -> C64", "C64 -> PC"

// The longest a transfer of length bytes may take on a line of rate baud ("57600"): the stall
// time, plus four times what the bytes take on the line (ten bits each). A rate that is no
// number counts as 300 baud.
int64_t MemoryTransferDeadlineMs(uint32_t length, const std::string& rate);

// One transfer of the dialog, run by the session's serial link while the dialog goes on: Start
// queues the job, Poll looks at it from the dialog's timer and ends it. A job that makes no
// progress for TransferStallSeconds (the link says so, whichever of the two notices first), or
// outlasts its deadline, is given up on ("Transfer timed out"); Cancel gives up on it ("Transfer
// cancelled"): a fetch ends at once, a send once the C64 has the rest of the block (then it is
// complete) or has taken nothing for the stall time (the link says what it still waits for).
// Owed bytes (of an earlier block) that the job takes off the line first are progress, and the
// deadline counts from the last of them. A fetch writes C64Mem only when the whole block
// arrived.
class MemoryTransferRun {
public:
    explicit MemoryTransferRun(LinkSession& links, std::function<int64_t()> clockMs = {});
    // A job still running is given up on; its buffer stays with it until it ends.
    ~MemoryTransferRun();
    MemoryTransferRun(const MemoryTransferRun&) = delete;
    MemoryTransferRun& operator=(const MemoryTransferRun&) = delete;

    // Checks the fields, logs the first line and queues the job; false when nothing was queued
    // (the error is logged) or a transfer is running already.
    // The deadline, in ms, comes from the length.
    bool Start(const MachineState& m, const MemTransferFields& f, MemDirection direction,
               const std::function<int64_t(uint32_t length)>& deadlineMs, std::vector<std::string>& log);
    bool Running() const { return handle_ >= 0; }
    // Looks at the job; true when the transfer ended with this call, after logging its last
    // lines. A fetch that arrived whole is in C64Mem then, and `fetched` is true.
    bool Poll(MachineState& m, std::vector<std::string>& log, bool& fetched);
    void Cancel();
    uint32_t Length() const { return plan_.Length; }
    int32_t Progress() const { return progress_; }

private:
    enum class GivenUp { No, TimedOut, Deadline, Cancelled };
    void GiveUp(GivenUp why);
    bool Finish(bool succeeded, MachineState& m, std::vector<std::string>& log, bool& fetched);

    LinkSession& links_;
    std::function<int64_t()> clockMs_;
    MemTransferPlan plan_;
    MemDirection direction_ = MemDirection::ToC64;
    int32_t handle_ = -1;
    std::shared_ptr<std::vector<uint8_t>> buffer_; // a fetch's bytes, shared with its job
    std::optional<JobWatch> watch_;
    int64_t startMs_ = 0, deadlineMs_ = 0;
    int32_t progress_ = 0, owedTaken_ = 0;
    GivenUp givenUp_ = GivenUp::No;
};

} // namespace pixlor
