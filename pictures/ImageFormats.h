// The C64 picture formats: the fixed table of the 29 formats the program loads, its accessors,
// the look-up by file extension and the loaders, which copy a picture file's bytes into the
// machine (bitmap, screen, colour RAM, background) after switching to the format's mode.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What a loader did: the graphics mode it switched the machine to before it read any register
// (-1: none, the machine is untouched), and whether the data held picture bytes. A window shows
// that mode in its mode box once the bytes are in memory.
struct PictureLoad {
    int Mode = -1;
    bool Ok = false;
    explicit operator bool() const { return Ok; }
};

// Loads picture data (the bytes after the file's 2-byte load address, length of them) with the
// loader of format id. Not Ok, with no mode and the machine untouched, for an id outside the
// table and for data with no picture bytes.
PictureLoad LoadC64Picture(MachineState& m, const uint8_t* data, int id, size_t length);

// The loaders, one per row (rows 3-6 share LoadRawBits with 8, 4, 2 or 1 bits per pixel).
PictureLoad LoadKoala(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadHiresBitmap(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadInterpaint(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadRawBits(MachineState& m, const uint8_t* data, size_t length, int bits);
PictureLoad LoadHiEddi(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadDoodle(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadMulticolorBitmap(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadPaintMagick(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadPicasso64(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadRainbowPainter(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadAdvancedArtStudio(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadSaracenPaint(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadBlazingPaddles(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadMicroIllustrator(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadCduPaint(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadArtist64(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadVidcom64(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadImageSystem(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadFacePrinter(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadDrazpaint(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadCheese(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadCreateWithGarfield(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadHiresLaze(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadHiresInterlace(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadDrazlace(MachineState& m, const uint8_t* data, size_t length);
PictureLoad LoadTruepaint(MachineState& m, const uint8_t* data, size_t length);

// A raw one-byte-per-pixel picture without load address: switches to hires bitmap mode and
// makes the bitmap from the first 64,000 bytes, pixels past the data's end cleared. Not Ok and
// no mode (nothing changed) when there are no bytes at all.
PictureLoad LoadRawPicture(MachineState& m, const uint8_t* data, size_t length);

} // namespace pixlor
