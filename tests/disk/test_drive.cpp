// Drives 8-11: a D64 image or a host folder of .prg files behind one set of operations.
#include "DiskFixture.h"

#include "disk/MountDiskContainer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixlor;
using namespace pixlor::test;

namespace {

// Lists every entry of the folder, files and subfolders alike, with their extensions, sorted by
// raw byte order so uppercase comes first: "GAME.PRG" and "Zed.Prg" sort before "demo.prg". The
// tests use it to see exactly what a write left on disk.
std::vector<std::string> FolderListing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh temporary folder and mounts it. The folder holds three program files in
// mixed case, a file without the .prg extension, and a subfolder whose name ends in .prg, so the
// listing must pick out only the three files.
struct FolderDrive : ::testing::Test {
    TempDir dir;
    MountDiskContainer drive;
    // 298 bytes plus the two-byte load address make a 300-byte file.
    std::vector<uint8_t> game = RandomBytes(298, 1);
    std::vector<uint8_t> demo = RandomBytes(40, 2);

    void SetUp() override
    {
        dir.Write("GAME.PRG", Prg(0x0801, game));
        dir.Write("demo.prg", Prg(0xC000, demo));
        dir.Write("notes.txt", {1, 2, 3});
        // An empty payload leaves a two-byte file that holds only the load address.
        dir.Write("Zed.Prg", Prg(0x1000, {}));
        dir.Write("sub.prg/inner.prg", Prg(0x1000, {1}));
        // The trailing slash on the path must be accepted. A successful folder mount leaves error
        // 1000, whose text is "Unknown error".
        ASSERT_TRUE(drive.Mount(MountDiskContainer::MountFolder, dir.path() + "/"));
        EXPECT_EQ(drive.GetError(), 1000);
    }
};

} // namespace

TEST_F(FolderDrive, ListsTheProgramFilesSortedWithTheirRealNames)
{
    EXPECT_TRUE(drive.IsMounted());
    EXPECT_FALSE(drive.IsReadOnly());
    // The text file and the sub.prg folder are left out. Names lose their extension and sort
    // without regard to case, so "demo" comes before "GAME" and "Zed", unlike the byte order of
    // FolderListing.
    ASSERT_EQ(drive.GetFileCount(), 3);
    EXPECT_STREQ(drive.GetFileName(0), "demo");
    EXPECT_STREQ(drive.GetFileName(1), "GAME");
    EXPECT_STREQ(drive.GetFileName(2), "Zed");
    // An index past the end yields null and sets 1011, "Invalid file number".
    EXPECT_EQ(drive.GetFileName(3), nullptr);
    EXPECT_EQ(drive.GetError(), 1011);
    EXPECT_EQ(drive.GetFileType(1), 2);
    EXPECT_EQ(std::memcmp(drive.GetDiskName(), "  --- DIR ---   ", 16), 0);
    EXPECT_EQ(std::memcmp(drive.GetDiskId(), "     ", 5), 0);

    // 300 bytes with the load address: two blocks.
    EXPECT_EQ(drive.GetFileBlocks(1, true), 300);
    // Blocks are 254 bytes, rounded up: (300 + 253) / 254 = 2.
    EXPECT_EQ(drive.GetFileBlocks(1, false), 2);
    // Zed is two bytes on disk, so it still takes one block.
    EXPECT_EQ(drive.GetFileBlocks(2, true), 2);
    EXPECT_EQ(drive.GetFileBlocks(2, false), 1);
    EXPECT_EQ(drive.GetFileBlocks(7, true), 0);

    // No entry is selected until SetCurrent is called, and 2, the last index, is accepted.
    EXPECT_EQ(drive.GetCurrent(), -1);
    EXPECT_TRUE(drive.SetCurrent(2));
    EXPECT_EQ(drive.GetCurrent(), 2);
}

