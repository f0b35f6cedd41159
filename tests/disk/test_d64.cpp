// Mounting D64 images, reading their directory and BAM, loading files and the error texts.
#include "DiskFixture.h"

#include "disk/D64.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixlor;
using namespace pixlor::test;

namespace {

// Saves img under name in dir and mounts it into the caller's d64. A failed mount is only a
// non-fatal expectation carrying the error text, so the calling test goes on. Answers the path for
// tests that reopen the file.
std::string Mounted(const TempDir& dir, const Image& img, D64& d64, const std::string& name = "disk.d64")
{
    const std::string path = dir / name;
    img.Save(path);
    EXPECT_TRUE(d64.Mount(path)) << d64.GetErrorText();
    return path;
}

} // namespace

// Track 18 starts after 17 tracks of 21 sectors: 17 × 21 × 256 = 91392. Track 35 starts after 666
// sectors (357 + 7 × 19 + 6 × 18 + 4 × 17), which is 170496 bytes, and track 40 starts 85 sectors
// later, at 192256. Entry 0 of both tables is 0, so a 1-based track number indexes them directly.
TEST(D64Geometry, TablesFollowThe1541Layout)
{
    EXPECT_EQ(D64TrackOffset[0], 0u);
    EXPECT_EQ(D64TrackOffset[1], 0u);
    EXPECT_EQ(D64TrackOffset[18], 91392u);
    EXPECT_EQ(D64TrackOffset[35], 170496u);
    EXPECT_EQ(D64TrackOffset[40], 192256u);
    EXPECT_EQ(D64SectorsPerTrack[0], 0);
    int sectors = 0;
    for (int t = 1; t <= 40; ++t) {
        const int expected = t <= 17 ? 21 : t <= 24 ? 19 : t <= 30 ? 18 : 17;
        EXPECT_EQ(D64SectorsPerTrack[t], expected) << "track " << t;
        if (t > 1) {
            EXPECT_EQ(D64TrackOffset[t], D64TrackOffset[t - 1] + 256u * D64SectorsPerTrack[t - 1]) << "track " << t;
        }
        // Tracks 36-40 are in the tables, but only the first 35 make up D64SectorCount: 683
        // sectors, or 174848 bytes.
        if (t <= 35)
            sectors += D64SectorsPerTrack[t];
    }
    EXPECT_EQ(sectors, D64SectorCount);
    EXPECT_EQ(uint32_t(sectors) * 256, D64ImageSize);
    // Within a track, sector s lies s × 256 bytes in, for all 21 sectors of the longest tracks.
    for (int s = 0; s < 21; ++s)
        EXPECT_EQ(D64SectorOffset[s], uint32_t(s) * 256);
}

// 174848 bytes (683 × 256) is a plain 35-track image and mounts writable; 175531 adds 683 error
// bytes and mounts read-only. 40 tracks are 768 sectors, so 196608 bytes gives code 6 and 197376
// bytes (with error bytes) gives code 7. One byte off either way, or an empty file, gives code 3.
// Every failure leaves the drive unmounted and read-only.
TEST(D64Mount, DecidesByFileSize)
{
    struct Case {
        uint32_t size;
        bool mounts;
        bool readOnly;
        int error;
    };
    const Case cases[] = {
        {174848, true, false, 0}, {175531, true, true, 0}, {196608, false, true, 6},
        {197376, false, true, 7}, {174847, false, true, 3}, {174849, false, true, 3},
        {0, false, true, 3},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        // resize cuts the blank image short or pads it with zeros. For sizes at or above a plain
        // image, the first D64ImageSize bytes still hold a formatted disk, so only the length
        // varies.
        img.Bytes.resize(c.size, 0);
        if (c.size >= D64ImageSize)
            std::memcpy(img.Bytes.data(), Image::Blank().Bytes.data(), D64ImageSize);
        const std::string path = dir / ("size" + std::to_string(c.size) + ".d64");
        img.Save(path);
        D64 d64;
        EXPECT_EQ(d64.Mount(path), c.mounts) << c.size;
        EXPECT_EQ(d64.IsMounted(), c.mounts) << c.size;
        EXPECT_EQ(d64.IsReadOnly(), c.readOnly) << c.size;
        EXPECT_EQ(d64.GetError(), c.error) << c.size;
        EXPECT_EQ(D64::GetImageSize(path), c.size);
    }
    // The same refusal, checked by its text, for a 40-track file of zeros that is written directly
    // rather than through Image.
    D64 d64;
    std::vector<uint8_t> forty(196608, 0);
    dir.Write("forty.d64", forty);
    EXPECT_FALSE(d64.Mount(dir / "forty.d64"));
    EXPECT_STREQ(d64.GetErrorText(), "40 Track disk with no error bytes is not supported");
}

