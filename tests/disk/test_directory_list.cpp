// The directory rows of a drive as C64 text, selection in the list and the mount and load
// commands of the mount dialog, on images made by cc1541 and on folders.
#include "DiskFixture.h"

#include "disk/D64.h"
#include "disk/DirectoryList.h"
#include "machine/MachineState.h"
#include "machine/Undobuffer.h"
#include "support/HaveTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pixlor;
using namespace pixlor::test;

namespace {

// One list row: blocks, name, type at their columns, blanks up to 40 columns.
std::string ListRow(const std::string& blocks, const std::string& name, const std::string& type)
{
    // Builds the expected screen codes of one row. For blocks "12", name "GAME" and type "PRG",
    // the blocks fill columns 0-4 as "12   ", the quoted name and one blank start at column 5, and
    // the type starts at column 24. Blanks then run to column 40, and Codes converts the whole
    // text.
    std::string s = blocks;
    s.resize(5, ' ');
    s += "\"" + name + "\" ";
    s.resize(24, ' ');
    s += type;
    s.resize(40, ' ');
    return Codes(s);
}

// A cc1541 image of every file type, odd block counts and names with $A0 inside.
struct ToolImage {
    TempDir dir;
    // game keeps the bytes as written to disk, so a load can be checked against everything after
    // its two-byte load address. 2998 data bytes plus that address make 3000 bytes, which at 254
    // data bytes per sector gives the 12 blocks of the first row.
    std::vector<uint8_t> game = Prg(0x0801, RandomBytes(2998, 1));
    std::string path = dir / "tools.d64";

    bool Make()
    {
        dir.Write("game.prg", game);
        // small.prg (98 data bytes plus its address) backs every entry but the first, so any block
        // count other than 1 in the rows comes from cc1541's -B option and not from the data.
        dir.Write("small.prg", Prg(0xC000, RandomBytes(98, 3)));
        // 'start#a0,8,1' puts a $A0 byte inside a name, and the rows expect only "START", so the
        // listing ends a name at that byte. -B 600 and -B 65535 set the counts the rows must print
        // in full.
        const std::string command = "cd '" + dir.path() + "' && cc1541 -q -n 'tools disk' -i 7z"
                                    " -f game -w game.prg -f notes -T SEQ -w small.prg -f user -T USR -w small.prg"
                                    " -f 'big count' -B 600 -w small.prg -f 'start#a0,8,1' -B 65535 -w small.prg"
                                    " -f del -T DEL -w small.prg -f rel -T REL -w small.prg"
                                    " -f odd -w small.prg tools.d64 >/dev/null";
        // A failing cc1541 run returns false, so ASSERT_TRUE stops the test before it reads an
        // image that was never written.
        if (RunCommand(command) != 0)
            return false;
        // The last entry gets a type no 1541 writes.
        std::vector<uint8_t> bytes = ReadAll(path);
        bytes[D64TrackOffset[18] + 256 + 7 * 32 + 2] = 0x87;
        dir.Write("tools.d64", bytes);
        return true;
    }
};

} // namespace

TEST(DirectoryRows, ImageRowsAndNameLine)
{
    REQUIRE_TOOL("cc1541");
    ToolImage image;
    ASSERT_TRUE(image.Make());
    MountDiskContainer drive;
    // Streaming GetErrorText into the assertion shows the drive's own reason if cc1541's image
    // fails to mount.
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountImage, image.path)) << drive.GetErrorText();

    MachineState m;
    TextView list(m, 40, 1, 1);
    // PrintDirectoryRows writes one row per directory entry into the 40-column view, and the
    // expected rows follow the order in which cc1541 added the files.
    PrintDirectoryRows(list, drive);
    const struct {
        const char* blocks;
        const char* name;
        const char* type;
    } rows[] = {
        {"12", "GAME", "PRG"},      {"1", "NOTES", "SEQ"},         {"1", "USER", "USR"},
        {"600", "BIG COUNT", "PRG"}, {"65535", "START", "PRG"},     {"1", "DEL", "DEL"},
        {"1", "REL", "REL"},         {"1", "ODD", "???"},
    };
    // ASSERT and not EXPECT, because the loop below reads eight rows by index.
    ASSERT_EQ(list.GetRows(), 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(Row(list, i), ListRow(rows[i].blocks, rows[i].name, rows[i].type)) << i;

    TextView name(m, 24, 1, 1);
    PrintDiskNameLine(name, drive);
    // The name and the ID are printed whole, $A0 padding included (PETSCII $A0 is a blank).
    std::string want = Codes("\"TOOLS DISK") + std::string(6, char(PetsciiToScreenCode(0xA0))) + Codes("\" 7Z") +
                       std::string(3, char(PetsciiToScreenCode(0xA0)));
    // 24 columns in all: quote, 16 name bytes, quote, blank, two ID bytes and three $A0 bytes.
    EXPECT_EQ(Row(name, 0), want);

    drive.Unmount();
    // After Unmount the same two calls give zero rows and a name line with 16 blanks between the
    // quotes, so nothing of the old image stays on screen.
    PrintDirectoryRows(list, drive);
    EXPECT_EQ(list.GetRows(), 0u);
    PrintDiskNameLine(name, drive);
    EXPECT_EQ(Row(name, 0), Codes("\"                \"      "));
}