// After the buffer size come a load address, a byte limit where zero means the whole file, and a
// flag. When the flag is true, the file's own load address is used instead of the given one.
// GetLoadAddress reports the address actually used.
TEST_F(FolderDrive, ReadsByIndexAndByNameInAnyCase)
{
    std::vector<uint8_t> mem(65536, 0);
    // The count returned is the payload, 298 bytes, not the 300 bytes on disk.
    EXPECT_EQ(drive.ReadFileByIndex(1, mem.data(), 65536, 0, 0, true), 298);
    EXPECT_EQ(drive.GetLoadAddress(), 0x0801);
    EXPECT_TRUE(std::equal(game.begin(), game.end(), mem.begin() + 0x0801));

    for (const char* name : {"demo", "DEMO", "Demo"}) {
        std::fill(mem.begin(), mem.end(), 0);
        // With the flag false, the data goes to 0x2000 instead of the file's own 0xC000.
        EXPECT_EQ(drive.ReadFile(name, mem.data(), 65536, 0x2000, 0, false), 40) << name;
        EXPECT_EQ(drive.GetLoadAddress(), 0x2000);
        EXPECT_TRUE(std::equal(demo.begin(), demo.end(), mem.begin() + 0x2000)) << name;
    }
    EXPECT_EQ(drive.ReadFile("game", mem.data(), 65536, 0, 10, false), 10);
    // An empty program reads as zero bytes yet leaves error 1000, so a zero return alone does not
    // signal a failure.
    EXPECT_EQ(drive.ReadFile("zed", mem.data(), 65536, 0, 0, true), 0);
    EXPECT_EQ(drive.GetError(), 1000);

    // The listing's own file, read as a whole without its address, as the load-as command does.
    const int32_t size = drive.GetFileBlocks(0, true);
    // GetFileBlocks with true gives the size on disk, here 42 (40 bytes plus the address). The
    // buffer is therefore sized with the address bytes counted.
    std::vector<uint8_t> exact(static_cast<size_t>(size));
    EXPECT_EQ(drive.ReadFileByIndex(0, exact.data(), uint32_t(size), 0, 0, false), 40);
}

TEST_F(FolderDrive, ReadFailures)
{
    std::vector<uint8_t> mem(65536, 0);
    // Lookup matches only names in the listing. The non-program file, the folder, a relative path
    // and a full file name with its extension all come back as "File not found".
    const struct {
        const char* name;
        int error;
    } byName[] = {
        {"missing", 1007}, {"notes", 1007}, {"sub", 1007}, {"../demo", 1007}, {"GAME.PRG", 1007},
    };
    for (const auto& c : byName) {
        EXPECT_EQ(drive.ReadFile(c.name, mem.data(), 65536, 0, 0, true), 0) << c.name;
        EXPECT_EQ(drive.GetError(), c.error) << c.name;
    }
    EXPECT_STREQ(drive.GetErrorText(), "File not found");
    for (int index : {-1, 3}) {
        EXPECT_EQ(drive.ReadFileByIndex(index, mem.data(), 65536, 0, 0, true), 0);
        EXPECT_EQ(drive.GetError(), 1011);
        EXPECT_STREQ(drive.GetErrorText(), "Invalid file number");
    }
    // Loading 0x20 bytes at 0xFFF0 would end at 0x10010, past the 65536-byte buffer, so nothing is
    // read and 1009 is set.
    EXPECT_EQ(drive.ReadFile("demo", mem.data(), 65536, 0xFFF0, 0x20, false), 0);
    EXPECT_EQ(drive.GetError(), 1009);
    EXPECT_STREQ(drive.GetErrorText(), "Hmmm buffer overrun... :/");

    // A file that runs past the end of memory changes nothing.
    dir.Write("HIGH.PRG", Prg(0xFF00, RandomBytes(300, 3)));
    EXPECT_EQ(drive.ReadFile("high", mem.data(), 65536, 0, 0, true), 0);
    EXPECT_EQ(drive.GetError(), 1009);
    EXPECT_TRUE(std::all_of(mem.begin(), mem.end(), [](uint8_t b) { return b == 0; }));
    // One that ends exactly at the end fits.
    dir.Write("TOP.PRG", Prg(0xC000, RandomBytes(0x4000, 4)));
    EXPECT_EQ(drive.ReadFile("top", mem.data(), 65536, 0, 0, true), 0x4000);

    // One byte cannot hold the two-byte load address, so the read fails with 1008.
    dir.Write("SHORT.PRG", {0x01});
    EXPECT_EQ(drive.ReadFile("short", mem.data(), 65536, 0, 0, true), 0);
    EXPECT_EQ(drive.GetError(), 1008);
    EXPECT_STREQ(drive.GetErrorText(), "Cannot read file");
}

