// The emulated C64 that every window edits: memory, character ROM, VIC-II registers,
// the selected bank, the dirty-cell map and the main editor's cursor, tool and view state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pixlor {

// The text cursor's cell clipboard: 8 bitmap bytes, a screen code, a colour-RAM value.
struct CellClip {
    std::array<uint8_t, 8> Bitmap{};
    uint8_t ScreenCode = 0;
    uint8_t Color = 0;
};

// Graphics mode numbers; they are nothing but VIC-II register bits.
enum GfxModeNumber : int {
    GfxNormalText = 0,
    GfxMultiText = 1,
    GfxExtendedText = 2,
    GfxHiresBitmap = 3,
    GfxMultiBitmap = 4,
};
constexpr int GfxModeCount = 5;

// VIC-II register addresses used throughout.
constexpr uint16_t D011 = 0xD011, D016 = 0xD016, D018 = 0xD018, D020 = 0xD020, D021 = 0xD021,
                   D022 = 0xD022, D023 = 0xD023, D024 = 0xD024;
constexpr uint16_t ColorRamAddr = 0xD800;

struct MachineState {
    std::array<uint8_t, 65536> C64Mem{};
    std::array<uint8_t, 4096> CharRom{};
    std::array<uint8_t, 48> VicReg{};       // $D000-$D02F; $D02F only for the 6502 interpreter
    uint16_t VicBank = 0;                   // 0-3
    std::array<uint8_t, 1000> DirtyCells{}; // index = column * 25 + row
    std::array<uint8_t, 48> PaletteRGB{};   // 16 x R,G,B
    std::array<uint32_t, 18> PaletteColor{}; // 0x00BBGGRR; 16 = window text, 17 = button face
    uint32_t CurrentColor = 0;
    std::array<uint8_t, 1000> MonitorScreen{}; // row-major screen codes
    int32_t CursorCol = 0;
    int32_t CursorRow = 0;
    int32_t CurrentTool = 0;
    int32_t Zoom = 0;
    int32_t ViewCentreX = 0;
    int32_t ViewCentreY = 0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    uint8_t UpdatingControls = 0;
    uint8_t InsertMode = 0;
    CellClip CellClipboard{};

    // Register access by C64 address ($D000-$D02F).
    uint8_t& Reg(uint16_t addr) { return VicReg[size_t(addr - 0xD000)]; }
    uint8_t Reg(uint16_t addr) const { return VicReg[size_t(addr - 0xD000)]; }
};

// The text screen: 40 columns of 25 rows of character cells.
constexpr int ScreenColumns = 40;
constexpr int ScreenRows = 25;
constexpr int LastColumn = ScreenColumns - 1;
constexpr int LastRow = ScreenRows - 1;

// Offset of a cell in the screen and the colour RAM: row by row, left to right.
constexpr int CellIndex(int column, int row) { return row * ScreenColumns + column; }

constexpr int DirtyIndex(int column, int row) { return column * ScreenRows + row; }

// Derived addresses (the VIC-II's view of memory).
inline uint32_t BankBase(const MachineState& m) { return uint32_t(m.VicBank & 3) * 0x4000; }
inline uint32_t ScreenAddr(const MachineState& m) { return BankBase(m) + uint32_t(m.Reg(D018) & 0xF0) * 64; }
inline uint32_t BitmapAddr(const MachineState& m) { return BankBase(m) + uint32_t(m.Reg(D018) & 8) * 1024; }
// The RAM address of the character set, ROM window not applied.
inline uint32_t CharsetAddr(const MachineState& m) { return BankBase(m) + uint32_t(m.Reg(D018) & 0x0E) * 1024; }
inline uint32_t SpritePointersAddr(const MachineState& m) { return ScreenAddr(m) + 0x3F8; }
inline uint32_t SpriteBlockAddr(const MachineState& m, int block) { return BankBase(m) + uint32_t(block & 0xFF) * 64; }

// True when character shapes come from CharRom (offset $1000-$1FFF in bank 0 or 2).
inline bool CharsetInRomWindow(const MachineState& m)
{
    const uint32_t offset = uint32_t(m.Reg(D018) & 0x0E) * 1024;
    return (m.VicBank == 0 || m.VicBank == 2) && offset >= 0x1000 && offset < 0x2000;
}
// The 2,048 bytes of the character set the VIC-II sees, with the ROM window applied.
inline const uint8_t* CurrentCharset(const MachineState& m)
{
    if (CharsetInRomWindow(m))
        return m.CharRom.data() + (uint32_t(m.Reg(D018) & 0x0E) * 1024 - 0x1000);
    return m.C64Mem.data() + CharsetAddr(m);
}

// Graphics modes.
struct GfxModeBits {
    bool ExtendedBackground; // $D011 bit 6
    bool Bitmap;             // $D011 bit 5
    bool Multicolor;         // $D016 bit 4
    bool BitmapHigh;         // $D018 bit 3
};
GfxModeBits ModeBits(int mode); // mode 0-4
extern const char* const GfxModeCaptions[GfxModeCount];
// Writes the four bits of the mode's row, leaving every other bit alone. Other numbers do nothing.
void ApplyGfxMode(MachineState& m, int mode);
// The mode the registers select, by the rule of the mode box synchronisation.
int GfxModeFromRegisters(const MachineState& m);
// The mode box synchronisation, after an editor changed $D011 or $D016: selects the mode the
// registers show and writes its bits as ApplyGfxMode does, except that a change from one text
// mode to another (`before`, the mode of the registers before the change) leaves $D018 alone, so
// the character set stays where it is. Answers the mode.
int SyncGfxModeFromRegisters(MachineState& m, int before);

// The machine part of the reset: memory and character ROM from the start-up images in
// programDir ("Bin/C64Raw.bin", "Bin/C64Chars.bin"), bank 0, colour and tool 0, cursor (0, 6),
// view centre (192, 132) and the VIC-II register defaults. Memory is cleared first so that a
// missing or short image never leaves old work behind. The palette and the view are the
// caller's; viewStep runs where the view takes its zoom, after the view centre is set and
// before the cursor moves, so the view lands on the cursor's cell as it was.
void ResetMachine(MachineState& m, const std::string& programDir,
                  const std::function<void()>& viewStep = {});
void ResetVicRegisters(MachineState& m);

} // namespace pixlor
