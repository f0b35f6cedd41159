// Saving program files into D64 images: sector allocation, the directory, the BAM, failures.
#include "DiskFixture.h"

#include "disk/D64.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <set>

#include <unistd.h>

using namespace pixlor;
using namespace pixlor::test;

namespace {

// Reaches the allocation searches.
struct D64Probe : D64 {
    using D64::FindFreeSector;
    using D64::FindFreeTrack;
};

// Collects the notices of one image.
struct Notices {
    // Each entry is the caption and the text joined by "|", so one notice can be compared as a
    // single string.
    std::vector<std::string> texts;
    explicit Notices(D64& d64)
    {
        // The handler captures this, so the Notices object must stay where it is for as long as
        // the D64 may send notices.
        d64.OnNotice = [this](const std::string& caption, const std::string& text) {
            texts.push_back(caption + "|" + text);
        };
    }
};

// Writes the image into the temporary directory and returns its full path; the default name means
// each loop case overwrites the previous case's image.
std::string Save(const TempDir& dir, const Image& img, const std::string& name = "disk.d64")
{
    const std::string path = dir / name;
    img.Save(path);
    return path;
}

// Returns SaveFile's result unchanged; the tests expect the data length on success and 0 on a
// refusal.
int32_t SaveBytes(D64& d64, const std::string& name, const std::vector<uint8_t>& data, uint16_t address)
{
    // Sized 65536 plus the data length, so the copy at any 16-bit address stays inside: 3 bytes at
    // 0xFFFF end at index 0x10001 of a 0x10003-byte buffer.
    std::vector<uint8_t> mem(65536 + data.size());
    std::copy(data.begin(), data.end(), mem.begin() + address);
    // The whole buffer size goes in as the memory limit, then the start address and the number of
    // data bytes.
    return d64.SaveFile(name, mem.data(), uint32_t(mem.size()), address, uint32_t(data.size()));
}

// Two drives with one blank image in both.
struct TwoDrives {
    TempDir dir;
    // Members start in declaration order, so dir exists before the blank image is saved into it.
    std::string path = Save(dir, Image::Blank());
    D64 first, second;
    // Both drives read the same file before either saves, so each starts with its own copy of the
    // directory and the BAM.
    bool Mounted() { return first.Mount(path) && second.Mount(path); }
};

// A blank image with every track allocated but the directory track 18.
Image FullButTrack18()
{
    // On a blank image this leaves 17 free sectors, all on track 18, because its first two sectors
    // are in use.
    Image img = Image::Blank();
    for (int t = 1; t <= 35; ++t)
        if (t != 18)
            img.AllocateTrack(t);
    return img;
}

} // namespace

TEST(D64Save, BlocksAndLastLinkByLength)
{
    // One case per data length: the blocks the file should take and the second link byte of its
    // last block.
    struct Case {
        uint32_t length;
        size_t blocks;
        int lastLink;
    };
    // A block carries 254 bytes at offsets 2 to 255, and the first block also carries the two-byte
    // load address; 300 bytes plus 2 is 254 + 48, so the second block ends at offset 2 + 47 = 49,
    // while 507 plus 2 is 509, one byte past two blocks.
    const Case cases[] = {{0, 1, 3}, {100, 1, 103}, {252, 1, 255}, {253, 2, 2}, {300, 2, 49}, {506, 2, 255},
                          {507, 3, 2}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = Save(dir, Image::Blank());
        D64 d64;
        ASSERT_TRUE(d64.Mount(path));
        // The seed depends on the length, so every case saves different bytes.
        const std::vector<uint8_t> data = RandomBytes(c.length, c.length + 1);
        EXPECT_EQ(SaveBytes(d64, "FILE", data, 0x0801), int32_t(c.length)) << c.length;
        EXPECT_EQ(d64.GetError(), 0);
        EXPECT_EQ(d64.GetLoadAddress(), 0x0801);
        EXPECT_EQ(d64.GetFileSize(0, D64_SIZETYPE_BLOCK), int32_t(c.blocks));

        const std::vector<uint8_t> image = ReadAll(path);
        const std::vector<TrackSector> chain = ChainOf(image, FirstSectorOf(image, 0));
        ASSERT_EQ(chain.size(), c.blocks) << c.length;
        // A sector's position in the image is its track's offset plus the sector's offset within
        // the track.
        const uint8_t* first = image.data() + D64TrackOffset[chain[0].first] + D64SectorOffset[chain[0].second];
        // The load address 0x0801 is stored low byte first.
        EXPECT_EQ(first[2], 0x01);
        EXPECT_EQ(first[3], 0x08);
        const uint8_t* last = image.data() + D64TrackOffset[chain.back().first] + D64SectorOffset[chain.back().second];
        // A zero track in the link ends the chain, and the second byte then holds the index of the
        // block's last used byte.
        EXPECT_EQ(last[0], 0);
        EXPECT_EQ(last[1], c.lastLink) << c.length;
        // The rest of the last block stays zero.
        for (int i = c.lastLink + 1; i < 256; ++i)
            ASSERT_EQ(last[i], 0) << c.length << " byte " << i;

        std::vector<uint8_t> mem(65536);
        // The loaded length leaves out the two address bytes, and the data lands at the stored
        // address.
        EXPECT_EQ(d64.LoadFile(0, mem.data(), 65536, 0, 0, true), int32_t(c.length));
        EXPECT_TRUE(std::equal(data.begin(), data.end(), mem.begin() + 0x0801));
    }
}

