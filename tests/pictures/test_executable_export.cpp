// The executable export's file layout, and the real viewer run in our own 6502 interpreter
// showing exactly the picture that was exported.
#include <gtest/gtest.h>

#include <memory>

#include "cpu6502/P6502.h"
#include "machine/HostFile.h"
#include "machine/Palette.h"
#include "main/MainViewLogic.h"
#include "pictures/ExecutableExport.h"
#include "pictures/PictureFiles.h"

namespace pixlor {
namespace {

// A fake viewer whose every byte tells its offset apart from the picture data behind it.
std::vector<uint8_t> FakeViewer(size_t size)
{
    // Each byte has its top bit set and repeats every 97 offsets.
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = uint8_t(0x80 | (i % 97));
    return v;
}

// A picture in bank `bank` with screen and bitmap at the given $D018 and memory full of a
// pattern that differs from byte to byte and between the three parts.
std::unique_ptr<MachineState> MakePicture(int mode, uint16_t bank, uint8_t d018, uint32_t seed)
{
    auto m = std::make_unique<MachineState>();
    ResetVicRegisters(*m);
    ApplyPalette(*m, PresetPalette(0), 0, 0);
    m->VicBank = bank;
    // $D018 is set before the mode is applied, so it picks screen and bitmap within the bank.
    m->Reg(D018) = d018;
    ApplyGfxMode(*m, mode);
    // These four values are the ones LayoutAndPatches expects at viewer bytes 23, 28, 33 and 38.
    m->Reg(D020) = 2;
    m->Reg(D021) = 5;
    m->Reg(D022) = 9;
    m->Reg(D023) = 13;
    // A linear congruential sequence: each byte is bits 16..23 of the running state, so different
    // seeds fill memory differently.
    uint32_t x = seed;
    for (auto& b : m->C64Mem) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    m->Zoom = 1;
    return m;
}

TEST(ExecutableExport, LayoutAndPatches)
{
    // Bank 2 starts at $8000. The upper nibble 3 gives 3 × $400 = $0C00 for the screen, and bit 3
    // gives $2000 for the bitmap.
    const auto m = MakePicture(GfxMultiBitmap, 2, 0x38, 7); // screen $8C00, bitmap $A000
    const std::vector<uint8_t> viewer = FakeViewer(600);
    struct Case {
        const char* Name;
        int Mode;
        uint8_t Byte69;
    } const cases[] = {
        {"hires clears the mode byte", GfxHiresBitmap, 0},
        {"multicolour keeps the viewer's mode byte", GfxMultiBitmap, viewer[69]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> out = MakeExecutable(*m, viewer, c.Mode);
        ASSERT_EQ(out.size(), 10840u);
        EXPECT_EQ(out[69], c.Byte69);
        EXPECT_EQ(out[23], 2);
        EXPECT_EQ(out[28], 5);
        EXPECT_EQ(out[33], 9);
        EXPECT_EQ(out[38], 13);
        // The bytes next to each patch, and the last viewer byte, stay as the viewer had them.
        for (size_t i : {size_t(0), size_t(1), size_t(22), size_t(24), size_t(68), size_t(70), size_t(599)})
            EXPECT_EQ(out[i], viewer[i]) << "viewer byte " << i;
        // After the 600 viewer bytes come 8192 bitmap bytes, then 1024 screen bytes, then colour
        // RAM from $D800 up to the end.
        EXPECT_TRUE(std::equal(out.begin() + 600, out.begin() + 600 + 8192, m->C64Mem.begin() + 0xA000));
        EXPECT_TRUE(std::equal(out.begin() + 8792, out.begin() + 8792 + 1024, m->C64Mem.begin() + 0x8C00));
        EXPECT_TRUE(std::equal(out.begin() + 9816, out.end(), m->C64Mem.begin() + 0xD800));
    }
}

TEST(ExecutableExport, ViewerSizes)
{
    // Bank 3 is $C000. Upper nibble F gives $3C00, so the screen is at $FC00 and the bitmap at
    // $E000. Both end at $FFFF, so the copy reaches the top of memory.
    const auto m = MakePicture(GfxHiresBitmap, 3, 0xF8, 3); // bitmap $E000, screen $FC00: up to $FFFF
    struct Case {
        const char* Name;
        size_t ViewerSize;
        size_t Written;
    } const cases[] = {
        {"empty viewer: the picture only", 0, 0},
        {"shorter than the colour patches", 20, 20},
        {"between the colour patches and the mode byte", 40, 40},
        {"the largest viewer", 3999, 3999},
        {"a longer viewer is cut off", 5000, 3999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> viewer = FakeViewer(c.ViewerSize);
        const std::vector<uint8_t> out = MakeExecutable(*m, viewer, GfxHiresBitmap);
        ASSERT_EQ(out.size(), c.Written + ExecutablePictureSize);
        for (size_t i = 0; i < c.Written; ++i) {
            // Patched offsets are skipped only where the viewer reaches them: a 20-byte viewer has
            // none of them, and a 40-byte one has the colour bytes but not 69.
            const bool patched = i == 23 || i == 28 || i == 33 || i == 38 || i == 69;
            if (!patched) {
                ASSERT_EQ(out[i], viewer[i]) << "viewer byte " << i;
            }
        }
        EXPECT_TRUE(std::equal(out.end() - 1024, out.end(), m->C64Mem.begin() + 0xD800));
        // The last bitmap byte comes from $FFFF.
        EXPECT_EQ(out[c.Written + 8191], m->C64Mem[0xFFFF]);
    }
}

TEST(ExecutableExport, CruncherArgumentsKeepTheNameWhole)
{
    // Blanks, quotes and a semicolon must stay inside single arguments.
    const std::string name = "/tmp/my \"pic\"; rm -rf x.prg";
    EXPECT_EQ(CruncherArguments(name), (std::vector<std::string>{"-s", "$0815", "-o", name, name}));
}

// Runs the viewer of an exported file the way the C64 would after LOAD and RUN (SYS 2069):
// the file at $0801, the machine in its start-up text mode, the CIA 2 port as after a reset.
// Answers the machine as the picture stands once the viewer waits in its loop.
std::unique_ptr<MachineState> RunViewer(const std::vector<uint8_t>& file)
{
    auto c64 = std::make_unique<MachineState>();
    ResetVicRegisters(*c64);
    ApplyPalette(*c64, PresetPalette(0), 0, 0);
    c64->Zoom = 1;
    const PrgLoad load = LoadPrg(*c64, file.data(), file.size());
    EXPECT_EQ(load.Start, 0x0801u);
    // The first two bytes of the file are its load address, so two fewer bytes land in memory.
    EXPECT_EQ(load.Count, file.size() - 2);
    c64->C64Mem[0xDD00] = 0x97; // bank 0
    c64->C64Mem[0xDD02] = 0x3F;

    P6502 cpu(*c64);
    // Any stack fault fails the test.
    cpu.OnStackFault = [](StackFault) { ADD_FAILURE() << "stack fault"; };
    cpu.PC = ViewerStart;
    cpu.P = FlagUnused; // interrupts enabled, as BASIC runs
    int steps = 0;
    // The loop stops when a step leaves PC unchanged, which is a jump to itself, or after a
    // million steps. `before` starts at $FFFF so the first check passes.
    for (uint16_t before = 0xFFFF; before != cpu.PC && steps < 1000000; ++steps) {
        before = cpu.PC;
        cpu.Step();
        EXPECT_FALSE(cpu.Halted) << "at $" << std::hex << before;
        if (cpu.Halted)
            break;
    }
    EXPECT_LT(steps, 1000000) << "the viewer never reached its wait loop";
    EXPECT_TRUE(cpu.GetI()) << "interrupts left on";
    // The viewer must make the two bank bits outputs, or its bank choice would not take effect.
    EXPECT_EQ(c64->C64Mem[0xDD02] & 3, 3) << "bank bits not driven";
    EXPECT_EQ(c64->C64Mem[0xDC0D], 0x7F) << "CIA 1 interrupts left on";
    // For example, port bits 01 give bank 2 at $8000.
    c64->VicBank = uint16_t(3 - (c64->C64Mem[0xDD00] & 3));
    return c64;
}

TEST(ExecutableExport, RealViewerShowsTheExportedPicture)
{
    std::vector<uint8_t> viewer;
    // One byte more than allowed is asked for, so an oversized viewer shows up as too large on the
    // next line.
    ASSERT_TRUE(ReadFileHead(ViewerFileName, ViewerMaxSize + 1, viewer)) << "bmpview.prg beside the tests";
    ASSERT_LE(viewer.size(), ViewerMaxSize);
    // The viewer must reach the mode byte so the patch lands inside it.
    ASSERT_GT(viewer.size(), ViewerModeOffset);

    struct Case {
        const char* Name;
        int Mode;
        uint16_t Bank;
        uint8_t D018;
    } const cases[] = {
        {"hires, bank 0, bitmap $2000, screen $0400", GfxHiresBitmap, 0, 0x18},
        {"hires, bank 3, bitmap $E000, screen $CC00", GfxHiresBitmap, 3, 0x38},
        {"multicolour, bank 2, bitmap $8000, screen $BC00", GfxMultiBitmap, 2, 0xF0},
        {"multicolour, bank 1, bitmap $6000, screen $4000", GfxMultiBitmap, 1, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The seed differs per case, so no two pictures share their memory contents.
        const auto original = MakePicture(c.Mode, c.Bank, c.D018, uint32_t(c.Mode * 10 + c.Bank));
        const std::vector<uint8_t> file = MakeExecutable(*original, viewer, c.Mode);
        const auto shown = RunViewer(file);

        // The mode comes from the registers the viewer left behind.
        EXPECT_EQ(GfxModeFromRegisters(*shown), c.Mode);
        for (uint16_t r : {D020, D021, D022, D023})
            EXPECT_EQ(shown->Reg(r), original->Reg(r)) << "register $" << std::hex << r;
        // 8000 bitmap bytes and 1000 screen bytes are compared, each at the address its own
        // machine's bank and $D018 give.
        EXPECT_TRUE(std::equal(original->C64Mem.begin() + BitmapAddr(*original),
                               original->C64Mem.begin() + BitmapAddr(*original) + 8000,
                               shown->C64Mem.begin() + BitmapAddr(*shown)));
        EXPECT_TRUE(std::equal(original->C64Mem.begin() + ScreenAddr(*original),
                               original->C64Mem.begin() + ScreenAddr(*original) + 1000,
                               shown->C64Mem.begin() + ScreenAddr(*shown)));

        // Both machines are painted at full picture size, and every pixel that differs is counted.
        FrameImage want, got;
        PaintFullView(*original, want, ViewPictureWidth, ViewPictureHeight);
        PaintFullView(*shown, got, ViewPictureWidth, ViewPictureHeight);
        int differing = 0;
        for (int y = 0; y < ViewPictureHeight; ++y)
            for (int x = 0; x < ViewPictureWidth; ++x)
                differing += want.At(x, y) != got.At(x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace pixlor
