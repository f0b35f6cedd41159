// Cross-checks with two independent D64 tools: images written by cc1541 list and load as it
// wrote them; files we save extract unchanged with cbmconvert and lie where it puts them.
#include "DiskFixture.h"

#include "disk/D64.h"
#include "support/HaveTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

using namespace pixlor;
using namespace pixlor::test;

namespace {

// Collapses a chain to the tracks it passes through, one entry per run of the same track: (19,0),
// (19,10), (20,3) gives 19, 20. A track that is left and later re-entered appears again.
std::vector<int> TracksOf(const std::vector<TrackSector>& chain)
{
    std::vector<int> tracks;
    for (const auto& [t, s] : chain)
        if (tracks.empty() || tracks.back() != t)
            tracks.push_back(t);
    return tracks;
}

} // namespace

// cc1541 builds the image from host files, and every entry's name, type and block count, plus the
// bytes and address of loadable files, are checked against what went in. GAME is 2998 + 2 = 3000
// bytes, which need 12 sectors of 254; NOTES is 700 raw bytes, which need 3.
TEST(WithCc1541, ImagesListAndLoadAsWritten)
{
    REQUIRE_TOOL("cc1541");
    TempDir dir;
    const std::vector<uint8_t> game = Prg(0x0801, RandomBytes(2998, 1));
    const std::vector<uint8_t> seq = RandomBytes(700, 2);
    const std::vector<uint8_t> small = Prg(0xC000, RandomBytes(98, 3));
    dir.Write("game.prg", game);
    dir.Write("notes.seq", seq);
    dir.Write("small.prg", small);

    struct Expected {
        std::vector<uint8_t> name;
        int type;
        int blocks;
        const std::vector<uint8_t>* file; // null: not loadable
    };
    // FAKE and BIG COUNT carry block counts forced with -B, which the entry reports even though
    // the chain differs. USR, DEL and REL do not load. The protected file still reads as type 2.
    // #a0 in a cc1541 name puts a $A0 byte into it.
    std::vector<Expected> expected = {
        {PaddedName("GAME"), 2, 12, &game},
        {PaddedName("NOTES"), 1, 3, nullptr},
        {PaddedName("USER"), 3, 1, nullptr},
        {PaddedName("FAKE"), 2, 1, &game},       // a block count that is not the file's
        {PaddedName("BIG COUNT"), 2, 600, &small},
        {PaddedName("START\xA0,8,1"), 2, 1, &small},
        {PaddedName("DEL"), 0, 1, nullptr},
        {PaddedName("REL"), 4, 1, nullptr},
        {PaddedName("LOCKED"), 2, 1, &small},    // write-protected: $C2
    };
    // Names are given in lower case on the command line and come out in capitals on the disk, as
    // the expected names show.
    std::string command = "cd '" + dir.path() + "' && cc1541 -q -n 'tools disk' -i 7z"
                          " -f game -w game.prg -f notes -T SEQ -w notes.seq -f user -T USR -w small.prg"
                          " -f fake -B 1 -w game.prg -f 'big count' -B 600 -w small.prg -f 'start#a0,8,1' -w small.prg"
                          " -f del -T DEL -w small.prg -f rel -T REL -w small.prg -f locked -P -w small.prg";
    // Enough further files for a directory of five sectors.
    for (int i = 0; i < 30; ++i) {
        // Data sizes step by 131 bytes from 0, each file with its own load address and seed.
        const std::vector<uint8_t> f = Prg(uint16_t(0x1000 + i), RandomBytes(size_t(i * 131), uint32_t(10 + i)));
        dir.Write("f" + std::to_string(i) + ".prg", f);
        command += " -f file" + std::to_string(i) + " -w f" + std::to_string(i) + ".prg";
    }
    ASSERT_EQ(RunCommand(command + " tools.d64 >/dev/null"), 0);

    D64 d64;
    ASSERT_TRUE(d64.Mount(dir / "tools.d64")) << d64.GetErrorText();
    EXPECT_EQ(std::memcmp(d64.GetDiskName(), PaddedName("TOOLS DISK").data(), 16), 0);
    // The ID option gives all five bytes: ID, $A0, DOS type.
    EXPECT_EQ(std::memcmp(d64.GetDiskID(), "7Z\xA0\xA0\xA0", 5), 0);
    // 9 named files plus the 30 numbered ones.
    ASSERT_EQ(d64.GetDirEntries(), int32_t(expected.size()) + 30);

    // All 30 files are read before any pointer into files is taken; a push_back that grew the
    // vector would move its elements and leave earlier pointers dangling.
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; i < 30; ++i)
        files.push_back(ReadAll(dir / ("f" + std::to_string(i) + ".prg")));
    // Blocks round up over 254 bytes per sector: file 2 is 262 + 2 = 264 bytes, 2 blocks, and file
    // 0 holds only its address, 1 block.
    for (int i = 0; i < 30; ++i)
        expected.push_back({PaddedName("FILE" + std::to_string(i)), 2, int((files[size_t(i)].size() + 253) / 254),
                            &files[size_t(i)]});

    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const int32_t index = int32_t(i);
        EXPECT_EQ(std::memcmp(d64.GetFileName(index), e.name.data(), 16), 0) << i;
        EXPECT_EQ(d64.GetFileType(index), e.type) << i;
        EXPECT_EQ(d64.GetFileSize(index, D64_SIZETYPE_BLOCK), e.blocks) << i;
        std::vector<uint8_t> mem(65536, 0);
        // Loaded at the file's own address, so the count excludes the two address bytes, which
        // store the address low byte first.
        const int32_t loaded = d64.LoadFile(index, mem.data(), 65536, 0, 0, true);
        // Types that are not loadable answer 0 with code 27.
        if (!e.file) {
            EXPECT_EQ(loaded, 0) << i;
            EXPECT_EQ(d64.GetError(), 27) << i;
            continue;
        }
        const std::vector<uint8_t>& f = *e.file;
        ASSERT_EQ(loaded, int32_t(f.size()) - 2) << i;
        EXPECT_EQ(d64.GetLoadAddress(), f[0] | f[1] << 8) << i;
        EXPECT_TRUE(std::equal(f.begin() + 2, f.end(), mem.begin() + d64.GetLoadAddress())) << i;
        EXPECT_EQ(d64.GetFileSize(index, D64_SIZETYPE_BYTES), int32_t(f.size()) - 2) << i;
    }

    // A name is compared up to its first $A0.
    uint8_t mem[65536];
    // START finds the entry named START, $A0, ",8,1"; FAKE loads all of GAME's bytes although its
    // entry claims 1 block.
    EXPECT_EQ(d64.LoadFileByName("START", mem, 65536, 0, 0, true), int32_t(small.size()) - 2);
    EXPECT_EQ(d64.LoadFileByName("FAKE", mem, 65536, 0, 0, true), int32_t(game.size()) - 2);
}

