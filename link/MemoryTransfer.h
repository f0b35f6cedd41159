// The logic of the "Memory transfer" dialog: keeping its hexadecimal fields in step, checking a
// range and copying it between C64Mem and a real C64 over the serial link, with the dialog's
// log lines. The end address is the first address after the range, so length = end - start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/TransferJobs.h"

namespace pixlor {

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

// Runs the transfer that the fields describe on the serial link and waits for it, appending
// the log lines. A fetch writes C64Mem only when the whole block arrived; then `fetched` is
// true and the caller repaints.
void RunMemoryTransfer(MachineState& m, const MemTransferFields& f, MemDirection direction, TransferThread& link,
                       TransferJobList* jobs, TransferStatusList* status, std::vector<std::string>& log,
                       bool& fetched);

} // namespace pixlor
