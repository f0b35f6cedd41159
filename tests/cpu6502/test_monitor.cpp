// The monitor's screen, keys and commands, with a fake C64 behind the link.
#include "MonitorFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../link/FakeC64.h"
#include "link/LinkSession.h"
#include "machine/KeyCodes.h"

#include "pictures/PictureFiles.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

using Mem = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;

// Copies each run of bytes into local C64 memory at its start address, so a case can describe
// memory as a list of addresses with bytes.
void Poke(MachineState& m, const Mem& mem)
{
    for (const auto& [at, bytes] : mem)
        std::copy(bytes.begin(), bytes.end(), m.C64Mem.begin() + at);
}

TEST_F(MonitorTest, StartsWithTheBannerAndThePromptInRowOne)
{
    EXPECT_EQ(mon->RowText(0), "PIXLOR MONITOR - ? FOR HELP");
    EXPECT_EQ(mon->RowText(1), ".");
    // The cursor sits in row 1 at column 1, just after the prompt's dot.
    EXPECT_EQ(mon->ScreenCursorRow, 1);
    EXPECT_EQ(mon->ScreenCursorCol, 1);
    // The banner's first letter P is stored as 16, its screen code.
    EXPECT_EQ(mon->Cell(0, 0), 16) << "letters are stored as screen codes 1-26";
}

// ---- Listings ----

struct ListingCase {
    const char* name;
    const char* line;
    std::vector<const char*> rows; // the rows after the command row, by their start
    int ticks;                     // lines listed by the timer
};

// The command prints the first line itself and the timer adds the rest. So ".M C000 C010" shows
// $C000, $C008 and $C010 in two ticks, ".M C000 C008" shows only $C000, and ".M FFE0-" shows $FFE0
// through $FFF8 in three ticks without wrapping to $0000.
const ListingCase ListingCases[] = {
    {"one address lists one line", ".M C000", {".:C000 "}, 0},
    {"an end equal to the next line lists both ends", ".M C000 C010", {".:C000 ", ".:C008 ", ".:C010 "}, 2},
    {"the first check is greater than", ".M C000 C008", {".:C000 "}, 0},
    {"the line at $FFF8 does not run on past the top", ".M FFF8 FFFF", {".:FFF8 "}, 0},
    {"a dash lists to the top of memory", ".M FFE0-", {".:FFE0 ", ".:FFE8 ", ".:FFF0 ", ".:FFF8 "}, 3},
    {"disassembly", ".D C000 C003", {".>C000 A9 01     LDA #$01", ".>C002 60        RTS", ".>C003 00        BRK"}, 2},
    {"screen codes show memory in columns 7-38", ".J C000", {".,C000 "}, 0},
    {"remote hex dump reads the C64", ".RM 1000 1010", {".;1000 11 22 00", ".;1008 ", ".;1010 "}, 2},
};

class Listings : public MonitorTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(Listings, ListTheLinesTheirRangeNames)
{
    const ListingCase& c = GetParam();
    // Local memory at $C000 holds LDA #$01 and RTS for the disassembly case, and the fake link's
    // memory at $1000 holds $11 and $22 for the remote dump.
    Poke(m, {{0xC000, {0xA9, 0x01, 0x60}}});
    link.Memory[0x1000] = 0x11;
    link.Memory[0x1001] = 0x22;
    Home();
    Enter(c.line);
    // The tick count must match exactly, so a listing that stops early or runs one line too far
    // fails.
    EXPECT_EQ(RunListing(), c.ticks);
    // Rows are matched by prefix because hex-dump rows carry more bytes and screen codes after the
    // address.
    for (size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(mon->RowText(int(i) + 1).rfind(c.rows[i], 0), 0u) << "row " << i + 1 << ": " << mon->RowText(int(i) + 1);
    // After the last line the next row stays empty, and the cursor rests in the last listed row at
    // column 7, just past the ".:C000 " style prefix.
    EXPECT_EQ(mon->RowText(int(c.rows.size()) + 1), "") << "nothing more";
    EXPECT_EQ(mon->ScreenCursorRow, int(c.rows.size()));
    EXPECT_EQ(mon->ScreenCursorCol, 7);
}

INSTANTIATE_TEST_SUITE_P(Monitor, Listings, ::testing::ValuesIn(ListingCases),
                         [](const auto& info) {
                             // gtest parameter names may only hold letters, digits and
                             // underscores, so every other character of the case name becomes '_'.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(uint8_t(ch)))
                                     ch = '_';
                             return n;
                         });

TEST_F(MonitorTest, HexDumpLineHoldsTheBytesAsTextAndAsRawScreenCodes)
{
    Poke(m, {{0xC000, {1, 2, 3, 0x41, 0xFF, 0x20, 0x30, 0x80}}});
    Home();
    Enter(".M C000");
    // Columns 0-30 hold the prefix and eight hex bytes, and columns 31-38 then hold the same eight
    // bytes unconverted, so $FF and $80 appear there as raw screen codes; column 39 stays a blank
    // (32).
    EXPECT_EQ(mon->RowText(1).substr(0, 31), ".:C000 01 02 03 41 FF 20 30 80 ");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mon->Cell(31 + i, 1), m.C64Mem[0xC000 + i]);
    EXPECT_EQ(mon->Cell(39, 1), 32);
}

