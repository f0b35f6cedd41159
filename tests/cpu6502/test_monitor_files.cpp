// The monitor's L and S commands: host .prg files in a temporary folder (device 6), a D64 image
// on drive 8 of the program's drives, a fake drive, and the real C64 behind a fake link.
#include "MonitorFixture.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

#include "disk/DiskDrives.h"
#include "support/HaveTool.h"
#include "support/TempDir.h"
#include "support/FileSizeLimit.h"
#include "../disk/DiskFixture.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

// Returns n bytes counting up from first, wrapping past 255 through the uint8_t cast: Range(4)
// gives 1,2,3,4 and Range(4, 100) gives 100,101,102,103. These known values show exactly which
// bytes a command moved and where they landed.
std::vector<uint8_t> Range(int n, uint8_t first = 1)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = uint8_t(first + i);
    return v;
}

bool Exists(const std::string& p) { return std::filesystem::exists(p); }

// Counts only the direct entries of folder, so a subfolder counts as one entry. The tests use this
// count to show that a command left no extra, temporary or truncated file behind.
size_t FileCount(const std::string& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Fixture that points the monitor's host folder at a fresh temporary folder for each test, so
// device-6 loads and saves only touch files the test made.
class MonitorFilesTest : public MonitorTest {
protected:
    TempDir dir;
    void SetUp() override
    {
        // The base SetUp runs first because it provides mon, which the next line dereferences.
        MonitorTest::SetUp();
        mon->HostFolder = dir.path();
        // Called so that the next command sits on row 0, the row Reply and LongReply count from.
        Home();
    }
    // The message row after the command row (row 0).
    std::string Reply() const { return mon->RowText(1); }
    // A message too long for one row runs on into the next.
    std::string LongReply() const { return mon->RowText(1) + mon->RowText(2); }
};

// ---- Parsing ----

struct ParseCase {
    const char* name;
    const char* line;
};

// Each line breaks one rule of the L/S syntax. The end address is exclusive and may be at most
// $10000, so C000,10001 is refused, and an end equal to the start would be an empty load. The last
// start address is too large for memory whatever it saturates to.
const ParseCase BadLines[] = {
    {"no opening quote", ".L NAME\",6"},
    {"no closing quote", ".L \"NAME,6"},
    {"no comma after the name", ".L \"NAME\" 6"},
    {"no device number", ".L \"NAME\",X"},
    {"an empty start address", ".L \"NAME\",6,"},
    {"an empty end address", ".L \"NAME\",6,C000,"},
    {"a save without its end", ".S \"NAME\",6,C000"},
    {"a load whose end is its start", ".L \"NAME\",6,C000,C000"},
    {"a load whose end is before its start", ".L \"NAME\",6,C000,B000"},
    {"a load ending past memory", ".L \"NAME\",6,C000,10001"},
    {"a save whose end is before its start", ".S \"NAME\",6,C000,B000"},
    {"a saturated start address", ".S \"NAME\",6,FFFFFFFFFFFFFFFF,10000"},
};

class BadLoadSaveLines : public MonitorFilesTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(BadLoadSaveLines, PrintAQuestionMarkAndTouchNothing)
{
    // A matching NAME.prg exists and a folder answer is queued, so a refusal can come only from
    // the parser, not from a missing file or a cancelled dialog.
    dir.Write("NAME.prg", Prg(0x1000, {1, 2, 3}));
    folders = {dir.path()};
    const auto memory = m.C64Mem;
    Enter(GetParam().line);
    // The parser marks the command row itself with a trailing '?'. Row 1 shows only the prompt,
    // with no error message.
    EXPECT_EQ(mon->RowText(0).back(), '?') << mon->RowText(0);
    EXPECT_EQ(Reply(), ".");
    // Memory, the folder's single file and drive 8's logs must all be as they were: a refused line
    // neither reads nor writes anything.
    EXPECT_EQ(m.C64Mem, memory);
    EXPECT_EQ(FileCount(dir.path()), 1u);
    EXPECT_TRUE(drives.Eight.Reads.empty() && drives.Eight.Writes.empty());
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'. For example, "no opening quote" becomes no_opening_quote.
INSTANTIATE_TEST_SUITE_P(Monitor, BadLoadSaveLines, ::testing::ValuesIn(BadLines), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

// Only device 6 and devices 8 to 11 are accepted, so device 7 is refused before any file is looked
// at.
TEST_F(MonitorFilesTest, DevicesOtherThan6And8To11AreNotFound)
{
    Enter(".L \"X\",7");
    EXPECT_EQ(Reply(), "ERROR: DEVICE 7 NOT FOUND");
    // Without Home this second command follows the first, so its reply is read from row 3. A
    // number past the range of int is clamped to 2147483647, and mon->Device keeps that clamped
    // value.
    Enter(".L \"X\",99999999999999999");
    EXPECT_EQ(mon->RowText(3), "ERROR: DEVICE 2147483647 NOT FOUND") << "the device number saturates";
    EXPECT_EQ(mon->Device, 2147483647);
}

// ---- Device 6: loading ----

struct HostLoadCase {
    const char* name;
    const char* line;
    const char* fileName; // written with address $1000 and the bytes 1..n
    // The number of data bytes after the two-byte address. 0 writes a file that holds only the
    // address.
    int size;
    const char* reply;
    uint16_t at;  // where the bytes land
    int count;    // how many
};

// Traced cases: at $FFFE only $FFFE and $FFFF fit, so 2 of 4 bytes are read and the exclusive end
// prints as $10000. With end C002, C002-C000 gives 2 bytes. "PIC" finds pic.prg, so host names
// match without regard to case. A name with a folder or ".." is refused even when the file it
// points at exists.
const HostLoadCase HostLoads[] = {
    {"to the file's own address", ".L \"PIC\",6", "PIC", 4, "$0004 BYTES READ FROM $1000 TO $1004", 0x1000, 4},
    {"with .prg appended", ".L \"PIC\",6", "PIC.prg", 4, "$0004 BYTES READ FROM $1000 TO $1004", 0x1000, 4},
    {"the host name in lower case", ".L \"PIC\",6", "pic.prg", 4, "$0004 BYTES READ FROM $1000 TO $1004", 0x1000, 4},
    {"to a given address", ".L \"PIC\",6,C000", "pic.prg", 4, "$0004 BYTES READ FROM $C000 TO $C004", 0xC000, 4},
    {"no further than the end", ".L \"PIC\",6,C000,C002", "pic.prg", 4, "$0002 BYTES READ FROM $C000 TO $C002",
     0xC000, 2},
    {"no further than the top of memory", ".L \"PIC\",6,FFFE", "pic.prg", 4, "$0002 BYTES READ FROM $FFFE TO $10000",
     0xFFFE, 2},
    {"an address-only file reads nothing", ".L \"PIC\",6", "pic.prg", 0, "$0000 BYTES READ FROM $1000 TO $1000", 0x1000,
     0},
    {"a missing file", ".L \"OTHER\",6", "pic.prg", 4, "FILE NOT FOUND ERROR", 0, 0},
    {"a name that climbs out of the folder", ".L \"../PIC\",6", "pic.prg", 4, "FILE ERROR", 0, 0},
    {"a name with a folder in it", ".L \"A/PIC\",6", "A/pic.prg", 4, "FILE ERROR", 0, 0},
};

class HostLoad : public MonitorFilesTest, public ::testing::WithParamInterface<HostLoadCase> {};

TEST_P(HostLoad, ReadsTheFileFromTheFolder)
{
    const HostLoadCase& c = GetParam();
    // Every case writes address $1000 and the bytes 1..size, so the fields at and count alone
    // describe the expected memory.
    dir.Write(c.fileName, Prg(0x1000, Range(c.size)));
    const auto before = m.C64Mem;
    Enter(c.line);
    EXPECT_EQ(Reply(), c.reply);
    auto expected = before;
    // Expected memory is the old memory with count bytes of value 1+i placed from at. In the $FFFE
    // case this sets only $FFFE=1 and $FFFF=2; nothing wraps round to $0000.
    for (int i = 0; i < c.count; ++i)
        expected[size_t(c.at + i)] = uint8_t(1 + i);
    EXPECT_EQ(m.C64Mem, expected);
    // After a successful or a failed load, the prompt follows on the row below the reply.
    EXPECT_EQ(mon->RowText(2), ".");
}

INSTANTIATE_TEST_SUITE_P(Monitor, HostLoad, ::testing::ValuesIn(HostLoads), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

TEST_F(MonitorFilesTest, ARemoteLoadSendsTheFileToTheC64AndTellsATimeOutWithoutSuccess)
{
    dir.Write("pic.prg", Prg(0x1000, Range(3)));
    Enter(".RL \"PIC\",6");
    // The remote reply is longer than 40 columns, so it runs on into row 2 and the prompt moves
    // down to row 3.
    EXPECT_EQ(LongReply(), "$0003 BYTES READ LOCAL FROM $1000 TO REMOTE $1003");
    EXPECT_EQ(mon->RowText(3), ".");
    // The third byte, 3, lands at $1002 in the C64's memory behind the fake link, while the local
    // copy stays 0.
    EXPECT_EQ(link.Memory[0x1002], 3);
    EXPECT_EQ(m.C64Mem[0x1002], 0) << "local memory is not touched";

    Home();
    // The fake link ends its next job with a time-out. The monitor then marks the command row with
    // " - TIMEOUT -" and prints no byte count.
    link.Answers = {JobEnd::TimedOut};
    Enter(".RL \"PIC\",6,2000");
    EXPECT_EQ(mon->RowText(0), ".RL \"PIC\",6,2000 - TIMEOUT -");
    EXPECT_EQ(Reply(), ".");
}

TEST_F(MonitorFilesTest, AFolderIsNoFileToLoad)
{
    // A folder named PIC sits beside pic.prg. The load must pass over the folder and read the
    // one-byte file.
    std::filesystem::create_directory(dir / "PIC");
    dir.Write("pic.prg", Prg(0x1000, Range(1)));
    Enter(".L \"PIC\",6");
    EXPECT_EQ(Reply(), "$0001 BYTES READ FROM $1000 TO $1001");
}

// ---- Device 6: saving ----

TEST_F(MonitorFilesTest, SaveWritesAPrgIntoTheChosenFolderWithoutAPrompt)
{
    // Puts the bytes 1..16 at $C000..$C00F.
    std::copy_n(Range(16).begin(), 16, m.C64Mem.begin() + 0xC000);
    folders = {dir.path()};
    // End $C010 is exclusive, so $C010-$C000 = $10 bytes are saved.
    Enter(".S \"SHOT.BIN\",6,C000,C010");
    EXPECT_EQ(Reply(), "$0010 BYTES SAVED FROM $C000 TO $C010");
    EXPECT_EQ(mon->RowText(2), "") << "no prompt follows a device-6 save";
    // ".BIN" is replaced by ".prg". The file holds the address $C000, low byte first, followed by
    // the 16 bytes.
    EXPECT_EQ(ReadAll(dir / "SHOT.prg"), Prg(0xC000, Range(16))) << "the extension becomes .prg";
    EXPECT_EQ(FileCount(dir.path()), 1u) << "no temporary file is left";

    // And it loads back where it came from.
    m.C64Mem.fill(0);
    Home();
    // No address is given, so the load uses the address stored in the file, $C000, and the last
    // byte, 16, ends up at $C00F.
    Enter(".L \"SHOT\",6");
    EXPECT_EQ(Reply(), "$0010 BYTES READ FROM $C000 TO $C010");
    EXPECT_EQ(m.C64Mem[0xC00F], 16);
}

TEST_F(MonitorFilesTest, LoadFindsWhatTheLastSaveWroteWithoutMovingTheWorkingFolder)
{
    // Kept so the end of the test can show that device-6 commands never change the process's
    // working folder.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    const std::string first = dir / "first", second = dir / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    mon->HostFolder = dir.path(); // where the window would start: the program's folder
    std::copy_n(Range(4).begin(), 4, m.C64Mem.begin() + 0xC000);
    // The dialog answers with first, although HostFolder is dir. The load that follows finds PIC
    // there, so a save moves the folder that loads search.
    folders = {first};
    Enter(".S \"PIC\",6,C000,C004");
    ASSERT_EQ(Reply(), "$0004 BYTES SAVED FROM $C000 TO $C004");
    m.C64Mem.fill(0);
    Home();
    Enter(".L \"PIC\",6");
    EXPECT_EQ(Reply(), "$0004 BYTES READ FROM $C000 TO $C004");
    EXPECT_EQ(m.C64Mem[0xC003], 4);

    // A save into another folder takes the loads along; a cancelled dialog leaves them.
    dir.Write("second/other.prg", Prg(0x2000, Range(2)));
    // Range(4, 7) puts 7,8,9,10 at $C000, so this save's content differs from the first one.
    std::copy_n(Range(4, 7).begin(), 4, m.C64Mem.begin() + 0xC000);
    folders = {second};
    Home();
    Enter(".S \"NEXT\",6,C000,C004");
    ASSERT_EQ(Reply(), "$0004 BYTES SAVED FROM $C000 TO $C004");
    Home();
    // No folder answer is left, so the dialog counts as cancelled. The reply is "STUPID!" and the
    // load folder stays at second.
    Enter(".S \"NONE\",6,C000,C004");
    ASSERT_EQ(Reply(), "STUPID!");
    Home();
    Enter(".L \"OTHER\",6");
    EXPECT_EQ(Reply(), "$0002 BYTES READ FROM $2000 TO $2002");
    Home();
    // PIC was saved into first, and loads now search second, so PIC is not found there.
    Enter(".L \"PIC\",6");
    EXPECT_EQ(Reply(), "FILE NOT FOUND ERROR") << "PIC lies in the folder before";
    // Names still stay inside the folder.
    Home();
    // A name leading back out of the current folder is refused, even though it would reach an
    // existing file.
    Enter(".L \"../FIRST/PIC\",6");
    EXPECT_EQ(Reply(), "FILE ERROR");
    EXPECT_EQ(std::filesystem::current_path(), workingFolder);
}

// Screen codes as a user puts them on a row, and the name they give.
struct ScreenNameCase {
    const char* name;
    // Screen codes: 1..26 are A..Z, and setting bit 7 gives the reverse version of the same
    // character.
    std::vector<uint8_t> codes; // between the quotes
    const char* reply;
    const char* fileName; // the host file written, or "" for none
};

// 16, 9, 3 spell PIC. Codes 27 and 29 give the brackets and 49 gives '1', so the name becomes
// PIC[1]. Reverse video is ignored, so 0x80|50 gives PIC2. The pound sign, the arrows (28, 30, 31)
// and code 127 are refused with FILE ERROR.
const ScreenNameCase ScreenNames[] = {
    {"brackets", {16, 9, 3, 27, 49, 29}, "$0004 BYTES SAVED FROM $C000 TO $C004", "PIC[1].prg"},
    {"reverse letters and digits", {0x80 | 16, 0x80 | 9, 0x80 | 3, 0x80 | 50}, "$0004 BYTES SAVED FROM $C000 TO $C004",
     "PIC2.prg"},
    {"the pound sign", {16, 28}, "FILE ERROR", ""},
    {"the up arrow", {16, 30}, "FILE ERROR", ""},
    {"the left arrow", {16, 31}, "FILE ERROR", ""},
    {"a reverse left arrow", {16, 0x80 | 31}, "FILE ERROR", ""},
    {"a graphics character beyond ASCII", {16, 127}, "FILE ERROR", ""},
};

class ScreenNameSave : public MonitorFilesTest, public ::testing::WithParamInterface<ScreenNameCase> {};

TEST_P(ScreenNameSave, NamesHoldOnlyPrintableCharacters)
{
    const ScreenNameCase& c = GetParam();
    const std::string folder = dir / "out";
    std::filesystem::create_directories(folder);
    std::copy_n(Range(4).begin(), 4, m.C64Mem.begin() + 0xC000);
    // The row as typed: .S "<codes>",6,C000,C004 and the same for a load and a drive.
    auto row = [&](const char* command, const char* rest) {
        std::vector<uint8_t> r;
        for (const char* p = command; *p; ++p)
            r.push_back(*p >= 'A' && *p <= 'Z' ? uint8_t(*p - 'A' + 1) : uint8_t(*p));
        r.push_back('"');
        r.insert(r.end(), c.codes.begin(), c.codes.end());
        r.push_back('"');
        for (const char* p = rest; *p; ++p)
            r.push_back(*p >= 'A' && *p <= 'Z' ? uint8_t(*p - 'A' + 1) : uint8_t(*p));
        return r;
    };
    // Writes the codes straight into the cells of row 0, reverse codes included, then puts the
    // cursor after the last cell and presses Return, just as if the row had been typed.
    auto enterCodes = [&](const std::vector<uint8_t>& r) {
        Home();
        for (size_t i = 0; i < r.size(); ++i)
            mon->Cell(int(i), 0) = r[i];
        mon->ScreenCursorCol = int(r.size());
        mon->KeyDown(vk::Return, 0);
    };
    folders = {folder};
    enterCodes(row(".S ", ",6,C000,C004"));
    EXPECT_EQ(Reply(), c.reply);
    // A name that is accepted must produce exactly this one file. A refused name goes on to show
    // that loads and drive commands refuse it too.
    if (*c.fileName) {
        EXPECT_EQ(ReadAll(folder + "/" + c.fileName), Prg(0xC000, Range(4)));
        EXPECT_EQ(FileCount(folder), 1u);
        return;
    }
    EXPECT_EQ(FileCount(folder), 0u);
    // dir still holds only the out folder, so the refused name created nothing outside it either.
    EXPECT_EQ(FileCount(dir.path()), 1u);
    enterCodes(row(".L ", ",6"));
    EXPECT_EQ(Reply(), "FILE ERROR");
    enterCodes(row(".S ", ",8,C000,C004"));
    EXPECT_EQ(Reply(), "FILE ERROR");
    enterCodes(row(".L ", ",8"));
    EXPECT_EQ(Reply(), "FILE ERROR");
    EXPECT_TRUE(drives.Eight.Reads.empty() && drives.Eight.Writes.empty()) << "no such name reaches a drive";
}

INSTANTIATE_TEST_SUITE_P(Monitor, ScreenNameSave, ::testing::ValuesIn(ScreenNames), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

struct HostSaveCase {
    const char* name;
    const char* line;
    // Each entry answers one folder dialog in order. An empty list means the dialog is cancelled.
    std::vector<std::string> folderAnswers; // "*" for the test folder
    const char* reply;
    bool oldKept; // "old.prg" (present before) unchanged
};

// "OLD.BIN" collides with old.prg because the extension becomes .prg and case is ignored. "@:OLD"
// replaces that file. After the prefix is removed, "@:.." is a name made only of dots, and ".BIN"
// leaves no name at all; both are refused.
const HostSaveCase HostSaves[] = {
    {"cancelled folder dialog", ".S \"NEW\",6,C000,C004", {}, "STUPID!", true},
    {"a folder that does not exist", ".S \"NEW\",6,C000,C004", {"/nonexistent/folder"}, "DIRECTORY NOT FOUND", true},
    {"an existing name", ".S \"OLD\",6,C000,C004", {"*"}, "FILE EXISTS ERROR", true},
    {"an existing name in another case", ".S \"OLD.BIN\",6,C000,C004", {"*"}, "FILE EXISTS ERROR", true},
    {"the replace prefix", ".S \"@:OLD\",6,C000,C004", {"*"}, "$0004 BYTES SAVED FROM $C000 TO $C004", false},
    {"a name that climbs out", ".S \"../X\",6,C000,C004", {"*"}, "FILE ERROR", true},
    {"a name with a folder in it", ".S \"A/B\",6,C000,C004", {"*"}, "FILE ERROR", true},
    {"a name with a backslash", ".S \"A\\B\",6,C000,C004", {"*"}, "FILE ERROR", true},
    {"a name of dots", ".S \"@:..\",6,C000,C004", {"*"}, "FILE ERROR", true},
    {"an extension only", ".S \".BIN\",6,C000,C004", {"*"}, "FILE ERROR", true},
};

class HostSave : public MonitorFilesTest, public ::testing::WithParamInterface<HostSaveCase> {};

TEST_P(HostSave, WritesOnlyWhatItMay)
{
    const HostSaveCase& c = GetParam();
    const std::string folder = dir / "in";
    const auto old = Prg(0x1000, {9, 9});
    dir.Write("in/old.prg", old);
    // "*" stands for the test's own folder. Any other answer is passed to the monitor as it is.
    for (const auto& f : c.folderAnswers)
        folders.push_back(f == "*" ? folder : f);
    std::copy_n(Range(4).begin(), 4, m.C64Mem.begin() + 0xC000);
    Enter(c.line);
    EXPECT_EQ(Reply(), c.reply);
    if (c.oldKept) {
        EXPECT_EQ(ReadAll(folder + "/old.prg"), old);
        EXPECT_EQ(FileCount(folder), 1u);
        EXPECT_EQ(FileCount(dir.path()), 1u) << "nothing beside the folder either";
    } else {
        // The replace writes the new content into the existing lower-case old.prg instead of
        // adding an OLD.prg beside it.
        EXPECT_EQ(ReadAll(folder + "/old.prg"), Prg(0xC000, Range(4))) << "replaced under its own name";
        EXPECT_EQ(FileCount(folder), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Monitor, HostSave, ::testing::ValuesIn(HostSaves), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

TEST_F(MonitorFilesTest, AReplaceWhoseWriteFailsKeepsTheOldFile)
{
    const auto old = Prg(0x1000, Range(8));
    dir.Write("old.prg", old);
    // Two folder answers are queued, one for each save.
    folders = {dir.path(), dir.path()};
    {
        // While limit is in scope, writes past 64 bytes fail. $C000..$D000 is 4096 bytes plus the
        // 2-byte address, so both saves fail.
        FileSizeLimit limit(64);
        Enter(".S \"@:OLD\",6,C000,D000");
        EXPECT_EQ(Reply(), "FILE ERROR");
        Home();
        Enter(".S \"NEW\",6,C000,D000");
        EXPECT_EQ(Reply(), "FILE ERROR");
    }
    EXPECT_EQ(ReadAll(dir / "old.prg"), old);
    EXPECT_EQ(FileCount(dir.path()), 1u) << "neither a temporary nor a truncated new file is left";
}

TEST_F(MonitorFilesTest, ARemoteSaveReadsTheC64FirstAndWritesNothingAfterATimeOut)
{
    // Only the remote memory holds $A0..$A3, so the file's contents show that they were read from
    // the C64.
    for (int i = 0; i < 4; ++i)
        link.Memory[0x3000 + i] = uint8_t(0xA0 + i);
    folders = {dir.path(), dir.path()};
    Enter(".RS \"DUMP\",6,3000,3004");
    EXPECT_EQ(LongReply(), "$0004 REMOTE BYTES SAVED FROM $3000 TO $3004");
    EXPECT_EQ(mon->RowText(3), " -");
    EXPECT_EQ(ReadAll(dir / "DUMP.prg"), Prg(0x3000, {0xA0, 0xA1, 0xA2, 0xA3}));

    Home();
    // On a time-out the save writes nothing, not even a file holding just the two address bytes.
    link.Answers = {JobEnd::TimedOut};
    Enter(".RS \"LATE\",6,3000,3004");
    EXPECT_EQ(mon->RowText(0), ".RS \"LATE\",6,3000,3004 - TIMEOUT -");
    EXPECT_EQ(Reply(), ".");
    EXPECT_FALSE(Exists(dir / "LATE.prg")) << "no file with only its address bytes";
}

// ---- Drives ----

TEST_F(MonitorFilesTest, DriveLoadsPassTheLimitsAndTheFileAddressFlag)
{
    FakeDrive& d = drives.Eight;
    // The fake drive answers with 6 bytes. The reply shows they were placed at $2000, the address
    // the fake takes as the file's own.
    d.FileData = Range(6);
    Enter(".L \"GAME\",8");
    ASSERT_EQ(d.Reads.size(), 1u);
    EXPECT_EQ(d.Reads[0].Name, "GAME");
    // A load hands the drive all 64 KB of memory as its buffer.
    EXPECT_EQ(d.Reads[0].BufferSize, 0x10000u);
    EXPECT_EQ(d.Reads[0].Length, 0u) << "no end: no limit";
    EXPECT_TRUE(d.Reads[0].UseFileAddress);
    EXPECT_EQ(Reply(), "$0006 BYTES READ FROM $2000 TO $2006");
    EXPECT_EQ(m.C64Mem[0x2005], 6);
    // A drive load triggers at least one refresh.
    EXPECT_GE(refreshes, 1);

    Home();
    Enter(".L \"GAME\",8,4000,4004");
    // With a start and end given, the drive gets Address $4000 and Length $4004-$4000 = 4, and it
    // does not use the file's own address.
    EXPECT_EQ(d.Reads[1].Address, 0x4000u);
    EXPECT_EQ(d.Reads[1].Length, 4u);
    EXPECT_FALSE(d.Reads[1].UseFileAddress);
    EXPECT_EQ(Reply(), "$0004 BYTES READ FROM $4000 TO $4004");

    Home();
    // When the fake fails, the monitor prints the drive's error text after "ERROR: ".
    d.Fail = true;
    Enter(".L \"GAME\",8");
    EXPECT_EQ(Reply(), "ERROR: DISK FULL");
}

TEST_F(MonitorFilesTest, DriveSavesHandTheRangeAndARemoteSaveItsOwnBuffer)
{
    FakeDrive& d = drives.Eight;
    std::copy_n(Range(4).begin(), 4, m.C64Mem.begin() + 0xC000);
    Enter(".S \"@:GAME\",8,C000,C004");
    ASSERT_EQ(d.Writes.size(), 1u);
    EXPECT_EQ(d.Writes[0].Name, "@:GAME") << "the drive does the replacing";
    EXPECT_EQ(d.Writes[0].BufferSize, 0x10000u);
    // The drive receives the bytes $C000..$C003 and nothing beyond the exclusive end.
    EXPECT_EQ(d.Written, Range(4));
    EXPECT_EQ(Reply(), "$0004 BYTES SAVED FROM $C000 TO $C004");
    EXPECT_EQ(mon->RowText(2), ".");

    Home();
    link.Memory[0x0800] = 0x77;
    Enter(".RS \"GAME\",8,0800,0802");
    // A remote save reads into its own buffer of start + length = $0800 + 2 = $0802 bytes, not the
    // 64 KB of local memory.
    EXPECT_EQ(d.Writes[1].BufferSize, 0x802u) << "the buffer holds start + length bytes";
    // $0800 holds 0x77 and $0801 is still 0 in the remote memory, so those two bytes are written.
    EXPECT_EQ(d.Written, (std::vector<uint8_t>{0x77, 0}));
    EXPECT_EQ(LongReply(), "$0002 REMOTE BYTES SAVED FROM $0800 TO $0802");

    Home();
    link.Answers = {JobEnd::TimedOut};
    Enter(".RS \"GAME\",8,0800,0802");
    // Writes stays at 2: the time-out stopped the save before it reached the drive.
    EXPECT_EQ(d.Writes.size(), 2u) << "nothing saved after a time-out";
    EXPECT_EQ(Reply(), ".");

    Home();
    d.Fail = true;
    Enter(".S \"GAME\",8,C000,C004");
    EXPECT_EQ(Reply(), "ERROR: DISK FULL");
}

// The program's own drives: a D64 image on drive 8, nothing on drive 9.
class MonitorDiskTest : public MonitorFilesTest {
protected:
    DiskDrives disks;
    // Owned by the fixture so it outlives every command that reaches it through mon->Drives.
    std::unique_ptr<DiskDrivesForMonitor> access;
    void SetUp() override
    {
        MonitorFilesTest::SetUp();
        // A blank D64 image is saved into the temporary folder and mounted on drive 8 of the
        // program's drives.
        Image::Blank().Save(dir / "disk.d64");
        ASSERT_TRUE(disks.Drive(8)->Mount(MountDiskContainer::MountImage, dir / "disk.d64"));
        access = std::make_unique<DiskDrivesForMonitor>(disks);
        mon->Drives = access.get();
    }
};

TEST_F(MonitorDiskTest, SavesToTheImageAndLoadsBackAndTellsAnEmptyDrive)
{
    // 1000 bytes = $3E8, so the range $4000..$43E8 covers them exactly.
    const auto data = RandomBytes(1000, 7);
    std::copy(data.begin(), data.end(), m.C64Mem.begin() + 0x4000);
    Enter(".S \"BLOB\",8,4000,43E8");
    EXPECT_EQ(Reply(), "$03E8 BYTES SAVED FROM $4000 TO $43E8");

    m.C64Mem.fill(0);
    Home();
    Enter(".L \"BLOB\",8");
    EXPECT_EQ(Reply(), "$03E8 BYTES READ FROM $4000 TO $43E8");
    EXPECT_TRUE(std::equal(data.begin(), data.end(), m.C64Mem.begin() + 0x4000));

    Home();
    Enter(".L \"BLOB\",9");
    MountDiskContainer* nine = disks.Drive(9);
    // Drive 9 has nothing mounted. The reply is "ERROR: " followed by that drive's own error text
    // in upper case, whatever its wording.
    EXPECT_EQ(Reply(), "ERROR: " + [&] {
        std::string t = nine->GetErrorText();
        for (char& ch : t)
            ch = char(std::toupper(uint8_t(ch)));
        return t;
    }());
}

TEST_F(MonitorDiskTest, TheReplacePrefixReplacesTheFileOnTheImage)
{
    std::copy_n(Range(8).begin(), 8, m.C64Mem.begin() + 0x4000);
    Enter(".S \"PROG\",8,4000,4008");
    ASSERT_EQ(Reply(), "$0008 BYTES SAVED FROM $4000 TO $4008");
    // The second save stores 100..103 at $5000, so the loaded content shows which save survived.
    std::copy_n(Range(4, 100).begin(), 4, m.C64Mem.begin() + 0x5000);
    Home();
    Enter(".S \"@:PROG\",8,5000,5004");
    EXPECT_EQ(Reply(), "$0004 BYTES SAVED FROM $5000 TO $5004");
    MountDiskContainer* eight = disks.Drive(8);
    // Only one entry remains, and it is named PROG: the prefix was removed from the name rather
    // than saved as part of it.
    ASSERT_EQ(eight->GetFileCount(), 1) << "no entry named @:PROG";
    // D64 directory names take 16 bytes, padded with $A0.
    EXPECT_EQ(std::string(eight->GetFileName(0), 16), "PROG\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0");
    m.C64Mem.fill(0);
    Home();
    Enter(".L \"PROG\",8");
    EXPECT_EQ(Reply(), "$0004 BYTES READ FROM $5000 TO $5004");
    // The load uses the replacement's own address, $5000, and the fourth byte, 103, sits at $5003.
    EXPECT_EQ(m.C64Mem[0x5003], 103);
}

// A command without a file name, on the program's own drives (an image on 8, a folder on 9) and
// on device 6: the file error, before any folder dialog, drive or link is asked; nothing is
// written and nothing is read, not even the nameless ".prg" a host folder may hold.
struct NoNameCase {
    const char* name;
    const char* line;
};

// Covers saves and loads, local and remote, with an empty name or only the "@:" prefix, on the
// image drive, the folder drive and device 6.
const NoNameCase NoNames[] = {
    {"host save", ".S \"\",6,C000,C010"},
    {"host save with only the replace prefix", ".S \"@:\",6,C000,C010"},
    {"remote host save", ".RS \"\",6,C000,C010"},
    {"image save", ".S \"\",8,C000,C010"},
    {"image save with only the replace prefix", ".S \"@:\",8,C000,C010"},
    {"remote image save", ".RS \"\",8,C000,C010"},
    {"folder drive save", ".S \"\",9,C000,C010"},
    {"folder drive save with only the replace prefix", ".S \"@:\",9,C000,C010"},
    {"host load", ".L \"\",6"},
    {"host load to an address", ".L \"\",6,C000"},
    {"remote host load", ".RL \"\",6"},
    {"image load", ".L \"\",8"},
    {"folder drive load", ".L \"\",9"},
    {"remote folder drive load", ".RL \"\",9,C000,C010"},
};

class NoNameCommand : public MonitorDiskTest, public ::testing::WithParamInterface<NoNameCase> {};

TEST_P(NoNameCommand, IsAFileErrorAndTouchesNothing)
{
    const std::string host = dir / "host", folder = dir / "drive9";
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(disks.Drive(9)->Mount(MountDiskContainer::MountFolder, folder));
    mon->HostFolder = host;
    // A file named just ".prg", holding $40..$4F for $C000, sits in both folders. A command that
    // turned the empty name into ".prg" would read or overwrite it.
    const auto nameless = Prg(0xC000, Range(16, 0x40));
    for (const std::string& f : {host, folder})
        std::ofstream(f + "/.prg", std::ios::binary).write(reinterpret_cast<const char*>(nameless.data()),
                                                          std::streamsize(nameless.size()));
    // The image bytes are kept so the test can show that even a refused save did not rewrite the
    // image.
    const auto image = ReadAll(dir / "disk.d64");
    std::copy_n(Range(16).begin(), 16, m.C64Mem.begin() + 0xC000);
    const auto memory = m.C64Mem;
    const auto remote = link.Memory;
    // One folder answer is queued. Finding it still queued afterwards shows the dialog was never
    // opened.
    folders = {host};

    Enter(GetParam().line);
    EXPECT_EQ(Reply(), "FILE ERROR");
    EXPECT_EQ(mon->RowText(2), ".");
    EXPECT_EQ(folders.size(), 1u) << "no folder dialog";
    EXPECT_TRUE(link.Jobs.empty()) << "the C64 is not asked";
    EXPECT_EQ(m.C64Mem, memory);
    EXPECT_EQ(link.Memory, remote);
    EXPECT_EQ(ReadAll(dir / "disk.d64"), image);
    EXPECT_EQ(disks.Drive(8)->GetFileCount(), 0);
    for (const std::string& f : {host, folder}) {
        EXPECT_EQ(FileCount(f), 1u) << f;
        EXPECT_EQ(ReadAll(f + "/.prg"), nameless) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Monitor, NoNameCommand, ::testing::ValuesIn(NoNames), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(uint8_t(ch)))
            ch = '_';
    return n;
});

// Cross-check: what the monitor saves to an image extracts byte for byte with cbmconvert.
TEST_F(MonitorDiskTest, ASavedRangeExtractsUnchangedWithCbmconvert)
{
    ASSERT_TRUE(HaveTool("cbmconvert")) << "cbmconvert is missing (scripts/install-deps.sh installs it)";
    // 3000 bytes = $BB8, and $0801 + $BB8 = $13B9, the exclusive end typed below.
    const auto data = RandomBytes(3000, 11);
    std::copy(data.begin(), data.end(), m.C64Mem.begin() + 0x0801);
    Enter(".S \"PROG\",8,0801,13B9");
    ASSERT_EQ(Reply(), "$0BB8 BYTES SAVED FROM $0801 TO $13B9");
    // Drive 8 is unmounted before cbmconvert reads disk.d64.
    disks.Drive(8)->Unmount();
    const std::string out = dir / "out";
    ASSERT_EQ(RunCommand("mkdir '" + out + "' && cd '" + out + "' && cbmconvert -v0 -N -d ../disk.d64"), 0);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(out))
        files.push_back(e.path().string());
    // The image must yield exactly one file, equal to a .prg of address $0801 followed by the
    // saved bytes.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadAll(files[0]), Prg(0x0801, data));
}

// Cross-check: a .prg that acme builds loads at its own address, and the same range saved by
// the monitor is the same file.
TEST_F(MonitorFilesTest, AcmeBuiltProgramsLoadAtTheirAddressAndSaveIdentically)
{
    ASSERT_TRUE(HaveTool("acme")) << "acme is missing (scripts/install-deps.sh installs it)";
    {
        std::ofstream src(dir / "fix.a");
        // "!to ..., cbm" makes acme write a .prg, two address bytes followed by the code, with the
        // code assembled at $c123.
        src << "!to \"" << dir / "fix.prg" << "\", cbm\n* = $c123\n";
        src << "start lda #$01\n sta $d020\n ldx #0\nloop inx\n bne loop\n rts\n!byte 0,1,2,$ff\n!text \"hi\"\n";
    }
    ASSERT_EQ(RunCommand("acme '" + dir / "fix.a" + "'"), 0);
    const auto acme = ReadAll(dir / "fix.prg");
    ASSERT_GT(acme.size(), 2u);
    // The first two bytes are the load address, low byte first.
    ASSERT_EQ(acme[0] | acme[1] << 8, 0xC123);
    Enter(".L \"FIX\",6");
    const size_t n = acme.size() - 2;
    EXPECT_TRUE(std::equal(acme.begin() + 2, acme.end(), m.C64Mem.begin() + 0xC123));
    char end[8];
    // The end of the range is $C123 plus the n code bytes, exclusive, written as four hex digits
    // to fit the S command.
    std::snprintf(end, sizeof end, "%04X", unsigned(0xC123 + n));
    // The answer names dir/saved, which is created before the save runs, so the copy cannot mix
    // with acme's file.
    folders = {dir / "saved"};
    std::filesystem::create_directory(dir / "saved");
    Home();
    Enter(std::string(".S \"COPY\",6,C123,") + end);
    // The saved copy is identical byte for byte, its address bytes included.
    EXPECT_EQ(ReadAll(dir / "saved/COPY.prg"), acme);
}

} // namespace