// A missing file gives code 2 and a size of 0. A directory, the /dev/null character device and a
// FIFO each give code 24. A read open of a FIFO blocks until a writer appears, so the FIFO case
// returns only if Mount refuses it without waiting.
TEST(D64Mount, RefusesWhatIsNoImageFileWithoutBlocking)
{
    TempDir dir;
    D64 d64;
    EXPECT_FALSE(d64.Mount(dir / "missing.d64"));
    EXPECT_EQ(d64.GetError(), 2);
    EXPECT_EQ(D64::GetImageSize(dir / "missing.d64"), 0u);

    EXPECT_FALSE(d64.Mount(dir.path()));
    EXPECT_EQ(d64.GetError(), 24);
    EXPECT_FALSE(d64.Mount("/dev/null"));
    EXPECT_EQ(d64.GetError(), 24);
    ASSERT_EQ(::mkfifo((dir / "pipe.d64").c_str(), 0600), 0);
    EXPECT_FALSE(d64.Mount(dir / "pipe.d64"));
    EXPECT_EQ(d64.GetError(), 24);
    EXPECT_FALSE(d64.IsMounted());
    EXPECT_TRUE(d64.IsReadOnly());
}

// The file is 0444 inside a 0755 directory, and root ignores such bits, which is why the body runs
// in a child without root rights. The child answers 1, 2 or 3 to name the step that failed: the
// mount must succeed read-only, and a save must answer 0 with code 25.
TEST(D64Mount, ImageThatCannotBeOpenedForWritingIsReadOnly)
{
    TempDir dir;
    const std::string path = dir / "locked.d64";
    Image::Blank().Save(path);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const int result = RunUnprivileged([&] {
        D64 d64;
        if (!d64.Mount(path))
            return 1;
        if (!d64.IsReadOnly())
            return 2;
        const uint8_t mem[4] = {1, 2, 3, 4};
        if (d64.SaveFile("X", mem, 4, 0, 4) != 0 || d64.GetError() != 25)
            return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

// Growing the blank image to D64ImageSizeErrors appends one error byte per sector, all set to 1.
// Such an image mounts read-only and refuses saves with code 25. Mounting a plain image on the
// same object clears the read-only state, and Unmount restores the unmounted defaults: read-only
// and no selection.
TEST(D64Mount, ImageWithErrorBytesIsReadOnlyAndRemountResets)
{
    TempDir dir;
    Image img = Image::Blank();
    img.Bytes.resize(D64ImageSizeErrors, 1);
    D64 d64;
    Mounted(dir, img, d64, "errors.d64");
    EXPECT_TRUE(d64.IsReadOnly());
    const uint8_t mem[2] = {0, 0};
    EXPECT_EQ(d64.SaveFile("X", mem, 2, 0, 2), 0);
    EXPECT_EQ(d64.GetError(), 25);
    EXPECT_STREQ(d64.GetErrorText(), "Disk is mounted as read only");

    Mounted(dir, Image::Blank(), d64, "plain.d64");
    EXPECT_FALSE(d64.IsReadOnly());
    EXPECT_TRUE(d64.Unmount());
    EXPECT_FALSE(d64.IsMounted());
    EXPECT_TRUE(d64.IsReadOnly());
    EXPECT_EQ(d64.GetSelected(), -1);
}

// Both entries point at the same one-sector file on 17/0; only their type bytes and block counts
// differ.
TEST(D64Queries, AnswerFromTheBamAndDirectory)
{
    TempDir dir;
    Image img = Image::Blank("MY DISK", "ZX");
    img.WriteChain({{17, 0}}, Prg(0x0801, {1, 2, 3}));
    img.SetEntry(18, 1, 0, 0x82, {17, 0}, "ONE", 1);
    img.SetEntry(18, 1, 1, 0x81, {17, 0}, "TWO", 7);
    D64 d64;
    Mounted(dir, img, d64);

    EXPECT_EQ(d64.GetDirEntries(), 2);
    EXPECT_EQ(d64.GetError(), 0);
    EXPECT_EQ(std::memcmp(d64.GetDiskName(), PaddedName("MY DISK").data(), 16), 0);
    // The ID is five bytes: the ID, $A0, then the DOS type. The literal is split after \xA0
    // because a hex escape swallows every hex digit that follows, and 2 and A are hex digits.
    EXPECT_EQ(std::memcmp(d64.GetDiskID(), "ZX\xA0" "2A", 5), 0);
    EXPECT_EQ(std::memcmp(d64.GetFileName(1), PaddedName("TWO").data(), 16), 0);
    // Type byte $82 answers 2 and type byte $81 answers 1.
    EXPECT_EQ(d64.GetFileType(0), 2);
    EXPECT_EQ(d64.GetFileType(1), 1);
    EXPECT_EQ(d64.GetFileSize(1, D64_SIZETYPE_BLOCK), 7);
    // The byte size leaves out the two-byte load address, so a Prg with three data bytes gives 3.
    EXPECT_EQ(d64.GetFileSize(0, D64_SIZETYPE_BYTES), 3);
    // Size type 2 is neither blocks nor bytes, so it answers 0 and sets code 12.
    EXPECT_EQ(d64.GetFileSize(0, 2), 0);
    EXPECT_EQ(d64.GetError(), 12);
    // 664 on the data tracks and 17 on track 18, which counts too.
    EXPECT_EQ(d64.BlocksFree(), 664 + 17 - 1);

    // -1, the first index past the two entries and a far index all count as missing: a null name,
    // code 21, type 0 and size 0.
    for (int bad : {-1, 2, 1000}) {
        EXPECT_EQ(d64.GetFileName(bad), nullptr) << bad;
        EXPECT_EQ(d64.GetError(), 21);
        EXPECT_EQ(d64.GetFileType(bad), 0);
        EXPECT_EQ(d64.GetFileSize(bad, D64_SIZETYPE_BLOCK), 0);
    }

    // An out-of-range selection does not keep the previous one: both 2 and -7 reset it to -1.
    d64.SetSelected(1);
    EXPECT_EQ(d64.GetSelected(), 1);
    d64.SetSelected(2);
    EXPECT_EQ(d64.GetSelected(), -1);
    d64.SetSelected(-7);
    EXPECT_EQ(d64.GetSelected(), -1);
}

// With no image mounted, every query answers 0 or null and sets code 8, whether it reads or
// writes; selection is ignored too.
TEST(D64Queries, NeedAMountedImage)
{
    D64 d64;
    uint8_t buf[16];
    EXPECT_EQ(d64.GetDirEntries(), 0);
    EXPECT_EQ(d64.GetError(), 8);
    EXPECT_STREQ(d64.GetErrorText(), "Disk is not mounted");
    EXPECT_EQ(d64.GetDiskName(), nullptr);
    EXPECT_EQ(d64.GetDiskID(), nullptr);
    EXPECT_EQ(d64.GetFileName(0), nullptr);
    EXPECT_EQ(d64.BlocksFree(), 0);
    EXPECT_EQ(d64.LoadFile(0, buf, 16, 0, 0, false), 0);
    EXPECT_EQ(d64.LoadFileByName("A", buf, 16, 0, 0, false), 0);
    EXPECT_EQ(d64.SaveFile("A", buf, 16, 0, 1), 0);
    EXPECT_EQ(d64.GetError(), 8);
    d64.SetSelected(0);
    EXPECT_EQ(d64.GetSelected(), -1);
}

// 300 data bytes plus the address make 302 bytes: 254 in the first sector and 48 at positions 2-49
// of the second, so the link is 49. Zero data bytes still store the address at positions 2-3,
// giving link 3. 252 data bytes fill one sector to 255 exactly. 253 spill one byte into a second
// sector (link 2), on a chain that jumps back from track 20 to track 1. The last case is 1021
// bytes: four full sectors plus 5, giving link 6.
TEST(D64Load, ByteCountsFollowTheLastSectorLink)
{
    struct Case {
        size_t dataBytes;
        std::vector<TrackSector> chain;
        int lastLink;
    };
    const Case cases[] = {
        {300, {{19, 0}, {19, 10}}, 49},
        {100, {{19, 0}}, 103},
        {0, {{19, 0}}, 3},
        {252, {{19, 0}}, 255},
        {253, {{20, 3}, {1, 20}}, 2},
        {252 + 254 * 3 + 5, {{19, 0}, {19, 10}, {19, 1}, {19, 11}, {19, 2}}, 6},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        const std::vector<uint8_t> data = RandomBytes(c.dataBytes, uint32_t(c.dataBytes));
        img.WriteChain(c.chain, Prg(0x2000, data));
        // Checks that the fixture wrote the expected link byte before the loader is judged on it.
        EXPECT_EQ(img.Sector(c.chain.back().first, c.chain.back().second)[1], c.lastLink);
        img.SetEntry(18, 1, 0, 0x82, c.chain.front(), "FILE", uint16_t(c.chain.size()));
        D64 d64;
        Mounted(dir, img, d64);

        // Filled with $EE so the byte right after the data shows that the load wrote nothing past
        // its end.
        std::vector<uint8_t> mem(65536, 0xEE);
        // The final true loads at the file's own address, $2000; address 0 and maximum length 0
        // leave the length to the file.
        EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0, 0, true), int32_t(c.dataBytes)) << c.dataBytes;
        EXPECT_EQ(d64.GetError(), 0);
        EXPECT_EQ(d64.GetLoadAddress(), 0x2000);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), mem.begin() + 0x2000)) << c.dataBytes;
        EXPECT_EQ(mem[0x2000 + c.dataBytes], 0xEE);

        // At a given address, without the file's own.
        std::vector<uint8_t> exact(c.dataBytes);
        // A buffer exactly as long as the data, loaded at 0 with the file's address ignored: it
        // fits with nothing to spare, and the reported load address falls back to 0.
        EXPECT_EQ(d64.LoadFile(0, exact.data(), uint32_t(exact.size()), 0, 0, false), int32_t(c.dataBytes));
        EXPECT_EQ(exact, data);
        EXPECT_EQ(d64.GetLoadAddress(), 0);
        EXPECT_EQ(d64.GetFileSize(0, D64_SIZETYPE_BYTES), int32_t(c.dataBytes));
    }
}

