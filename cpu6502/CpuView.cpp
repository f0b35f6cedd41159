/*
 * Renders the disassembly listing into a 40 by 25 grid of screen codes and keeps a table of the
 * address shown on each row; keys, colours and scrolling all read that table. FillListing
 * disassembles from FillAddress down all 25 rows and fills the table, and ShowPC scrolls when the
 * PC's row is not on screen. Steps go through StepOnce, which reports a fault through
 * PendingFault; the stack-fault callback installed in the constructor fills it. ShowStack rebuilds
 * the stack list and bumps StackVersion whenever SP may have moved.
 */
#include "cpu6502/CpuView.h"

#include "machine/KeyCodes.h"
#include "machine/NumberConvert.h"

namespace pixlor {

namespace {

// Palette indices of the listing.
constexpr uint8_t Black = 0, White = 1, Red = 2, Blue = 6, Yellow = 7;

} // namespace

CpuView::CpuView(MachineState& m) : Cpu(m), m_(m)
{
    CpuScreen.fill(' ');
    // Only the first fault is kept, so a later one cannot replace what the window has not yet
    // taken with TakeFault.
    Cpu.OnStackFault = [this](StackFault f) {
        if (!PendingFault)
            PendingFault = f;
    };
}

void CpuView::PutCharAt(int column, int row, char c)
{
    // Cells outside the grid are dropped, so a disassembled line longer than the row is cut at
    // column 39.
    if (column < 0 || column >= CpuColumns || row < 0 || row >= CpuRows)
        return;
    uint8_t code = uint8_t(c);
    // Upper-case letters become screen codes 1 to 26 (for example 'C' is 3), byte 0xBD becomes 34,
    // and any other byte is stored as it is.
    if (c >= 'A' && c <= 'Z')
        code = uint8_t(c - 'A' + 1);
    else if (code == 0xBD)
        code = 34;
    CpuScreen[size_t(row * CpuColumns + column)] = code;
}

void CpuView::PrintAt(int column, int row, std::string_view text)
{
    for (char c : text)
        PutCharAt(column++, row, c);
}

void CpuView::FillListing()
{
    std::string line;
    // Disassemble advances FillAddress past each instruction, so every row starts where the
    // previous one ended, and the row table records each start.
    for (int row = 0; row < CpuRows; ++row) {
        CpuLineAddr[size_t(row)] = FillAddress;
        Cpu.Disassemble(line, FillAddress);
        for (int c = 0; c < CpuColumns; ++c)
            PutCharAt(c, row, ' ');
        // The text starts at column 2; each row is blanked first so that a shorter line leaves no
        // characters of the previous one behind.
        PrintAt(2, row, line);
    }
}

void CpuView::ClearScreen()
{
    CpuScreen.fill(' ');
    FillListing();
    SelectedLine = 0;
}

void CpuView::Scroll(uint16_t fillFrom)
{
    FillAddress = fillFrom;
    FillListing();
}

void CpuView::ShowPC()
{
    // Finds the row whose address equals the PC; if no row has it, the listing is rebuilt starting
    // at the PC.
    int row = -1;
    for (int r = 0; r < CpuRows; ++r) {
        if (CpuLineAddr[size_t(r)] == Cpu.PC) {
            row = r;
            break;
        }
    }
    if (row < 0) {
        SelectedLine = 0;
        Scroll(Cpu.PC);
    } else if (row < CpuRows - 1) {
        SelectedLine = row;
    } else {
        // With the PC on row 24, re-listing from row 14's address puts it on row 10 (24 - 14),
        // which is why 10 is selected.
        Scroll(CpuLineAddr[14]);
        SelectedLine = 10;
    }
}

void CpuView::ShowStack()
{
    ShownSP = Cpu.SP;
    ++StackVersion;
    StackLines.clear();
    const auto& mem = m_.C64Mem;
    // Walks upward from SP+1 to $FF. A slot marked 1 in StackSlotKinds, a slot followed by one
    // marked 1, and the top slot $FF are shown as single bytes; any other pair is shown as one
    // low-byte-first word. For example, with SP=$FB and no slot marked 1, $1FC-$1FD becomes one
    // word and $1FE-$1FF another.
    for (unsigned i = unsigned(Cpu.SP) + 1; i <= 0xFF;) {
        if (i == 0xFF || Cpu.StackSlotKinds[i] == 1 || Cpu.StackSlotKinds[i + 1] == 1) {
            StackLines.push_back("$1" + HexFixed(i, 2) + " " + DollarHex(mem[0x100 + i], 2));
            i += 1;
        } else {
            StackLines.push_back("$1" + HexFixed(i, 2) + " " + DollarHex(unsigned(mem[0x100 + i] | mem[0x100 + i + 1] << 8), 4));
            i += 2;
        }
    }
}

RowColors CpuView::ColorsOfRow(int row) const
{
    // Later tests override earlier ones: the PC row's colours win over the selection, and a
    // breakpoint always makes the background red.
    RowColors c{White, Blue};
    bool normal = true;
    if (row == SelectedLine) {
        c = {Blue, White};
        normal = false;
    }
    const uint16_t addr = CpuLineAddr[size_t(row)];
    if (addr == Cpu.PC) {
        c = {Blue, Yellow};
        normal = false;
    }
    if (Cpu.IsBreakpoint(addr))
        c = {normal ? White : Black, Red};
    return c;
}

void CpuView::Shown()
{
    FillAddress = Cpu.PC;
    Cpu.Halted = 0;
    ClearScreen();
    // Zero makes the next run batch rebuild the stack list as soon as SP differs from it.
    ShownSP = 0;
}

void CpuView::Relist()
{
    FillAddress = CpuLineAddr[0];
    FillListing();
    ShowStack();
}

void CpuView::SetPC(uint16_t pc)
{
    Cpu.PC = pc;
    Cpu.Halted = 0;
    ShowPC();
}

bool CpuView::StepOnce()
{
    Cpu.Step();
    return !PendingFault;
}

CpuAction CpuView::Key(int key)
{
    // While a run is going on, the key only stops it; its own action is not carried out.
    if (Running) {
        Running = false;
        ShowPC();
        return CpuAction::Repaint;
    }
    switch (key) {
        case vk::Escape: return CpuAction::Hide;
        case vk::Up:
            if (SelectedLine > 0) {
                --SelectedLine;
            } else {
                uint16_t from = CpuLineAddr[0];
                // At the top row, PreviousInstruction moves the start address back by one
                // instruction, and the listing is rebuilt from there.
                Cpu.PreviousInstruction(from);
                Scroll(from);
            }
            break;
        case vk::Down:
            if (SelectedLine < CpuRows - 1)
                ++SelectedLine;
            else
                Scroll(CpuLineAddr[1]);
            break;
        // Only the PC changes here; the listing is repainted but not re-listed.
        case 'G': Cpu.PC = CpuLineAddr[size_t(SelectedLine)]; break;
        case vk::F5: Cpu.ToggleBreakpoint(CpuLineAddr[size_t(SelectedLine)]); break;
        case vk::F6: Scroll(CpuLineAddr[0]); break;
        case vk::F7:
            // Also after a BRK or a top-level RTS halted the program: the window shows the state
            // each step leaves.
            StepOnce();
            ShowPC();
            break;
        // No repaint: RunBatch, called by the timer, repaints once the run stops.
        case vk::F9: Running = true; return CpuAction::None;
        default: break;
    }
    return CpuAction::Repaint;
}

bool CpuView::RunBatch()
{
    if (!Running)
        return false;
    // Stops after the first step that faults, lands on a breakpoint or halts, so a breakpoint at
    // the current PC stops the run after one step.
    for (int i = 0; i < CpuStepsPerTick; ++i) {
        const bool ok = StepOnce();
        if (!ok || Cpu.IsBreakpoint(Cpu.PC) || Cpu.Halted) {
            Running = false;
            ShowPC();
            return true;
        }
    }
    // Between stops the stack list is rebuilt only when SP has moved, and the bumped StackVersion
    // tells the window to show it again.
    if (Cpu.SP != ShownSP)
        ShowStack();
    return false;
}

std::string CpuView::RegisterText(int reg) const
{
    switch (reg) {
        case RegPC: return DollarHex(Cpu.PC, 4);
        case RegA: return DollarHex(Cpu.A, 2);
        case RegX: return DollarHex(Cpu.X, 2);
        case RegY: return DollarHex(Cpu.Y, 2);
        // SP lives in page 1, so it is shown as "$1" followed by two hex digits, for example
        // "$1FD".
        case RegSP: return "$1" + HexFixed(Cpu.SP, 2);
        default: return {};
    }
}

int64_t CpuView::HexToInt(std::string_view digits)
{
    // Empty text gives 0. Any character that is not a hex digit gives -1, and v saturates at
    // $FFFFFFFF so that it cannot overflow.
    int64_t v = 0;
    for (char c : digits) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return -1;
        v = v * 16 + d;
        if (v > 0xFFFFFFFF)
            v = 0xFFFFFFFF; // clamped below anyway
    }
    return v;
}