TEST_F(FolderDrive, WritesNewFilesAndReplacesOnlyWithThePrefix)
{
    std::vector<uint8_t> mem = RandomBytes(65536, 5);
    // The file is named after the given name plus ".PRG". It holds the start address in its first
    // two bytes, followed by the requested count of bytes from that address.
    EXPECT_EQ(drive.WriteFile("PIC", mem.data(), 65536, 0x6000, 1000), 1000);
    EXPECT_EQ(drive.GetLoadAddress(), 0x6000);
    std::vector<uint8_t> expected = Prg(0x6000, std::vector<uint8_t>(mem.begin() + 0x6000, mem.begin() + 0x6000 + 1000));
    EXPECT_EQ(ReadAll(dir / "PIC.PRG"), expected);

    // A name that matches an existing file regardless of case, or after its own extension is
    // dropped, is refused. The file stays as it was.
    for (const char* name : {"PIC", "pic", "PIC.KOA"}) {
        EXPECT_EQ(drive.WriteFile(name, mem.data(), 65536, 0, 10), 0) << name;
        EXPECT_EQ(drive.GetError(), 1005) << name;
        EXPECT_STREQ(drive.GetErrorText(), "File already exists");
    }
    EXPECT_EQ(ReadAll(dir / "PIC.PRG"), expected);

    // The "@:" prefix allows the existing file to be replaced.
    EXPECT_EQ(drive.WriteFile("@:PIC", mem.data(), 65536, 0x1000, 20), 20);
    EXPECT_EQ(ReadAll(dir / "PIC.PRG"), Prg(0x1000, std::vector<uint8_t>(mem.begin() + 0x1000, mem.begin() + 0x1014)));

    // An existing file keeps its spelling and its permissions when replaced.
    ASSERT_EQ(::chmod((dir / "demo.prg").c_str(), 0640), 0);
    // DEMO is written into the lowercase demo.prg rather than creating a second file, and the 0640
    // mode survives.
    EXPECT_EQ(drive.WriteFile("@:DEMO", mem.data(), 65536, 0x2000, 5), 5);
    EXPECT_EQ(ReadAll(dir / "demo.prg"), Prg(0x2000, std::vector<uint8_t>(mem.begin() + 0x2000, mem.begin() + 0x2005)));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "demo.prg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Any given extension becomes .PRG. A count of zero writes only the address, low byte first,
    // and returns 0.
    EXPECT_EQ(drive.WriteFile("SHOT.KOA", mem.data(), 65536, 0x6000, 0), 0);
    EXPECT_EQ(ReadAll(dir / "SHOT.PRG"), (std::vector<uint8_t>{0x00, 0x60}));

    // No stray files remain, and there is no second spelling of PIC or demo.
    EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"GAME.PRG", "PIC.PRG", "SHOT.PRG", "Zed.Prg",
                                                                   "demo.prg", "notes.txt", "sub.prg"}));
}

