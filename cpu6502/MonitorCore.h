// The machine-code monitor without its window: a 40 x 25 screen of C64 screen codes (the
// machine's MonitorScreen) edited with keys, and the command that runs when Return is pressed
// on a line starting with ".". The window feeds it keys, draws the screen, and calls Tick()
// from its listing timer (TimerInterval() says when, 0 for off) and Pulse() from its cursor
// timer.
//
// Commands (column 0 ".", an optional "R" after it for the real C64):
//   A addr instr   assemble          C start end target   copy [start, end)
//   D start [end]  disassemble       F start end value    fill [start, end)
//   M start [end]  hex dump (R: the C64's memory)          J start [end]  screen codes
//   G addr         the CPU window's PC, window shown       X  hide        ?  help
//   L "name",dev[,from[,to]]  load   S "name",dev,from,to  save (device 6 a host .prg in a
//   folder, 8-11 the drives); lines ".>", ".:", ".;", ".," listed earlier are written back.
//
// Safety rules the commands keep: nothing outside the 64 KiB image or a buffer is touched (a
// range that ends before it starts, or runs past $FFFF, is refused with "?"); a host file name
// is one path component joined to the folder; a new host file is created exclusively and a
// replaced one ("@:") is swapped in whole, so a failed write keeps the old file; a remote save
// reads the C64 first and writes nothing when that read fails or times out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/TransferJobs.h"
#include "machine/KeyCodes.h"
#include "machine/MachineState.h"

namespace pixlor {

class DiskDrives;
class LinkSession;
class MountDiskContainer;

constexpr int MonitorColumns = 40;
constexpr int MonitorRows = 25;

// The real C64 as the monitor reaches it: each call is one block job, waited for. Both answer
// JobEnd::Succeeded, JobEnd::TimedOut or JobEnd::Failed (link/TransferJobs.h).
class MonitorLink {
public:
    virtual ~MonitorLink() = default;
    virtual JobEnd WriteBlock(uint16_t address, const uint8_t* data, int32_t length) = 0;
    virtual JobEnd ReadBlock(uint16_t address, uint8_t* buffer, int32_t length) = 0;
};

// The serial link of the session: each block is queued on it, then waited for. While the links
// are not running (they come and go with the main window) a job fails.
class QueuedMonitorLink : public MonitorLink {
public:
    explicit QueuedMonitorLink(LinkSession& links) : links_(links) {}
    JobEnd WriteBlock(uint16_t address, const uint8_t* data, int32_t length) override;
    JobEnd ReadBlock(uint16_t address, uint8_t* buffer, int32_t length) override;

private:
    LinkSession& links_;
};

// One drive as the monitor uses it (the operations of MountDiskContainer it calls).
class MonitorDrive {
public:
    virtual ~MonitorDrive() = default;
    virtual int32_t ReadFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                             uint32_t maxLength, bool useFileAddress) = 0;
    virtual int32_t WriteFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                              uint32_t length) = 0;
    virtual std::string ErrorText() = 0;
    virtual uint16_t LoadAddress() = 0;
};

// The drives of devices 8-11; null for a device without one.
class MonitorDrives {
public:
    virtual ~MonitorDrives() = default;
    virtual MonitorDrive* Drive(int device) = 0;
};

// The program's four drives (disk/DiskDrives.h) as monitor drives.
class DiskDrivesForMonitor : public MonitorDrives {
public:
    explicit DiskDrivesForMonitor(DiskDrives& drives);
    MonitorDrive* Drive(int device) override;

private:
    class Adapter : public MonitorDrive {
    public:
        MountDiskContainer* Container = nullptr;
        int32_t ReadFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                         uint32_t maxLength, bool useFileAddress) override;
        int32_t WriteFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                          uint32_t length) override;
        std::string ErrorText() override;
        uint16_t LoadAddress() override;
    };
    DiskDrives& drives_;
    std::array<Adapter, 4> adapters_;
};

// What the monitor asks of its surroundings; any hook may be left empty.
struct MonitorHooks {
    std::function<void()> MemoryChanged;      // memory changed: every view of the machine follows
    std::function<void(uint16_t pc)> ShowCpu; // G: the CPU window's PC set, the window shown
    std::function<void()> Hide;               // Esc and X
    std::function<std::string()> ChooseFolder; // device-6 save; empty when cancelled
};

// The kinds of listing, used to continue the last one.
enum MonitorListKind : int {
    ListNone = 0,
    ListDisassembly = 1,
    ListHexDump = 2,
    ListScreenCodes = 3,
    ListRemoteHexDump = 4,
};

class MonitorCore {
public:
    // Clears the screen and prints the banner and the prompt.
    MonitorCore(MachineState& m, MonitorLink& link, MonitorHooks hooks = {});