TEST_F(MonitorTest, ListingFromTheMiddleOfMemoryToTheTopStopsAfterFFF8)
{
    Home();
    Enter(".M C000-");
    // From $C000 to $FFF8 there are $4000 / 8 = 2048 lines; the command prints the first, so the
    // timer adds 2047, and the listing flag is cleared once $FFF8 is shown.
    EXPECT_EQ(RunListing(), (0x10000 - 0xC000) / 8 - 1);
    EXPECT_EQ(mon->RowText(24).substr(0, 7), ".:FFF8 ");
    EXPECT_FALSE(mon->Listing);
}

TEST_F(MonitorTest, TabSlowsTheNextLineAndAnyOtherKeyStopsTheListingUntyped)
{
    Home();
    Enter(".M C000 C100");
    ASSERT_TRUE(mon->Listing);
    EXPECT_EQ(mon->TimerInterval(), 50);
    mon->KeyDown(vk::Tab, 0);
    // Tab stretches only the next interval to 400 ms, and the one after returns to the usual 50
    // ms.
    EXPECT_EQ(mon->Tick(), 400) << "Tab: the next tick comes after 400 ms";
    EXPECT_EQ(mon->Tick(), 50) << "once";
    const auto before = m.MonitorScreen;
    // Any other key ends the listing and stops the timer (interval 0); the key itself is
    // swallowed, so the screen is compared unchanged.
    mon->KeyDown('A', 0);
    EXPECT_FALSE(mon->Listing);
    EXPECT_EQ(mon->TimerInterval(), 0);
    EXPECT_EQ(m.MonitorScreen, before) << "the key that stops a listing is not typed";
}

TEST_F(MonitorTest, UpInRowZeroScrollsTheListingBackAndDownInRow24Forward)
{
    // Thirty-two bytes of $11 from $C0F0 give the lines before and after $C100 known contents.
    Poke(m, {{0xC0F0, std::vector<uint8_t>(32, 0x11)}});
    Home();
    Enter(".M C100");
    mon->KeyDown(vk::Up, 0);
    ASSERT_EQ(mon->ScreenCursorRow, 0);
    // With the cursor already in row 0, a second Up scrolls the screen down and lists the line
    // before the topmost listing line, skipping the command row: first $C0F8, then $C0F0.
    mon->KeyDown(vk::Up, 0);
    EXPECT_EQ(mon->RowText(0).substr(0, 7), ".:C0F8 ") << "the command row is no listing line: back from ListTop";
    EXPECT_EQ(mon->RowText(1), ".M C100");
    mon->KeyDown(vk::Up, 0);
    EXPECT_EQ(mon->RowText(0).substr(0, 7), ".:C0F0 ");
    EXPECT_EQ(mon->RowText(2), ".M C100");
    // Scrolled-in lines are written directly, so the timed listing flag stays off.
    EXPECT_FALSE(mon->Listing) << "scrolling never starts a timed listing";

    // A listing line printed by hand in row 24 lets Down continue from its address: $D000 + 8 =
    // $D008, with the rest of the screen scrolled up one row.
    mon->ScreenCursorRow = 24;
    mon->ScreenCursorCol = 0;
    mon->Print(".:D000 ");
    mon->KeyDown(vk::Down, 0);
    EXPECT_EQ(mon->RowText(23), ".:D000");
    EXPECT_EQ(mon->RowText(24).substr(0, 7), ".:D008 ") << "forward from row 24's address";
    EXPECT_EQ(mon->ScreenCursorRow, 24);
}

TEST_F(MonitorTest, DisassemblyScrollsBackByInstructions)
{
    Poke(m, {{0xC000, {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60}}});
    Home();
    mon->Print(".D C005");
    mon->KeyDown(vk::Return, 0);
    // The first Up moves the cursor to row 0; the second steps back one instruction from the RTS
    // at $C005 and must find the three-byte STA at $C002, not a byte inside it.
    mon->KeyDown(vk::Up, 0);
    mon->KeyDown(vk::Up, 0);
    EXPECT_EQ(mon->RowText(0), ".>C002 8D 20 D0  STA $D020");
}

// With no listing shown, Up in row 0 and Down in row 24 change neither the cursor row nor the
// screen.
TEST_F(MonitorTest, UpInRowZeroBeforeAnyListingLeavesTheCursorThere)
{
    Home();
    const auto before = m.MonitorScreen;
    mon->KeyDown(vk::Up, 0);
    EXPECT_EQ(mon->ScreenCursorRow, 0);
    EXPECT_EQ(m.MonitorScreen, before);
    mon->ScreenCursorRow = 24;
    mon->KeyDown(vk::Down, 0);
    EXPECT_EQ(mon->ScreenCursorRow, 24);
    EXPECT_EQ(m.MonitorScreen, before);
}