// A disk that cc1541 made with one 5002-byte file takes a 9000-byte save from us. Then cc1541
// validates it and adds a third file, and all three entries are listed and load back.
TEST(WithCc1541, OurSavesGoOnDisksItMade)
{
    REQUIRE_TOOL("cc1541");
    TempDir dir;
    dir.Write("one.prg", Prg(0x0801, RandomBytes(5000, 4)));
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && cc1541 -q -n made -f one -w one.prg made.d64 >/dev/null"), 0);
    std::vector<uint8_t> mem = RandomBytes(65536, 5);
    {
        // The scope ends this D64 before cc1541 opens the image.
        D64 d64;
        ASSERT_TRUE(d64.Mount(dir / "made.d64"));
        ASSERT_EQ(d64.SaveFile("TWO", mem.data(), 65536, 0x4000, 9000), 9000) << d64.GetErrorText();
    }
    // cc1541 validates the image before it touches it (-V) and then lists both files.
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && cc1541 -q -V -f three -w one.prg made.d64 >/dev/null"), 0);
    D64 d64;
    ASSERT_TRUE(d64.Mount(dir / "made.d64"));
    ASSERT_EQ(d64.GetDirEntries(), 3);
    std::vector<uint8_t> back(65536, 0);
    EXPECT_EQ(d64.LoadFileByName("TWO", back.data(), 65536, 0, 0, true), 9000);
    // The save made from $4000 reloads at its own address with the same bytes.
    EXPECT_TRUE(std::equal(mem.begin() + 0x4000, mem.begin() + 0x4000 + 9000, back.begin() + 0x4000));
    // THREE is one.prg again, so 5000 data bytes.
    EXPECT_EQ(d64.LoadFileByName("THREE", back.data(), 65536, 0, 0, true), 5000);
}