TEST(DirectoryRows, FolderRowsKeepTheirNamesAsText)
{
    // notes.txt is not listed, the 21-character name is cut to 16, and the rows come out as "A
    // VERY...", "B", "Pic". Pic.prg holds 602 bytes, giving 3 blocks, while B (5 bytes) and A
    // (only its address) count 1 each.
    TempDir dir;
    dir.Write("Pic.prg", Prg(0x6000, RandomBytes(600, 1)));
    dir.Write("B.PRG", Prg(0x0801, {1, 2, 3}));
    dir.Write("A VERY LONG FILE NAME.prg", Prg(0x1000, {}));
    dir.Write("notes.txt", {1, 2, 3});
    MountDiskContainer drive;
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountFolder, dir.path()));
    MachineState m;
    TextView list(m, 40, 1, 1);
    PrintDirectoryRows(list, drive);
    ASSERT_EQ(list.GetRows(), 3u);
    EXPECT_EQ(Row(list, 0), ListRow("1", "A VERY LONG FILE", "PRG"));
    EXPECT_EQ(Row(list, 1), ListRow("1", "B", "PRG"));
    EXPECT_EQ(Row(list, 2), ListRow("3", "Pic", "PRG")); // lower case stays as it is
    TextView name(m, 24, 1, 1);
    PrintDiskNameLine(name, drive);
    // A folder has no disk name, so the line shows a fixed "--- DIR ---" text with the same quotes
    // and 24-column width as an image.
    EXPECT_EQ(Row(name, 0), Codes("\"  --- DIR ---   \"      "));
}

TEST(DirectoryRows, SelectionStaysInsideTheList)
{
    TempDir dir;
    for (const char* n : {"A.PRG", "B.PRG", "C.PRG"})
        dir.Write(n, Prg(0x1000, {1}));
    MountDiskContainer drive;
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountFolder, dir.path()));
    MachineState m;
    TextView list(m, 40, 1, 1);
    PrintDirectoryRows(list, drive);
    // Rows are read before any selection, so inverted() can spot a selected row by any difference
    // from its plain codes.
    const std::vector<std::string> plain = {Row(list, 0), Row(list, 1), Row(list, 2)};
    auto inverted = [&](uint32_t row) { return Row(list, row) != plain[row]; };

    // An index before the first row, one equal to the row count (3) and one far past it are all
    // refused and leave no entry current.
    for (int32_t outside : {-1, 3, 1000}) {
        EXPECT_FALSE(SelectDirectoryRow(list, drive, outside)) << outside;
        EXPECT_EQ(drive.GetCurrent(), -1);
    }
    EXPECT_TRUE(SelectDirectoryRow(list, drive, 1));
    EXPECT_EQ(drive.GetCurrent(), 1);
    EXPECT_TRUE(inverted(1));
    // The selected row is drawn reversed: its first code, the "1" of the block count, gets bit 7
    // set, '1' + 128.
    EXPECT_EQ(uint8_t(Row(list, 1)[0]), uint8_t('1' + 128));
    EXPECT_TRUE(SelectDirectoryRow(list, drive, 2));
    EXPECT_FALSE(inverted(1));
    EXPECT_TRUE(inverted(2));
    EXPECT_FALSE(SelectDirectoryRow(list, drive, 5)); // a click below the rows keeps the selection
    EXPECT_EQ(drive.GetCurrent(), 2);
    EXPECT_TRUE(inverted(2));

    const struct {
        const char* name;
        int32_t delta;
        int32_t current;
    } moves[] = {{"down at the end", 1, 2}, {"up", -1, 1}, {"far up", -10, 0}, {"down", 1, 1}};
    for (const auto& c : moves) {
        MoveDirectorySelection(list, drive, c.delta);
        EXPECT_EQ(drive.GetCurrent(), c.current) << c.name;
        for (uint32_t r = 0; r < 3; ++r)
            EXPECT_EQ(inverted(r), int32_t(r) == c.current) << c.name << " row " << r;
    }
    // An out-of-range index given to the drive leaves no entry current.
    EXPECT_TRUE(drive.SetCurrent(7));
    EXPECT_EQ(drive.GetCurrent(), -1);
}