// 600 data bytes plus the address make 602 bytes over three sectors (254, 254 and 94), with the
// file's own address at $FF00.
TEST(D64Load, MaximumLengthAndBufferLimits)
{
    TempDir dir;
    Image img = Image::Blank();
    const std::vector<uint8_t> data = RandomBytes(600, 7);
    img.WriteChain({{5, 0}, {5, 10}, {5, 20}}, Prg(0xFF00, data));
    img.SetEntry(18, 1, 0, 0x82, {5, 0}, "LONG", 3);
    D64 d64;
    Mounted(dir, img, d64);
    std::vector<uint8_t> mem(65536, 0);

    // A maximum length of 300 cuts the load short, and the byte after it stays 0.
    EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0x1000, 300, false), 300);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 300, mem.begin() + 0x1000));
    EXPECT_EQ(mem[0x1000 + 300], 0);
    // A maximum of 2000 exceeds the file, so it loads whole.
    EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0x1000, 2000, false), 600);

    // Maximum length past the buffer, and a file that runs past it from its own address.
    EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0xFFFF, 2, false), 0);
    // Even 2 bytes from $FFFF would cross the end of the 65536-byte buffer, so nothing loads and
    // code 26 is set.
    EXPECT_EQ(d64.GetError(), 26);
    EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0, 0, true), 0);
    EXPECT_EQ(d64.GetError(), 26);
    EXPECT_STREQ(d64.GetErrorText(), "Buffer overrun protection");
    // The refused load still reports the file's own address.
    EXPECT_EQ(d64.GetLoadAddress(), 0xFF00);
    // 256 bytes from $FF00 end exactly at 65536, so the capped load fits.
    EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0, 256, true), 256);
}

