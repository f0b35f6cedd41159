/*
 * A machine-code monitor on a 40-column screen of screen codes. Keys write cells directly, and
 * Return reads the cursor row as a command that starts with "."; after ".R" the command works on
 * the real C64 through the serial link instead of on the emulated memory. Each command first has a
 * Parse helper fill CmdStart, CmdEnd, CmdTarget or FillValue, then acts on them. Listings print
 * one line per Tick under a timer, and the ListKind, ListTop, ListAddr and listEnd_ state lets Up
 * and Down at the screen edges scroll a listing. QueuedMonitorLink turns block reads and writes
 * into waited-for serial jobs, and DiskDrivesForMonitor adapts the disk drives for L and S.
 */
#include "cpu6502/MonitorCore.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "cpu6502/Opcodes.h"
#include "cpu6502/P6502.h"
#include "disk/DiskDrives.h"
#include "machine/NumberConvert.h"
#include "link/LinkSession.h"
#include "link/TransferJobs.h"

namespace pixlor {

namespace {

constexpr uint8_t Blank = 32;
constexpr uint8_t Dot = '.';
constexpr uint8_t CodeR = 18;
constexpr int LastReadColumn = MonitorColumns - 1; // column 39 is never read as a number
constexpr int HexDumpTextEnd = 31;                 // ".:" line: the bytes as text end here

// A character of the monitor's output as a screen code.
uint8_t ScreenCode(char c)
{
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return uint8_t(c - 'A' + 1);
    if (uint8_t(c) == 0xBD)
        return 34; // the one-half sign stands for a double quote
    return uint8_t(c);
}

// Printed by "?" after the screen is cleared; its final "." is the prompt for the next command.
const char* const HelpText = "PIXLOR - MONITOR HELP\n\n"
                             "A1111 CMD ADR   ASSEMBLE\n"
                             "C1111 2222 3333 COPY START END TO\n"
                             "F1111 2222 33   FILL START END VALUE\n"
                             "M1111 2222      DUMP MEMORY FROM (TO)\n"
                             "D1111 2222      DISASSEMBLE FROM (TO)\n"
                             "L\xBDNAME\xBD,6,1111,2222 LOAD (FROM TO)\n"
                             "S\xBDNAME\xBD,6,1111,2222 SAVE FROM TO\n"
                             "G1111           EXECUTE FROM\n.";

} // namespace

// ---- Link and drives ----

JobEnd QueuedMonitorLink::WriteBlock(uint16_t address, const uint8_t* data, int32_t length)
{
    // Blocks until the queued write ends and returns how it ended.
    return links_.WaitForJob(LinkName::Serial, links_.QueueWrite(LinkName::Serial, address, data, length));
}

JobEnd QueuedMonitorLink::ReadBlock(uint16_t address, uint8_t* buffer, int32_t length)
{
    // The bytes reach the caller's buffer only when all of them have arrived.
    auto bytes = std::make_shared<std::vector<uint8_t>>(size_t(std::max(length, 0)));
    const JobEnd state = links_.WaitForJob(LinkName::Serial, links_.QueueRead(LinkName::Serial, address, bytes));
    if (state == JobEnd::Succeeded)
        std::copy(bytes->begin(), bytes->end(), buffer);
    return state;
}

DiskDrivesForMonitor::DiskDrivesForMonitor(DiskDrives& drives) : drives_(drives)
{
    // Adapter i serves device FirstDevice + i.
    for (int i = 0; i < DiskDrives::Count; ++i)
        adapters_[size_t(i)].Container = drives_.Drive(DiskDrives::FirstDevice + i);
}

MonitorDrive* DiskDrivesForMonitor::Drive(int device)
{
    // A device number outside the drive range gives null rather than an index past the adapters.
    if (device < DiskDrives::FirstDevice || device >= DiskDrives::FirstDevice + DiskDrives::Count)
        return nullptr;
    return &adapters_[size_t(device - DiskDrives::FirstDevice)];
}

int32_t DiskDrivesForMonitor::Adapter::ReadFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize,
                                                uint32_t address, uint32_t maxLength, bool useFileAddress)
{
    return Container->ReadFile(name, buffer, bufferSize, address, maxLength, useFileAddress);
}

