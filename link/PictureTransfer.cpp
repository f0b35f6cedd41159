/*
 * Turns the machine state into a list of planned jobs and queues them on a link.
 * RegisterPreambleJobs builds the one-byte register writes, and PictureJobs puts those first,
 * ahead of the mode's memory blocks. QueueLiveUpdate picks one of three lists, and QueuePlanned
 * hands it over as a single batch: pokes carry their value, blocks point straight into C64Mem.
 */
#include "link/PictureTransfer.h"

#include "machine/MachineState.h"

namespace pixlor {

namespace {

PlannedJob Poke(uint16_t address, uint8_t value) { return {JobKind::PokeByte, address, value, 1}; }
// The address is cut to 16 bits and the value stays 0; only Length says how much of C64Mem the
// block covers.
PlannedJob Block(uint32_t address, uint32_t length) { return {JobKind::WriteBlock, uint16_t(address), 0, length}; }

} // namespace

std::vector<PlannedJob> RegisterPreambleJobs(const MachineState& m, int mode)
{
    // The bank's low two bits are inverted into $DD00: bank 0 gives 3, bank 2 gives 1.
    std::vector<PlannedJob> jobs = {Poke(0xDD02, 0x03), Poke(0xDD00, uint8_t(3 - (m.VicBank & 3)))};
    for (uint16_t reg : {D011, D020, D021, D016, D018})
        jobs.push_back(Poke(reg, m.Reg(reg)));
    // A zero lastColour stops the loop before its first pass, so other modes poke no colour
    // registers beyond $D021.
    const uint16_t lastColour = mode == GfxMultiText ? D023 : mode == GfxExtendedText ? D024 : 0;
    for (uint16_t reg = D022; lastColour && reg <= lastColour; ++reg)
        jobs.push_back(Poke(reg, m.Reg(reg)));
    return jobs;
}

bool PictureJobs(const MachineState& m, int mode, std::vector<PlannedJob>& jobs)
{
    jobs = RegisterPreambleJobs(m, mode);
    switch (mode) {
    case GfxNormalText:
    case GfxMultiText:
    case GfxExtendedText:
        jobs.push_back(Block(ScreenAddr(m), 1000));
        jobs.push_back(Block(ColorRamAddr, 1000));
        if (!CharsetInRomWindow(m))
            jobs.push_back(Block(CharsetAddr(m), 2048));
        return true;
    case GfxHiresBitmap:
    case GfxMultiBitmap:
        jobs.push_back(Block(BitmapAddr(m), 8000));
        jobs.push_back(Block(ScreenAddr(m), 1000));
        jobs.push_back(Block(ColorRamAddr, 1000));
        return true;
    default:
        return false;
    }
}

namespace {

void QueuePlanned(const MachineState& m, const std::vector<PlannedJob>& planned, TransferJobList* jobs,
                  TransferStatusList* status)
{
    // One update is one batch: a port that cannot be opened is reported once for all of it.
    const uint32_t batch = jobs->NewBatch();
    for (const PlannedJob& j : planned) {
        if (j.Type == JobKind::PokeByte) {
            TransferThread::QueuePoke(j.Address, j.Value, JobKind::PokeByte, jobs, status, true, batch);
        } else if (uint32_t(j.Address) + j.Length <= m.C64Mem.size()) {
            TransferThread::QueueWrite(j.Address, m.C64Mem.data() + j.Address, int32_t(j.Length), j.Type, jobs,
                                       status, true, batch);
        }
    }
}

} // namespace

bool QueueLiveUpdate(const MachineState& m, LiveUpdate what, int mode, TransferJobList* jobs,
                     TransferStatusList* status)
{
    // Without a link nothing is queued, and that counts as success.
    if (!jobs || !status)
        return true;
    std::vector<PlannedJob> planned;
    bool known = true;
    switch (what) {
    case LiveUpdate::Picture:
        known = PictureJobs(m, mode, planned);
        break;
    case LiveUpdate::Registers:
        planned = RegisterPreambleJobs(m, mode);
        break;
    case LiveUpdate::Background:
        planned = {Poke(D021, m.Reg(D021))};
        break;
    }
    // This runs even for an unknown mode, so the preamble still goes out.
    QueuePlanned(m, planned, jobs, status);
    return known;
}

void QueueRegisterPreamble(const MachineState& m, int mode, TransferJobList* jobs, TransferStatusList* status)
{
    // The result is dropped: a Registers update never sets known to false.
    QueueLiveUpdate(m, LiveUpdate::Registers, mode, jobs, status);
}

} // namespace pixlor
