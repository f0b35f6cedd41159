// The C64 picture formats: the fixed table of the 29 formats the program loads, its accessors,
// the look-up by file extension and the loaders, which copy a picture file's bytes into the
// machine (bitmap, screen, colour RAM, background) after switching to the format's mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "machine/MachineState.h"

namespace pixlor {

// One row of the table; every text is 8-bit and NUL-terminated.
struct C64ImageFormat {
    uint32_t id;             // equal to the row number
    char name[32];           // caption of the menu item and of the load-as list
    char filter[255];        // open-dialog filter: display text and pattern pairs, all separated by '|'
    char description[255];   // several lines separated by '\n'
    char extensions[46];     // "*.ext" patterns separated by ';', lower case
};

constexpr int C64ImageFormatCount = 29;
extern const C64ImageFormat C64ImageFormats[C64ImageFormatCount];

int GetImageFormatCount();
// Row texts; an empty text for an index outside the table.
const char* GetImageFormatName(int i);
const char* GetImageFormatFilter(int i);
const char* GetImageFormatDescription(int i);
const char* GetImageFormatExtensions(int i);
// The row's id; 0 for an index outside the table.
uint32_t GetImageFormatId(int i);
// The first row whose extension list holds ext (".koa", compared without regard to case), or -1.
int FindImageFormatByExtension(std::string_view ext);

// Switches the graphics mode before a loader reads any register. The windows pass one that
// also brings the mode box up to date; empty means ApplyGfxMode on the machine alone.
using SelectModeFn = std::function<void(int mode)>;

// Loads picture data (the bytes after the file's 2-byte load address, length of them) with the
// loader of format id. False for an id outside the table, and for data with no picture bytes
// (the loader has switched the mode by then).
bool LoadC64Picture(MachineState& m, const uint8_t* data, int id, size_t length, const SelectModeFn& select = {});

// The loaders, one per row (rows 3-6 share LoadRawBits with 8, 4, 2 or 1 bits per pixel).
bool LoadKoala(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadHiresBitmap(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadInterpaint(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadRawBits(MachineState& m, const uint8_t* data, size_t length, int bits, const SelectModeFn& select = {});
bool LoadHiEddi(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadDoodle(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadMulticolorBitmap(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadPaintMagick(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadPicasso64(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadRainbowPainter(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadAdvancedArtStudio(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadSaracenPaint(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadBlazingPaddles(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadMicroIllustrator(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadCduPaint(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadArtist64(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadVidcom64(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadImageSystem(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadFacePrinter(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadDrazpaint(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadCheese(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadCreateWithGarfield(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadHiresLaze(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadHiresInterlace(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadDrazlace(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});
bool LoadTruepaint(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});

// A raw one-byte-per-pixel picture without load address: switches to hires bitmap mode and
// makes the bitmap from the first 64,000 bytes, pixels past the data's end cleared. False
// (nothing changed) when there are no bytes at all.
bool LoadRawPicture(MachineState& m, const uint8_t* data, size_t length, const SelectModeFn& select = {});

} // namespace pixlor
