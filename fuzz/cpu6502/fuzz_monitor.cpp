// The monitor's command line on arbitrary screen rows (the screen comes back from project
// files) and arbitrary keys, with a C64 link whose jobs succeed, fail or time out as the input
// says. Nothing may reach outside the screen or memory, the cursor stays on the screen, and
// a key stops any listing. No file is written: there are no drives and the folder dialog cancels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cpu6502/MonitorCore.h"
#include "link/TransferJobs.h"

using namespace pixlor;

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

class InputLink : public MonitorLink {
public:
    uint32_t Bits = 0;
    JobEnd Answer()
    {
        Bits = Bits * 1103515245u + 12345u;
        constexpr JobEnd answers[] = {JobEnd::Succeeded, JobEnd::TimedOut, JobEnd::Failed};
        return answers[(Bits >> 16) % 3];
    }
    JobEnd WriteBlock(uint16_t address, const uint8_t*, int32_t length) override
    {
        Check(length > 0 && address + length <= 0x10000);
        return Answer();
    }
    JobEnd ReadBlock(uint16_t address, uint8_t* buffer, int32_t length) override
    {
        Check(length > 0 && address + length <= 0x10000);
        std::memset(buffer, 0x5A, size_t(length));
        return Answer();
    }
};

constexpr int Keys[] = {vk::Return, vk::Up, vk::Down, vk::Left, vk::Right, vk::Back, vk::Delete, vk::Insert, vk::Tab,
                        vk::Space, 'A', '0'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 + MonitorColumns) return 0;
    static MachineState m;
    InputLink link;
    MonitorHooks hooks;
    hooks.ChooseFolder = [] { return std::string(); };
    MonitorCore mon(m, link, hooks);
    mon.HostFolder = "/nonexistent/pixlor-fuzz";
    link.Bits = data[0];
    const int row = data[1] % MonitorRows;
    std::memcpy(&mon.Cell(0, row), data + 2, MonitorColumns);
    mon.ScreenCursorRow = row;
    mon.ExecuteLine();
    for (size_t i = 2 + MonitorColumns; i <= size; ++i) {
        // A few lines of a listing, then a key stops it, as a user would.
        for (int ticks = 0; ticks < 64 && mon.TimerInterval() > 0; ++ticks)
            mon.Tick();
        if (mon.Listing) {
            mon.KeyDown(vk::Escape, 0);
            Check(!mon.Listing && mon.TimerInterval() == 0);
        }
        Check(mon.ScreenCursorCol >= 0 && mon.ScreenCursorCol < MonitorColumns);
        Check(mon.ScreenCursorRow >= 0 && mon.ScreenCursorRow < MonitorRows);
        if (i < size)
            mon.KeyDown(Keys[data[i] % (sizeof Keys / sizeof Keys[0])], (data[i] & 0x80) ? ssShift : 0);
    }
    return 0;
}
