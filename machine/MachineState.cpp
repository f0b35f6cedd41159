/*
 * Turns graphics-mode numbers into VIC-II register bits and back, and resets the machine to its
 * start-up state. Reading the registers back after ApplyGfxMode(mode) gives mode again.
 * ResetMachine clears memory, loads the start-up images and ends with ResetVicRegisters.
 */
#include "machine/MachineState.h"

#include <algorithm>
#include <vector>

#include "machine/HostFile.h"

namespace pixlor {

const char* const GfxModeCaptions[GfxModeCount] = {
    "Normal textmode", "Multicolor textmode", "Extended background textmode",
    "Bitmap graphic mode", "Multicolor bitmap mode",
};

GfxModeBits ModeBits(int mode)
{
    switch (mode) {
    case 1: return {false, false, true, false};
    case 2: return {true, false, false, false};
    case 3: return {false, true, false, true};
    case 4: return {false, true, true, true};
    default: return {false, false, false, false};
    }
}

static void SetBit(uint8_t& reg, uint8_t mask, bool on) { reg = on ? uint8_t(reg | mask) : uint8_t(reg & ~mask); }

void ApplyGfxMode(MachineState& m, int mode)
{
    if (mode < 0 || mode >= GfxModeCount)
        return;
    GfxModeBits b = ModeBits(mode);
    SetBit(m.Reg(D011), 0x40, b.ExtendedBackground);
    SetBit(m.Reg(D011), 0x20, b.Bitmap);
    SetBit(m.Reg(D016), 0x10, b.Multicolor);
    SetBit(m.Reg(D018), 0x08, b.BitmapHigh);
}

int GfxModeFromRegisters(const MachineState& m)
{
    // The bitmap bit decides first, then multicolour; extended background counts only when both
    // are clear. Example: $D011 = $3B with $D016 bit 4 set gives GfxMultiBitmap.
    bool bitmap = m.Reg(D011) & 0x20;
    bool multi = m.Reg(D016) & 0x10;
    if (bitmap)
        return multi ? GfxMultiBitmap : GfxHiresBitmap;
    if (multi)
        return GfxMultiText;
    return (m.Reg(D011) & 0x40) ? GfxExtendedText : GfxNormalText;
}

static bool IsTextMode(int mode) { return mode == GfxNormalText || mode == GfxMultiText || mode == GfxExtendedText; }

int SyncGfxModeFromRegisters(MachineState& m, int before)
{
    const int mode = GfxModeFromRegisters(m);
    // ApplyGfxMode clears $D018 bit 3 for every text mode, and that bit is part of the
    // character-set offset; the saved byte puts it back when text stays text.
    const uint8_t d018 = m.Reg(D018);
    ApplyGfxMode(m, mode);
    if (IsTextMode(before) && IsTextMode(mode))
        m.Reg(D018) = d018;
    return mode;
}

// A missing or unreadable image (or one that is not a regular file) leaves the array as it is;
// a short one fills its start.
template <size_t N>
static void ReadImage(std::array<uint8_t, N>& into, const std::string& path)
{
    // ReadFileHead stops at N bytes, so the copy never runs past the array.
    std::vector<uint8_t> bytes;
    if (ReadFileHead(path, N, bytes))
        std::copy(bytes.begin(), bytes.end(), into.begin());
}

void ResetVicRegisters(MachineState& m)
{
    // Only $D000-$D02E are zeroed; $D02F, the last of the 48 entries, keeps its value.
    for (int i = 0; i < 47; ++i)
        m.VicReg[i] = 0;
    m.Reg(0xD011) = 0x1B;
    m.Reg(0xD016) = 0x08;
    m.Reg(0xD018) = 0x14;
    m.Reg(0xD020) = 14;
    m.Reg(0xD021) = 6;
    m.Reg(0xD022) = 1;
    m.Reg(0xD023) = 2;
    m.Reg(0xD024) = 3;
    m.Reg(0xD025) = 4;
    m.Reg(0xD026) = 0;
    static const uint8_t spriteColours[8] = {1, 2, 3, 4, 5, 6, 7, 12};
    for (int i = 0; i < 8; ++i)
        m.Reg(uint16_t(0xD027 + i)) = spriteColours[i];
}

void ResetMachine(MachineState& m, const std::string& programDir, const std::function<void()>& viewStep)
{
    std::string dir = programDir;
    // An empty directory stays empty, so the images are looked up relative to the working
    // directory.
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    m.C64Mem.fill(0);
    // ReadImage overwrites only the bytes it read, so the fill above decides what a short or
    // missing image leaves. CharRom is not cleared and keeps its old contents when its image is
    // missing.
    ReadImage(m.C64Mem, dir + "Bin/C64Raw.bin");
    ReadImage(m.CharRom, dir + "Bin/C64Chars.bin");
    m.VicBank = 0;
    m.CurrentColor = 0;
    m.CurrentTool = 0;
    m.ViewCentreX = 192;
    m.ViewCentreY = 132;
    if (viewStep)
        viewStep();
    m.CursorCol = 0;
    m.CursorRow = 6;
    ResetVicRegisters(m);
}

} // namespace pixlor