int32_t DiskDrivesForMonitor::Adapter::WriteFile(std::string_view name, const uint8_t* memory, uint32_t memorySize,
                                                 uint32_t address, uint32_t length)
{
    return Container->WriteFile(name, memory, memorySize, address, length);
}

std::string DiskDrivesForMonitor::Adapter::ErrorText()
{
    const char* text = Container->GetErrorText();
    // A null error text is returned as an empty string.
    return text ? text : "";
}

uint16_t DiskDrivesForMonitor::Adapter::LoadAddress() { return Container->GetLoadAddress(); }

// ---- Screen ----

MonitorCore::MonitorCore(MachineState& machine, MonitorLink& link, MonitorHooks hooks)
    : m(machine), Hooks(std::move(hooks)), link_(link)
{
    // The banner ends with ".", so the first command can be typed straight after it.
    ClearScreen();
    Print("PIXLOR MONITOR - ? FOR HELP\n.");
}

void MonitorCore::ClearScreen()
{
    m.MonitorScreen.fill(Blank);
    ScreenCursorCol = 0;
    ScreenCursorRow = 0;
}

void MonitorCore::ScrollUp()
{
    // The ranges overlap, which needs memmove; the top row is lost and the bottom row is blanked.
    std::memmove(&Cell(0, 0), &Cell(0, 1), size_t(MonitorColumns * (MonitorRows - 1)));
    std::fill_n(&Cell(0, MonitorRows - 1), MonitorColumns, Blank);
}

void MonitorCore::ScrollDown()
{
    std::memmove(&Cell(0, 1), &Cell(0, 0), size_t(MonitorColumns * (MonitorRows - 1)));
    std::fill_n(&Cell(0, 0), MonitorColumns, Blank);
}

void MonitorCore::DeleteChar()
{
    const int row = ScreenCursorRow;
    // Shifts the rest of the row one cell left over the cursor cell; the cursor itself stays where
    // it is.
    for (int c = ScreenCursorCol; c < MonitorColumns - 1; ++c)
        Cell(c, row) = Cell(c + 1, row);
    Cell(MonitorColumns - 1, row) = Blank;
}

void MonitorCore::InsertGap()
{
    const int row = ScreenCursorRow;
    for (int c = MonitorColumns - 1; c > ScreenCursorCol; --c)
        Cell(c, row) = Cell(c - 1, row);
    Cell(ScreenCursorCol, row) = Blank;
}

namespace {
void NextRow(MonitorCore& s)
{
    // Past the last row the screen scrolls up and the cursor stays on row 24.
    if (++s.ScreenCursorRow >= MonitorRows) {
        s.ScrollUp();
        s.ScreenCursorRow = MonitorRows - 1;
    }
}
} // namespace

void MonitorCore::PrintChar(char c)
{
    if (c == '\n') {
        ScreenCursorCol = 0;
        NextRow(*this);
        return;
    }
    Cell(ScreenCursorCol, ScreenCursorRow) = ScreenCode(c);
    // Output wraps to the next row after column 39, scrolling if needed.
    if (++ScreenCursorCol >= MonitorColumns) {
        ScreenCursorCol = 0;
        NextRow(*this);
    }
}

void MonitorCore::Print(std::string_view text)
{
    for (char c : text)
        PrintChar(c);
}

