/*
 * Tests the CPU window's model on its own, with no widgets. Each test writes bytes into a
 * MachineState, then calls Shown() to list the code from PC. It then drives keys, register edits,
 * flag clicks or run batches, and checks the rows, the address of each row, the bar, the colours
 * and the stack lines. Row() turns screen codes back into text so that a listing row compares as a
 * string. The run tests take each program at $C000 from a table and count the RunBatch ticks until
 * the run stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu6502/CpuView.h"
#include "machine/KeyCodes.h"

using namespace pixlor;

namespace {

class CpuViewTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, and v is built from m, so m has to come
    // first.
    MachineState m;
    CpuView v{m};

    // Writes the bytes one after another, starting at at.
    void Put(uint16_t at, std::vector<uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            m.C64Mem[at++] = b;
    }
    // The text of a listing row, screen codes 1-26 read back as letters.
    std::string Row(int row) const
    {
        std::string s;
        for (int c = 0; c < CpuColumns; ++c) {
            const uint8_t code = v.CodeAt(c, row);
            // Codes 1 to 26 become 'A' to 'Z', so code 12 reads as 'L'; any other code, such as
            // '$', is kept as the character with that value.
            s += code >= 1 && code <= 26 ? char('A' + code - 1) : char(code);
        }
        // Trailing blanks are cut, so the expected rows need no padding out to CpuColumns.
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    // NOPs everywhere, so that every instruction is one byte long.
    void FillNops() { m.C64Mem.fill(0xEA); }
};

TEST_F(CpuViewTest, FirstShowListsFromPcWithTheStartRegisters)
{
    // LDA # takes 2 bytes and JMP (ind) takes 3, so the rows start at $0000, $0002 and $0005.
    Put(0x0000, {0xA9, 0x00, 0x6C, 0x34, 0x12});
    v.Cpu.Halted = 1;
    v.Shown();
    EXPECT_EQ(v.Cpu.Halted, 0);
    EXPECT_EQ(Row(0), "  0000 A9 00     LDA #$00");
    EXPECT_EQ(Row(1), "  0002 6C 34 12  JMP ($1234)");
    EXPECT_EQ(v.CpuLineAddr[0], 0x0000);
    EXPECT_EQ(v.CpuLineAddr[1], 0x0002);
    EXPECT_EQ(v.CpuLineAddr[2], 0x0005);
    EXPECT_EQ(v.SelectedLine, 0);
    EXPECT_EQ(v.ShownSP, 0);
    const char* want[] = {"$0000", "$00", "$00", "$00", "$1FF"};
    for (int r = 0; r < CpuRegisterCount; ++r)
        EXPECT_EQ(v.RegisterText(r), want[r]);
    EXPECT_EQ(v.Cpu.FlagsText(), "00-00100");
}

TEST_F(CpuViewTest, LettersBecomeScreenCodes)
{
    // 'A' and 'Z' become 1 and 26, while '$' and '1' keep their values.
    v.PrintAt(0, 0, "AZ$1\xBD");
    EXPECT_EQ(v.CodeAt(0, 0), 1);
    EXPECT_EQ(v.CodeAt(1, 0), 26);
    EXPECT_EQ(v.CodeAt(2, 0), '$');
    EXPECT_EQ(v.CodeAt(3, 0), '1');
    EXPECT_EQ(v.CodeAt(4, 0), 34);
}

TEST_F(CpuViewTest, ShowPcSelectsScrollsOrRelists)
{
    // With only NOPs, row r lists $C000+r, and the 25 rows reach $C018.
    FillNops();
    v.Cpu.PC = 0xC000;
    v.Shown();
    struct Case {
        const char* name;
        uint16_t pc;
        uint16_t firstRow;
        int selected;
    } cases[] = {
        {"a listed row is selected", 0xC005, 0xC000, 5},
        {"the last row moves up to row 10", 0xC018, 0xC00E, 10},
        {"an address not listed starts the listing", 0x2000, 0x2000, 0},
    };
    // $C018 is on the last row, so the listing scrolls until it sits on row 10: the first row
    // becomes $C018-10 = $C00E. $2000 is not on the listing, so the listing starts again there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.Cpu.PC = c.pc;
        v.ShowPC();
        EXPECT_EQ(v.CpuLineAddr[0], c.firstRow);
        EXPECT_EQ(v.SelectedLine, c.selected);
        EXPECT_EQ(v.CpuLineAddr[size_t(v.SelectedLine)], c.pc);
    }
}

TEST_F(CpuViewTest, SteppingOntoTheLastRowKeepsThePcRowInView)
{
    FillNops();
    v.Cpu.PC = 0xC000;
    v.Shown();
    // 24 one-byte steps take PC from $C000 to $C018, the last row, so the listing moves to keep
    // that row at row 10.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(v.Key(vk::F7), CpuAction::Repaint);
    EXPECT_EQ(v.Cpu.PC, 0xC018);
    EXPECT_EQ(v.SelectedLine, 10);
    EXPECT_EQ(v.CpuLineAddr[10], 0xC018);
}

TEST_F(CpuViewTest, UpAndDownMoveTheBarOrScroll)
{
    FillNops();
    // The three bytes end just before $C000, so one step back from the top row has to land on
    // $BFFD.
    Put(0xBFFD, {0xAD, 0x00, 0x00}); // a 3-byte instruction before $C000
    v.Cpu.PC = 0xC000;
    v.Shown();
    EXPECT_EQ(v.Key(vk::Down), CpuAction::Repaint);
    EXPECT_EQ(v.SelectedLine, 1);
    v.Key(vk::Up);
    EXPECT_EQ(v.SelectedLine, 0);
    // Up on row 0 leaves the bar where it is and scrolls the listing back.
    v.Key(vk::Up);
    EXPECT_EQ(v.SelectedLine, 0);
    EXPECT_EQ(v.CpuLineAddr[0], 0xBFFD) << "back by PreviousInstruction";
    // With the bar on the bottom row, Down scrolls by one row, so the old row 1 becomes row 0.
    v.SelectedLine = 24;
    const uint16_t second = v.CpuLineAddr[1];
    v.Key(vk::Down);
    EXPECT_EQ(v.SelectedLine, 24);
    EXPECT_EQ(v.CpuLineAddr[0], second);
}

TEST_F(CpuViewTest, KeysOnTheListing)
{
    FillNops();
    v.Cpu.PC = 0xC000;
    v.Shown();
    v.SelectedLine = 3;
    // 'G' sets PC to the selected row, $C000+3.
    v.Key('G');
    EXPECT_EQ(v.Cpu.PC, 0xC003);
    v.Key(vk::F5);
    EXPECT_TRUE(v.Cpu.IsBreakpoint(0xC003));
    v.Key(vk::F5);
    EXPECT_FALSE(v.Cpu.IsBreakpoint(0xC003));
    m.C64Mem[0xC000] = 0x00; // memory changed under the listing
    // F6 lists the code again from memory, so the new BRK at $C000 turns row 1 into $C001.
    v.Key(vk::F6);
    EXPECT_EQ(v.CpuLineAddr[0], 0xC000);
    EXPECT_EQ(v.CpuLineAddr[1], 0xC001) << "BRK is one byte";
    EXPECT_EQ(v.Key(vk::Escape), CpuAction::Hide);
    EXPECT_EQ(v.Key(vk::F9), CpuAction::None);
    EXPECT_TRUE(v.Running);
    EXPECT_EQ(v.Key('X'), CpuAction::Repaint) << "any key stops a run";
    EXPECT_FALSE(v.Running);
}

TEST_F(CpuViewTest, RowColours)
{
    FillNops();
    v.Cpu.PC = 0xC000;
    v.Shown();
    // PC is on row 2 and the bar on row 1. Rows 1, 2 and 3 carry breakpoints, while row 0 has
    // none.
    v.Cpu.PC = 0xC002;
    v.SelectedLine = 1;
    v.Cpu.ToggleBreakpoint(0xC003);
    v.Cpu.ToggleBreakpoint(0xC001);
    v.Cpu.ToggleBreakpoint(0xC002);
    struct Case {
        const char* name;
        int row;
        uint8_t fg, bg;
    } cases[] = {
        {"normal row: white on blue", 0, 1, 6},
        {"breakpoint on the selected row: black on red", 1, 0, 2},
        {"breakpoint on the PC row: black on red", 2, 0, 2},
        {"breakpoint on a normal row: white on red", 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowColors rc = v.ColorsOfRow(c.row);
        EXPECT_EQ(rc.Foreground, c.fg);
        EXPECT_EQ(rc.Background, c.bg);
    }
    v.Cpu.ClearBreakpoints();
    // With no breakpoints, the bar shows blue on white and the PC row blue on yellow. When both
    // fall on one row, the PC colours win.
    EXPECT_EQ(v.ColorsOfRow(1).Foreground, 6);
    EXPECT_EQ(v.ColorsOfRow(1).Background, 1) << "selected: blue on white";
    EXPECT_EQ(v.ColorsOfRow(2).Foreground, 6);
    EXPECT_EQ(v.ColorsOfRow(2).Background, 7) << "PC: blue on yellow";
    v.SelectedLine = 2;
    EXPECT_EQ(v.ColorsOfRow(2).Background, 7) << "PC wins over the selection";
}

TEST_F(CpuViewTest, StackListShowsBytesAndReturnAddresses)
{
    Put(0xC000, {0x20, 0x10, 0xC0}); // JSR $C010
    Put(0xC010, {0xA9, 0x42, 0x48}); // LDA #$42, PHA
    v.Cpu.PC = 0xC000;
    v.Shown();
    // JSR pushes $C002 and PHA pushes $42, so SP goes from $FF to $FC. The list then reads $1FD as
    // a byte and $1FE as an address.
    for (int i = 0; i < 3; ++i)
        v.Key(vk::F7);
    v.ShowStack();
    EXPECT_EQ(v.ShownSP, 0xFC);
    EXPECT_EQ(v.StackLines, (std::vector<std::string>{"$1FD $42", "$1FE $C002"}));

    // SP $FF means an empty stack, which gives no lines.
    v.Cpu.SP = 0xFF;
    v.ShowStack();
    EXPECT_TRUE(v.StackLines.empty());
}

TEST_F(CpuViewTest, RegisterEditsClampAndKeepTheirText)
{
    // Text with a '$' is hex and text without one is decimal. Text that does not parse gives 0. PC
    // is clamped to $FFFF, A, X and Y to 0-$FF, and SP to page one, $100-$1FF.
    struct Case {
        const char* name;
        int reg;
        const char* text;
        const char* shown;
    } cases[] = {
        {"hex PC", RegPC, "$c000", "$C000"},
        {"PC without $ is decimal", RegPC, "C000", "$0000"},
        {"decimal PC", RegPC, "49152", "$C000"},
        {"PC clamped", RegPC, "$12345", "$FFFF"},
        {"bad hex reads as 0", RegPC, "$12G", "$0000"},
        {"empty hex is 0", RegA, "$", "$00"},
        {"A clamped", RegA, "300", "$FF"},
        {"negative clamped", RegX, "-5", "$00"},
        {"Y", RegY, "$7f", "$7F"},
        {"stack in page one", RegSP, "$1FD", "$1FD"},
        {"stack below page one is clamped to $100", RegSP, "$FD", "$100"},
        {"stack above page one is clamped to $1FF", RegSP, "$2FF", "$1FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(v.EditRegister(c.reg, c.text), CpuAction::Repaint);
        EXPECT_EQ(v.RegisterText(c.reg), c.shown);
        // The refresh right after the edit leaves the typed text alone, the next one writes it.
        EXPECT_FALSE(v.RefreshRegisters()[size_t(c.reg)].has_value());
        EXPECT_EQ(v.RefreshRegisters()[size_t(c.reg)].value_or(""), c.shown);
    }
}

TEST_F(CpuViewTest, PcEditRelistsAndStackEditRebuildsTheList)
{
    FillNops();
    v.Shown();
    v.EditRegister(RegPC, "$2000");
    EXPECT_EQ(v.CpuLineAddr[0], 0x2000);
    // SP $1FE leaves only $1FF on the stack, so one line is listed.
    v.EditRegister(RegSP, "$1FE");
    EXPECT_EQ(v.ShownSP, 0xFE);
    EXPECT_EQ(v.StackLines.size(), 1u);
}

TEST_F(CpuViewTest, FlagClicksToggleByCharacter)
{
    // The flag characters are 11 pixels apart, so x picks character x/11. 22 hits the '-', 87 hits
    // character 7, and 88 is character 8, past the end. The text goes from "00-00100" to
    // "10-00101".
    v.FlagClick(0);           // N
    v.FlagClick(11 * 2);      // the unused bit: nothing
    v.FlagClick(11 * 7 + 10); // C
    v.FlagClick(88);          // beyond the eighth character
    EXPECT_EQ(v.Cpu.FlagsText(), "10-00101");
}

TEST_F(CpuViewTest, StepsAfterAHaltShowTheStateTheyLeave)
{
    Put(0xC000, {0x00, 0xEA, 0xEA}); // BRK, NOP, NOP
    v.Cpu.PC = 0xC000;
    v.Shown();
    // Steps after a BRK still run and move the bar, but Halted stays 1 until Shown() is called.
    for (const uint16_t pc : {0xC001, 0xC002}) {
        SCOPED_TRACE(pc);
        EXPECT_EQ(v.Key(vk::F7), CpuAction::Repaint);
        EXPECT_EQ(v.Cpu.Halted, 1) << "only showing the window clears the halt";
        EXPECT_EQ(v.Cpu.PC, pc);
        EXPECT_EQ(v.CpuLineAddr[size_t(v.SelectedLine)], pc) << "the bar follows the step";
    }
    v.Shown();
    EXPECT_EQ(v.Cpu.Halted, 0);
}

TEST_F(CpuViewTest, SettingPcFromOutsideClearsTheHaltAndRelists)
{
    FillNops();
    v.Cpu.PC = 0xC000;
    v.Shown();
    v.Cpu.Halted = 1;
    // SetPC clears the halt and lists the code again from the new address, with the bar on row 0.
    v.SetPC(0x3000);
    EXPECT_EQ(v.Cpu.Halted, 0);
    EXPECT_EQ(v.CpuLineAddr[0], 0x3000);
    EXPECT_EQ(v.SelectedLine, 0);
}

// One program for the batch runner, with the tick on which the run should stop and the PC it
// should leave.
struct RunCase {
    const char* name;
    std::vector<uint8_t> code; // at $C000
    uint16_t breakpoint;       // 0: none
    int ticks;                 // batches until the run stops (0: does not stop within 3)
    uint16_t pcAfter;
    bool fault;
};

// A breakpoint at $C000 stops the run only after the JMP returns there. BRK at $C001 leaves PC at
// $C002. PLA on an empty stack faults, and the run stops at $C001.
const RunCase RunCases[] = {
    // A loop of one JMP never stops by itself.
    {"endless loop runs 50 steps a tick", {0x4C, 0x00, 0xC0}, 0, 0, 0xC000, false},
    {"stops after the step that lands on a breakpoint", {0xEA, 0xEA, 0xEA, 0x4C, 0x00, 0xC0}, 0xC002, 1, 0xC002, false},
    {"a run started on a breakpoint executes it first", {0xEA, 0x4C, 0x00, 0xC0}, 0xC000, 1, 0xC000, false},
    {"BRK halts", {0xEA, 0x00, 0xEA}, 0, 1, 0xC002, false},
    {"top-level RTS halts", {0x60}, 0, 1, 0xC001, false},
    {"a stack fault stops the run once", {0x68, 0x4C, 0x00, 0xC0}, 0, 1, 0xC001, true},
};

TEST(CpuViewRun, BatchRunnerStops)
{
    for (const RunCase& c : RunCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh machine, so no breakpoints or halts carry over from the case
        // before.
        MachineState m;
        CpuView v(m);
        for (size_t i = 0; i < c.code.size(); ++i)
            m.C64Mem[0xC000 + i] = c.code[i];
        v.Cpu.PC = 0xC000;
        v.Shown();
        if (c.breakpoint)
            v.Cpu.ToggleBreakpoint(c.breakpoint);
        v.Key(vk::F9);
        int stoppedAt = 0;
        // At most three ticks are run, and stoppedAt records the first tick on which RunBatch
        // reports a stop.
        for (int tick = 1; tick <= 3 && !stoppedAt; ++tick)
            if (v.RunBatch())
                stoppedAt = tick;
        EXPECT_EQ(stoppedAt, c.ticks);
        // Only the endless loop is still running after three ticks.
        EXPECT_EQ(v.Running, c.ticks == 0);
        EXPECT_EQ(v.Cpu.PC, c.pcAfter);
        EXPECT_EQ(v.TakeFault().has_value(), c.fault);
        EXPECT_FALSE(v.RunBatch() && !v.Running) << "no batch after the stop";
        if (stoppedAt) {
            EXPECT_EQ(v.CpuLineAddr[size_t(v.SelectedLine)], v.Cpu.PC);
        }
    }
}

TEST(CpuViewRun, EachBatchIsFiftySteps)
{
    MachineState m;
    CpuView v(m);
    m.C64Mem.fill(0xEA);
    v.Cpu.PC = 0x1000;
    v.Shown();
    v.Key(vk::F9);
    // 50 one-byte NOPs move PC by exactly CpuStepsPerTick, and the run has not stopped.
    EXPECT_FALSE(v.RunBatch());
    EXPECT_EQ(v.Cpu.PC, 0x1000 + CpuStepsPerTick);
}

} // namespace