TEST_F(FolderDrive, WriteStaysInsideTheFolder)
{
    std::vector<uint8_t> mem(65536, 1);
    // Names with a path separator, a parent reference, an absolute path or an embedded NUL are
    // refused with 1006, even with the replace prefix.
    for (const std::string& name : std::vector<std::string>{"../escape", "@:../escape", "sub/inner", std::string("a\0b", 3), "/tmp/x"}) {
        EXPECT_EQ(drive.WriteFile(name, mem.data(), 65536, 0, 10), 0) << name;
        EXPECT_EQ(drive.GetError(), 1006) << name;
        EXPECT_STREQ(drive.GetErrorText(), "Cannot create file");
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape.PRG"));
    EXPECT_EQ(ReadAll(dir / "sub.prg/inner.prg"), Prg(0x1000, {1}));

    // 0x101 bytes from 0xFF00 would end at 0x10001, one past the memory, so the write is refused
    // before any file appears.
    EXPECT_EQ(drive.WriteFile("BIG", mem.data(), 65536, 0xFF00, 0x101), 0);
    EXPECT_EQ(drive.GetError(), 1009);
    EXPECT_FALSE(std::filesystem::exists(dir / "BIG.PRG"));
    // Nothing half-written is left behind.
    EXPECT_EQ(FolderListing(dir.path()).size(), 5u);
}

TEST_F(FolderDrive, FailedMountKeepsTheMountedFolder)
{
    // A failed mount of either kind sets its own error but keeps the folder already mounted and
    // its listing.
    EXPECT_FALSE(drive.Mount(MountDiskContainer::MountImage, dir / "missing.d64"));
    EXPECT_EQ(drive.GetError(), 2);
    EXPECT_STREQ(drive.GetErrorText(), "Unable to open file");
    EXPECT_TRUE(drive.IsMounted());
    EXPECT_EQ(drive.GetFileCount(), 3);
    EXPECT_FALSE(drive.Mount(MountDiskContainer::MountFolder, dir / "nowhere"));
    EXPECT_EQ(drive.GetError(), 1003);
    EXPECT_EQ(drive.GetFileCount(), 3);
}

TEST_F(FolderDrive, UnmountAndRemount)
{
    TempDir other;
    other.Write("ONLY.PRG", Prg(0, {1}));
    // Mounting a second folder without unmounting first replaces the listing.
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountFolder, other.path()));
    ASSERT_EQ(drive.GetFileCount(), 1);
    EXPECT_STREQ(drive.GetFileName(0), "ONLY");

    EXPECT_TRUE(drive.Unmount());
    uint8_t mem[16];
    // After Unmount no mount type remains, so reads fail with 1002.
    EXPECT_EQ(drive.ReadFile("ONLY", mem, 16, 0, 0, false), 0);
    EXPECT_EQ(drive.GetError(), 1002);
    EXPECT_STREQ(drive.GetErrorText(), "Unknown mount type");
    EXPECT_FALSE(drive.IsMounted());
    EXPECT_EQ(drive.GetFileCount(), 0);
    EXPECT_EQ(drive.GetDiskName(), nullptr);
    EXPECT_FALSE(drive.SetCurrent(0));
    EXPECT_TRUE(drive.Unmount());
}

TEST(Drive, ConstructedDriveIsAnUnmountedImage)
{
    MountDiskContainer drive;
    // A new drive reports read-only and error 8. An unmounted drive reports 1002 instead.
    EXPECT_FALSE(drive.IsMounted());
    EXPECT_TRUE(drive.IsReadOnly());
    EXPECT_EQ(drive.GetFileCount(), 0);
    EXPECT_EQ(drive.GetError(), 8);
    EXPECT_STREQ(drive.GetErrorText(), "Disk is not mounted");
    EXPECT_EQ(drive.GetCurrent(), -1);
}

TEST(Drive, MountFailuresAreToldByTheKindAskedFor)
{
    TempDir dir;
    // A file of this size is rejected with the 40-track message below.
    std::vector<uint8_t> forty(196608, 0);
    dir.Write("forty.d64", forty);
    // By the errors shown, type 1 mounts an image and type 2 a folder, and any other type gives
    // 1002. A folder mount given a file path reports "Directory not found".
    const struct {
        int type;
        std::string path;
        int error;
        const char* text;
    } cases[] = {
        {1, dir / "forty.d64", 6, "40 Track disk with no error bytes is not supported"},
        {1, dir / "missing.d64", 2, "Unable to open file"},
        {2, dir / "missing", 1003, "Directory not found"},
        {2, dir / "forty.d64", 1003, "Directory not found"},
        {3, dir.path(), 1002, "Unknown mount type"},
        {0, dir.path(), 1002, "Unknown mount type"},
    };
    for (const auto& c : cases) {
        // Freshly constructed, and after an unmount (nothing mounted at all).
        for (bool unmountFirst : {false, true}) {
            MountDiskContainer drive;
            if (unmountFirst)
                drive.Unmount();
            EXPECT_FALSE(drive.Mount(c.type, c.path)) << c.path;
            EXPECT_EQ(drive.GetError(), c.error) << c.path << " " << unmountFirst;
            EXPECT_STREQ(drive.GetErrorText(), c.text) << c.path << " " << unmountFirst;
            EXPECT_FALSE(drive.IsMounted());
        }
    }
}