// Three entries over one file: a SEQ entry ($81), a PRG whose closed bit is clear ($02), and a PRG
// with a mixed-case name.
TEST(D64Load, EntryIndexTypeAndName)
{
    TempDir dir;
    Image img = Image::Blank();
    img.WriteChain({{1, 0}}, Prg(0x0801, {9, 8, 7}));
    img.SetEntry(18, 1, 0, 0x81, {1, 0}, "SEQFILE", 1);
    img.SetEntry(18, 1, 1, 0x02, {1, 0}, "OPEN PRG", 1);
    img.SetEntry(18, 1, 2, 0x82, {1, 0}, "Prog", 1);
    D64 d64;
    Mounted(dir, img, d64);
    uint8_t mem[256] = {};

    EXPECT_EQ(d64.LoadFile(-1, mem, 256, 0, 0, false), 0);
    EXPECT_EQ(d64.GetError(), 21);
    EXPECT_EQ(d64.LoadFile(3, mem, 256, 0, 0, false), 0);
    EXPECT_EQ(d64.GetError(), 21);
    EXPECT_EQ(d64.LoadFile(0, mem, 256, 0, 0, false), 0);
    EXPECT_EQ(d64.GetError(), 27);
    EXPECT_STREQ(d64.GetErrorText(), "Filetype is not loadable");
    // The unclosed PRG still loads its three bytes.
    EXPECT_EQ(d64.LoadFile(1, mem, 256, 0, 0, false), 3);

    // Loaded at 10 with the file's address ignored, so the first data byte, 9, lands at mem[10].
    EXPECT_EQ(d64.LoadFileByName("Prog", mem, 256, 10, 0, false), 3);
    EXPECT_EQ(mem[10], 9);
    EXPECT_EQ(d64.LoadFileByName("OPEN PRG", mem, 256, 0, 0, false), 3);
    // Names match only whole and in the same case: upper case, a prefix, a trailing space and the
    // empty name all miss with code 21.
    for (const char* missing : {"PROG", "Pro", "Prog ", ""}) {
        EXPECT_EQ(d64.LoadFileByName(missing, mem, 256, 0, 0, false), 0) << missing;
        EXPECT_EQ(d64.GetError(), 21);
        EXPECT_STREQ(d64.GetErrorText(), "File not found");
    }
}