TEST(MountCommand, StatusAndMessages)
{
    TempDir dir;
    // The sizes pick the outcome. A blank image mounts writable; forty.d64 has the 40-track size
    // without error bytes and is refused with id 6; 1000 bytes fits no accepted size (id 3); the
    // blank image grown to 175531 bytes, with error bytes, mounts read only.
    dir.Write("blank.d64", Image::Blank().Bytes);
    dir.Write("forty.d64", std::vector<uint8_t>(196608, 0));
    dir.Write("short.d64", std::vector<uint8_t>(1000, 0));
    std::vector<uint8_t> errors = Image::Blank().Bytes;
    errors.resize(175531, 0);
    dir.Write("errors.d64", errors);
    // A FIFO at a .d64 path shows that a path which is not a regular file gives id 24.
    ASSERT_EQ(::mkfifo((dir / "fifo.d64").c_str(), 0600), 0);
    const struct {
        const char* name;
        int32_t type;
        std::string path;
        bool mounted;
        std::string status;
    } cases[] = {
        {"writable image", 1, dir / "blank.d64", true, "Disc mounted (read+write)"},
        {"image with error bytes", 1, dir / "errors.d64", true, "Disc mounted (read only)"},
        {"folder", 2, dir.path(), true, "Disc mounted (read+write)"},
        {"40 tracks", 1, dir / "forty.d64", false,
         "Error (id: 6): 40 Track disk with no error bytes is not supported"},
        {"wrong size", 1, dir / "short.d64", false, "Error (id: 3): " + std::string(D64::ErrorText(3))},
        {"missing image", 1, dir / "missing.d64", false, "Error (id: 2): Unable to open file"},
        {"a pipe", 1, dir / "fifo.d64", false, "Error (id: 24): " + std::string(D64::ErrorText(24))},
        {"missing folder", 2, dir / "missing", false, "Error (id: 1003): Directory not found"},
    };
    for (const auto& c : cases) {
        MountDiskContainer drive;
        // A drive that held something before goes through the same path.
        ASSERT_TRUE(drive.Mount(MountDiskContainer::MountFolder, dir.path()));
        const MountOutcome out = MountDrive(drive, c.type, c.path);
        EXPECT_EQ(out.Mounted, c.mounted) << c.name;
        EXPECT_EQ(out.Status, c.status) << c.name;
        EXPECT_EQ(drive.IsMounted(), c.mounted) << c.name;
        if (c.mounted) {
            EXPECT_TRUE(out.Messages.empty()) << c.name;
        } else {
            // A failure gives exactly one message, captioned "Error", with the same text as the
            // status. The drive keeps the mount type that was asked for even though nothing is
            // mounted.
            ASSERT_EQ(out.Messages.size(), 1u) << c.name;
            EXPECT_EQ(out.Messages[0].Caption, "Error") << c.name;
            EXPECT_EQ(out.Messages[0].Text, c.status) << c.name;
            EXPECT_EQ(drive.GetMountType(), c.type) << c.name;
        }
    }
}

TEST(MountCommand, UnreadableImageAndFolder)
{
    TempDir dir;
    dir.Write("hidden/B.PRG", Prg(0x1000, {1}));
    dir.Write("locked.d64", Image::Blank().Bytes);
    // The top directory stays 0755 so the paths below it resolve. "hidden" at 0311 can be entered
    // but not listed, and locked.d64 at mode 0 cannot be opened at all.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "hidden").c_str(), 0311), 0);
    ASSERT_EQ(::chmod((dir / "locked.d64").c_str(), 0), 0);
    // Runs without privileges, since root reads past these permission bits. The return value shows
    // which step failed: 1 for the folder, 2 for the image, 0 if both gave their expected error.
    const int result = RunUnprivileged([&] {
        MountDiskContainer drive;
        MountOutcome out = MountDrive(drive, MountDiskContainer::MountFolder, dir / "hidden");
        if (out.Status != "Error (id: 1010): Unable to open directory for reading" || out.Mounted)
            return 1;
        out = MountDrive(drive, MountDiskContainer::MountImage, dir / "locked.d64");
        return out.Status == "Error (id: 2): Unable to open file" && !out.Mounted ? 0 : 2;
    });
    ::chmod((dir / "hidden").c_str(), 0755);
    EXPECT_EQ(result, 0);
}