// ---- Commands ----

struct CommandCase {
    const char* name;
    const char* line;
    Mem before;
    Mem after;                     // memory checked afterwards
    std::vector<const char*> rows; // rows 1.. as text (the command is in row 0)
    int cursorRow, cursorCol;
};

// End addresses are exclusive: ".C C000 C004 C002" copies $C000-$C003 onto $C002-$C005, and the
// overlap must not repeat 1,2, giving 1,2,1,2,3,4. ".F C000 C003 1AB" fills three bytes with $AB.
// An address with too many digits saturates at $FFFF, and the offered next line is $FFFF + 8,
// wrapped to $0007. A hex-dump line with any value above $FF is refused whole, so none of its
// earlier bytes are written.
const CommandCase CommandCases[] = {
    {"copy forward over its own end", ".C C000 C004 C002", {{0xC000, {1, 2, 3, 4}}}, {{0xC000, {1, 2, 1, 2, 3, 4}}},
     {"0004 BYTES COPIED", "."}, 2, 1},
    {"copy backward over its own start", ".C C002 C006 C000", {{0xC002, {1, 2, 3, 4}}}, {{0xC000, {1, 2, 3, 4, 3, 4}}},
     {"0004 BYTES COPIED", "."}, 2, 1},
    {"copy with its end before its start is refused", ".C C010 C000 D000", {{0xD000, {9}}}, {{0xD000, {9}}},
     {"."}, 1, 1},
    {"copy whose target runs past $FFFF is refused", ".C C000 C100 FF80", {{0xFF80, {9}}}, {{0xFF80, {9}}},
     {"."}, 1, 1},
    {"fill", ".F C000 C003 1AB", {}, {{0xC000, {0xAB, 0xAB, 0xAB, 0}}}, {"0003 BYTES FILLED", "."}, 2, 1},
    {"fill with its end before its start is refused", ".F C003 C000 55", {}, {{0xC000, {0, 0, 0}}}, {"."}, 1, 1},
    {"a blank command gives a prompt", ". ", {}, {}, {"."}, 1, 1},
    {"an unknown command", ".Z", {}, {}, {"."}, 1, 1},
    {"a line without the dot", "M C000", {}, {}, {"."}, 1, 1},
    {"missing numbers only move the cursor", ".M", {}, {}, {}, 1, 0},
    {"copy with two numbers only moves the cursor", ".C C000 C010", {}, {}, {}, 1, 0},
    {"the remote disassembly does nothing", ".RD C000", {}, {}, {}, 0, 8},
    {"the remote assembly does nothing", ".RA C000 NOP", {}, {}, {}, 0, 12},
    {"G hands the address on", ".G C000", {}, {}, {"."}, 1, 1},
    {"a screen-code line past $FFFF is refused", ".,FFF0 ", {}, {}, {"."}, 1, 1},
    {"the disassembly line of CLC writes only its byte",
     ".>C000 18        CLC", {{0xC000, {0xEA, 0xEA, 0xEA}}}, {{0xC000, {0x18, 0xEA, 0xEA}}},
     {".>C001"}, 1, 7},
    {"a disassembly line without bytes writes nothing", ".>C000", {{0xC000, {0xEA}}}, {{0xC000, {0xEA}}}, {"."}, 1, 1},
    {"a hex-dump line writes the bytes it names", ".:C000 01 02 03", {{0xC000, {9, 9, 9, 9}}},
     {{0xC000, {1, 2, 3, 9}}}, {".:C008"}, 1, 7},
    {"digits saturate: a long number is $FFFF", ".:123456789ABCDEF 77", {}, {{0xFFFF, {0x77}}}, {".:0007"}, 1, 7},
    {"a hex-dump line with a value above $FF writes nothing", ".:1008 F 0400 07E8 20", {{0x1008, {9, 9, 9, 9}}},
     {{0x1008, {9, 9, 9, 9}}}, {"."}, 1, 1},
    {"a value above $FF late in the line writes nothing before it", ".:1008 01 02 03 04 05 06 07 100",
     {{0x1008, {9, 9, 9, 9, 9, 9, 9, 9}}}, {{0x1008, {9, 9, 9, 9, 9, 9, 9, 9}}}, {"."}, 1, 1},
};

