// Project files, .prg files, Koala and Doodle files, and the file helpers behind the commands.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "support/FileSizeLimit.h"
#include "machine/MachineState.h"
#include "machine/HostFile.h"
#include "pictures/FileIO.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureFiles.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::ReadAll;
using pixlor::test::TempDir;

namespace {

// Fills every saved field of a machine with a repeatable byte sequence from a xorshift generator,
// so two seeds give states that differ almost everywhere and a field that is copied wrongly shows
// up in the comparison.
void Scramble(MachineState& m, uint32_t seed)
{
    // The +1 makes seed 0 start from state 1 rather than 0, which xorshift would keep at 0
    // forever.
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return uint8_t(x);
    };
    for (auto& b : m.C64Mem)
        b = next();
    for (auto& b : m.MonitorScreen)
        b = next();
    for (auto& b : m.VicReg)
        b = next();
    // Masking keeps colour in 0..15 and bank in 0..3, the ranges ReadProject accepts, so a
    // scrambled machine always saves a project that loads.
    m.CurrentColor = next() & 15;
    m.VicBank = next() & 3;
}

// Compares only the fields a project file carries; other machine state is ignored.
void ExpectSameProjectState(const MachineState& a, const MachineState& b)
{
    EXPECT_EQ(a.C64Mem, b.C64Mem);
    EXPECT_EQ(a.MonitorScreen, b.MonitorScreen);
    EXPECT_EQ(a.VicReg, b.VicReg);
    EXPECT_EQ(a.CurrentColor, b.CurrentColor);
    EXPECT_EQ(a.VicBank, b.VicBank);
}

// Reads an unsigned little-endian value of 1 to 4 bytes, for example bytes 0x01 0x02 giving
// 0x0201; the caller must keep at + bytes within the vector.
uint32_t LE(const std::vector<uint8_t>& f, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(f[at + size_t(i)]) << (8 * i);
    return v;
}

// Offsets follow from the field sizes: 14 magic bytes, two 4-byte values at 14 and 18, 65536
// memory bytes at 22, 1000 screen bytes at 65558, 47 registers at 66558, a 4-byte colour at 66605
// and a 2-byte bank at 66609, for 66611 in all.
TEST(ProjectFile, LayoutFieldByField)
{
    MachineState m;
    Scramble(m, 1);
    m.CurrentColor = 13;
    m.VicBank = 2;
    const std::vector<uint8_t> f = WriteProject(m);
    ASSERT_EQ(f.size(), 66611u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 14), "PIXLOR PROJECT");
    EXPECT_EQ(LE(f, 14, 4), 1u);
    EXPECT_EQ(LE(f, 18, 4), 1u);
    EXPECT_EQ(0, std::memcmp(f.data() + 22, m.C64Mem.data(), 65536));
    EXPECT_EQ(0, std::memcmp(f.data() + 65558, m.MonitorScreen.data(), 1000));
    EXPECT_EQ(0, std::memcmp(f.data() + 66558, m.VicReg.data(), 47));
    EXPECT_EQ(LE(f, 66605, 4), 13u);
    EXPECT_EQ(LE(f, 66609, 2), 2u);
}

TEST(ProjectFile, RoundTripRestoresEveryField)
{
    MachineState saved;
    Scramble(saved, 7);
    const std::vector<uint8_t> f = WriteProject(saved);
    MachineState loaded;
    Scramble(loaded, 99);
    // Only 47 register bytes are stored, so register index 47 must survive a load; copying it
    // afterwards lets the full comparison pass.
    const uint8_t d02f = loaded.VicReg[47];
    ASSERT_EQ(ReadProject(loaded, f.data(), f.size()), ProjectResult::Ok);
    EXPECT_EQ(loaded.VicReg[47], d02f); // $D02F is not part of a project
    loaded.VicReg[47] = saved.VicReg[47];
    ExpectSameProjectState(loaded, saved);
}