TEST(Drive, FolderPermissions)
{
    TempDir dir;
    dir.Write("locked/A.PRG", Prg(0x1000, {1}));
    dir.Write("hidden/B.PRG", Prg(0x1000, {1}));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // 0555 makes "locked" readable but not writable, so it mounts read-only and a write fails with
    // 1006.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    // 0311 lets "hidden" be entered but not listed, so mounting it fails with 1010.
    ASSERT_EQ(::chmod((dir / "hidden").c_str(), 0311), 0);
    // The lambda returns 0 when all checks pass, or the number of the first check that failed.
    const int result = RunUnprivileged([&] {
        MountDiskContainer drive;
        if (!drive.Mount(MountDiskContainer::MountFolder, dir / "locked") || !drive.IsReadOnly())
            return 1;
        const uint8_t mem[4] = {};
        if (drive.WriteFile("NEW", mem, 4, 0, 4) != 0 || drive.GetError() != 1006)
            return 2;
        MountDiskContainer other;
        if (other.Mount(MountDiskContainer::MountFolder, dir / "hidden") || other.GetError() != 1010)
            return 3;
        if (std::string(other.GetErrorText()) != "Unable to open directory for reading")
            return 4;
        return 0;
    });
    ::chmod((dir / "locked").c_str(), 0755);
    ::chmod((dir / "hidden").c_str(), 0755);
    EXPECT_EQ(result, 0);
}

TEST(Drive, ImageModeGoesThroughTheD64)
{
    TempDir dir;
    Image::Blank("IMAGE DRIVE", "01").Save(dir / "disk.d64");
    MountDiskContainer drive;
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountImage, dir / "disk.d64"));
    // Image mode reports success as 0, while folder mode reports 1000.
    EXPECT_EQ(drive.GetError(), 0);
    EXPECT_FALSE(drive.IsReadOnly());
    EXPECT_EQ(std::memcmp(drive.GetDiskName(), PaddedName("IMAGE DRIVE").data(), 16), 0);
    EXPECT_EQ(std::memcmp(drive.GetDiskId(), "01\xA0" "2A", 5), 0);

    std::vector<uint8_t> mem = RandomBytes(65536, 8);
    EXPECT_EQ(drive.WriteFile("PIC", mem.data(), 65536, 0x2000, 600), 600);
    // A duplicate write fails with the image code 22 but carries the same text as folder mode's
    // 1005.
    EXPECT_EQ(drive.WriteFile("PIC", mem.data(), 65536, 0x2000, 600), 0);
    EXPECT_EQ(drive.GetError(), 22);
    EXPECT_STREQ(drive.GetErrorText(), "File already exists");
    EXPECT_EQ(drive.GetFileCount(), 1);
    // Here the byte count is the 600 bytes written, whereas folder mode also counts the two
    // address bytes. Either way, 600 bytes span three 254-byte blocks.
    EXPECT_EQ(drive.GetFileBlocks(0, false), 3);
    EXPECT_EQ(drive.GetFileBlocks(0, true), 600);
    EXPECT_EQ(drive.GetFileType(0), 2);
    EXPECT_EQ(std::memcmp(drive.GetFileName(0), PaddedName("PIC").data(), 16), 0);

    std::vector<uint8_t> back(65536, 0);
    EXPECT_EQ(drive.ReadFile("PIC", back.data(), 65536, 0, 0, true), 600);
    EXPECT_EQ(drive.GetLoadAddress(), 0x2000);
    EXPECT_TRUE(std::equal(mem.begin() + 0x2000, mem.begin() + 0x2000 + 600, back.begin() + 0x2000));
    EXPECT_EQ(drive.ReadFile("NOPE", back.data(), 65536, 0, 0, true), 0);
    EXPECT_EQ(drive.GetError(), 21);
    // Nothing selected yet: loading the current entry finds no file.
    EXPECT_EQ(drive.ReadFileByIndex(drive.GetCurrent(), back.data(), 65536, 0, 0, true), 0);
    // With index -1, image mode says "File not found" rather than folder mode's "Invalid file
    // number".
    EXPECT_STREQ(drive.GetErrorText(), "File not found");
    EXPECT_TRUE(drive.SetCurrent(0));
    EXPECT_EQ(drive.ReadFileByIndex(drive.GetCurrent(), back.data(), 65536, 0, 0, true), 600);

    EXPECT_TRUE(drive.Unmount());
    EXPECT_EQ(drive.GetFileCount(), 0);
    EXPECT_EQ(drive.GetError(), 1002);
    // The image is free again for the next mount.
    ASSERT_TRUE(drive.Mount(MountDiskContainer::MountImage, dir / "disk.d64"));
    EXPECT_EQ(drive.GetFileCount(), 1);
}