// The help tells users without a command for it to make an empty image with cc1541: that image
// mounts writable, named as asked (cc1541 turns lower-case letters into the C64's capitals),
// with the whole disk free, and takes a save.
TEST(WithCc1541, TheEmptyImageTheHelpMakesMountsWritableAndTakesASave)
{
    REQUIRE_TOOL("cc1541");
    TempDir dir;
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && cc1541 -n \"my disk\" -i 01 empty.d64 >/dev/null"), 0);
    D64 d64;
    ASSERT_TRUE(d64.Mount(dir / "empty.d64")) << d64.GetErrorText();
    EXPECT_FALSE(d64.IsReadOnly());
    EXPECT_EQ(std::vector<uint8_t>(d64.GetDiskName(), d64.GetDiskName() + 16), PaddedName("MY DISK"));
    EXPECT_EQ(d64.GetDirEntries(), 0);
    EXPECT_EQ(d64.BlocksFree(), 681); // the free blocks of track 18 count too
    std::vector<uint8_t> mem = RandomBytes(65536, 7);
    // Saved while d64 stays mounted; a second object mounting the same file sees the entry and its
    // bytes.
    ASSERT_EQ(d64.SaveFile("FIRST", mem.data(), 65536, 0x2000, 1000), 1000) << d64.GetErrorText();
    D64 again;
    ASSERT_TRUE(again.Mount(dir / "empty.d64"));
    ASSERT_EQ(again.GetDirEntries(), 1);
    std::vector<uint8_t> back(65536, 0);
    ASSERT_EQ(again.LoadFileByName("FIRST", back.data(), 65536, 0, 0, true), 1000);
    EXPECT_TRUE(std::equal(mem.begin() + 0x2000, mem.begin() + 0x2000 + 1000, back.begin() + 0x2000));
}

// Seven saves come from one 150000-byte memory image, then cbmconvert extracts every file, and
// each must equal its address plus the saved bytes. EMPTY stores only the address; FULL is 254
// bytes, exactly one sector, and SPILL is one byte more, two sectors. HUGE runs from 0 past 64K:
// 150002 bytes, 591 sectors. LAST ends exactly at 65536. Together they use 637 of the 664 free
// data sectors.
TEST(WithCbmconvert, OurSavesExtractByteIdentical)
{
    REQUIRE_TOOL("cbmconvert");
    TempDir dir;
    const std::string image = dir / "ours.d64";
    Image::Blank("OURS", "01").Save(image);
    const std::vector<uint8_t> memory = RandomBytes(150000, 6);
    const struct {
        const char* name;
        uint32_t address;
        uint32_t length;
    } saves[] = {
        {"EMPTY", 0x0801, 0}, {"ONE", 0x1000, 1}, {"FULL", 0x2000, 252}, {"SPILL", 0x2000, 253},
        {"PICTURE", 0x6000, 10001}, {"HUGE", 0, 150000}, {"LAST", 0xFFF0, 16},
    };
    {
        // Mounted in a scope that ends before cbmconvert reads the image.
        D64 d64;
        ASSERT_TRUE(d64.Mount(image));
        for (const auto& s : saves)
            ASSERT_EQ(d64.SaveFile(s.name, memory.data(), uint32_t(memory.size()), s.address, s.length),
                      int32_t(s.length))
                << s.name << ": " << d64.GetErrorText();
    }
    const std::string out = dir / "out";
    ASSERT_EQ(RunCommand("mkdir '" + out + "' && cd '" + out + "' && cbmconvert -v0 -N -d ../ours.d64"), 0);
    for (const auto& s : saves) {
        // cbmconvert names each output after its entry in lower case with .prg appended, so EMPTY
        // is read from empty.prg.
        std::string host = s.name;
        for (char& c : host)
            c = char(std::tolower(uint8_t(c)));
        const std::vector<uint8_t> expected =
            Prg(uint16_t(s.address), std::vector<uint8_t>(memory.begin() + s.address, memory.begin() + s.address + s.length));
        EXPECT_EQ(ReadAll(out + "/" + host + ".prg"), expected) << s.name;
    }
}

