// The monitor's logic on its own machine, with a fake C64 behind the link and a fake drive.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cpu6502/MonitorCore.h"
#include "link/TransferJobs.h"

namespace pixlor::test {

// The real C64 as the link reaches it: its memory, the jobs it was given, and the answers it
// gives (queued per job; done when the queue is empty). A job that does not finish moves no byte.
class FakeLink : public MonitorLink {
public:
    struct Job {
        JobKind Type;
        uint16_t Address;
        int32_t Length;
    };
    std::vector<uint8_t> Memory = std::vector<uint8_t>(0x10000, 0);
    std::vector<Job> Jobs;
    std::deque<JobEnd> Answers;

    JobEnd WriteBlock(uint16_t address, const uint8_t* data, int32_t length) override
    {
        Jobs.push_back({JobKind::WriteBlock, address, length});
        const JobEnd r = Next();
        if (r == JobEnd::Succeeded)
            std::copy_n(data, length, Memory.begin() + address);
        return r;
    }
    JobEnd ReadBlock(uint16_t address, uint8_t* buffer, int32_t length) override
    {
        Jobs.push_back({JobKind::ReadBlock, address, length});
        const JobEnd r = Next();
        if (r == JobEnd::Succeeded)
            std::copy_n(Memory.begin() + address, length, buffer);
        return r;
    }

private:
    JobEnd Next()
    {
        if (Answers.empty())
            return JobEnd::Succeeded;
        const JobEnd r = Answers.front();
        Answers.pop_front();
        return r;
    }
};

// A drive that records what it is asked and answers from its fields.
class FakeDrive : public MonitorDrive {
public:
    struct Call {
        std::string Name;
        uint32_t BufferSize, Address, Length;
        bool UseFileAddress;
    };
    std::vector<Call> Reads, Writes;
    std::vector<uint8_t> FileData;  // what a read delivers
    uint16_t FileAddress = 0x2000;  // the file's own load address
    std::vector<uint8_t> Written;   // the bytes of the last write
    bool Fail = false;
    uint16_t Last = 0;

    int32_t ReadFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                     uint32_t maxLength, bool useFileAddress) override
    {
        Reads.push_back({std::string(name), bufferSize, address, maxLength, useFileAddress});
        if (Fail)
            return 0;
        Last = useFileAddress ? FileAddress : uint16_t(address);
        uint32_t n = uint32_t(FileData.size());
        if (maxLength)
            n = std::min(n, maxLength);
        std::copy_n(FileData.begin(), n, buffer + Last);
        return int32_t(n);
    }
    int32_t WriteFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                      uint32_t length) override
    {
        Writes.push_back({std::string(name), memorySize, address, length, false});
        if (Fail)
            return 0;
        Written.assign(memory + address, memory + address + length);
        Last = uint16_t(address);
        return int32_t(length);
    }
    std::string ErrorText() override { return "Disk full"; }
    uint16_t LoadAddress() override { return Last; }
};

class FakeDrives : public MonitorDrives {
public:
    FakeDrive Eight;
    MonitorDrive* Drive(int device) override { return device == 8 ? &Eight : nullptr; }
};

class MonitorTest : public ::testing::Test {
protected:
    MachineState m;
    FakeLink link;
    FakeDrives drives;
    std::vector<uint16_t> cpuShown;
    int refreshes = 0;
    int hides = 0;
    std::deque<std::string> folders; // answers of the folder dialog; empty: cancelled
    std::unique_ptr<MonitorCore> mon;

    void SetUp() override
    {
        MonitorHooks h;
        h.MemoryChanged = [this] { ++refreshes; };
        h.ShowCpu = [this](uint16_t pc) { cpuShown.push_back(pc); };
        h.Hide = [this] { ++hides; };
        h.ChooseFolder = [this] {
            if (folders.empty())
                return std::string();
            std::string f = folders.front();
            folders.pop_front();
            return f;
        };
        mon = std::make_unique<MonitorCore>(m, link, h);
        mon->Drives = &drives;
    }

    // Types a command into the cursor row (blanked first) and presses Return; the cursor is
    // left at the end of the typed text, as after typing.
    void Enter(const std::string& line)
    {
        mon->ScreenCursorCol = 0;
        for (int c = 0; c < MonitorColumns; ++c)
            mon->Cell(c, mon->ScreenCursorRow) = 32;
        mon->Print(line);
        mon->KeyDown(vk::Return, 0);
    }
    // Runs the listing timer to its end; answers the number of ticks that listed a line.
    int RunListing()
    {
        int ticks = 0;
        while (mon->TimerInterval() > 0) {
            mon->Tick();
            ++ticks;
        }
        return ticks;
    }
    // The whole screen as text, rows joined with "|", trailing blanks and rows dropped.
    std::string Screen() const
    {
        std::string s;
        for (int r = 0; r < MonitorRows; ++r)
            s += mon->RowText(r) + "|";
        while (s.size() >= 2 && s[s.size() - 1] == '|' && s[s.size() - 2] == '|')
            s.pop_back();
        return s;
    }
    // Starts from a cleared screen with the cursor at the top.
    void Home()
    {
        mon->ClearScreen();
    }
};

} // namespace pixlor::test