class Commands : public MonitorTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, ChangeMemoryAndScreenAsDocumented)
{
    const CommandCase& c = GetParam();
    Poke(m, c.before);
    Home();
    // The command is entered in row 0. Refused or unknown commands end with a prompt in row 1 at
    // column 1, commands lacking numbers only move the cursor to row 1 column 0, and ".RD C000"
    // leaves the cursor after its last character at column 8.
    Enter(c.line);
    for (const auto& [at, bytes] : c.after)
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(m.C64Mem[at + i], bytes[i]) << "at $" << std::hex << at + i;
    // Rows are compared by prefix, so text after the expected start, such as listed bytes, does
    // not matter.
    for (size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(mon->RowText(int(i) + 1).substr(0, std::string(c.rows[i]).size()), c.rows[i]) << "row " << i + 1;
    EXPECT_EQ(mon->ScreenCursorRow, c.cursorRow);
    EXPECT_EQ(mon->ScreenCursorCol, c.cursorCol);
}

INSTANTIATE_TEST_SUITE_P(Monitor, Commands, ::testing::ValuesIn(CommandCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

TEST_F(MonitorTest, ErrorsPrintAQuestionMarkAtTheCursor)
{
    Home();
    Enter(".Z");
    // The question mark is written right after the command's last character, in the same row.
    EXPECT_EQ(mon->RowText(0), ".Z?");
}

TEST_F(MonitorTest, OverlappingCopyOfTheWholePageBothWays)
{
    std::vector<uint8_t> page(256);
    std::iota(page.begin(), page.end(), 0);
    Poke(m, {{0xC000, page}});
    Home();
    // Copying the page $C000-$C0FF to $C080 overlaps upward by 128 bytes, and the second copy
    // moves it back down over the same overlap, so both directions must keep every byte of the
    // 0-255 ramp.
    Enter(".C C000 C100 C080");
    EXPECT_TRUE(std::equal(page.begin(), page.end(), m.C64Mem.begin() + 0xC080));
    EXPECT_EQ(mon->RowText(1), "0100 BYTES COPIED");
    Enter(".C C080 C180 C000");
    EXPECT_TRUE(std::equal(page.begin(), page.end(), m.C64Mem.begin() + 0xC000));
    EXPECT_GT(refreshes, 1);
}

TEST_F(MonitorTest, GSetsTheCpuWindowsCounterWithoutStartingIt)
{
    Home();
    Enter(".G C000");
    // G hands $C000 to the CPU view once, without running it; X then hides that view, and Escape
    // hides it a second time, as the counts 1 and 2 show.
    EXPECT_EQ(cpuShown, std::vector<uint16_t>{0xC000});
    Enter(".X");
    EXPECT_EQ(hides, 1);
    mon->KeyDown(vk::Escape, 0);
    EXPECT_EQ(hides, 2);
}

TEST_F(MonitorTest, HelpClearsTheScreenAndEndsWithThePromptInRow10)
{
    Enter(".?");
    EXPECT_EQ(mon->RowText(0), "PIXLOR - MONITOR HELP");
    EXPECT_EQ(mon->RowText(1), "");
    EXPECT_EQ(mon->RowText(2), "A1111 CMD ADR   ASSEMBLE");
    EXPECT_EQ(mon->RowText(7), "L\"NAME\",6,1111,2222 LOAD (FROM TO)");
    EXPECT_EQ(mon->RowText(9), "G1111           EXECUTE FROM");
    EXPECT_EQ(mon->RowText(10), ".");
    EXPECT_EQ(mon->ScreenCursorRow, 10);
    EXPECT_EQ(mon->ScreenCursorCol, 1);
}

TEST_F(MonitorTest, AssembleRewritesTheLineAndOffersTheNextAddress)
{
    Home();
    Enter(".A C000 LDA #$01");
    // Return rewrites the typed line in disassembly form, with the address right after the A and
    // the bytes and mnemonic in their listing columns. It then offers the next address, $C000 + 2,
    // with the cursor at column 7 ready for the next instruction.
    EXPECT_EQ(mon->RowText(0), ".AC000 A9 01     LDA #$01");
    EXPECT_EQ(mon->RowText(1), ".AC002");
    EXPECT_EQ(mon->ScreenCursorRow, 1);
    EXPECT_EQ(mon->ScreenCursorCol, 7);
    EXPECT_EQ(m.C64Mem[0xC000], 0xA9);
    EXPECT_EQ(mon->ListKind, ListDisassembly);
    EXPECT_EQ(refreshes, 1) << "the views show the new bytes";

    // Typing after the offered ".AC002" assembles at $C002; STA $D020 takes three bytes, so $C005
    // is offered next.
    mon->Print("STA $D020");
    mon->KeyDown(vk::Return, 0);
    EXPECT_EQ(mon->RowText(1), ".AC002 8D 20 D0  STA $D020");
    EXPECT_EQ(mon->RowText(2), ".AC005");

    // Return on a rewritten line assembles it again, unchanged.
    const auto memory = m.C64Mem;
    // Re-entering row 0 parses its rewritten form, which must produce the same bytes and the same
    // offered row, so memory is compared whole.
    mon->ScreenCursorRow = 0;
    mon->KeyDown(vk::Return, 0);
    EXPECT_EQ(m.C64Mem, memory);
    EXPECT_EQ(mon->RowText(0), ".AC000 A9 01     LDA #$01");
    EXPECT_EQ(mon->RowText(1), ".AC002");

    mon->ScreenCursorRow = 5;
    // The refused line keeps its text with a '?' appended, in the row the cursor was in.
    Enter(".A C000 XYZ");
    EXPECT_EQ(mon->RowText(5), ".A C000 XYZ?");
    EXPECT_EQ(m.C64Mem, memory) << "a failed assembly writes nothing";
}

TEST_F(MonitorTest, EditedLinesAreWrittenBackAndListedAgain)
{
    Home();
    Enter(".J C000");
    // Type into the screen-code columns of the listed line and enter it again.
    mon->ScreenCursorRow = 1;
    // The screen-code columns 7-38 of a ".J" line map one to one onto 32 bytes, so column 7 is
    // $C000 and column 38 is $C01F; the next line offered is $C020.
    mon->Cell(7, 1) = 1;
    mon->Cell(38, 1) = 0x51;
    mon->KeyDown(vk::Return, 0);
    EXPECT_EQ(m.C64Mem[0xC000], 1);
    EXPECT_EQ(m.C64Mem[0xC01F], 0x51);
    EXPECT_EQ(mon->RowText(2), ".,C020");
    EXPECT_EQ(mon->ScreenCursorCol, 7);
}

// A command typed over the row an edited memory line offers reads as that row's bytes: a
// number above $FF there is refused, and memory stays as it was.
TEST_F(MonitorTest, ACommandTypedOverTheOfferedMemoryRowIsRefused)
{
    std::fill_n(m.C64Mem.begin() + 0x1008, 8, uint8_t(9));
    Home();
    // Entering ".:1000 01" writes one byte and offers the row ".:1008" with the cursor at column
    // 7, so the keys typed next follow that address.
    Enter(".:1000 01");
    ASSERT_EQ(mon->RowText(1), ".:1008");
    ASSERT_EQ(mon->ScreenCursorCol, 7);
    for (const char c : std::string("F 0400 07E8 20"))
        mon->KeyDown(c, 0); // the virtual keys of digits, capitals and the blank are their characters
    // The row now reads as a hex-dump line for $1008 with the values F, 0400, 07E8 and 20. Since
    // $0400 is above $FF, the line is refused with a '?', a prompt follows in row 2, and all eight
    // bytes at $1008 keep their 9.
    mon->KeyDown(vk::Return, 0);
    EXPECT_EQ(mon->RowText(1), ".:1008 F 0400 07E8 20?");
    EXPECT_EQ(mon->RowText(2), ".");
    EXPECT_EQ(std::vector<uint8_t>(m.C64Mem.begin() + 0x1008, m.C64Mem.begin() + 0x1010), std::vector<uint8_t>(8, 9));
}

// ---- Keys ----

struct KeyCase {
    const char* name;
    int col, row; // cursor before
    int key;
    ShiftState shift;
    const char* rowText; // row 5 afterwards (it holds "ABCDE" at columns 0-4 before)
    int colAfter, rowAfter;
};

// Row 5 holds ABCDE before each key. Backspace in column 0 moves to column 39 of the row above
// without deleting. Right in the bottom-right corner scrolls the screen up, so row 5 then holds
// the empty row that was below it. Insert opens a gap only with Shift held.
const KeyCase KeyCases[] = {
    {"backspace deletes left", 2, 5, vk::Back, 0, "ACDE", 1, 5},
    {"backspace in column 0 goes up without deleting", 0, 5, vk::Back, 0, "ABCDE", 39, 4},
    {"backspace in the top corner stays", 0, 0, vk::Back, 0, "ABCDE", 0, 0},
    {"left wraps within the row", 0, 5, vk::Left, 0, "ABCDE", 39, 5},
    {"right wraps to the next row", 39, 5, vk::Right, 0, "ABCDE", 0, 6},
    {"right in the bottom corner scrolls", 39, 24, vk::Right, 0, "", 0, 24},
    {"shift+insert opens a gap", 1, 5, vk::Insert, ssShift, "A BCDE", 1, 5},
    {"insert alone does nothing", 1, 5, vk::Insert, 0, "ABCDE", 1, 5},
    {"delete pulls the rest left", 1, 5, vk::Delete, 0, "ACDE", 1, 5},
    {"a letter is stored as its screen code", 5, 5, 'F', 0, "ABCDEF", 6, 5},
    {"a key without a character does nothing", 5, 5, vk::F1, 0, "ABCDE", 5, 5},
};

class Keys : public MonitorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, EditTheScreen)
{
    const KeyCase& c = GetParam();
    Home();
    mon->ScreenCursorRow = 5;
    // Print writes at the cursor, so row 5 is set first to place ABCDE there before the case's own
    // cursor is applied.
    mon->Print("ABCDE");
    mon->ScreenCursorCol = c.col;
    mon->ScreenCursorRow = c.row;
    mon->KeyDown(c.key, c.shift);
    EXPECT_EQ(mon->RowText(5), c.rowText);
    EXPECT_EQ(mon->ScreenCursorCol, c.colAfter);
    EXPECT_EQ(mon->ScreenCursorRow, c.rowAfter);
}

INSTANTIATE_TEST_SUITE_P(Monitor, Keys, ::testing::ValuesIn(KeyCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

TEST_F(MonitorTest, PrintingBelowTheLastRowScrollsAndColumn39IsNeverRead)
{
    Home();
    mon->ScreenCursorRow = 24;
    // The newline printed in row 24 scrolls the screen up, so X ends in row 23 and Y in row 24.
    mon->Print("X\nY");
    EXPECT_EQ(mon->RowText(23), "X");
    EXPECT_EQ(mon->RowText(24), "Y");
    // A number reaching column 39 loses that column.
    mon->ScreenCursorRow = 3;
    mon->ScreenCursorCol = 0;
    mon->Print(".M");
    mon->ScreenCursorCol = 36;
    // "C001" starts at column 36, so its final 1 lands in column 39, which the command reader
    // ignores; the line reads as ".M C00", that is $0C00.
    mon->Print("C001");
    mon->ScreenCursorCol = 0;
    mon->ScreenCursorRow = 3;
    mon->KeyDown(vk::Return, 0);
    EXPECT_EQ(mon->RowText(4).substr(0, 7), ".:0C00 ");
}

TEST_F(MonitorTest, TheCursorFramePulsesUpAndDownInStepsOf50)
{
    std::vector<int> levels;
    for (int i = 0; i < 12; ++i) {
        // Pulse steps the grey by 50 from 50 up to 250, then down to 0 and up again, so twelve
        // calls trace one full cycle and begin the next.
        mon->Pulse();
        levels.push_back(mon->CursorGrey);
    }
    EXPECT_EQ(levels, (std::vector<int>{50, 100, 150, 200, 250, 200, 150, 100, 50, 0, 50, 100}));
}

TEST_F(MonitorTest, TheScreenTravelsInProjectFilesAndItsLinesStillRun)
{
    Poke(m, {{0xC000, {1, 2, 3}}});
    Home();
    Enter(".M C000");
    // Screen and memory are cleared before ReadProject, so the rows checked afterwards can only
    // come from the project bytes.
    const std::vector<uint8_t> project = WriteProject(m);
    mon->ClearScreen();
    m.C64Mem.fill(0);
    ASSERT_EQ(ReadProject(m, project.data(), project.size()), ProjectResult::Ok);
    EXPECT_EQ(mon->RowText(0), ".M C000");
    EXPECT_EQ(mon->RowText(1).substr(0, 16), ".:C000 01 02 03 ");
    // Return on the loaded line writes it back.
    m.C64Mem[0xC000] = 9;
    mon->ScreenCursorRow = 1;
    // Return on the restored listing line writes its bytes back, replacing the 9 with the 1 the
    // row shows.
    mon->KeyDown(vk::Return, 0);
    EXPECT_EQ(m.C64Mem[0xC000], 1);
}

// ---- The real C64 ----

struct RemoteCase {
    const char* name;
    const char* line;
    // How the fake link ends each job in turn; the cases with no answers expect every job to
    // succeed.
    std::deque<JobEnd> answers;
    std::vector<JobKind> jobTypes; // in order
    const char* commandRow;        // row 0 afterwards
    const char* nextRow;           // row 1 afterwards
    std::vector<uint8_t> c64AtD000; // the C64's bytes at $D000 afterwards
};

// A remote copy reads the source from the C64 and then writes it; if either job times out or
// fails, the command row gets " - TIMEOUT -", a prompt follows, and no success message appears. A
// remote memory line is written and then relisted by a read, and a value above $FF stops it before
// any job.
const RemoteCase RemoteCases[] = {
    {"copy reads and then writes", ".RC C000 C004 D000", {}, {JobKind::ReadBlock, JobKind::WriteBlock},
     ".RC C000 C004 D000", "0004 REMOTE BYTES COPIED", {1, 2, 3, 4}},
    {"copy whose read times out writes nothing", ".RC C000 C004 D000", {JobEnd::TimedOut}, {JobKind::ReadBlock},
     ".RC C000 C004 D000 - TIMEOUT -", ".", {0, 0, 0, 0}},
    {"copy whose write times out reports no success", ".RC C000 C004 D000", {JobEnd::Succeeded, JobEnd::TimedOut},
     {JobKind::ReadBlock, JobKind::WriteBlock}, ".RC C000 C004 D000 - TIMEOUT -", ".", {0, 0, 0, 0}},
    {"a failed job counts as not done", ".RC C000 C004 D000", {JobEnd::Failed}, {JobKind::ReadBlock},
     ".RC C000 C004 D000 - TIMEOUT -", ".", {0, 0, 0, 0}},
    {"fill writes one block", ".RF D000 D003 EE", {}, {JobKind::WriteBlock}, ".RF D000 D003 EE",
     "0003 REMOTE BYTES FILLED", {0xEE, 0xEE, 0xEE, 0}},
    {"fill that times out", ".RF D000 D003 EE", {JobEnd::TimedOut}, {JobKind::WriteBlock}, ".RF D000 D003 EE - TIMEOUT -",
     ".", {0, 0, 0, 0}},
    {"remote dump that times out ends", ".RM D000 D100", {JobEnd::TimedOut}, {JobKind::ReadBlock},
     ".RM D000 D100 - TIMEOUT -", ".", {0, 0, 0, 0}},
    {"remote memory line is written as one block and listed again", ".;D000 01 02", {},
     {JobKind::WriteBlock, JobKind::ReadBlock}, ".;D000 01 02 00 00 00 00 00 00", ".;D008", {1, 2, 0, 0}},
    {"remote memory line that times out", ".;D000 01 02", {JobEnd::TimedOut}, {JobKind::WriteBlock},
     ".;D000 01 02 - TIMEOUT -", ".", {0, 0, 0, 0}},
    {"remote memory line with a value above $FF sends nothing", ".;D000 01 0400 02", {}, {}, ".;D000 01 0400 02?", ".",
     {0, 0, 0, 0}},
};

class Remote : public MonitorTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(Remote, CommandsWaitForTheirJobsAndTellATimeOut)
{
    const RemoteCase& c = GetParam();
    // The C64 side holds 1, 2, 3, 4 at $C000, giving the remote copy known bytes to move.
    for (int i = 0; i < 4; ++i)
        link.Memory[0xC000 + i] = uint8_t(i + 1);
    link.Answers = c.answers;
    Home();
    Enter(c.line);
    RunListing();
    std::vector<JobKind> types;
    for (const auto& j : link.Jobs)
        types.push_back(j.Type);
    EXPECT_EQ(types, c.jobTypes);
    EXPECT_EQ(mon->RowText(0).substr(0, std::string(c.commandRow).size()), c.commandRow);
    EXPECT_EQ(mon->RowText(1), c.nextRow);
    EXPECT_EQ(std::vector<uint8_t>(link.Memory.begin() + 0xD000, link.Memory.begin() + 0xD004), c.c64AtD000);
    EXPECT_FALSE(mon->Listing);
    EXPECT_EQ(m.C64Mem[0xD000], 0) << "local memory is not touched";
}

INSTANTIATE_TEST_SUITE_P(Monitor, Remote, ::testing::ValuesIn(RemoteCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

TEST_F(MonitorTest, RemoteReadsAcrossTheTopOfMemoryAreSplit)
{
    link.Memory[0xFFFF] = 0x12;
    link.Memory[0x0000] = 0x34;
    Home();
    // Eight bytes from $FFFC cross the top of memory, so the read is split into four bytes at
    // $FFFC and the rest from $0000; the row shows $12 from $FFFF next to $34 from $0000.
    Enter(".RM FFFC");
    ASSERT_EQ(link.Jobs.size(), 2u);
    EXPECT_EQ(link.Jobs[0].Address, 0xFFFC);
    EXPECT_EQ(link.Jobs[0].Length, 4);
    EXPECT_EQ(link.Jobs[1].Address, 0x0000);
    EXPECT_EQ(mon->RowText(1).substr(0, 31), ".;FFFC 00 00 00 12 34 00 00 00 ");
}

// The link through the session's serial link, to a C64 at the other end of the cable.
TEST(MonitorQueuedLink, RunsBlockJobsThroughTheTransferQueueAndFailsWithoutALink)
{
    // The LinkSession is started on the port of a FakeSerialC64, so the monitor's jobs pass
    // through the session's transfer queue to the serial link.
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "57600"};
    MessageLog log;
    LinkSession links;
    links.Start(log.Hooks(), port.Source(), "127.0.0.1");
    {
        // The fake C64's memory is read and written only while holding MemLock, here and in the
        // wait below.
        const std::lock_guard l(c64.MemLock);
        c64.Mem[0x1234] = 0x5A;
    }
    QueuedMonitorLink link(links);
    MachineState m;
    MonitorCore mon(m, link);
    mon.ClearScreen();
    mon.Print(".RF 2000 2004 77");
    mon.KeyDown(vk::Return, 0);
    EXPECT_EQ(mon.RowText(1), "0004 REMOTE BYTES FILLED");
    // The test polls until $2003, the last of the four filled bytes $2000-$2003, holds $77.
    EXPECT_TRUE(WaitUntil([&] {
        const std::lock_guard l(c64.MemLock);
        return c64.Mem[0x2003] == 0x77;
    }));
    mon.ClearScreen();
    mon.Print(".RM 1230");
    mon.KeyDown(vk::Return, 0);
    EXPECT_EQ(mon.RowText(1).substr(0, 31), ".;1230 00 00 00 00 5A 00 00 00 ");
    EXPECT_EQ(links.StatusEntries(LinkName::Serial), 0u) << "every wait frees its status entry";
    EXPECT_TRUE(log.Messages().empty());

    // With the session stopped no job can complete, so the remote dump reports a timeout in its
    // command row.
    links.Stop();
    mon.ClearScreen();
    mon.Print(".RM 1230");
    mon.KeyDown(vk::Return, 0);
    EXPECT_EQ(mon.RowText(0), ".RM 1230 - TIMEOUT -");
}

// ---- Keys ----

// The characters of screen codes $00-$3F, as the help writes them.
const char* const ScreenCharacters[64] = {
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "[", "&pound;", "]", "&uarr;", "&larr;", " ", "!", "&quot;", "#", "$", "%", "&amp;", "'",
    "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "&lt;", "=",
    "&gt;", "?"};

using Combo = std::pair<int, ShiftState>;

// A key as the help's tables name it ("Shift+2", "Alt+8", "=", "&lt; &gt; (ISO key)").
std::optional<Combo> HelpKey(std::string name)
{
    // A leading "Shift+" or "Alt+" is removed from the name and becomes the shift state.
    ShiftState shift = 0;
    for (const auto& [prefix, bit] : {std::pair<const char*, ShiftState>{"Shift+", ssShift}, {"Alt+", ssAlt}})
        if (name.rfind(prefix, 0) == 0) {
            shift = bit;
            name.erase(0, std::strlen(prefix));
        }
    // A single digit or capital is its own virtual key code.
    if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z')))
        return Combo{name[0], shift};
    // Punctuation names map to the OEM virtual keys, and both spellings the help uses for the ISO
    // key lead to Oem102.
    static const std::map<std::string, int> named = {
        {"=", vk::OemPlus}, {",", vk::OemComma}, {"-", vk::OemMinus}, {".", vk::OemPeriod}, {"/", vk::Oem2},
        {"`", vk::Oem3},    {"[", vk::Oem4},     {"\\", vk::Oem5},    {"]", vk::Oem6},
        {"&lt; &gt; (ISO key left of Z)", vk::Oem102}, {"&lt; &gt; (ISO key)", vk::Oem102},
    };
    const auto it = named.find(name);
    // Names outside these tables give nullopt, which the test reports as a key it does not know.
    return it == named.end() ? std::nullopt : std::optional<Combo>(Combo{it->second, shift});
}

// The monitor's help has a row for each of the 20 characters typed on another key than where a
// US keyboard shows it, and each row's key types that character on the monitor screen.
TEST_F(MonitorTest, TheHelpNamesTheKeyOfEveryCharacterThatMoves)
{
    // The help file is read from the source tree named by PIXLOR_SOURCE_DIR, so the test fails at
    // once when that variable is unset.
    const char* src = std::getenv("PIXLOR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    std::ifstream in(std::string(src) + "/data/help/pixlor_help.html");
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    // Only the "Characters that move" table inside the monitor's section is searched, and it must
    // begin before that section ends.
    const size_t section = html.find("<section id=\"window-monitor\"");
    const size_t from = html.find("<caption>Characters that move</caption>", section);
    ASSERT_NE(section, std::string::npos);
    ASSERT_NE(from, std::string::npos);
    ASSERT_LT(from, html.find("</section>", section)) << "in the monitor's section";
    const std::string table = html.substr(from, html.find("</table>", from) - from);

    // What the monitor types for a key.
    auto typed = [&](const Combo& k) {
        Home();
        // 0xEE is written into cell (0,0) first; it is above every screen code $00-$3F, so a key
        // that types nothing leaves 0xEE and cannot match.
        mon->Cell(0, 0) = 0xEE;
        mon->KeyDown(k.first, k.second);
        return mon->Cell(0, 0);
    };
    // The first cell of each row is the character as the help writes it, HTML entities included,
    // and the second is the key name inside kbd.
    const std::regex row(R"(<tr><td>([^<]*)</td><td><kbd>([^<]*)</kbd></td>)");
    std::set<std::string> listed;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string c = (*it)[1], keyName = (*it)[2];
        SCOPED_TRACE(c + " on " + keyName);
        // The character's index in ScreenCharacters is its screen code, so "A" is 1 and "&pound;"
        // is 28.
        const auto code = std::find(std::begin(ScreenCharacters), std::end(ScreenCharacters), c) - ScreenCharacters;
        ASSERT_LT(code, 64) << "no C64 character";
        const std::optional<Combo> key = HelpKey(keyName);
        ASSERT_TRUE(key) << "no key of the tables";
        EXPECT_EQ(typed(*key), code);
        // A failed insert means the same character has two rows in the table.
        EXPECT_TRUE(listed.insert(c).second) << "listed twice";
    }
    // The characters that the C64's own keyboard has on other keys than a US keyboard, and the
    // pound sign and the arrows, which a US keyboard lacks.
    const std::set<std::string> moving = {"&quot;", "@", ":", ";", "?", "=", "+", "*", "/", "&amp;",
                                          "(", ")", "'", "[", "]", "&lt;", "&gt;", "&pound;", "&larr;", "&uarr;"};
    // The expected set has 20 entries, matching the count the help promises.
    ASSERT_EQ(moving.size(), 20u);
    EXPECT_EQ(listed, moving);
}

} // namespace