TEST(WithCbmconvert, LargeFileTakesTheSameChain)
{
    REQUIRE_TOOL("cbmconvert");
    // cbmconvert steps through a track as the 1541 does while the track has 19 sectors, so a
    // file that fills tracks 19-24 lies exactly where it puts it. Past them the two part
    // ways inside a track (cbmconvert's own interleave rule), yet the tracks follow in the same
    // order to the end of the disk and each full track holds the same sectors.
    const struct {
        // 6 × 19 = 114 blocks fill tracks 19-24; 664 blocks are every free sector off track 18.
        size_t blocks;
        bool sameSectors;
    } cases[] = {{6 * 19, true}, {664, false}};
    for (const auto& c : cases) {
        TempDir dir;
        // blocks × 254 - 2 data bytes plus the two address bytes fill exactly that many sectors,
        // the last one full.
        const std::vector<uint8_t> file = Prg(0x0801, RandomBytes(c.blocks * 254 - 2, uint32_t(c.blocks)));
        dir.Write("big.prg", file);
        ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && cbmconvert -v0 -D4 theirs.d64 -n big.prg"), 0);
        const std::vector<uint8_t> theirs = ReadAll(dir / "theirs.d64");
        const std::vector<TrackSector> theirChain = ChainOf(theirs, FirstSectorOf(theirs, 0));
        ASSERT_EQ(theirChain.size(), c.blocks);

        Image::Blank().Save(dir / "ours.d64");
        {
            D64 d64;
            ASSERT_TRUE(d64.Mount(dir / "ours.d64"));
            // 0x0801 bytes of padding, then the data, so the data sits at $0801 and the buffer
            // ends right after it.
            std::vector<uint8_t> mem(0x0801);
            mem.insert(mem.end(), file.begin() + 2, file.end());
            ASSERT_GT(d64.SaveFile("BIG", mem.data(), uint32_t(mem.size()), 0x0801, uint32_t(file.size() - 2)), 0)
                << d64.GetErrorText();
        }
        const std::vector<uint8_t> ours = ReadAll(dir / "ours.d64");
        const std::vector<TrackSector> ourChain = ChainOf(ours, FirstSectorOf(ours, 0));
        if (c.sameSectors) {
            EXPECT_EQ(ourChain, theirChain);
        } else {
            // The same tracks in the same order, and for each track the same set of sectors in
            // whatever order.
            EXPECT_EQ(TracksOf(ourChain), TracksOf(theirChain));
            std::map<int, std::set<int>> ourSets, theirSets;
            for (const auto& [t, s] : ourChain)
                ourSets[t].insert(s);
            for (const auto& [t, s] : theirChain)
                theirSets[t].insert(s);
            EXPECT_EQ(ourSets, theirSets);
        }

        // And the file cbmconvert wrote loads here exactly.
        D64 d64;
        ASSERT_TRUE(d64.Mount(dir / "theirs.d64"));
        std::vector<uint8_t> back(file.size());
        // Loaded at 0 into a buffer one file long: the count covers the data alone, and the two
        // spare bytes at the end are dropped before comparing.
        EXPECT_EQ(d64.LoadFile(0, back.data(), uint32_t(back.size()), 0, 0, false), int32_t(file.size()) - 2);
        back.resize(file.size() - 2);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), file.begin() + 2));
    }
}

// Two D64 objects mount the same file and each saves a file. cc1541 then validates the image and
// adds TEN, drive8 saves ELEVEN after that change, and cbmconvert extracts all four byte for byte.
TEST(WithCbmconvert, TwoDrivesOnOneImageBothFilesExtract)
{
    REQUIRE_TOOL("cbmconvert");
    REQUIRE_TOOL("cc1541");
    TempDir dir;
    const std::string image = dir / "shared.d64";
    Image::Blank("SHARED", "02").Save(image);
    const std::vector<uint8_t> memory = RandomBytes(65536, 7);
    D64 drive8, drive9;
    ASSERT_TRUE(drive8.Mount(image));
    ASSERT_TRUE(drive9.Mount(image));
    ASSERT_EQ(drive8.SaveFile("EIGHT", memory.data(), 65536, 0x0801, 5000), 5000) << drive8.GetErrorText();
    ASSERT_EQ(drive9.SaveFile("NINE", memory.data(), 65536, 0x4000, 7000), 7000) << drive9.GetErrorText();

    // cc1541 finds the image sound, and adds a file of its own in place while both stay mounted.
    dir.Write("ten.prg", Prg(0x1000, RandomBytes(900, 8)));
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && cc1541 -q -V -f ten -w ten.prg shared.d64 >/dev/null"), 0);
    // drive8 saves again after cc1541 has changed the image under both mounts.
    ASSERT_EQ(drive8.SaveFile("ELEVEN", memory.data(), 65536, 0xC000, 300), 300) << drive8.GetErrorText();

    const std::string out = dir / "out";
    ASSERT_EQ(RunCommand("mkdir '" + out + "' && cd '" + out + "' && cbmconvert -v0 -N -d ../shared.d64"), 0);
    const auto slice = [&](uint16_t address, uint32_t length) {
        return Prg(address, std::vector<uint8_t>(memory.begin() + address, memory.begin() + address + length));
    };
    EXPECT_EQ(ReadAll(out + "/eight.prg"), slice(0x0801, 5000));
    EXPECT_EQ(ReadAll(out + "/nine.prg"), slice(0x4000, 7000));
    EXPECT_EQ(ReadAll(out + "/ten.prg"), ReadAll(dir / "ten.prg"));
    EXPECT_EQ(ReadAll(out + "/eleven.prg"), slice(0xC000, 300));
    // A final validation of the image holding all four files.
    EXPECT_EQ(RunCommand("cd '" + dir.path() + "' && cc1541 -q -V shared.d64 >/dev/null"), 0);
}
