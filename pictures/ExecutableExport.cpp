#include "pictures/ExecutableExport.h"

#include <algorithm>

namespace pixlor {

namespace {

struct ColorPatch {
    size_t Offset;
    uint16_t Register;
};
constexpr ColorPatch ColorPatches[] = {
    {ViewerBorderOffset, D020},
    {ViewerBackgroundOffset, D021},
    {ViewerColor1Offset, D022},
    {ViewerColor2Offset, D023},
};

// Appends length bytes of C64Mem from start. The bitmap and screen addresses never run past
// $FFFF: bank 3's last bitmap and screen end there exactly.
void AppendMemory(std::vector<uint8_t>& out, const MachineState& m, uint32_t start, size_t length)
{
    const auto from = m.C64Mem.begin() + std::ptrdiff_t(start);
    out.insert(out.end(), from, from + std::ptrdiff_t(length));
}

} // namespace

std::vector<uint8_t> MakeExecutable(const MachineState& m, const std::vector<uint8_t>& viewer, int mode)
{
    const size_t n = std::min(viewer.size(), ViewerMaxSize);
    std::vector<uint8_t> out(viewer.begin(), viewer.begin() + std::ptrdiff_t(n));
    out.reserve(n + ExecutablePictureSize);
    for (const ColorPatch& p : ColorPatches)
        if (p.Offset < n)
            out[p.Offset] = m.Reg(p.Register);
    if (mode == GfxHiresBitmap && ViewerModeOffset < n)
        out[ViewerModeOffset] = 0;
    AppendMemory(out, m, BitmapAddr(m), 8192);
    AppendMemory(out, m, ScreenAddr(m), 1024);
    AppendMemory(out, m, ColorRamAddr, 1024);
    return out;
}

std::vector<std::string> CruncherArguments(const std::string& output)
{
    return {"-s", "$0815", "-o", output, output};
}

} // namespace pixlor