// Every refused file must leave the machine exactly as it was, so the checks have to cover the
// whole file before the first field is written.
TEST(ProjectFile, ValidatedBeforeAnythingChanges)
{
    MachineState source;
    Scramble(source, 3);
    const std::vector<uint8_t> good = WriteProject(source);
    // with overwrites a copy of the good file at an offset; cut keeps only its first n bytes.
    auto with = [&good](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
        return f;
    };
    auto cut = [&good](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        ProjectResult result;
    } cases[] = {
        {"lower-case magic", with(0, {'p', 'i', 'x', 'l', 'o', 'r'}), ProjectResult::BadMagic},
        {"empty", {}, ProjectResult::BadMagic},
        {"13 bytes", cut(13), ProjectResult::BadMagic},
        {"magic only", cut(14), ProjectResult::Damaged},
        {"versions 2 and 1", with(14, {2, 0, 0, 0}), ProjectResult::BadVersion},
        {"versions 1 and 2", with(18, {2, 0, 0, 0}), ProjectResult::BadVersion},
        {"magic and versions only", cut(22), ProjectResult::Damaged},
        {"one byte short", cut(66610), ProjectResult::Damaged},
        {"bank 4", with(66609, {4, 0}), ProjectResult::Damaged},
        {"bank $0100", with(66609, {0, 1}), ProjectResult::Damaged},
        {"colour 16", with(66605, {16, 0, 0, 0}), ProjectResult::Damaged},
        {"colour above 2^24", with(66605, {1, 0, 0, 1}), ProjectResult::Damaged},
        {"versions 0 and 1", with(14, {0, 0, 0, 0}), ProjectResult::Ok},
        {"negative version", with(18, {0xFF, 0xFF, 0xFF, 0xFF}), ProjectResult::Ok},
        {"longer than the layout", [&] { auto f = good; f.push_back(0x42); return f; }(), ProjectResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineState m;
        Scramble(m, 11);
        const MachineState before = m;
        EXPECT_EQ(ReadProject(m, c.file.data(), c.file.size()), c.result);
        // A successful load must bring in the source memory; any failure must leave all project
        // fields untouched.
        if (c.result == ProjectResult::Ok) {
            EXPECT_EQ(m.C64Mem, source.C64Mem);
        } else {
            ExpectSameProjectState(m, before);
        }
    }
}

// The first two bytes are the little-endian load address and the rest is copied from there,
// stopping at $FFFF; for example 100 data bytes at $FFF0 store only 16, and 69998 bytes at $0000
// store 65536.
TEST(PrgFile, Loads)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool ok;
        uint32_t start, count;
    } cases[] = {
        {"empty", {}, false, 0, 0},
        {"one byte", {0x01}, false, 0, 0},
        {"address only", {0x00, 0xC0}, true, 0xC000, 0},
        {"two bytes at $0801", {0x01, 0x08, 0xA9, 0x00}, true, 0x0801, 2},
        {"past the top", [] { std::vector<uint8_t> f(102, 0x77); f[0] = 0xF0; f[1] = 0xFF; return f; }(), true,
         0xFFF0, 16},
        {"all 64 KiB at $0000", [] { std::vector<uint8_t> f(65538, 0x55); f[0] = f[1] = 0; return f; }(), true, 0,
         65536},
        {"longer than memory", [] { std::vector<uint8_t> f(70000, 0x66); f[0] = f[1] = 0; return f; }(), true, 0,
         65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineState m;
        Scramble(m, 5);
        const MachineState before = m;
        const PrgLoad r = LoadPrg(m, c.file.data(), c.file.size());
        EXPECT_EQ(r.Ok, c.ok);
        // A file shorter than its two address bytes must not touch memory.
        if (!c.ok) {
            EXPECT_EQ(m.C64Mem, before.C64Mem);
            continue;
        }
        EXPECT_EQ(r.Start, c.start);
        EXPECT_EQ(r.Count, c.count);
        for (uint32_t a = 0; a < 65536; ++a) {
            const bool inside = a >= c.start && a < c.start + c.count;
            // File bytes start after the two address bytes, hence the +2; addresses outside the
            // loaded range must keep their old values.
            ASSERT_EQ(m.C64Mem[a], inside ? c.file[a - c.start + 2] : before.C64Mem[a]) << a;
        }
    }
}

// MakePrg writes the address low byte first, so $E000 gives 00 E0, followed by the memory bytes: 2
// + 8192 = 8194.
TEST(PrgFile, SaveThenLoadAtTheSameAddress)
{
    MachineState m;
    Scramble(m, 8);
    const std::vector<uint8_t> f = MakePrg(m, 0xE000, 8192);
    ASSERT_EQ(f.size(), 8194u);
    EXPECT_EQ(f[0], 0x00);
    EXPECT_EQ(f[1], 0xE0);
    MachineState back;
    const PrgLoad r = LoadPrg(back, f.data(), f.size());
    EXPECT_EQ(r.Start, 0xE000u);
    EXPECT_EQ(r.Count, 8192u);
    EXPECT_EQ(0, std::memcmp(back.C64Mem.data() + 0xE000, m.C64Mem.data() + 0xE000, 8192));
    // A range reaching past $FFFF stops there.
    EXPECT_EQ(MakePrg(m, 0xFFF0, 100).size(), 18u);
}