// Each case damages a fresh copy of the same file (400 data bytes on 19/0 and 19/10) before
// mounting. The mount itself still succeeds; only loading and the byte size see the damage.
TEST(D64Load, DamagedChainsEndWithAnError)
{
    struct Case {
        const char* what;
        std::function<void(Image&)> damage;
        int error;
    };
    // Track 36 lies past the 35 tracks, track 19 has sectors 0-18 and track 1 has 0-20, so those
    // links leave the disk. A last-sector byte of 0 or 1 points into the link bytes themselves.
    // Byte 3 of 18/1 is entry 0's first track. Each gives code 10, except the self-linked sector,
    // which keeps yielding data until the 65536-byte buffer would overflow: code 26.
    const Case cases[] = {
        {"first sector link 0/1", [](Image& i) { i.Sector(19, 0)[0] = 0, i.Sector(19, 0)[1] = 1; }, 10},
        {"last sector link 0/0", [](Image& i) { i.Sector(19, 10)[1] = 0; }, 10},
        {"link to track 36", [](Image& i) { i.Sector(19, 0)[0] = 36; }, 10},
        {"link to track 200", [](Image& i) { i.Sector(19, 0)[0] = 200; }, 10},
        {"link to sector 19 of track 19", [](Image& i) { i.Sector(19, 0)[1] = 19; }, 10},
        {"link to sector 21 of track 1", [](Image& i) { i.Sector(19, 0)[0] = 1, i.Sector(19, 0)[1] = 21; }, 10},
        {"first sector outside", [](Image& i) { i.Sector(18, 1)[3] = 0; }, 10},
        {"chain loops on itself", [](Image& i) { i.Sector(19, 10)[0] = 19, i.Sector(19, 10)[1] = 10; }, 26},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        img.WriteChain({{19, 0}, {19, 10}}, Prg(0x0801, RandomBytes(400, 1)));
        img.SetEntry(18, 1, 0, 0x82, {19, 0}, "F", 2);
        c.damage(img);
        D64 d64;
        Mounted(dir, img, d64);
        std::vector<uint8_t> mem(65536);
        EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0, 0, false), 0) << c.what;
        EXPECT_EQ(d64.GetError(), c.error) << c.what;
        // The byte size is asked for with a buffer as large as a disk: a loop still ends.
        EXPECT_EQ(d64.GetFileSize(0, D64_SIZETYPE_BYTES), 0) << c.what;
        // Every case, the loop included, reports code 10 here, even though LoadFile reported 26
        // for the loop.
        EXPECT_EQ(d64.GetError(), 10) << c.what;
    }
}

