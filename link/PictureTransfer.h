// Sending the current picture to the real C64: the register preamble that selects the video bank
// and the VIC-II setup, then the memory blocks that the graphics mode shows. Every caller (the
// "Transfer current" commands, the live-update timer, a graphics-mode change, the colour
// window's background colour) goes through QueueLiveUpdate. Nobody waits for these jobs, so
// their status entries are freed as soon as the jobs are done.
#pragma once

#include <cstdint>
#include <vector>

#include "link/TransferJobs.h"

namespace pixlor {

struct MachineState;

// One job of a picture transfer: a one-byte write of Value, or a write block of Length bytes
// taken from C64Mem at the same address.
struct PlannedJob {
    JobKind Type = JobKind::PokeByte;
    uint16_t Address = 0;
    uint8_t Value = 0;
    uint32_t Length = 1;
    bool operator==(const PlannedJob&) const = default;
};

// $DD02 = 3 (both bank bits of port A outputs, so that every bank reaches the VIC-II), $DD00 =
// 3 - bank, then $D011, $D020, $D021, $D016 and $D018, and the colour registers the mode shows
// besides: $D022-$D023 in multicolour text, $D022-$D024 in extended-colour text.
std::vector<PlannedJob> RegisterPreambleJobs(const MachineState& m, int mode);
// The preamble, then the blocks of the mode (0-4): text modes the screen, colour RAM and the
// character set unless the VIC-II sees the character ROM there; bitmap modes the bitmap, the
// screen and colour RAM. False for any other mode: `jobs` then holds the preamble alone.
bool PictureJobs(const MachineState& m, int mode, std::vector<PlannedJob>& jobs);

enum class LiveUpdate {
    Picture,    // preamble and blocks
    Registers,  // the preamble alone (after a graphics-mode change)
    Background, // $D021 alone (the colour window)
};
// Queues the update on a link; false when `what` is Picture and the mode is none of 0-4 (the
// preamble has been queued then).
bool QueueLiveUpdate(const MachineState& m, LiveUpdate what, int mode, TransferJobList* jobs,
                     TransferStatusList* status);
// The preamble alone; the same as QueueLiveUpdate with LiveUpdate::Registers.
void QueueRegisterPreamble(const MachineState& m, int mode, TransferJobList* jobs, TransferStatusList* status);

} // namespace pixlor
