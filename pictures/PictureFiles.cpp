/*
 * Turns the machine state into a project file and back, and builds .prg, Koala and Doodle byte
 * images from C64Mem. Each offset adds the size of the field before it, so the static_assert ties
 * the whole layout to ProjectFileSize: 14 magic bytes, 8 version bytes, 65,536 memory bytes, 1,000
 * monitor bytes, 47 registers, 4 colour bytes and 2 bank bytes make 66,611. ReadProject checks the
 * magic, versions, length and value ranges before any copy. The picture writers read memory only
 * through AppendMem, which clamps every range to C64Mem.
 */
#include "pictures/PictureFiles.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

namespace {

constexpr char Magic[14] = {'P', 'I', 'X', 'L', 'O', 'R', ' ', 'P', 'R', 'O', 'J', 'E', 'C', 'T'};
constexpr size_t VersionOffset = sizeof(Magic);
constexpr size_t MemOffset = VersionOffset + 8;
constexpr size_t MonitorOffset = MemOffset + 65536;
constexpr size_t RegOffset = MonitorOffset + 1000;
constexpr size_t ColorOffset = RegOffset + 47;
constexpr size_t BankOffset = ColorOffset + 4;
static_assert(BankOffset + 2 == ProjectFileSize);

// Writes the low `bytes` bytes of value, lowest first.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Reads little-endian: bytes 0x00, 0x60 give 0x6000.
uint32_t GetLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

template <typename Range>
void Append(std::vector<uint8_t>& out, const Range& r)
{
    out.insert(out.end(), r.begin(), r.end());
}

// Clamps start, then length to what remains, so no range reads past C64Mem. With 64 KiB of memory,
// start $FF00 and length 1,000 append only 256 bytes.
void AppendMem(std::vector<uint8_t>& out, const MachineState& m, uint32_t start, uint32_t length)
{
    start = std::min<uint32_t>(start, uint32_t(m.C64Mem.size()));
    length = std::min<uint32_t>(length, uint32_t(m.C64Mem.size()) - start);
    out.insert(out.end(), m.C64Mem.begin() + start, m.C64Mem.begin() + start + length);
}

} // namespace

std::vector<uint8_t> WriteProject(const MachineState& m)
{
    std::vector<uint8_t> out;
    out.reserve(ProjectFileSize);
    out.insert(out.end(), std::begin(Magic), std::end(Magic));
    // The two version fields both hold ProjectVersion.
    PutLE(out, uint32_t(ProjectVersion), 4);
    PutLE(out, uint32_t(ProjectVersion), 4);
    Append(out, m.C64Mem);
    Append(out, m.MonitorScreen);
    out.insert(out.end(), m.VicReg.begin(), m.VicReg.begin() + 47);
    PutLE(out, m.CurrentColor, 4);
    PutLE(out, m.VicBank, 2);
    return out;
}

ProjectResult ReadProject(MachineState& m, const uint8_t* data, size_t size)
{
    if (size < sizeof(Magic) || std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return ProjectResult::BadMagic;
    // The version fields must be present before they are read.
    if (size < MemOffset)
        return ProjectResult::Damaged;
    const int32_t first = int32_t(GetLE(data + VersionOffset, 4));
    const int32_t second = int32_t(GetLE(data + VersionOffset + 4, 4));
    // Checked before the full length, so a shorter file from a newer version is reported as
    // BadVersion, not Damaged.
    if (first > ProjectVersion || second > ProjectVersion)
        return ProjectResult::BadVersion;
    if (size < ProjectFileSize)
        return ProjectResult::Damaged;
    const uint32_t colour = GetLE(data + ColorOffset, 4);
    const uint32_t bank = GetLE(data + BankOffset, 2);
    // Only colours 0–15 and VIC banks 0–3 are accepted.
    if (colour > 15 || bank > 3)
        return ProjectResult::Damaged;
    std::memcpy(m.C64Mem.data(), data + MemOffset, m.C64Mem.size());
    std::memcpy(m.MonitorScreen.data(), data + MonitorOffset, m.MonitorScreen.size());
    std::memcpy(m.VicReg.data(), data + RegOffset, 47);
    m.CurrentColor = colour;
    m.VicBank = uint16_t(bank);
    return ProjectResult::Ok;
}

PrgLoad LoadPrg(MachineState& m, const uint8_t* data, size_t size)
{
    PrgLoad r;
    if (size < 2)
        return r;
    r.Ok = true;
    r.Start = uint32_t(data[0]) + 256u * data[1];
    // Clamped at the end of memory: with 64 KiB, a 20,000-byte file loading at $C000 copies
    // min(19,998, 16,384) = 16,384 bytes.
    r.Count = uint32_t(std::min<size_t>(size - 2, m.C64Mem.size() - r.Start));
    std::memcpy(m.C64Mem.data() + r.Start, data + 2, r.Count);
    return r;
}

std::vector<uint8_t> MakePrg(const MachineState& m, uint32_t start, uint32_t length)
{
    std::vector<uint8_t> out;
    // Only the low 16 bits of start go into the load address.
    PutLE(out, start, 2);
    AppendMem(out, m, start, length);
    return out;
}

std::vector<uint8_t> MakeKoalaFile(const MachineState& m)
{
    // The load address $6000, stored low byte first.
    std::vector<uint8_t> out{0x00, 0x60};
    AppendMem(out, m, BitmapAddr(m), 8000);
    AppendMem(out, m, ScreenAddr(m), 1000);
    AppendMem(out, m, ColorRamAddr, 1000);
    out.push_back(m.Reg(D021));
    return out;
}

std::vector<uint8_t> MakeDoodleFile(const MachineState& m)
{
    // The load address $1C00, stored low byte first.
    std::vector<uint8_t> out{0x00, 0x1C};
    AppendMem(out, m, ScreenAddr(m), 1024);
    AppendMem(out, m, BitmapAddr(m), 8000);
    return out;
}

} // namespace pixlor