std::string MonitorCore::RowText(int row) const
{
    std::string s;
    for (int c = 0; c < MonitorColumns; ++c) {
        const uint8_t code = Cell(c, row);
        // Turns screen codes back into text: 1 to 26 become 'A' to 'Z', 0 becomes '@', and other
        // codes are kept as they are. Trailing blanks are dropped.
        s += code >= 1 && code <= 26 ? char('A' + code - 1) : code == 0 ? '@' : char(code);
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

void MonitorCore::WriteRow(int row, std::string_view text)
{
    // The whole row is blanked first, and text past column 39 is dropped.
    std::fill_n(&Cell(0, row), MonitorColumns, Blank);
    for (size_t i = 0; i < text.size() && i < size_t(MonitorColumns); ++i)
        Cell(int(i), row) = ScreenCode(text[i]);
}

void MonitorCore::FreshRow()
{
    // The next row is blanked so that new output does not mix with old text; at the bottom the
    // screen scrolls first.
    ScreenCursorCol = 0;
    NextRow(*this);
    std::fill_n(&Cell(0, ScreenCursorRow), MonitorColumns, Blank);
}

void MonitorCore::Pulse()
{
    // The grey level ramps 0, 50, ..., 250 and back down in steps of 50, turning around at either
    // end.
    if (CursorRising) {
        CursorGrey = uint8_t(std::min(CursorGrey + 50, 250));
        CursorRising = CursorGrey < 250;
    } else {
        CursorGrey = uint8_t(std::max(CursorGrey - 50, 0));
        CursorRising = CursorGrey == 0;
    }
}

void MonitorCore::MemoryChanged()
{
    if (Hooks.MemoryChanged)
        Hooks.MemoryChanged();
}

void MonitorCore::RemoteFailed()
{
    Print(" - TIMEOUT - ");
    Prompt();
}

// ---- Keys ----

void MonitorCore::KeyDown(int key, ShiftState shift)
{
    // While a listing runs, Tab asks for one slower step (400 ms) and any other key stops the
    // listing; the key itself is not handled either way.
    if (Listing) {
        if (key == vk::Tab)
            SlowOnce = true;
        else
            Listing = false;
        return;
    }
    HandleKey(key, shift);
}

void MonitorCore::HandleKey(int key, ShiftState shift)
{
    switch (key) {
    case vk::Back:
        // At column 0 the cursor moves to the end of the previous row and nothing is deleted;
        // elsewhere the character left of the cursor is deleted.
        if (ScreenCursorCol == 0) {
            if (ScreenCursorRow > 0) {
                --ScreenCursorRow;
                ScreenCursorCol = MonitorColumns - 1;
            }
        } else {
            --ScreenCursorCol;
            DeleteChar();
        }
        return;
    case vk::Return:
        // ExecuteLine returns false when its arguments did not parse; the typed line then stays as
        // it is and the cursor moves to the start of the next row.
        if (!ExecuteLine()) {
            ScreenCursorCol = 0;
            NextRow(*this);
        }
        return;
    case vk::Escape:
        if (Hooks.Hide)
            Hooks.Hide();
        return;
    case vk::Left:
        ScreenCursorCol = ScreenCursorCol == 0 ? MonitorColumns - 1 : ScreenCursorCol - 1;
        return;
    case vk::Right:
        if (++ScreenCursorCol >= MonitorColumns) {
            ScreenCursorCol = 0;
            NextRow(*this);
        }
        return;
    case vk::Up:
        if (ScreenCursorRow > 0)
            --ScreenCursorRow;
        else if (ListKind >= ListDisassembly && ListKind <= ListRemoteHexDump)
            ScrollListingBack();
        return;
    case vk::Down:
        if (ScreenCursorRow < MonitorRows - 1)
            ++ScreenCursorRow;
        else if (ListKind >= ListDisassembly && ListKind <= ListRemoteHexDump)
            ScrollListingForward();
        return;
    case vk::Insert:
        if (shift & ssShift)
            InsertGap();
        return;
    case vk::Delete:
        DeleteChar();
        return;
    default: {
        const uint8_t code = KeyToScreenCode(key, shift);
        // 255 marks a key that has no screen code; it changes nothing.
        if (code == 255)
            return;
        Cell(ScreenCursorCol, ScreenCursorRow) = code;
        if (++ScreenCursorCol >= MonitorColumns) {
            ScreenCursorCol = 0;
            NextRow(*this);
        }
        return;
    }
    }
}

// ---- Parsing ----

bool MonitorCore::IsHexDigit(uint8_t code) { return (code >= 1 && code <= 6) || (code >= '0' && code <= '9'); }

// Valid only after IsHexDigit: screen codes 1 to 6 are 'A' to 'F' and give 10 to 15, and ASCII
// digits give 0 to 9.
int MonitorCore::HexDigitValue(uint8_t code) { return code <= 6 ? code + 9 : code - '0'; }

int MonitorCore::ParseHex(int row, int& col, int limit) const
{
    // Blanks are skipped, then a run of hex digits is read and col is left on the first cell after
    // it. If no digit is found the result is -1. For example ".M C000 C0FF" read from column 2
    // gives $C000 with col at 7.
    limit = std::min(limit, LastReadColumn);
    while (col < limit && Cell(col, row) == Blank)
        ++col;
    int value = -1;
    while (col < limit && IsHexDigit(Cell(col, row))) {
        const int digit = HexDigitValue(Cell(col, row));
        if (value < 0)
            value = digit;
        else
            value = value > (INT_MAX - digit) / 16 ? INT_MAX : value * 16 + digit;
        ++col;
    }
    return value;
}

bool MonitorCore::ParseAddress(int row, int col)
{
    const int v = ParseHex(row, col);
    if (v < 0)
        return false;
    CmdStart = v & 0xFFFF;
    return true;
}

std::array<int, 3> MonitorCore::ReadAddresses(int row, int col) const
{
    std::array<int, 3> v{-1, -1, -1};
    v[0] = ParseHex(row, col);
    // A '-' right after the first number means "to the end": ".M C000-" lists $C000 to $FFFF, and
    // nothing further is read.
    if (v[0] >= 0 && col < LastReadColumn && Cell(col, row) == '-') {
        v[1] = 0xFFFF;
        return v;
    }
    v[1] = ParseHex(row, col);
    v[2] = ParseHex(row, col);
    return v;
}

bool MonitorCore::ParseRange(int row, int col)
{
    const auto [start, end, _] = ReadAddresses(row, col);
    if (start < 0)
        return false;
    CmdStart = start & 0xFFFF;
    // With only a start given, the end is -1, which gives one listed line and no timed listing.
    CmdEnd = end < 0 ? -1 : end & 0xFFFF;
    return true;
}

bool MonitorCore::ParseCopyArgs(int row, int col)
{
    const auto [start, end, target] = ReadAddresses(row, col);
    if (start < 0 || end < 0 || target < 0)
        return false;
    CmdStart = start & 0xFFFF;
    CmdEnd = end & 0xFFFF;
    CmdTarget = target & 0xFFFF;
    return true;
}

bool MonitorCore::ParseFillArgs(int row, int col)
{
    const auto [start, end, value] = ReadAddresses(row, col);
    if (start < 0 || end < 0 || value < 0)
        return false;
    CmdStart = start & 0xFFFF;
    CmdEnd = end & 0xFFFF;
    FillValue = value & 0xFF;
    return true;
}

// ---- Commands ----

bool MonitorCore::ExecuteLine()
{
    // The row must start with "."; screen code 18, an 'R', right after the dot sends the command
    // to the real C64, and the letter after that selects the command.
    const int row = ScreenCursorRow;
    if (Cell(0, row) != Dot) {
        Print("?\n.");
        return true;
    }
    MonitorRemote = Cell(1, row) == CodeR;
    const int cmdCol = MonitorRemote ? 2 : 1;
    const int argCol = cmdCol + 1;
    // Reset first, so that no values from an earlier command carry over into this one.
    CmdStart = CmdEnd = CmdTarget = FillValue = -1;

    switch (Cell(cmdCol, row)) {
    case 1: // A
        // Assembling, disassembling and screen-code listings work on emulated memory only, so
        // after "R" they silently do nothing.
        return MonitorRemote ? true : CmdAssemble(row);
    case 3: // C
        return ParseCopyArgs(row, argCol) ? CmdCopy() : false;
    case 4: // D
        if (MonitorRemote)
            return true;
        if (!ParseRange(row, argCol))
            return false;
        StartListing(ListDisassembly);
        return true;
    case 6: // F
        return ParseFillArgs(row, argCol) ? CmdFill() : false;
    case 7: // G
        if (!ParseAddress(row, 2))
            return false;
        // The address goes to the CPU window through the ShowCpu hook.
        if (Hooks.ShowCpu)
            Hooks.ShowCpu(uint16_t(CmdStart));
        Prompt();
        return true;
    case 10: // J
        if (MonitorRemote)
            return true;
        if (!ParseRange(row, argCol))
            return false;
        StartListing(ListScreenCodes);
        return true;
    case 12: // L
    case 19: // S
        if (!ParseLoadSave(row, argCol)) {
            Print("?\n.");
            return true;
        }
        // L works with whatever addresses were given; S needs both a start and an end.
        if (Cell(cmdCol, row) == 12)
            CmdLoad();
        else if (CmdStart < 0 || CmdEnd < 0)
            Print("?\n.");
        else
            CmdSave();
        return true;
    case 13: // M
        if (!ParseRange(row, argCol))
            return false;
        StartListing(MonitorRemote ? ListRemoteHexDump : ListHexDump);
        return true;
    case 24: // X
        if (Hooks.Hide)
            Hooks.Hide();
        return true;
    case '?':
        ClearScreen();
        Print(HelpText);
        return true;
    // A dot with nothing after it just prompts again.
    case Blank:
        Prompt();
        return true;
    // Returning on a row that a listing offered writes what is on that row back into memory.
    case '>':
        return EditDisassemblyLine(row);
    case ':':
        return EditMemoryLine(row, false);
    case ';':
        return EditMemoryLine(row, true);
    case ',':
        return EditScreenCodeLine(row);
    default:
        Print("?\n.");
        return true;
    }
}

bool MonitorCore::CmdAssemble(int row)
{
    int col = 2;
    const int address = ParseHex(row, col);
    if (address < 0)
        return false;
    const uint16_t at = uint16_t(address & 0xFFFF);
    // Assembles the text after the address, up to column 38, into emulated memory with a temporary
    // processor. The row is then rewritten as the disassembly of the result, and the next ".A"
    // line is offered at the following address; for example ".A C000 LDA #$01" is followed by
    // ".AC002 ".
    P6502 cpu(m);
    cpu.PC = at;
    if (!cpu.Assemble(at, &Cell(col, row), LastReadColumn - col, false)) {
        Print("?\n.");
        return true;
    }
    std::string line;
    uint16_t pc = at;
    cpu.Disassemble(line, pc);
    WriteRow(row, ".A" + line);
    ScreenCursorRow = row;
    FreshRow();
    Print(".A" + HexFixed(pc, 4) + " ");
    // Setting the listing state lets Up and Down scroll through the code that was just assembled.
    ListKind = ListDisassembly;
    ListTop = at;
    ListAddr = pc;
    MemoryChanged(); // the new bytes may lie in what the views show
    return true;
}

namespace {
bool RemoteBlock(MonitorLink& link, bool write, uint32_t address, uint8_t* data, uint32_t length)
{
    // Splits a transfer into jobs of at most $8000 bytes that never cross $FFFF; the address wraps
    // to 0 for the rest. For example $3000 bytes at $F000 become $1000 at $F000 and then $2000 at
    // $0000. The first failed job stops it.
    constexpr uint32_t MaxJob = 0x8000;
    while (length > 0) {
        address &= 0xFFFF;
        const uint32_t piece = std::min({length, MaxJob, 0x10000 - address});
        const JobEnd r = write ? link.WriteBlock(uint16_t(address), data, int32_t(piece))
                                : link.ReadBlock(uint16_t(address), data, int32_t(piece));
        if (r != JobEnd::Succeeded)
            return false;
        address += piece;
        data += piece;
        length -= piece;
    }
    return true;
}
} // namespace

bool MonitorCore::RemoteWrite(uint32_t address, const uint8_t* data, uint32_t length)
{
    return RemoteBlock(link_, true, address, const_cast<uint8_t*>(data), length); // writes only read the bytes
}

bool MonitorCore::RemoteRead(uint32_t address, uint8_t* data, uint32_t length)
{
    return RemoteBlock(link_, false, address, data, length);
}

bool MonitorCore::CmdCopy()
{
    if (CmdEnd < CmdStart) {
        Print("?\n.");
        return true;
    }
    // The length is end minus start, so "C C000 C010 2000" moves $10 bytes and the byte at the end
    // address is not included.
    const uint32_t length = uint32_t(CmdEnd - CmdStart);
    // A copy whose target range would run past $FFFF is refused.
    if (uint32_t(CmdTarget) + length > 0x10000) {
        Print("?\n.");
        return true;
    }
    if (MonitorRemote) {
        // The whole range is read before anything is written, so a target that overlaps the source
        // still receives the original bytes.
        std::vector<uint8_t> buffer(length);
        if (!RemoteRead(uint32_t(CmdStart), buffer.data(), length) ||
            !RemoteWrite(uint32_t(CmdTarget), buffer.data(), length)) {
            RemoteFailed();
            return true;
        }
    } else {
        // The bounds checks keep both ranges inside memory, and memmove handles a target that
        // overlaps the source.
        std::memmove(m.C64Mem.data() + CmdTarget, m.C64Mem.data() + CmdStart, length);
    }
    Print("\n" + HexFixed(length, 4) + (MonitorRemote ? " REMOTE BYTES COPIED\n." : " BYTES COPIED\n."));
    MemoryChanged();
    return true;
}

bool MonitorCore::CmdFill()
{
    if (CmdEnd < CmdStart) {
        Print("?\n.");
        return true;
    }
    // Same length rule as copying: "F C000 C100 00" fills $100 bytes starting at $C000.
    const uint32_t length = uint32_t(CmdEnd - CmdStart);
    if (MonitorRemote) {
        std::vector<uint8_t> buffer(length, uint8_t(FillValue));
        if (!RemoteWrite(uint32_t(CmdStart), buffer.data(), length)) {
            RemoteFailed();
            return true;
        }
    } else {
        std::fill_n(m.C64Mem.data() + CmdStart, length, uint8_t(FillValue));
    }
    Print("\n" + HexFixed(length, 4) + (MonitorRemote ? " REMOTE BYTES FILLED\n." : " BYTES FILLED\n."));
    MemoryChanged();
    return true;
}

const char* MonitorCore::Prefix(int kind)
{
    switch (kind) {
    case ListDisassembly: return ".>";
    case ListHexDump: return ".:";
    case ListScreenCodes: return ".,";
    case ListRemoteHexDump: return ".;";
    default: return "";
    }
}

int MonitorCore::LineAddress(int row, int kind) const
{
    const char* prefix = Prefix(kind);
    // A row counts as a listing line of this kind only when its first two cells match the kind's
    // prefix; the address is then read from column 2.
    if (!*prefix || Cell(0, row) != uint8_t(prefix[0]) || Cell(1, row) != uint8_t(prefix[1]))
        return -1;
    int col = 2;
    const int v = ParseHex(row, col);
    return v < 0 ? -1 : v & 0xFFFF;
}

// Lists the line at ListAddr on the next row (newRow) or over the cursor row, and moves
// ListAddr past it; the cursor ends in column 7. False when the C64 did not answer (told).
bool MonitorCore::ListLine(int kind, bool newRow)
{
    // A remote dump needs only 8 bytes from the C64. Locally 32 bytes are read, and the 16-bit
    // index wraps past $FFFF.
    uint8_t bytes[32];
    if (kind == ListRemoteHexDump) {
        if (!RemoteRead(ListAddr, bytes, 8)) {
            Listing = false;
            RemoteFailed();
            return false;
        }
    } else {
        for (int i = 0; i < 32; ++i)
            bytes[i] = m.C64Mem[uint16_t(ListAddr + i)];
    }
    if (newRow)
        FreshRow();
    const int row = ScreenCursorRow;
    switch (kind) {
    case ListDisassembly: {
        std::string line;
        P6502 cpu(m);
        // Disassemble moves ListAddr past the instruction it shows.
        cpu.Disassemble(line, ListAddr);
        WriteRow(row, ".>" + line);
        break;
    }
    case ListHexDump:
    case ListRemoteHexDump: {
        std::string line = std::string(Prefix(kind)) + HexFixed(ListAddr, 4) + " ";
        for (int i = 0; i < 8; ++i)
            line += HexFixed(bytes[i], 2) + " ";
        WriteRow(row, line);
        // The raw bytes go into columns 31 to 38 as screen codes, showing the same bytes as text.
        for (int i = 0; i < 8; ++i)
            Cell(HexDumpTextEnd + i, row) = bytes[i];
        ListAddr = uint16_t(ListAddr + 8);
        break;
    }
    case ListScreenCodes:
        WriteRow(row, ".," + HexFixed(ListAddr, 4) + " ");
        for (int i = 0; i < 32; ++i)
            Cell(7 + i, row) = bytes[i];
        ListAddr = uint16_t(ListAddr + 32);
        break;
    default:
        break;
    }
    // Column 7 is the first cell after the ".:C000 " prefix, so the cursor lands on the data.
    ScreenCursorCol = 7;
    return true;
}

void MonitorCore::StartListing(int kind)
{
    ListKind = kind;
    ListTop = ListAddr = uint16_t(CmdStart);
    listEnd_ = CmdEnd;
    Listing = false;
    const uint16_t before = ListAddr;
    if (!ListLine(kind, true))
        return;
    // The timer listing continues only when an end was given, the address has not wrapped past
    // $FFFF, and the end still lies ahead.
    Listing = listEnd_ >= 0 && ListAddr >= before && listEnd_ > ListAddr;
    timerMs_ = 50;
}

int MonitorCore::Tick()
{
    if (!Listing)
        return 0;
    const uint16_t before = ListAddr;
    if (!ListLine(ListKind, true))
        return 0;
    // Stops once ListAddr has passed the end, so the line starting at the end is still printed: "M
    // C000 C020" lists $C000, $C008, $C010, $C018 and $C020.
    if (ListAddr < before || int(ListAddr) > listEnd_)
        Listing = false;
    timerMs_ = SlowOnce ? 400 : 50;
    SlowOnce = false;
    // 0 means nothing was listed this tick.
    return TimerInterval();
}

void MonitorCore::ScrollListingBack()
{
    const int kind = ListKind;
    // Takes the top row's address when that row is a listing line of this kind, then lists the
    // preceding line on a blank row 0: one instruction back for disassembly, otherwise 8 or 32
    // bytes back.
    const int address = LineAddress(0, kind);
    if (address >= 0)
        ListTop = uint16_t(address);
    ScrollDown();
    if (kind == ListDisassembly) {
        P6502 cpu(m);
        cpu.PreviousInstruction(ListTop);
    } else {
        ListTop = uint16_t(ListTop - (kind == ListScreenCodes ? 32 : 8));
    }
    // Scrolled lines carry no end address.
    listEnd_ = -1;
    ListAddr = ListTop;
    ScreenCursorRow = 0;
    ScreenCursorCol = 0;
    ListLine(kind, false);
}

void MonitorCore::ScrollListingForward()
{
    const int kind = ListKind;
    const int address = LineAddress(MonitorRows - 1, kind);
    if (address >= 0) {
        // The next line follows the bottom row's line: that line's instruction length for
        // disassembly, 32 for screen codes, 8 for dumps. A bottom row that is not such a line
        // continues from ListAddr.
        const int size = kind == ListDisassembly ? InstructionLength(m.C64Mem[size_t(address)])
                         : kind == ListScreenCodes ? 32
                                                   : 8;
        ListAddr = uint16_t(address + size);
    }
    listEnd_ = -1;
    ScreenCursorRow = MonitorRows - 1;
    ListLine(kind, true);
}

bool MonitorCore::EditDisassemblyLine(int row)
{
    int col = 2;
    int address = ParseHex(row, col);
    if (address >= 0)
        address &= 0xFFFF;
    if (address < 0) {
        Print("?\n.");
        return true;
    }
    // Only the bytes column is read: the mnemonic's letters would read as hex digits.
    int byteCol = col + 1;
    // Ten columns cover three "A9 " byte groups and stop before the mnemonic.
    const int byteEnd = byteCol + 10;
    std::vector<uint8_t> bytes;
    while (bytes.size() < 3) {
        const int v = ParseHex(row, byteCol, byteEnd);
        if (v < 0)
            break;
        // Values above $FF are cut to their low byte.
        bytes.push_back(uint8_t(v));
    }
    // A row without bytes writes nothing and just prompts again.
    if (bytes.empty()) {
        Print("\n.");
        return true;
    }
    // Addresses wrap past $FFFF.
    for (size_t i = 0; i < bytes.size(); ++i)
        m.C64Mem[uint16_t(address + i)] = bytes[i];
    ListAddr = uint16_t(address);
    ScreenCursorRow = row;
    // The edited row is re-listed with the new instruction, which moves ListAddr past it, and the
    // next address is offered on a fresh row.
    ListLine(ListDisassembly, false);
    FreshRow();
    Print(".>" + HexFixed(ListAddr, 4) + " ");
    MemoryChanged();
    return true;
}

bool MonitorCore::EditMemoryLine(int row, bool remote)
{
    int col = 2;
    int address = ParseHex(row, col);
    if (address >= 0)
        address &= 0xFFFF;
    if (address < 0) {
        Print("?\n.");
        return true;
    }
    std::vector<uint8_t> bytes;
    while (bytes.size() < 8) {
        // Reading stops before column 31, so the text copy of the bytes is never read back as hex.
        const int v = ParseHex(row, col, HexDumpTextEnd);
        if (v < 0)
            break;
        if (v > 0xFF) {
            // No byte: a command typed over the offered row is not cut down to bytes and written.
            Print("?\n.");
            return true;
        }
        bytes.push_back(uint8_t(v));
    }
    if (remote) {
        // An empty row sends no job, and RemoteBlock reports success.
        if (!RemoteWrite(uint32_t(address), bytes.data(), uint32_t(bytes.size()))) {
            RemoteFailed();
            return true;
        }
    } else {
        for (size_t i = 0; i < bytes.size(); ++i)
            m.C64Mem[uint16_t(address + i)] = bytes[i];
    }
    ListAddr = uint16_t(address);
    ScreenCursorRow = row;
    // For a remote edit this reads the bytes back from the C64, so the row shows what the C64 now
    // holds; false means the timeout has already been printed.
    if (!ListLine(remote ? ListRemoteHexDump : ListHexDump, false))
        return true;
    FreshRow();
    Print((remote ? ".;" : ".:") + HexFixed(ListAddr, 4) + " ");
    // A remote edit leaves emulated memory untouched, so the views have nothing to refresh.
    if (!remote)
        MemoryChanged();
    return true;
}

bool MonitorCore::EditScreenCodeLine(int row)
{
    int col = 2;
    int address = ParseHex(row, col);
    if (address >= 0)
        address &= 0xFFFF;
    // All 32 bytes must lie below $10000, because they are written without wrapping.
    if (address < 0 || address + 32 > 0x10000) {
        Print("?\n.");
        return true;
    }
    // Columns 7 to 38 are stored as they are, as screen codes.
    for (int i = 0; i < 32; ++i)
        m.C64Mem[size_t(address + i)] = Cell(7 + i, row);
    ListAddr = uint16_t(address);
    ScreenCursorRow = row;
    ListLine(ListScreenCodes, false);
    FreshRow();
    Print(".," + HexFixed(ListAddr, 4) + " ");
    MemoryChanged();
    return true;
}

bool IsSafeHostName(std::string_view name)
{
    // True for a non-empty name that is neither "." nor "..", and that contains no '/', '\\' or
    // NUL; the explicit length 3 keeps the NUL in the set.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                               std::string_view::npos;
}

} // namespace pixlor