// The entry claims 0 blocks over a three-sector chain. The block size repeats the entry, while the
// byte size walks the chain and counts all 700 bytes.
TEST(D64Load, ByteSizeDoesNotTrustTheBlockCount)
{
    TempDir dir;
    Image img = Image::Blank();
    img.WriteChain({{3, 0}, {3, 10}, {3, 20}}, Prg(0x4000, RandomBytes(700, 3)));
    img.SetEntry(18, 1, 0, 0x82, {3, 0}, "FAKE", 0);
    D64 d64;
    Mounted(dir, img, d64);
    EXPECT_EQ(d64.GetFileSize(0, D64_SIZETYPE_BLOCK), 0);
    EXPECT_EQ(d64.GetFileSize(0, D64_SIZETYPE_BYTES), 700);
}

// 18/1 links on to 18/4, whose track byte 0 and position $FF make it the last directory sector.
// Unused slots in the first sector are skipped. In the last sector, listing stops at the first
// free slot, so slot 2 of 18/4 never appears.
TEST(D64Directory, KeepsUsedEntriesAndStopsAtTheFirstFreeSlotOfTheLastSector)
{
    TempDir dir;
    Image img = Image::Blank();
    uint8_t* first = img.Sector(18, 1);
    first[0] = 18;
    first[1] = 4;
    img.SetEntry(18, 1, 0, 0x82, {1, 0}, "A", 1);
    img.SetEntry(18, 1, 3, 0x82, {1, 0}, "B", 1);  // slots 1, 2 unused: dropped
    img.SetEntry(18, 1, 7, 0x82, {1, 0}, "C", 1);
    img.Sector(18, 4)[1] = 0xFF;
    img.Allocate(18, 4);
    img.SetEntry(18, 4, 0, 0x82, {1, 0}, "D", 1);
    img.SetEntry(18, 4, 2, 0x82, {1, 0}, "HIDDEN", 1); // after the first free slot of the last sector
    D64 d64;
    Mounted(dir, img, d64);
    ASSERT_EQ(d64.GetDirEntries(), 4);
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(d64.GetFileName(i), PaddedName(names[i]).data(), 16), 0) << i;
}

// A full directory is 18 sectors of 8 entries, 144 in all, using every sector of track 18 except
// the BAM. A 19th directory sector, even one off track 18, makes the mount fail with code 13 and
// leaves nothing mounted.
TEST(D64Directory, HoldsAtMost144Entries)
{
    TempDir dir;
    auto build = [](int sectors, bool extraEntry) {
        Image img = Image::Blank();
        // The 1541's directory order on track 18.
        const int order[] = {1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18};
        for (int k = 0; k < sectors; ++k) {
            const int s = order[k % 18];
            uint8_t* sec = img.Sector(18, s);
            img.Allocate(18, s);
            const bool last = k + 1 == sectors;
            // Each sector except the last links to the next in the order. The last ends the chain
            // with 0/$FF, or, with extraEntry, links on to 19/0.
            sec[0] = last ? (extraEntry ? 19 : 0) : 18;
            sec[1] = last ? (extraEntry ? 0 : 0xFF) : uint8_t(order[(k + 1) % 18]);
            for (int slot = 0; slot < 8; ++slot)
                img.SetEntry(18, s, slot, 0x82, {1, 0}, "F" + std::to_string(k * 8 + slot), 1);
        }
        if (extraEntry) {
            // 19/0 becomes a last directory sector holding one more entry, F144.
            img.Sector(19, 0)[1] = 0xFF;
            img.SetEntry(19, 0, 0, 0x82, {1, 0}, "F144", 1);
        }
        return img;
    };
    {
        D64 d64;
        Mounted(dir, build(18, false), d64);
        // Entries are numbered in chain order, so F143 is the eighth entry of the eighteenth
        // sector.
        EXPECT_EQ(d64.GetDirEntries(), 144);
        EXPECT_EQ(std::memcmp(d64.GetFileName(143), PaddedName("F143").data(), 16), 0);
    }
    {
        D64 d64;
        const std::string path = dir / "full.d64";
        build(18, true).Save(path);
        EXPECT_FALSE(d64.Mount(path));
        EXPECT_EQ(d64.GetError(), 13);
        EXPECT_STREQ(d64.GetErrorText(), "BAM not valid");
        EXPECT_FALSE(d64.IsMounted());
    }
}