// With bank 1 at $4000 and $D018 = $38, the screen is 3 * $400 above the bank and bit 3 puts the
// bitmap $2000 above it. The file is a 2-byte load address $6000, then 8000 bitmap, 1000 screen
// and 1000 colour bytes and one background byte: 10003.
TEST(KoalaFile, SaveThenLoadRestoresThePicture)
{
    MachineState m;
    Scramble(m, 21);
    m.VicBank = 1;
    m.Reg(D018) = 0x38; // screen $4C00, bitmap $6000
    const std::vector<uint8_t> f = MakeKoalaFile(m);
    ASSERT_EQ(f.size(), 10003u);
    EXPECT_EQ(f[0], 0x00);
    EXPECT_EQ(f[1], 0x60);
    EXPECT_EQ(f[10002], m.Reg(D021));

    MachineState back;
    back.VicBank = 1;
    back.Reg(D018) = 0x30;
    // The load skips the two address bytes and uses format 0; $D018 = $30 points the screen at
    // $4C00 again, and the loader sets the bitmap bit itself.
    ASSERT_TRUE(LoadC64Picture(back, f.data() + 2, 0, f.size() - 2));
    EXPECT_EQ(GfxModeFromRegisters(back), GfxMultiBitmap);
    EXPECT_EQ(0, std::memcmp(back.C64Mem.data() + 0x6000, m.C64Mem.data() + 0x6000, 8000));
    EXPECT_EQ(0, std::memcmp(back.C64Mem.data() + 0x4C00, m.C64Mem.data() + 0x4C00, 1000));
    EXPECT_EQ(0, std::memcmp(back.C64Mem.data() + 0xD800, m.C64Mem.data() + 0xD800, 1000));
    EXPECT_EQ(back.Reg(D021), m.Reg(D021));
}

// The Doodle file carries load address $1C00, then 1024 bytes from the screen and 8000 bitmap
// bytes, for 2 + 1024 + 8000 = 9026.
TEST(DoodleFile, SaveThenLoadAsDoodle)
{
    MachineState m;
    Scramble(m, 22);
    m.VicBank = 0;
    m.Reg(D018) = 0x18; // screen $0400, bitmap $2000
    const std::vector<uint8_t> f = MakeDoodleFile(m);
    ASSERT_EQ(f.size(), 9026u);
    EXPECT_EQ(f[0], 0x00);
    EXPECT_EQ(f[1], 0x1C);
    // The screen with the 24 bytes after it, sprite pointers included.
    EXPECT_EQ(0, std::memcmp(f.data() + 2, m.C64Mem.data() + 0x0400, 1024));
    EXPECT_EQ(0, std::memcmp(f.data() + 1026, m.C64Mem.data() + 0x2000, 8000));

    MachineState back;
    back.Reg(D018) = 0x10;
    // The format row comes from the ".dd" extension; $D018 = $10 in bank 0 leaves the screen at
    // $0400.
    ASSERT_TRUE(LoadC64Picture(back, f.data() + 2, FindImageFormatByExtension(".dd"), f.size() - 2));
    EXPECT_EQ(GfxModeFromRegisters(back), GfxHiresBitmap);
    EXPECT_EQ(0, std::memcmp(back.C64Mem.data() + 0x2000, m.C64Mem.data() + 0x2000, 8000));
    EXPECT_EQ(0, std::memcmp(back.C64Mem.data() + 0x0400, m.C64Mem.data() + 0x0400, 1000));
}

// Only a dot in the last path component counts as an extension, so "/a.b/pic" gets the extension
// appended and "/x/a.b.c" loses only ".c".
TEST(FileNames, Extensions)
{
    const std::tuple<const char*, const char*, const char*> replace[] = {
        {"PIC.BIN", ".PRG", "PIC.PRG"},         {"pic", ".koa", "pic.koa"},
        {"/a.b/pic", ".dd", "/a.b/pic.dd"},     {"/x/a.b.c", ".PRG", "/x/a.b.PRG"},
        {"/x/pic.PRG", ".PRG", "/x/pic.PRG"},
    };
    for (auto [in, ext, out] : replace)
        EXPECT_EQ(ReplaceExtension(in, ext), out) << in;
    // The forced extension keeps one that reads the same in another case.
    const std::tuple<const char*, const char*, const char*> force[] = {
        {"/x/name.prg", ".PRG", "/x/name.prg"}, {"/x/name.Prg", ".PRG", "/x/name.Prg"},
        {"name.PRG", ".prg", "name.PRG"},       {"PIC.BIN", ".PRG", "PIC.PRG"},
        {"pic", ".PRG", "pic.PRG"},             {"/x.prg/pic", ".PRG", "/x.prg/pic.PRG"},
        {"pic.prgx", ".PRG", "pic.PRG"},        {"pic.KOA", ".koa", "pic.KOA"},
    };
    for (auto [in, ext, out] : force)
        EXPECT_EQ(ForceExtension(in, ext), out) << in;
    // LowerExtension returns the extension lower-cased with its dot, and an empty string when the
    // last component has none.
    EXPECT_EQ(LowerExtension("/tmp/PICTURE.KOA"), ".koa");
    EXPECT_EQ(LowerExtension("/tmp.d/noext"), "");
    EXPECT_TRUE(HasExtension("a/b.c"));
    EXPECT_FALSE(HasExtension("a.b/c"));
}