TEST(LoadCommands, LoadFileAtItsAddress)
{
    REQUIRE_TOOL("cc1541");
    ToolImage image;
    ASSERT_TRUE(image.Make());
    MountDiskContainer drive;
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountImage, image.path));
    MachineState m;

    // No entry is current yet, so the load fails with "File not found" and writes no bytes.
    LoadOutcome out = LoadCurrentFile(m, drive);
    EXPECT_EQ(out.Bytes, 0);
    ASSERT_EQ(out.Messages.size(), 1u);
    EXPECT_EQ(out.Messages[0].Caption, "Error");
    EXPECT_EQ(out.Messages[0].Text, "File not loaded (File not found)");

    ASSERT_TRUE(drive.SetCurrent(0));
    out = LoadCurrentFile(m, drive);
    EXPECT_EQ(out.Bytes, 2998);
    ASSERT_EQ(out.Messages.size(), 1u);
    EXPECT_EQ(out.Messages[0].Caption, "Info");
    // 2998 bytes is $0bb6, and $0801 + $0bb6 = $13b7, the first address past the loaded data.
    EXPECT_EQ(out.Messages[0].Text, "$0bb6 bytes written from $0801 to $13b7");
    EXPECT_TRUE(std::equal(image.game.begin() + 2, image.game.end(), m.C64Mem.begin() + 0x0801));

    TempDir folder;
    folder.Write("A.PRG", Prg(0x1000, {1}));
    MountDiskContainer folderDrive;
    ASSERT_TRUE(folderDrive.Mount(MountDiskContainer::MountFolder, folder.path()));
    // The folder drive also has nothing current, but its failure reads "Invalid file number"
    // instead of the image drive's "File not found".
    out = LoadCurrentFile(m, folderDrive);
    ASSERT_EQ(out.Messages.size(), 1u);
    EXPECT_EQ(out.Messages[0].Text, "File not loaded (Invalid file number)");
}

TEST(LoadCommands, LoadFileAsKoalaPicture)
{
    REQUIRE_TOOL("cc1541");
    TempDir dir;
    const std::vector<uint8_t> data = RandomBytes(10001, 9);
    dir.Write("pic.prg", Prg(0x6000, data));
    // Two entries with the same data: "notpic" is entry 0 and "pic" entry 1, which SetCurrent(1)
    // picks.
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && cc1541 -q -n pics -f notpic -w pic.prg -f pic -w pic.prg"
                         " pics.d64 >/dev/null"),
              0);
    MountDiskContainer drive;
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountImage, dir / "pics.d64"));
    ASSERT_TRUE(drive.SetCurrent(1));
    MachineState m;
    // 10001 bytes is the Koala size (8000 bitmap, 1000 screen, 1000 colour and one background
    // byte). With this bank and $D018, the bitmap is expected at $A000 and the screen at $8400,
    // and interpretation 0 must report mode 4.
    m.VicBank = 2;
    m.Reg(D018) = 0x10;
    const LoadOutcome out = LoadCurrentFileAs(m, drive, 0);
    EXPECT_TRUE(out.Messages.empty());
    EXPECT_EQ(out.Bytes, 10001);
    EXPECT_EQ(out.Mode, 4);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8000, m.C64Mem.begin() + 0xA000));
    EXPECT_TRUE(std::equal(data.begin() + 8000, data.begin() + 9000, m.C64Mem.begin() + 0x8400));

    // Nothing selected: no size, then nothing read.
    drive.SetCurrent(-1);
    const LoadOutcome none = LoadCurrentFileAs(m, drive, 0);
    // The size query and the read each fail on their own, giving two messages in that order.
    ASSERT_EQ(none.Messages.size(), 2u);
    EXPECT_EQ(none.Messages[0].Text, "Unable to get filesize (File not found)");
    EXPECT_EQ(none.Messages[1].Text, "File not loaded (File not found)");
}