CpuAction CpuView::EditRegister(int reg, const std::string& text)
{
    if (reg < 0 || reg >= CpuRegisterCount)
        return CpuAction::None;
    // Upper-casing first lets "$c000" and "$C000" parse the same way.
    std::string t = text;
    for (char& c : t)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    int64_t v = 0;
    if (!t.empty() && t[0] == '$') {
        v = HexToInt(std::string_view(t).substr(1));
    } else {
        // A decimal number with an optional sign; anything else reads as 0.
        std::string_view d(t);
        bool negative = false;
        if (!d.empty() && (d[0] == '-' || d[0] == '+')) {
            negative = d[0] == '-';
            d.remove_prefix(1);
        }
        bool number = !d.empty();
        for (char c : d) {
            if (c < '0' || c > '9') {
                number = false;
                break;
            }
            v = v * 10 + (c - '0');
            if (v > 0xFFFFFFFF)
                v = 0xFFFFFFFF;
        }
        // Text such as "12x" or a bare "-" is not a number and gives 0; "-5" becomes -5 and is
        // then clamped to 0.
        v = number ? (negative ? -v : v) : 0;
    }
    // Each register is clamped to its range before the cast, so "$1FFFF" puts $FFFF into PC and
    // 300 puts $FF into A.
    auto clamp = [&](int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    switch (reg) {
        case RegPC: Cpu.PC = uint16_t(clamp(0, 0xFFFF)); break;
        case RegA: Cpu.A = uint8_t(clamp(0, 0xFF)); break;
        case RegX: Cpu.X = uint8_t(clamp(0, 0xFF)); break;
        case RegY: Cpu.Y = uint8_t(clamp(0, 0xFF)); break;
        // SP is read as a page-1 address: "$1FD" is clamped to $1FD and stored as $FD, its low
        // byte.
        case RegSP: Cpu.SP = uint8_t(clamp(0x100, 0x1FF)); break;
    }
    // Without this flag, the next refresh would overwrite what the user is still typing.
    KeepText[size_t(reg)] = true;
    if (reg == RegPC)
        ShowPC();
    if (reg == RegSP)
        ShowStack();
    return CpuAction::Repaint;
}

std::array<std::optional<std::string>, CpuRegisterCount> CpuView::RefreshRegisters()
{
    std::array<std::optional<std::string>, CpuRegisterCount> texts;
    // Each flag is consumed by exactly one refresh: an edited register is skipped once and then
    // shown again.
    for (int r = 0; r < CpuRegisterCount; ++r) {
        if (KeepText[size_t(r)])
            KeepText[size_t(r)] = false;
        else
            texts[size_t(r)] = RegisterText(r);
    }
    return texts;
}

void CpuView::FlagClick(int x)
{
    if (x < 0)
        return;
    // Each flag label is 11 pixels wide, so x = 30 toggles flag 2, and a press past the eighth
    // label (x = 88 or more) does nothing.
    const int n = x / 11;
    if (n < 8)
        Cpu.ToggleFlag(n);
}

} // namespace pixlor