// A loop, whether over one sector, over two sectors or through a sector with entries, gives code
// 13 instead of hanging the mount. Track byte 0 ends the chain whatever the sector byte holds, so
// a 0/5 link mounts normally. Track 99, and sector 19 of track 18 (which has sectors 0-18), give
// code 10.
TEST(D64Directory, DamagedChainsDoNotHang)
{
    struct Case {
        const char* what;
        std::function<void(Image&)> damage;
        int error;
    };
    const Case cases[] = {
        {"loop of empty sectors", [](Image& i) { i.Sector(18, 1)[0] = 18, i.Sector(18, 1)[1] = 1; }, 13},
        {"loop over two sectors",
         [](Image& i) {
             i.Sector(18, 1)[0] = 18, i.Sector(18, 1)[1] = 4;
             i.Sector(18, 4)[0] = 18, i.Sector(18, 4)[1] = 1;
         },
         13},
        {"loop with entries",
         [](Image& i) {
             i.SetEntry(18, 1, 0, 0x82, {1, 0}, "X", 1);
             i.Sector(18, 1)[0] = 18, i.Sector(18, 1)[1] = 1;
         },
         13},
        {"link to track 0 of sector 5", [](Image& i) { i.Sector(18, 1)[0] = 0, i.Sector(18, 1)[1] = 5; }, 0},
        {"link to track 99", [](Image& i) { i.Sector(18, 1)[0] = 99; }, 10},
        {"link to sector 19 of track 18", [](Image& i) { i.Sector(18, 1)[0] = 18, i.Sector(18, 1)[1] = 19; }, 10},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        c.damage(img);
        const std::string path = dir / "damaged.d64";
        img.Save(path);
        D64 d64;
        EXPECT_EQ(d64.Mount(path), c.error == 0) << c.what;
        EXPECT_EQ(d64.GetError(), c.error) << c.what;
    }
}

// Codes 0 to 29 each have their own text, compared byte for byte. 30, -1 and 1000 fall back to the
// same text as code 1.
TEST(D64Errors, TextsByCode)
{
    const std::pair<int, const char*> texts[] = {
        {0, "No error occured"},
        {1, "Undefined error"},
        {2, "Unable to open file"},
        {3, "Unknown D64-disk format"},
        {4, "35 Track disk with no error bytes is not supported"},
        {5, "35 Track disk with error bytes is not supported"},
        {6, "40 Track disk with no error bytes is not supported"},
        {7, "40 Track disk with error bytes is not supported"},
        {8, "Disk is not mounted"},
        {9, "Failed to allocate new memory"},
        {10, "Could not read D64-file (premature end of file or readsize to small)"},
        {11, "D64-file not open (mount_fp = NULL)"},
        {12, "Unknown size-type (D64_SIZETYPE_BLOCK and D64_SIZETYPE_BYTES allowed)"},
        {13, "BAM not valid"},
        {14, "Insufficient space available on disk"},
        {15, "No more free tracks found. Maybe disk or BAM is damaged"},
        {16, "No more free sectors found on track. Maybe disk or BAM is damaged"},
        {17, "Sector allready allocated in BAM"},
        {18, "Sector allready freed in BAM"},
        {19, "Could not write to file"},
        {20, "No free sectors in directory. Not possible to write new direcotry."},
        {21, "File not found"},
        {22, "File already exists"},
        {23, "No read permission"},
        {24, "File is no ordinary file"},
        {25, "Disk is mounted as read only"},
        {26, "Buffer overrun protection"},
        {27, "Filetype is not loadable"},
        {28, "Filename may not begin with a 0 byte"},
        {29, "D64-file was replaced or changed size since it was mounted"},
        {30, "Undefined error"},
        {-1, "Undefined error"},
        {1000, "Undefined error"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(D64::ErrorText(code), text) << code;
    D64 d64;
    EXPECT_STREQ(d64.GetErrorText(), "No error occured");
}