// Each "label|patterns" pair becomes "label (patterns)", pairs joined by ";;", every pattern
// gaining its other-case twin and "*.*" kept as is; a pattern list already in the label is
// rebuilt, while other bracketed text such as "(old)" stays.
TEST(FileFilters, DialogForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Pixlor-Projects|*.PXP|All Files|*.*", "Pixlor-Projects (*.PXP *.pxp);;All Files (*.*)"},
        {"Koala image (*.koa)|*.koa|All Files (*.*)|*.*", "Koala image (*.koa *.KOA);;All Files (*.*)"},
        {"Hires-Bitmap (*.hir;*.hbm)|*.hir;*.hbm", "Hires-Bitmap (*.hir *.HIR *.hbm *.HBM)"},
        {"All 'Koala Image' formats|*.koa;*.rpm", "All 'Koala Image' formats (*.koa *.KOA *.rpm *.RPM)"},
        {"Images (old)|*.p64", "Images (old) (*.p64 *.P64)"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(DialogFilter(in), out) << in;
}

// A write that fails part way, here on a 4096-byte size limit, must leave the old contents and no
// stray file in the directory; a missing directory or a directory as target fails at open.
TEST(FileWrites, ReplaceWholeOrNotAtAll)
{
    TempDir dir;
    const std::string path = dir / "pic.koa";
    const std::vector<uint8_t> first(100, 1), second(20000, 2);
    ASSERT_EQ(WriteFileAtomic(path, first), WriteResult::Ok);
    EXPECT_EQ(ReadAll(path), first);
    {
        pixlor::test::FileSizeLimit limit(4096);
        EXPECT_EQ(WriteFileAtomic(path, second), WriteResult::WriteFailed);
    }
    EXPECT_EQ(ReadAll(path), first);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    ASSERT_EQ(WriteFileAtomic(path, second), WriteResult::Ok);
    EXPECT_EQ(ReadAll(path), second);

    EXPECT_EQ(WriteFileAtomic(dir / "missing/pic.koa", first), WriteResult::OpenFailed);
    EXPECT_EQ(WriteFileAtomic(dir.path(), first), WriteResult::OpenFailed);

    // A link is followed: the file it names gets the new bytes.
    std::filesystem::create_symlink(path, dir / "link.koa");
    ASSERT_EQ(WriteFileAtomic(dir / "link.koa", first), WriteResult::Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.koa"));
    EXPECT_EQ(ReadAll(path), first);
}

TEST(FileWrites, ReadOnlyFileStays)
{
    // Root ignores permission bits, so the read-only check would not hold and the test is skipped.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const std::string path = dir / "locked.prg";
    ASSERT_EQ(WriteFileAtomic(path, {1, 2, 3}), WriteResult::Ok);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // A read-only target is refused at open and keeps its bytes, rather than being replaced by a
    // new file.
    EXPECT_EQ(WriteFileAtomic(path, {4, 5, 6}), WriteResult::OpenFailed);
    EXPECT_EQ(ReadAll(path), (std::vector<uint8_t>{1, 2, 3}));
}

// ReadFileHead reads at most the given count, returns a shorter file whole, and fails on a missing
// path or a directory.
TEST(FileReads, HeadOnlyAndFailures)
{
    TempDir dir;
    dir.Write("f.bin", {1, 2, 3, 4, 5});
    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadFileHead(dir / "f.bin", 3, got));
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(ReadFileHead(dir / "f.bin", 100, got));
    EXPECT_EQ(got.size(), 5u);
    EXPECT_FALSE(ReadFileHead(dir / "none.bin", 100, got));
    EXPECT_FALSE(ReadFileHead(dir.path(), 100, got));
}

} // namespace