// The data plus its two address bytes make exactly 40 blocks of 254 bytes.
TEST(D64Save, ChainRunsOutwardFromTrack19WithInterleave10)
{
    TempDir dir;
    const std::string path = Save(dir, Image::Blank());
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    // Two tracks and a bit: 19 + 19 + 2 blocks.
    ASSERT_GT(SaveBytes(d64, "BIG", RandomBytes(40 * 254 - 2, 5), 0x1000), 0);
    const std::vector<uint8_t> image = ReadAll(path);
    const std::vector<TrackSector> chain = ChainOf(image, FirstSectorOf(image, 0));
    std::vector<TrackSector> expected;
    // Track 19 has 19 sectors, so each step of 10 that reaches 19 or more comes back to the lowest
    // free sector.
    for (int s : {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17, 8, 18, 9})
        expected.push_back({19, s});
    // Track 20 goes on from sector 9 + 10 = 19, which wraps to 0.
    for (int s : {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17, 8, 18, 9})
        expected.push_back({20, s});
    expected.push_back({21, 0});
    expected.push_back({21, 10});
    EXPECT_EQ(chain, expected);

    // The next file searches afresh: 19, then 17.
    ASSERT_GT(SaveBytes(d64, "NEXT", RandomBytes(500, 6), 0x1000), 0);
    const std::vector<uint8_t> after = ReadAll(path);
    // Track 19 is now full, so the new file's first search moves to track 17 and again starts at
    // sector 0.
    EXPECT_EQ(ChainOf(after, FirstSectorOf(after, 1)), (std::vector<TrackSector>{{17, 0}, {17, 10}}));
}