    MachineState& m;
    MonitorHooks Hooks;
    // Devices 8-11; without drives those devices are not found.
    MonitorDrives* Drives = nullptr;
    // Where a device-6 load looks for its file: the folder the last device-6 save chose (the
    // window starts it at the program's folder). A load name is one component of it.
    std::string HostFolder = ".";

    int ScreenCursorCol = 0;
    int ScreenCursorRow = 0;
    uint8_t CursorGrey = 0;
    bool CursorRising = true;
    int CmdStart = -1, CmdEnd = -1, CmdTarget = -1, FillValue = -1;
    bool Listing = false;
    int ListKind = ListNone;
    uint16_t ListAddr = 0;
    uint16_t ListTop = 0;
    bool SlowOnce = false;
    std::string FilePath;
    int Device = 0;
    bool MonitorRemote = false;

    // Keys from the window (virtual-key codes). While a listing runs, Tab slows it for one line
    // and any other key stops it.
    void KeyDown(int key, ShiftState shift);
    void HandleKey(int key, ShiftState shift);
    // One line of the running listing; the timer's next interval in ms, 0 when the listing ended.
    int Tick();
    int TimerInterval() const { return Listing ? timerMs_ : 0; }
    // The cursor frame's grey level, one step.
    void Pulse();

    // Screen operations.
    uint8_t& Cell(int col, int row) { return m.MonitorScreen[size_t(row * MonitorColumns + col)]; }
    uint8_t Cell(int col, int row) const { return m.MonitorScreen[size_t(row * MonitorColumns + col)]; }
    void Print(std::string_view text);
    void PrintChar(char c);
    void ClearScreen();
    void ScrollUp();
    void ScrollDown();
    void DeleteChar();
    void InsertGap();
    // Row as text: screen codes 1-26 as "A"-"Z", 0 as "@", others as they are (for tests).
    std::string RowText(int row) const;

    // Runs the command on the cursor row. False when it wants the cursor on the next row.
    bool ExecuteLine();

    // Number parsing over the screen row: blanks skipped, then hex digits; column 39 is never
    // read. -1 when no digit; the value saturates. col moves past what was read.
    int ParseHex(int row, int& col, int limit = MonitorColumns - 1) const;
    static bool IsHexDigit(uint8_t code);
    static int HexDigitValue(uint8_t code);

private:
    // A command's start, end and third number (-1 each where none); a '-' straight after the
    // start is an open end ($FFFF) and ends the arguments.
    std::array<int, 3> ReadAddresses(int row, int col) const;
    bool ParseAddress(int row, int col);
    bool ParseRange(int row, int col);
    bool ParseCopyArgs(int row, int col);
    bool ParseFillArgs(int row, int col);
    bool ParseLoadSave(int row, int col);

    bool CmdAssemble(int row);
    bool CmdCopy();
    bool CmdFill();
    void StartListing(int kind);
    bool ListLine(int kind, bool newRow);
    bool EditDisassemblyLine(int row);
    bool EditMemoryLine(int row, bool remote);
    bool EditScreenCodeLine(int row);
    void ScrollListingBack();
    void ScrollListingForward();
    void MemoryChanged();
    // Blanks the row and writes text from column 0.
    void WriteRow(int row, std::string_view text);
    // Moves to column 0 of the next row (scrolling at the bottom) and blanks it.
    void FreshRow();
    void Prompt() { Print("\n."); }
    // A failed or timed-out remote job: the notice and the prompt.
    void RemoteFailed();
    // Block jobs on the real C64, split at the end of its memory and into pieces one job can
    // carry; false when one of them failed or timed out.
    bool RemoteWrite(uint32_t address, const uint8_t* data, uint32_t length);
    bool RemoteRead(uint32_t address, uint8_t* data, uint32_t length);
    static const char* Prefix(int kind);
    // The address at column 2 of a row that starts with the prefix of kind, or -1.
    int LineAddress(int row, int kind) const;

    // Load and save (MonitorFiles.cpp).
    void CmdLoad();
    void CmdSave();
    // The drive of the command's device (null for device 6, the host folder); false, after the
    // message, for a device without one, a name that is not all printable ASCII, or no name
    // (for a save, none after the replace prefix either).
    bool FindFileTarget(MonitorDrive*& drive, bool save);
    void LoadHost();
    void LoadDrive(MonitorDrive& drive);
    void SaveHost();
    void SaveDrive(MonitorDrive& drive);
    // The remote save's bytes: read from the C64 into buffer + CmdStart; false (told) on failure.
    bool ReadRemoteRange(uint8_t* buffer, uint32_t length);

    MonitorLink& link_;
    int listEnd_ = -1;
    int timerMs_ = 50;
};

// A host file name typed in the monitor, as one path component: false for an empty name, ".",
// "..", and names holding "/", "\" or NUL.
bool IsSafeHostName(std::string_view name);

} // namespace pixlor
