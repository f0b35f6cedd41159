// What the CPU window shows and does, without the window: the 25-row disassembly listing as C64
// screen codes, the stack list, the register texts, the keys and the batch runner that the
// window's 10 ms timer drives.
//
// The processor inside is the program's one long-lived P6502. A stack fault during a step is
// not shown from inside the step: it is kept in PendingFault, a run stops on it, and the window
// shows one message for it once the step is over.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cpu6502/P6502.h"
#include "machine/MachineState.h"

namespace pixlor {

constexpr int CpuColumns = 40, CpuRows = 25;
constexpr int CpuStepsPerTick = 50;

// Register edits, in the window's order.
enum CpuRegister : int { RegPC = 0, RegA, RegX, RegY, RegSP, CpuRegisterCount };

// Colours (palette indices) of one listing row.
struct RowColors {
    uint8_t Foreground, Background;
};

// What the window does after a key or command.
enum class CpuAction {
    None,    // nothing to redraw
    Repaint, // redraw the listing (and with it the registers and the stack)
    Hide,    // hide the window
};

class CpuView {
public:
    explicit CpuView(MachineState& m);
    CpuView(const CpuView&) = delete;
    CpuView& operator=(const CpuView&) = delete;

    P6502 Cpu;
    std::array<uint8_t, CpuColumns * CpuRows> CpuScreen{};
    std::array<uint16_t, CpuRows> CpuLineAddr{};
    int SelectedLine = 0;
    uint16_t FillAddress = 0;
    uint16_t ShownSP = 0;
    std::vector<std::string> StackLines; // the stack list, top first
    unsigned StackVersion = 0;           // counts the rebuilds of StackLines
    bool Running = false;
    std::optional<StackFault> PendingFault; // taken by the window with TakeFault
    // Set by an edit's own change so that the next register refresh leaves its text alone.
    std::array<bool, CpuRegisterCount> KeepText{};

    // Listing.
    void FillListing();
    void PrintAt(int column, int row, std::string_view text);
    void PutCharAt(int column, int row, char c);
    void ClearScreen();
    void ShowPC();
    void ShowStack();
    RowColors ColorsOfRow(int row) const;
    // The screen code at a cell.
    uint8_t CodeAt(int column, int row) const { return CpuScreen[size_t(row * CpuColumns + column)]; }

    // The window becomes visible.
    void Shown();
    // Memory changed: the listing is disassembled again from its first row, the selected row
    // stays, and the stack list is read again.
    void Relist();
    // PC set from outside (the assembler's Go!, the monitor): clears Halted and re-lists.
    void SetPC(uint16_t pc);

    // Keys on the listing, as virtual-key codes. While running, any key stops the run.
    CpuAction Key(int key);
    // One run-timer tick: up to 50 steps; stops the run after a step that lands on a breakpoint,
    // halts or faults the stack. True when the run stopped (then the listing wants a repaint).
    bool RunBatch();

    // Register edits.
    // The text an edit shows for a register ("$C000", "$1FD").
    std::string RegisterText(int reg) const;
    // Typed text into an edit: "$" and hex digits, else decimal; clamped and stored. Sets the
    // edit's keep-text flag.
    CpuAction EditRegister(int reg, const std::string& text);
    // The texts a register refresh writes: none for an edit whose keep-text flag was set (the
    // flag is cleared).
    std::array<std::optional<std::string>, CpuRegisterCount> RefreshRegisters();
    // A press at x pixels in the flag labels (11 pixels a character).
    void FlagClick(int x);

    // "0"-"9", "A"-"F" after upper-casing; -1 for any other character, 0 for no text.
    static int64_t HexToInt(std::string_view digits);

    std::optional<StackFault> TakeFault()
    {
        auto f = PendingFault;
        PendingFault.reset();
        return f;
    }

private:
    void Scroll(uint16_t fillFrom);
    bool StepOnce(); // false when the step faulted the stack
    MachineState& m_;
};

} // namespace pixlor