TEST(D64Save, TrackSearchOrder)
{
    // Each case gives the tracks to fill, the current track and whether this is the first search
    // for a file.
    struct Case {
        const char* what;
        std::vector<int> fullTracks;
        int current;
        bool first;
        int expected; // 0: none
    };
    // Track 18 stays free here as well, yet the cases expect 7, so 18 is used only when no other
    // track has room.
    std::vector<int> allButOne;
    for (int t = 1; t <= 35; ++t)
        if (t != 18 && t != 7)
            allButOne.push_back(t);
    std::vector<int> all18Too;
    for (int t = 1; t <= 35; ++t)
        all18Too.push_back(t);
    std::vector<int> allBut18(all18Too);
    // Index 17 holds track 18.
    allBut18.erase(allBut18.begin() + 17);
    // From track 5 the search runs down to 1, turns to 19 and climbs to 35, then turns to 17 and
    // runs down to 7.
    const Case cases[] = {
        {"first search on an empty disk", {}, 0, true, 19},
        {"first search, 19 full", {19}, 0, true, 17},
        {"first search, 19 and 17 full", {19, 17}, 0, true, 20},
        {"first search, 19 17 20 full", {19, 17, 20}, 0, true, 16},
        {"later search goes up from above 18", {}, 25, false, 25},
        {"later search, 25 full", {25}, 25, false, 26},
        {"later search goes down from below 18", {10}, 10, false, 9},
        {"later search turns at 35 to 17", {33, 34, 35}, 33, false, 17},
        {"later search turns at 1 to 19", {1, 2, 3}, 3, false, 19},
        {"only track 7 left, from 30", allButOne, 30, false, 7},
        {"only track 7 left, first search", allButOne, 0, true, 7},
        {"only track 7 left, from 5 (two turns)", allButOne, 5, false, 7},
        {"every track but 18 full", allBut18, 25, false, 18},
        {"every track full", all18Too, 25, false, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        for (int t : c.fullTracks)
            img.AllocateTrack(t);
        D64Probe d64;
        ASSERT_TRUE(d64.Mount(Save(dir, img)));
        // Starts at -1 so a missing write to the out-value cannot pass as a track.
        int32_t track = -1;
        const bool found = d64.FindFreeTrack(c.current, track, 35, c.first);
        EXPECT_EQ(found, c.expected != 0) << c.what;
        if (found) {
            EXPECT_EQ(track, c.expected) << c.what;
        } else {
            // A failed search leaves error 15, the one the all-full case expects.
            EXPECT_EQ(d64.GetError(), 15) << c.what;
        }
    }
}

TEST(D64Save, SectorSearchWrapsAsThe1541Does)
{
    // Each case gives the track, the current sector, the interleave, whether this is a file's
    // first search, and the sectors marked used beforehand.
    struct Case {
        int track;
        int current;
        int interleave;
        bool first;
        std::vector<int> used;
        int expected; // -1: none
    };
    // Tracks 1-17 have 21 sectors, 18-24 have 19, 25-30 have 18 and 31-35 have 17. So from sector
    // 20 on track 31, 30 - 17 = 13, less one, gives 12; from 17 on track 19, 27 - 19 = 8, less
    // one, gives 7, and with 7 to 18 used the search comes round to 0.
    const Case cases[] = {
        {19, 5, 10, true, {}, 0},
        {19, 0, 10, false, {0}, 10},
        {19, 10, 10, false, {0, 10}, 1},   // 20 - 19 = 1, less one: 0 is used, so 1
        {19, 9, 10, false, {}, 0},         // 19 - 19 = 0 stays 0
        {25, 10, 10, false, {}, 1},        // 20 - 18 = 2, less one
        {31, 16, 10, false, {}, 8},        // 26 - 17 = 9, less one
        {1, 20, 10, false, {}, 8},         // 30 - 21 = 9, less one
        {31, 20, 10, false, {}, 12},       // current sector from a longer track
        {19, 3, 10, false, {13, 14, 15}, 16},
        {19, 17, 10, false, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 0}, // from 7 round to 0
        {18, 1, 3, false, {}, 4},
        {18, 16, 3, false, {}, 2},         // 19 - 19 = 0, and 0 is the BAM: 2 after 1
        {18, 17, 3, false, {}, 2},         // 20 - 19 = 1, less one
        {20, 0, 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, -1},
        {0, 0, 10, true, {}, -1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        for (int s : c.used)
            img.Allocate(c.track, s);
        D64Probe d64;
        ASSERT_TRUE(d64.Mount(Save(dir, img)));
        int32_t sector = -1;
        // The arguments are the track, the current sector, the out-value, the interleave and the
        // first-search flag.
        const bool found = d64.FindFreeSector(c.track, c.current, sector, c.interleave, c.first);
        EXPECT_EQ(found, c.expected >= 0) << "track " << c.track << " from " << c.current;
        if (found) {
            EXPECT_EQ(sector, c.expected) << "track " << c.track << " from " << c.current;
        }
    }
}

TEST(D64Save, LastFreeSectorsOfTrack18TakeAFileWhenAllElseIsFull)
{
    TempDir dir;
    // Only track 18's 17 sectors are free, which the BlocksFree check confirms.
    Image img = FullButTrack18();
    const std::string path = Save(dir, img);
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    EXPECT_EQ(d64.BlocksFree(), 17);
    // 302 bytes need two blocks; sectors 0 and 1 of track 18 are taken, so the chain starts at 2
    // and steps 10 to reach 12.
    ASSERT_EQ(SaveBytes(d64, "LAST", RandomBytes(300, 9), 0x0801), 300);
    const std::vector<uint8_t> image = ReadAll(path);
    EXPECT_EQ(ChainOf(image, FirstSectorOf(image, 0)), (std::vector<TrackSector>{{18, 2}, {18, 12}}));
    EXPECT_EQ(d64.BlocksFree(), 15);
}

// The saving D64 lives in the inner block, so it is gone before the second mount reads the file.
TEST(D64Save, SavedFilesComeBackAfterRemount)
{
    TempDir dir;
    const std::string path = Save(dir, Image::Blank("SAVES", "42"));
    struct File {
        std::string name;
        uint16_t address;
        std::vector<uint8_t> data;
    };
    std::vector<File> files;
    {
        D64 d64;
        ASSERT_TRUE(d64.Mount(path));
        for (int i = 0; i < 20; ++i) {
            // Lengths i * 977 % 9000 range from empty for i = 0 to several thousand bytes, and
            // each file gets its own load address.
            File f{"FILE " + std::to_string(i), uint16_t(0x0400 + i * 0x100),
                   RandomBytes(size_t(i * 977 % 9000), uint32_t(i))};
            ASSERT_EQ(SaveBytes(d64, f.name, f.data, f.address), int32_t(f.data.size())) << d64.GetErrorText();
            files.push_back(f);
        }
        // A sixteen-character name and a longer one, cut to sixteen.
        files.push_back({"SIXTEEN CHARS OK", 0xC000, RandomBytes(10, 99)});
        ASSERT_GT(SaveBytes(d64, files.back().name, files.back().data, 0xC000), 0);
        ASSERT_GT(SaveBytes(d64, "SEVENTEEN CHARS!!", RandomBytes(10, 98), 0xC000), 0);
    }
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    ASSERT_EQ(d64.GetDirEntries(), 22);
    // Only the first 16 of the 17 characters are stored.
    EXPECT_EQ(std::memcmp(d64.GetFileName(21), "SEVENTEEN CHARS!", 16), 0);
    int used = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        std::vector<uint8_t> mem(65536);
        EXPECT_EQ(d64.LoadFileByName(files[i].name, mem.data(), 65536, 0, 0, true), int32_t(files[i].data.size()));
        EXPECT_EQ(d64.GetLoadAddress(), files[i].address);
        EXPECT_TRUE(std::equal(files[i].data.begin(), files[i].data.end(), mem.begin() + files[i].address)) << i;
        EXPECT_EQ(d64.GetFileType(int32_t(i)), 2);
        used += d64.GetFileSize(int32_t(i), D64_SIZETYPE_BLOCK);
    }
    // The cut-name file is not in files; its 10 bytes plus address fit one block.
    used += 1; // the cut name
    // Three directory sectors for 22 entries.
    EXPECT_EQ(d64.BlocksFree(), 681 - used - 2);
}

TEST(D64Save, RefusalsChangeNothing)
{
    // Each case sets up an image, expects SaveFile to return 0 with the given error, and expects
    // the file, the entry count and the free count all to stay as they were at mount time.
    struct Case {
        const char* what;
        std::function<void(Image&)> prepare;
        std::string name;
        uint32_t length;
        int error;
    };
    // Free space: only three sectors left anywhere.
    auto threeLeft = [](Image& img) {
        for (int t = 1; t <= 35; ++t)
            img.AllocateTrack(t);
        uint8_t* bam = img.Bam();
        bam[4 * 19] = 3;
        bam[4 * 19 + 1] = 0x07;
    };
    // The names that already exist point at sector 1/0, and that sector is allocated so the BAM
    // agrees with the entry.
    const Case cases[] = {
        {"existing name", [](Image& img) { img.SetEntry(18, 1, 0, 0x82, {1, 0}, "TAKEN", 1); img.Allocate(1, 0); },
         "TAKEN", 10, 22},
        {"damaged BAM", [](Image& img) { img.Bam()[4 * 5] = 3; }, "NEW", 10, 13},
        {"BAM offers its own sector", [](Image& img) { img.Bam()[4 * 18 + 1] |= 1, ++img.Bam()[4 * 18]; }, "NEW", 10,
         13},
        {"BAM offers a directory sector", [](Image& img) { img.Bam()[4 * 18 + 1] |= 2, ++img.Bam()[4 * 18]; }, "NEW",
         10, 13},
        {"one byte more than three blocks", threeLeft, "NEW", 3 * 254 - 1, 14},
        {"memory past its end", [](Image&) {}, "NEW", 65537, 26},
        // A name is compared as it will be stored: cut to sixteen characters and read back up
        // to its first $A0.
        {"seventeen characters whose first sixteen exist",
         [](Image& img) { img.SetEntry(18, 1, 0, 0x82, {1, 0}, "SIXTEEN CHARS OK", 1); img.Allocate(1, 0); },
         "SIXTEEN CHARS OK!", 10, 22},
        {"a long name whose first sixteen exist",
         [](Image& img) { img.SetEntry(18, 1, 0, 0x82, {1, 0}, "SIXTEEN CHARS OK", 1); img.Allocate(1, 0); },
         "SIXTEEN CHARS OK AND THEN SOME", 10, 22},
        {"a name that reads back up to its $A0",
         [](Image& img) { img.SetEntry(18, 1, 0, 0x82, {1, 0}, "START\xA0,8,1", 1); img.Allocate(1, 0); },
         "START\xA0,8,1", 10, 22},
        // A first name byte of 0 marks an unused directory slot.
        {"a name beginning with a 0 byte", [](Image&) {}, std::string("\0HIDDEN", 7), 10, 28},
        {"a name of one 0 byte", [](Image&) {}, std::string(1, '\0'), 10, 28},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image img = Image::Blank();
        c.prepare(img);
        const std::string path = Save(dir, img);
        D64 d64;
        Notices notices(d64);
        ASSERT_TRUE(d64.Mount(path)) << c.what;
        const int32_t entries = d64.GetDirEntries();
        const int32_t free = d64.BlocksFree();
        // Every case saves from address 0 out of a buffer filled with 0x55.
        std::vector<uint8_t> mem(65536, 0x55);
        EXPECT_EQ(d64.SaveFile(c.name, mem.data(), 65536, 0, c.length), 0) << c.what;
        EXPECT_EQ(d64.GetError(), c.error) << c.what;
        EXPECT_EQ(ReadAll(path), img.Bytes) << c.what;
        EXPECT_EQ(d64.GetDirEntries(), entries) << c.what;
        EXPECT_EQ(d64.BlocksFree(), free) << c.what;
        // The damaged-BAM case is the only one expected to send a notice; its text holds the
        // stored 3 and the 21 free sectors of a blank track 5.
        if (std::string(c.what) == "damaged BAM") {
            EXPECT_EQ(notices.texts, std::vector<std::string>{"info|4: 3 - 21"});
        } else {
            EXPECT_TRUE(notices.texts.empty()) << c.what;
        }
    }
}

TEST(D64Save, ExactlyTheBlocksNeededFit)
{
    TempDir dir;
    Image img = Image::Blank();
    for (int t = 1; t <= 35; ++t)
        img.AllocateTrack(t);
    // Every track is allocated except sectors 0 to 2 of track 19.
    img.Bam()[4 * 19] = 3;
    img.Bam()[4 * 19 + 1] = 0x07;
    const std::string path = Save(dir, img);
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    // 3 * 254 - 2 bytes plus the address fill the three free blocks exactly.
    EXPECT_EQ(SaveBytes(d64, "FITS", RandomBytes(3 * 254 - 2, 1), 0), 3 * 254 - 2);
    EXPECT_EQ(d64.BlocksFree(), 0);
    // Even an empty file needs one block for its address, so with nothing left it is refused with
    // the same error as a file that is too long.
    EXPECT_EQ(SaveBytes(d64, "EMPTY", {}, 0), 0);
    EXPECT_EQ(d64.GetError(), 14);
}

// 144 entries at eight per sector fill 18 directory sectors, every sector of track 18 except the
// BAM.
TEST(D64Save, FullDirectoryRefusesThe145thFile)
{
    TempDir dir;
    const std::string path = Save(dir, Image::Blank());
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    for (int i = 0; i < 144; ++i)
        ASSERT_EQ(SaveBytes(d64, "F" + std::to_string(i), {uint8_t(i)}, 0x1000), 1) << i << d64.GetErrorText();
    // The blank's first directory sector is already left out of 681, so 17 more go to the
    // directory; 520 sectors stay free, and the refusal below is therefore about the directory,
    // not about space.
    EXPECT_EQ(d64.BlocksFree(), 681 - 144 - 17);
    const std::vector<uint8_t> before = ReadAll(path);
    EXPECT_EQ(SaveBytes(d64, "ONE TOO MANY", {1}, 0x1000), 0);
    EXPECT_EQ(d64.GetError(), 20);
    EXPECT_EQ(ReadAll(path), before);

    D64 again;
    ASSERT_TRUE(again.Mount(path));
    EXPECT_EQ(again.GetDirEntries(), 144);
    uint8_t mem[65536];
    // The last accepted file still loads after the refusal.
    EXPECT_EQ(again.LoadFileByName("F143", mem, 65536, 0, 0, true), 1);
    EXPECT_EQ(mem[0x1000], 143);
}

TEST(D64Save, NoRoomForANewDirectorySectorChangesNothing)
{
    TempDir dir;
    Image img = Image::Blank();
    // Track 18 is marked full, so the directory cannot grow past the eight slots of its first
    // sector.
    img.AllocateTrack(18);
    const std::string path = Save(dir, img);
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    for (int i = 0; i < 8; ++i)
        ASSERT_GT(SaveBytes(d64, "F" + std::to_string(i), {1, 2}, 0x1000), 0);
    const std::vector<uint8_t> before = ReadAll(path);
    const int32_t free = d64.BlocksFree();
    // 1000 bytes need four blocks and other tracks have plenty, so only the missing ninth
    // directory slot causes the refusal.
    EXPECT_EQ(SaveBytes(d64, "NINTH", RandomBytes(1000, 2), 0x1000), 0);
    EXPECT_EQ(d64.GetError(), 20);
    EXPECT_STREQ(d64.GetErrorText(), "No free sectors in directory. Not possible to write new direcotry.");
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(d64.BlocksFree(), free);
    EXPECT_EQ(d64.GetDirEntries(), 8);
    // The drive goes on working.
    uint8_t mem[65536];
    // Loading still works after the refusal.
    EXPECT_EQ(d64.LoadFileByName("F7", mem, 65536, 0, 0, true), 2);
}

TEST(D64Save, DirectoryIsRewrittenAsWholeSectors)
{
    TempDir dir;
    Image img = Image::Blank();
    // The first directory sector links on to 18/4, which is allocated and marked as the last
    // sector by a zero track and 0xFF.
    img.Sector(18, 1)[0] = 18;
    img.Sector(18, 1)[1] = 4;
    img.Allocate(18, 4);
    img.Sector(18, 4)[1] = 0xFF;
    // Slots 1 and 2 stay empty, so the 9 entries are spread over two sectors with a gap.
    const char* first[] = {"A", nullptr, nullptr, "D", "E", "F", "G", "H"};
    for (int slot = 0; slot < 8; ++slot)
        if (first[slot])
            img.SetEntry(18, 1, slot, 0x82, {1, 0}, first[slot], 1);
    img.SetEntry(18, 4, 0, 0x82, {1, 0}, "I", 1);
    img.SetEntry(18, 4, 1, 0x82, {1, 0}, "J", 1);
    img.SetEntry(18, 4, 2, 0x82, {1, 0}, "L", 1);
    // Every entry points at one small file in sector 1/0.
    img.WriteChain({{1, 0}}, {0x01, 0x08, 0xAA});
    const std::string path = Save(dir, img);
    {
        D64 d64;
        ASSERT_TRUE(d64.Mount(path));
        ASSERT_EQ(d64.GetDirEntries(), 9);
        ASSERT_GT(SaveBytes(d64, "K", {1}, 0x0801), 0);
    }
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    // The empty slots are gone and K follows L rather than taking a freed slot.
    const char* names[] = {"A", "D", "E", "F", "G", "H", "I", "J", "L", "K"};
    ASSERT_EQ(d64.GetDirEntries(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(std::memcmp(d64.GetFileName(i), PaddedName(names[i]).data(), 16), 0) << i;

    const std::vector<uint8_t> image = ReadAll(path);
    const uint8_t* s1 = image.data() + D64TrackOffset[18] + D64SectorOffset[1];
    const uint8_t* s4 = image.data() + D64TrackOffset[18] + D64SectorOffset[4];
    EXPECT_EQ(s1[0], 18);
    EXPECT_EQ(s1[1], 4);
    // In every slot but 0 the first two bytes stay zero; only slot 0's carry the sector link.
    for (int slot = 1; slot < 8; ++slot)
        EXPECT_EQ(s1[slot * 32] | s1[slot * 32 + 1], 0) << slot;
    EXPECT_EQ(s4[0], 0);
    EXPECT_EQ(s4[1], 0xFF);
    // With 10 entries, s1 holds eight and s4 holds L and K in its first 64 bytes; every byte after
    // them is zero.
    for (int i = 64; i < 256; ++i)
        ASSERT_EQ(s4[i], 0) << i;
    // BAM bytes past the first 212 stay as they were.
    EXPECT_EQ(std::memcmp(image.data() + D64TrackOffset[18] + 212, img.Bytes.data() + D64TrackOffset[18] + 212, 44), 0);
}

TEST(D64Save, DirectoryGrowsOnTrack18WithInterleave3)
{
    TempDir dir;
    const std::string path = Save(dir, Image::Blank());
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    // 57 entries need 8 directory sectors.
    for (int i = 0; i < 8 * 7 + 1; ++i)
        ASSERT_GT(SaveBytes(d64, "N" + std::to_string(i), {1}, 0), 0);
    const std::vector<uint8_t> image = ReadAll(path);
    // From 16, 16 + 3 = 19 reaches track 18's sector count and wraps to 0, which is the BAM; 1 is
    // already in the chain, so the next is 2, then 5.
    EXPECT_EQ(ChainOf(image, {18, 1}),
              (std::vector<TrackSector>{{18, 1}, {18, 4}, {18, 7}, {18, 10}, {18, 13}, {18, 16}, {18, 2}, {18, 5}}));
}

TEST(D64Save, ZeroBytesAfterTheFirstAreKeptAndTheRefusalIsNamed)
{
    TempDir dir;
    const std::string path = Save(dir, Image::Blank());
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    // The 0 byte in the middle stays part of the name, and the same three bytes find the file
    // after a remount.
    const std::string inner("A\0B", 3);
    ASSERT_EQ(SaveBytes(d64, inner, {7, 8}, 0x0801), 2) << d64.GetErrorText();
    EXPECT_EQ(SaveBytes(d64, std::string("\0B", 2), {7, 8}, 0x0801), 0);
    EXPECT_EQ(d64.GetError(), 28);
    EXPECT_STREQ(d64.GetErrorText(), "Filename may not begin with a 0 byte");

    D64 again;
    ASSERT_TRUE(again.Mount(path));
    ASSERT_EQ(again.GetDirEntries(), 1);
    uint8_t mem[65536];
    EXPECT_EQ(again.LoadFileByName(inner, mem, 65536, 0, 0, true), 2);
}

namespace {

struct SavedFile {
    std::string name;
    uint16_t address;
    std::vector<uint8_t> data;
};

// Every file is listed once, in the order saved, and loads back whole; the BAM agrees with
// the sectors the files and the directory take.
void ExpectExactly(const std::string& path, const std::vector<SavedFile>& files)
{
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    ASSERT_EQ(d64.GetDirEntries(), int32_t(files.size()));
    int32_t used = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        // Names are compared as the stored 16-byte padded field.
        EXPECT_EQ(std::memcmp(d64.GetFileName(int32_t(i)), PaddedName(files[i].name).data(), 16), 0) << i;
        std::vector<uint8_t> mem(65536, 0);
        EXPECT_EQ(d64.LoadFile(int32_t(i), mem.data(), 65536, 0, 0, true), int32_t(files[i].data.size()))
            << files[i].name;
        EXPECT_EQ(d64.GetLoadAddress(), files[i].address) << files[i].name;
        EXPECT_TRUE(std::equal(files[i].data.begin(), files[i].data.end(), mem.begin() + files[i].address))
            << files[i].name;
        used += d64.GetFileSize(int32_t(i), D64_SIZETYPE_BLOCK);
    }
    const std::vector<uint8_t> image = ReadAll(path);
    std::set<TrackSector> taken;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<TrackSector> chain = ChainOf(image, FirstSectorOf(image, int(i)));
        for (const TrackSector& ts : chain)
            EXPECT_TRUE(taken.insert(ts).second) << files[i].name << " shares " << ts.first << "/" << ts.second;
    }
    // The blank image's 681 free sectors minus the blocks each file reports.
    EXPECT_EQ(d64.BlocksFree(), 681 - used); // the blank disk's one directory sector holds them
}

} // namespace

TEST(D64Save, TwoDrivesOnOneImageKeepEachOthersFiles)
{
    TwoDrives drives;
    ASSERT_TRUE(drives.Mounted());
    D64 &first = drives.first, &second = drives.second;
    const std::string& path = drives.path;
    // Both have read the directory and the BAM; now they take turns.
    const std::vector<SavedFile> files = {
        {"FROM FIRST", 0x0801, RandomBytes(3000, 21)},
        {"FROM SECOND", 0x2000, RandomBytes(1000, 22)},
        {"FIRST AGAIN", 0x4000, RandomBytes(600, 23)},
        {"SECOND AGAIN", 0xC000, RandomBytes(40, 24)},
    };
    // Drives alternate, and the entry count rises by one after every save whichever drive makes
    // it, so each save must take in the entries and sectors the other drive wrote after this one
    // mounted.
    for (size_t i = 0; i < files.size(); ++i) {
        D64& drive = i % 2 == 0 ? first : second;
        ASSERT_EQ(SaveBytes(drive, files[i].name, files[i].data, files[i].address), int32_t(files[i].data.size()))
            << files[i].name << ": " << drive.GetErrorText();
        EXPECT_EQ(drive.GetDirEntries(), int32_t(i + 1));
    }
    // A name the other drive saved is taken for this one too.
    EXPECT_EQ(SaveBytes(first, "SECOND AGAIN", {1}, 0), 0);
    EXPECT_EQ(first.GetError(), 22);
    ExpectExactly(path, files);
}

TEST(D64Save, ImageReplacedOrResizedSinceTheMountIsNotWritten)
{
    struct Case {
        const char* what;
        // Each case changes the file under the path after the D64 has mounted it and saved once.
        std::function<void(const std::string& path, const Image& other)> change;
    };
    const Case cases[] = {
        {"replaced by another file",
         [](const std::string& path, const Image& other) {
             other.Save(path + ".new");
             ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
         }},
        {"removed and made anew", [](const std::string& path, const Image& other) {
             ASSERT_EQ(::unlink(path.c_str()), 0);
             other.Save(path);
         }},
        {"cut short", [](const std::string& path, const Image&) { ASSERT_EQ(::truncate(path.c_str(), 1000), 0); }},
        {"grown", [](const std::string& path, const Image&) { ASSERT_EQ(::truncate(path.c_str(), D64ImageSize + 1), 0); }},
        {"removed", [](const std::string& path, const Image&) { ASSERT_EQ(::unlink(path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = Save(dir, Image::Blank());
        D64 d64;
        ASSERT_TRUE(d64.Mount(path));
        // This save succeeds, so the refusal below comes from the change, not from the mount.
        ASSERT_GT(SaveBytes(d64, "BEFORE", {1, 2, 3}, 0x0801), 0);
        Image other = Image::Blank("OTHER DISK", "ZZ");
        c.change(path, other);
        // The bytes are read after the change, so the check shows the refused save wrote nothing.
        const std::vector<uint8_t> before = ReadAll(path);
        EXPECT_EQ(SaveBytes(d64, "AFTER", {4, 5, 6}, 0x0801), 0) << c.what;
        EXPECT_EQ(d64.GetError(), 29) << c.what;
        EXPECT_STREQ(d64.GetErrorText(), "D64-file was replaced or changed size since it was mounted") << c.what;
        EXPECT_EQ(ReadAll(path), before) << c.what;
    }
}

TEST(D64Memory, AnImageInMemoryTakesTheSameSavesAsAFile)
{
    TempDir dir;
    Image img = Image::Blank("MEMORY", "77");
    // The image starts with one file, OLD, in sector 1/0.
    img.SetEntry(18, 1, 0, 0x82, {1, 0}, "OLD", 1);
    img.WriteChain({{1, 0}}, Prg(0x0801, {9, 9, 9}));
    const std::string path = Save(dir, img);
    std::vector<uint8_t> bytes = img.Bytes;
    D64 onFile, inMemory;
    ASSERT_TRUE(onFile.Mount(path));
    // The last argument makes the memory writable, as IsReadOnly confirms.
    ASSERT_TRUE(inMemory.MountMemory(bytes.data(), bytes.size(), true));
    EXPECT_FALSE(inMemory.IsReadOnly());
    for (int i = 0; i < 12; ++i) {
        // Lengths run from 0 to 7700 bytes in steps of 700, so the files cover several tracks.
        const std::vector<uint8_t> data = RandomBytes(size_t(i) * 700, uint32_t(i));
        const std::string name = "F" + std::to_string(i);
        ASSERT_EQ(SaveBytes(onFile, name, data, 0x0400), int32_t(data.size()));
        ASSERT_EQ(SaveBytes(inMemory, name, data, 0x0400), int32_t(data.size())) << inMemory.GetErrorText();
    }
    // Byte for byte equal, so both mounts chose the same sectors and wrote the same directory and
    // BAM.
    EXPECT_EQ(bytes, ReadAll(path));
    EXPECT_EQ(SaveBytes(inMemory, "OLD", {1}, 0), 0);
    EXPECT_EQ(inMemory.GetError(), 22);
    uint8_t mem[65536];
    // The refused save left OLD's three bytes loadable.
    EXPECT_EQ(inMemory.LoadFileByName("OLD", mem, 65536, 0, 0, true), 3);
}

TEST(D64Memory, SizeAndWritableDecideAsForAFile)
{
    struct Case {
        const char* what;
        size_t size;
        bool writable;
        bool mounts;
        bool readOnly;
        // Cases that mount report the error of a save; the others report the error of the mount.
        int error; // of the mount, or of a save
    };
    const Case cases[] = {
        {"35 tracks", D64ImageSize, true, true, false, 0},
        {"35 tracks, not writable", D64ImageSize, false, true, true, 25},
        {"35 tracks with error bytes", D64ImageSizeErrors, true, true, true, 25},
        {"40 tracks", D64ImageSize40, true, false, true, 6},
        {"40 tracks with error bytes", D64ImageSize40Errors, true, false, true, 7},
        {"one sector short", D64ImageSize - 256, true, false, true, 3},
        {"nothing", 0, true, false, true, 3},
    };
    for (const Case& c : cases) {
        // At least one byte is allocated so data() points into storage even when MountMemory is
        // given a size of 0.
        std::vector<uint8_t> bytes(std::max<size_t>(c.size, 1), 0);
        const Image blank = Image::Blank();
        // As much of a blank image as fits is copied in; larger sizes stay zero past it.
        std::copy_n(blank.Bytes.begin(), std::min(c.size, blank.Bytes.size()), bytes.begin());
        const std::vector<uint8_t> before = bytes;
        D64 d64;
        EXPECT_EQ(d64.MountMemory(bytes.data(), c.size, c.writable), c.mounts) << c.what;
        EXPECT_EQ(d64.IsReadOnly(), c.readOnly) << c.what;
        if (c.mounts) {
            EXPECT_EQ(d64.GetDirEntries(), 0) << c.what;
            const int32_t saved = SaveBytes(d64, "NEW", {1, 2}, 0x0801);
            // Only the writable 35-track image takes the save; read-only mounts refuse it with
            // error 25.
            EXPECT_EQ(saved, c.error == 0 ? 2 : 0) << c.what;
        }
        EXPECT_EQ(d64.GetError(), c.error) << c.what;
        if (c.error != 0) {
            // A failed mount or a refused save leaves the caller's buffer untouched.
            EXPECT_EQ(bytes, before) << c.what;
        }
    }
}

TEST(D64Save, TheReplacePrefixReplacesTheFileAndIsNeverStored)
{
    TempDir dir;
    const std::string path = Save(dir, Image::Blank());
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    ASSERT_GT(SaveBytes(d64, "FIRST", RandomBytes(100, 1), 0x0801), 0);
    ASSERT_GT(SaveBytes(d64, "PROG", RandomBytes(3000, 2), 0x1000), 0);
    ASSERT_GT(SaveBytes(d64, "LAST", RandomBytes(40, 3), 0xC000), 0);
    const int32_t free = d64.BlocksFree();
    // Shorter, then longer than the file it replaces; the entry keeps its place.
    const std::vector<uint8_t> shorter = RandomBytes(500, 4), longer = RandomBytes(6000, 5);
    // PROG took 3002 bytes, or 12 blocks; 500 bytes plus 2 need 2, so 10 are freed.
    EXPECT_EQ(SaveBytes(d64, "@:PROG", shorter, 0x2000), 500) << d64.GetErrorText();
    EXPECT_EQ(d64.BlocksFree(), free + 12 - 2);
    // 6002 bytes need 24 blocks, 12 more than the original PROG.
    EXPECT_EQ(SaveBytes(d64, "@:PROG", longer, 0x3000), 6000) << d64.GetErrorText();
    EXPECT_EQ(d64.BlocksFree(), free + 12 - 24);
    // With no file of the name, the prefix saves a new one under the name alone.
    const std::vector<uint8_t> fresh = RandomBytes(10, 6);
    EXPECT_EQ(SaveBytes(d64, "@:NEW", fresh, 0x0400), 10);
    // Without the prefix the name is still taken.
    EXPECT_EQ(SaveBytes(d64, "PROG", {1}, 0), 0);
    EXPECT_EQ(d64.GetError(), 22);
    // PROG keeps its second place with the last data saved, and NEW is stored without the prefix;
    // calling RandomBytes again with the same length and seed rebuilds the saved bytes.
    ExpectExactly(path, {{"FIRST", 0x0801, RandomBytes(100, 1)},
                         {"PROG", 0x3000, longer},
                         {"LAST", 0xC000, RandomBytes(40, 3)},
                         {"NEW", 0x0400, fresh}});
}

TEST(D64Save, AReplacedFilesBlocksMakeRoomForItsSuccessor)
{
    TempDir dir;
    Image img = FullButTrack18();
    // OLD takes two sectors of track 19 and is the only file; track 18 keeps its 17 free ones.
    img.Bam()[4 * 19] = 2;
    img.Bam()[4 * 19 + 1] = 0x03;
    img.WriteChain({{19, 0}, {19, 1}}, Prg(0x0801, RandomBytes(300, 7)));
    img.SetEntry(18, 1, 0, 0x82, {19, 0}, "OLD", 2);
    const std::string path = Save(dir, img);
    D64 d64;
    ASSERT_TRUE(d64.Mount(path));
    ASSERT_EQ(d64.BlocksFree(), 17);
    // 19 blocks: more than is free, but not more than is free once OLD is gone.
    const std::vector<uint8_t> data = RandomBytes(19 * 254 - 2, 8);
    // Without the prefix the name counts as taken, and nothing changes.
    EXPECT_EQ(SaveBytes(d64, "OLD", data, 0x1000), 0);
    EXPECT_EQ(SaveBytes(d64, "@:OLD", data, 0x1000), int32_t(data.size())) << d64.GetErrorText();
    // The successor uses every freed block, so nothing is left.
    EXPECT_EQ(d64.BlocksFree(), 0);
    D64 again;
    ASSERT_TRUE(again.Mount(path));
    ASSERT_EQ(again.GetDirEntries(), 1);
    EXPECT_EQ(std::memcmp(again.GetFileName(0), PaddedName("OLD").data(), 16), 0);
    std::vector<uint8_t> mem(65536);
    ASSERT_EQ(again.LoadFile(0, mem.data(), 65536, 0, 0, true), int32_t(data.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), mem.begin() + 0x1000));
    EXPECT_EQ(again.BlocksFree(), 0);
}

TEST(D64Save, TheImageFileIsReplacedWholeAndAFailedWriteLeavesItAsItWas)
{
    TwoDrives drives;
    ASSERT_TRUE(drives.Mounted());
    D64 &d64 = drives.first, &other = drives.second;
    const std::string& path = drives.path;
    ASSERT_GT(SaveBytes(d64, "KEPT", RandomBytes(700, 1), 0x0801), 0);
    const std::vector<uint8_t> before = ReadAll(path);

    // A reader that holds the image open sees the old bytes unchanged after a save: the save
    // wrote a new file and put it in the image's place.
    FILE* held = std::fopen(path.c_str(), "rb");
    ASSERT_NE(held, nullptr);
    ASSERT_GT(SaveBytes(d64, "SECOND", RandomBytes(900, 2), 0x2000), 0);
    std::vector<uint8_t> seen(before.size());
    ASSERT_EQ(std::fread(seen.data(), 1, seen.size(), held), seen.size());
    std::fclose(held);
    EXPECT_TRUE(seen == before) << "the old file was written in place";
    const std::vector<uint8_t> saved = ReadAll(path);
    EXPECT_FALSE(saved == before);

    // The disk gives up in the middle of the new file: nothing changes, in the file or in memory.
    {
        // While the limit is in force a complete image file cannot be written, so both saves fail,
        // including the replacement of an existing file.
        FileSizeLimit limit(4096);
        EXPECT_EQ(SaveBytes(d64, "FAILS", RandomBytes(5000, 3), 0x3000), 0);
        EXPECT_EQ(d64.GetError(), 19);
        EXPECT_EQ(SaveBytes(d64, "@:KEPT", RandomBytes(10, 4), 0x3000), 0);
        EXPECT_EQ(d64.GetError(), 19);
    }
    // Neither the file nor the in-memory directory took the failed saves.
    EXPECT_TRUE(ReadAll(path) == saved);
    EXPECT_EQ(d64.GetDirEntries(), 2);
    size_t files = 0;
    // Counts every entry in the temporary directory; the image should be the only one.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drives.dir.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left";

    // Both drives go on with the one image: each sees the other's saves and none is lost.
    ASSERT_GT(SaveBytes(other, "FROM OTHER", RandomBytes(300, 5), 0x4000), 0) << other.GetErrorText();
    ASSERT_GT(SaveBytes(d64, "@:KEPT", RandomBytes(20, 6), 0x5000), 0) << d64.GetErrorText();
    // KEPT keeps its first place but now holds the latest data.
    ExpectExactly(path, {{"KEPT", 0x5000, RandomBytes(20, 6)},
                         {"SECOND", 0x2000, RandomBytes(900, 2)},
                         {"FROM OTHER", 0x4000, RandomBytes(300, 5)}});
}