TEST(Drive, OwnErrorTexts)
{
    // Only codes 1002 to 1011 have their own texts. Codes 1000, 1001, 1012 and codes outside the
    // range all give "Unknown error".
    const std::pair<int, const char*> texts[] = {
        {1000, "Unknown error"},
        {1001, "Unknown error"},
        {1002, "Unknown mount type"},
        {1003, "Directory not found"},
        {1004, "No read permission"},
        {1005, "File already exists"},
        {1006, "Cannot create file"},
        {1007, "File not found"},
        {1008, "Cannot read file"},
        {1009, "Hmmm buffer overrun... :/"},
        {1010, "Unable to open directory for reading"},
        {1011, "Invalid file number"},
        {1012, "Unknown error"},
        {5, "Unknown error"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(MountDiskContainer::OwnErrorText(code), text) << code;
}

TEST(Drive, FolderFilesOfTwoGigabytesAndMore)
{
    // Sparse files: the sizes cost no disk space.
    struct Case {
        const char* what;
        int64_t size;
        int32_t bytes;
        int32_t blocks;
    };
    // The byte count never exceeds INT32_MAX. The block count is the size rounded up to 254-byte
    // blocks, and it saturates as well when, as for 2^40 bytes, it would reach about 4.3 billion.
    const Case cases[] = {
        {"just below 2 GiB", (int64_t(1) << 31) - 1, INT32_MAX, int32_t(((int64_t(1) << 31) - 1 + 253) / 254)},
        {"2 GiB", int64_t(1) << 31, INT32_MAX, int32_t(((int64_t(1) << 31) + 253) / 254)},
        {"4 GiB and a block", (int64_t(1) << 32) + 254, INT32_MAX, int32_t(((int64_t(1) << 32) + 254 + 253) / 254)},
        {"more blocks than the count holds", int64_t(1) << 40, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "huge.prg";
        dir.Write("huge.prg", Prg(0x0801, {}));
        // truncate grows the two-byte file to the wanted size as a hole. Where the filesystem
        // refuses, the case is reported and skipped.
        if (::truncate(path.c_str(), off_t(c.size)) != 0) {
            ADD_FAILURE() << c.what << ": the temporary folder takes no sparse file of this size";
            continue;
        }
        MountDiskContainer drive;
        ASSERT_TRUE(drive.Mount(MountDiskContainer::MountFolder, dir.path()));
        ASSERT_EQ(drive.GetFileCount(), 1);
        EXPECT_EQ(drive.GetFileBlocks(0, true), c.bytes) << c.what;
        EXPECT_EQ(drive.GetFileBlocks(0, false), c.blocks) << c.what;
        // Reading stops at the end of the buffer.
        std::vector<uint8_t> mem(65536, 0x55);
        // The whole file loaded at its own address 0x0801 cannot fit in 64 KiB, so nothing is
        // read.
        EXPECT_EQ(drive.ReadFileByIndex(0, mem.data(), 65536, 0, 0, true), 0) << c.what;
        EXPECT_EQ(drive.GetError(), 1009) << c.what;
        // With a 100-byte limit the read succeeds. The hole reads as zeros, so mem[0x1000] turns
        // from the 0x55 filler into 0.
        EXPECT_EQ(drive.ReadFileByIndex(0, mem.data(), 65536, 0x1000, 100, false), 100) << c.what;
        EXPECT_EQ(mem[0x1000], 0) << c.what;
    }
}
