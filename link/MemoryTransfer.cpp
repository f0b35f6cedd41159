#include "link/MemoryTransfer.h"

#include <algorithm>

#include "machine/MachineState.h"
#include "main/NumberConvert.h"

namespace pixlor {

const char* const MemDirectionCaptions[2] = {"PC -> C64", "C64 -> PC"};

namespace {

int32_t Hex(const std::u16string& text) { return StrToIntBase(text, 16); }

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

} // namespace

std::u16string HexField(int32_t value)
{
    if (value < 0)
        return u"-" + Widen(Format("%04X", unsigned(-int64_t(value))));
    return Widen(Format("%04X", unsigned(value)));
}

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
    if (int64_t(end) - int64_t(start) <= 0)
        return "Error: End address must be greater than start address!";
    const uint32_t length = end - start;
    if (end > 0x10000 || uint64_t(target) + length > 0x10000)
        return "Error: The range must end at $FFFF or below!";
    plan.Source = uint16_t(start);
    plan.Target = uint16_t(target);
    plan.Length = length;
    return {};
}

void RunMemoryTransfer(MachineState& m, const MemTransferFields& f, MemDirection direction, TransferThread& link,
                       TransferJobList* jobs, TransferStatusList* status, std::vector<std::string>& log,
                       bool& fetched)
{
    fetched = false;
    MemTransferPlan plan;
    if (std::string error = PlanMemoryTransfer(f, plan); !error.empty()) {
        log.push_back(error);
        return;
    }
    log.push_back(Format("Copying %s bytes from %s to %s (%s).", Narrow(f.Length).c_str(),
                         Narrow(f.SourceStart).c_str(), Narrow(f.TargetStart).c_str(),
                         MemDirectionCaptions[int(direction)]));
    uint8_t result;
    if (direction == MemDirection::ToC64) {
        const int32_t h = TransferThread::QueueWrite(plan.Target, m.C64Mem.data() + plan.Source,
                                                     int32_t(plan.Length), JobWriteBlock, jobs, status);
        result = link.WaitForJob(h);
    } else {
        // The bytes land in C64Mem only once all of them have arrived.
        std::vector<uint8_t> buffer(plan.Length);
        const int32_t h = TransferThread::QueueWrite(plan.Source, buffer.data(), int32_t(plan.Length), JobReadBlock,
                                                     jobs, status);
        result = link.WaitForJob(h);
        if (result == WaitDone) {
            std::copy(buffer.begin(), buffer.end(), m.C64Mem.begin() + plan.Target);
            log.push_back(Format("%i, %i", int(plan.Target), 0));
            fetched = true;
        }
    }
    if (result == WaitTimedOut)
        log.push_back("Transfer timed out");
    log.push_back(result == WaitDone ? "Transfer completed" : "Transfer failed");
}

} // namespace pixlor
