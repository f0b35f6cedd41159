// Every picture loader, the project reader and the .prg reader on arbitrary bytes. The first
// byte picks the reader, the next two the video bank and $D018; the rest is the file. Nothing
// may be written outside C64Mem and the registers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "machine/MachineState.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureFiles.h"

using namespace pixlor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static MachineState m;
    m.CharRom.fill(0xC3);
    m.DirtyCells.fill(0);
    m.VicBank = data[1] & 3;
    m.Reg(D018) = data[2];
    const uint8_t which = data[0] % 32;
    const uint8_t* file = data + 3;
    const size_t length = size - 3;
    // The file is copied so that a read past its end is caught by the sanitizer.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    std::memcpy(copy, file, length);

    if (which < 29) {
        const auto registers = m.VicReg;
        const PictureLoad loaded = LoadC64Picture(m, copy, which, length);
        if (!loaded) {
            // Refused: nothing changed.
            if (loaded.Mode != -1 || m.VicReg != registers)
                std::abort();
        } else if ((loaded.Mode != GfxHiresBitmap && loaded.Mode != GfxMultiBitmap) ||
                   GfxModeFromRegisters(m) != loaded.Mode) {
            std::abort();
        }
    } else if (which == 29) {
        const uint32_t colour = m.CurrentColor;
        const uint16_t bank = m.VicBank;
        if (ReadProject(m, copy, length) != ProjectResult::Ok && (m.CurrentColor != colour || m.VicBank != bank))
            std::abort();
        if (m.CurrentColor > 15 || m.VicBank > 3)
            std::abort();
    } else if (which == 30) {
        const PrgLoad r = LoadPrg(m, copy, length);
        if (r.Ok && r.Start + r.Count > 65536)
            std::abort();
    } else {
        LoadRawPicture(m, copy, length);
    }
    std::free(copy);

    for (uint8_t b : m.CharRom)
        if (b != 0xC3)
            std::abort();
    for (uint8_t d : m.DirtyCells)
        if (d != 0)
            std::abort();
    return 0;
}
