/*
 * Lists the importable picture formats and loads their file data into machine memory. Most formats
 * are described by a Layout: a graphics mode, blocks copied from file offsets into bitmap, screen
 * or colour RAM, and single bytes for background, border or a colour-RAM fill. LoadLayout switches
 * the mode first, then copies, so the target addresses follow the registers the mode set. Raw
 * formats instead unpack packed pixels into the hires bitmap. LoadC64Picture picks the loader by
 * format id, and the accessors return empty values for an index out of range.
 */
#include "pictures/ImageFormats.h"

#include "machine/AsciiCase.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pixlor {

// Each row's id equals its index, and LoadC64Picture switches on the same numbers; the extensions
// field is what FindImageFormatByExtension splits at ';'.
const C64ImageFormat C64ImageFormats[C64ImageFormatCount] = {
    {0, "Koala Image",
     "Koala image (*.koa)|*.koa|Run Paint image (*.rpm)|*.rpm|Gigapaint image (*.gig)|*.gig",
     "Multicolor bitmap\nKoala painter\n160x200 pixels\nAlso loads Run Paint and Gigapaint images",
     "*.koa;*.rpm;*.gig"},
    {1, "Hires-Bitmap",
     "Hires-Bitmap (*.hir;*.hbm)|*.hir;*.hbm|Gigapaint hires (*.gih)|*.gih|FGM-Screen (*.fgs)|*.fgs|"
     "Mono Magic (*.mon)|*.mon|Gigacad Hires (*.gcd)|*.gcd|Image System (*.ish)|*.ish",
     "High resolution bitmap\n320x200 pixels\n2 colors", "*.hir;*.hbm;*.gih;*.fgs;*.mon;*.gcd;*.ish"},
    {2, "Interpaint image", "Interpaint (*.iph)|*.iph|Art Studio (*.art)|*.art",
     "High resolution bitmap\n320x200 pixels\nCan also load Art Studio images", "*.iph;*.art"},
    {3, "RAW 8 bit", "Raw image data (*.raw)|*.raw", "High resolution bitmap\n320x200 pixels\nOne pixel per 8 bits",
     "*.raw"},
    {4, "RAW 4 bit", "Raw image data (*.raw)|*.raw", "High resolution bitmap\n320x200 pixels\nOne pixel per 4 bits",
     "*.raw"},
    {5, "RAW 2 bit", "Raw image data (*.raw)|*.raw", "High resolution bitmap\n320x200 pixels\nOne pixel per 2 bits",
     "*.raw"},
    {6, "RAW 1 bit", "Raw image data (*.raw)|*.raw", "High resolution bitmap\n320x200 pixels\nOne pixel per bit",
     "*.raw"},
    {7, "Hi-Eddi", "Hi-Eddie (*.hed)|*.hed", "High resolution bitmap\n320x200 pixels", "*.hed"},
    {8, "Doodle", "Doodle (*.dd)|*.dd", "High resolution bitmap\n320x200 pixels", "*.dd"},
    {9, "Multicolor", "Multicolor bitmap (*.mbm)|*.mbm", "Low resolution bitmap\n160x200 pixels", "*.mbm"},
    {10, "Paint Magick", "Paint Magick (*.pmg)|*.pmg", "Low resolution bitmap\n160x200 pixels", "*.pmg"},
    {11, "Picasso 64", "Picasso 64 (*.p64)|*.p64",
     "Low resolution bitmap\n160x200 pixels\nBG color not verified to work", "*.p64"},
    {12, "Rainbow Painter", "Rainbow Painter (*.rp)|*.rp",
     "Low resolution bitmap\n160x200 pixels\nBG color not verified to work", "*.rp"},
    {13, "Advanced Art Studio", "Advanced Art Studio (*.ocp)|*.ocp", "Low resolution bitmap\n160x200 pixels",
     "*.ocp"},
    {14, "Saracen Paint", "Saracen Paint (*.sar)|*.sar",
     "Low resolution bitmap\n160x200 pixels\nPossible load error !!!", "*.sar"},
    {15, "Blazing Paddles", "Blazing Paddles (*.pi)|*.pi", "Low resolution bitmap\n160x200 pixels", "*.pi"},
    {16, "Micro Illustrator", "Micro Illustrator (*.mil)|*.mil",
     "Low resolution bitmap\n160x200 pixels\nUncompressed format", "*.mil"},
    {17, "CDU-Paint", "CDU-Paint (*.cdu)|*.cdu", "Low resolution bitmap\n160x200 pixels\nNot tested!!!", "*.cdu"},
    {18, "Artist 64", "Artist 64 (*.a64)|*.a64", "Low resolution bitmap\n160x200 pixels", "*.a64"},
    {19, "Vidcom 64", "Vidcom 64 (*.vid)|*.vid|Dolphin Ed (*.dol)|*.dol",
     "Low resolution bitmap\n160x200 pixels\nAlso loads Dolphin Ed images", "*.vid;*.dol"},
    {20, "Image System", "Image System (*.ism)|*.ism", "Low resolution bitmap\n160x200 pixels\nMulticolor", "*.ism"},
    {21, "Face Printer", "Face Printer (*.fpt)|*.fpt", "Low resolution bitmap\n160x200 pixels", "*.fpt"},
    {22, "Drazpaint", "Drazpaint (*.drp)|*.drp", "Low resolution bitmap\n160x200 pixels\nUncompressed format",
     "*.drp"},
    {23, "Cheese", "Cheese (*.che)|*.che", "Low resolution bitmap\n160x200 pixels", "*.che"},
    {24, "Create with garfield", "Create With Garfield (*.cwg)|*.cwg|Interpaint Multicolour (*.ipt)|*.ipt",
     "Low resolution bitmap\n160x200 pixels\nAlso loads Interpaint Multicolour images", "*.cwg;*.ipt"},
    {25, "Hires Laze", "Hires-Laze (*.hil)|*.hil",
     "High resolution bitmap\n320x200 pixels\nInterlaced\nNot tested!!!", "*.hil"},
    {26, "Hires Interlace", "Hires-Interlace (*.hlf)|*.hlf",
     "High resolution bitmap\n320x200 pixels\nInterlaced\nNot tested!!!", "*.hlf"},
    {27, "Drazlace", "Drazlace (*.drl)|*.drl", "320/160x200 pixels\nInterlaced\nUncompressed format\nNot tested!!!",
     "*.drl"},
    {28, "Truepaint", "Truepaint (*.mci)|*.mci", "320x200 pixels (?)\nInterlaced\nMulticolor\nNot tested!!!",
     "*.mci"},
};

namespace {

bool IsRow(int i) { return i >= 0 && i < C64ImageFormatCount; }

// Where a block of a picture file goes.
enum class Target : uint8_t { Bitmap, Screen, ColorRam, Bitmap2, Screen2 };

// A bitmap holds 40 x 25 cells of 8 bytes, 8000 in all; screen and colour RAM hold one byte per
// cell, 1000.
size_t TargetSize(Target t) { return (t == Target::Bitmap || t == Target::Bitmap2) ? 8000 : 1000; }

struct Block {
    Target target;
    uint32_t offset;
};

// Single bytes read after the blocks, each only when the data holds its offset.
enum class Single : uint8_t { Background, Border, ColorFill };
struct SingleByte {
    Single what;
    uint32_t offset;
};

struct Layout {
    int mode;
    bool interlaced; // first frame in bank 0, second in bank 1, whatever the bank
    int blockCount;
    // Only the first blockCount blocks and singleCount singles are read; the arrays are sized for
    // the largest layout.
    Block blocks[5];
    int singleCount;
    SingleByte singles[3];
};

constexpr Target B = Target::Bitmap, S = Target::Screen, CR = Target::ColorRam, B2 = Target::Bitmap2,
                 S2 = Target::Screen2;
constexpr SingleByte Bg(uint32_t offset) { return {Single::Background, offset}; }

// Blocks in walking order (which is not the order of their offsets).
const Layout Koala{4, false, 3, {{B, 0}, {S, 8000}, {CR, 9000}}, 1, {Bg(10000)}};
const Layout HiresBitmap{3, false, 1, {{B, 0}}, 0, {}};
const Layout Interpaint{3, false, 2, {{B, 0}, {S, 8000}}, 0, {}};
const Layout HiEddi{3, false, 2, {{B, 0}, {S, 8192}}, 0, {}};
const Layout Doodle{3, false, 2, {{B, 1024}, {S, 0}}, 0, {}};
const Layout MulticolorBitmap{4, false, 1, {{B, 0}}, 0, {}};
// The singles are read in the listed order; the colour-fill byte fills all of colour RAM with one
// value.
const Layout PaintMagick{4, false, 2, {{B, 114}, {S, 8306}}, 3,
                         {{Single::ColorFill, 8117}, Bg(8114), {Single::Border, 8118}}};
const Layout Picasso64{4, false, 3, {{B, 2048}, {S, 1024}, {CR, 0}}, 1, {Bg(2047)}};
const Layout RainbowPainter{4, false, 3, {{B, 1024}, {S, 0}, {CR, 9216}}, 1, {Bg(9215)}};
const Layout AdvancedArtStudio{4, false, 3, {{B, 0}, {S, 8000}, {CR, 9016}}, 1, {Bg(9001)}};
const Layout SaracenPaint{4, false, 3, {{B, 1024}, {S, 0}, {CR, 9216}}, 1, {Bg(1008)}};
const Layout BlazingPaddles{4, false, 3, {{B, 0}, {S, 8192}, {CR, 9216}}, 1, {Bg(8064)}};
const Layout MicroIllustrator{4, false, 3, {{B, 2020}, {S, 20}, {CR, 1020}}, 0, {}};
const Layout CduPaint{4, false, 3, {{B, 273}, {S, 8273}, {CR, 9273}}, 1, {Bg(10273)}};
const Layout Artist64{4, false, 3, {{B, 0}, {S, 8192}, {CR, 9216}}, 1, {Bg(10239)}};
const Layout Vidcom64{4, false, 3, {{B, 2048}, {S, 1024}, {CR, 0}}, 1, {Bg(2024)}};
const Layout ImageSystem{4, false, 3, {{B, 1024}, {S, 9216}, {CR, 0}}, 1, {Bg(9215)}};
const Layout FacePrinter{4, false, 3, {{B, 0}, {S, 8000}, {CR, 9000}}, 1, {Bg(10002)}};
const Layout Drazpaint{4, false, 3, {{B, 2048}, {S, 1024}, {CR, 0}}, 1, {Bg(10048)}};
const Layout Cheese{4, false, 3, {{B, 0}, {S, 16896}, {CR, 18432}}, 0, {}};
const Layout CreateWithGarfield{4, false, 3, {{B, 0}, {S, 8000}, {CR, 9000}}, 1, {Bg(10001)}};
// Bitmap2 and Screen2 land 0x4000 above the first frame's bitmap and screen, in the next bank.
const Layout HiresLaze{3, true, 4, {{B, 0}, {S, 8000}, {B2, 16384}, {S2, 24576}}, 0, {}};
const Layout HiresInterlace{3, true, 4, {{B, 0}, {S, 8000}, {B2, 16384}, {S2, 9216}}, 0, {}};
const Layout Drazlace{4, true, 4, {{B, 2048}, {S, 1024}, {B2, 10240}, {CR, 0}}, 1, {Bg(10048)}};
const Layout Truepaint{4, true, 5, {{B, 1024}, {S, 0}, {B2, 9216}, {S2, 17408}, {CR, 18432}}, 1, {Bg(1000)}};

// Registers are read after the mode switch, so the bitmap address sees $D018 bit 3 as the mode set it.
uint32_t TargetAddr(const MachineState& m, Target t, bool interlaced)
{
    // Bit 3 of $D018 selects a bitmap offset of 0 or 8192, and its top four bits select the screen
    // in 1024-byte steps: $D018 = $18 gives bitmap base + 8192 and screen base + 1024.
    const uint32_t base = interlaced ? 0 : BankBase(m);
    const uint32_t bitmap = base + uint32_t(m.Reg(D018) & 8) * 1024;
    const uint32_t screen = base + uint32_t(m.Reg(D018) & 0xF0) * 64;
    switch (t) {
    case Target::Bitmap: return bitmap;
    case Target::Screen: return screen;
    case Target::ColorRam: return ColorRamAddr;
    case Target::Bitmap2: return bitmap + 0x4000;
    case Target::Screen2: return screen + 0x4000;
    }
    return 0;
}

// Copies count bytes to C64Mem at addr, never past its end.
void Put(MachineState& m, uint32_t addr, const uint8_t* from, size_t count)
{
    // An address past memory copies nothing, and a copy running past the end is cut to fit.
    if (addr >= m.C64Mem.size())
        return;
    count = std::min(count, m.C64Mem.size() - addr);
    std::memcpy(m.C64Mem.data() + addr, from, count);
}

PictureLoad LoadLayout(MachineState& m, const Layout& l, const uint8_t* data, size_t length)
{
    // A file without picture bytes is refused before anything changes, the mode included.
    if (length < 1)
        return {};
    ApplyGfxMode(m, l.mode);
    // remaining charges each block its target size in walking order, whatever its offset.
    size_t remaining = length;
    for (int i = 0; i < l.blockCount; ++i) {
        const Block& b = l.blocks[i];
        // Each block copies only when its offset lies inside the data, cut to the data's end.
        const size_t k = std::min(TargetSize(b.target), remaining);
        if (b.offset < length)
            Put(m, TargetAddr(m, b.target, l.interlaced), data + b.offset, std::min(k, length - b.offset));
        remaining -= k;
        // Data used up before the last block ends the load without reading later blocks or any
        // single byte: a 9000-byte file with the bitmap, screen, colour RAM order charges 8000 and
        // then 1000, so colour RAM and background are left alone.
        if (remaining == 0 && i != l.blockCount - 1)
            return {l.mode, true};
    }
    for (int i = 0; i < l.singleCount; ++i) {
        const SingleByte& s = l.singles[i];
        // A single byte past the data's end is skipped and the register or colour RAM keeps its
        // value.
        if (s.offset >= length)
            continue;
        const uint8_t v = data[s.offset];
        switch (s.what) {
        case Single::Background: m.Reg(D021) = v; break;
        case Single::Border: m.Reg(D020) = v; break;
        case Single::ColorFill: std::fill_n(m.C64Mem.begin() + ColorRamAddr, 1000, v); break;
        }
    }
    return {l.mode, true};
}

// Unpacks 320 x 200 pixels of `bits` bits each, row by row, the leftmost pixel in the highest
// bits of its byte; a non-zero pixel is set. Stops at the data's end, leaving later pixels alone.
void UnpackRaw(MachineState& m, const uint8_t* data, size_t length, int bits)
{
    // One pixel per byte at 8 bits, two at 4, four at 2, eight at 1; mask keeps one pixel's bits.
    const uint32_t perByte = uint32_t(8 / bits);
    const uint32_t mask = (1u << bits) - 1;
    const uint32_t bitmap = BitmapAddr(m);
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            const uint32_t pixel = y * 320 + x;
            const uint32_t at = pixel / perByte;
            if (at >= length)
                return;
            // Leftmost pixel first: at 2 bits, pixel 5 is in byte 1 with shift (3 - 1) * 2 = 4, so
            // bits 5-4.
            const uint32_t shift = (perByte - 1 - pixel % perByte) * uint32_t(bits);
            const bool set = ((data[at] >> shift) & mask) != 0;
            // Bitmap order is by cell: 320 bytes per row of cells, 8 per cell, one per pixel row;
            // x 9, y 10 gives 320 + 8 + 2 = 330 and bit 0x40.
            const uint32_t addr = bitmap + (y / 8) * 320 + (x / 8) * 8 + (y & 7);
            if (addr >= m.C64Mem.size())
                continue;
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            // Only the pixel's own bit changes, so the other pixels of the byte keep their values.
            m.C64Mem[addr] = set ? uint8_t(m.C64Mem[addr] | bit) : uint8_t(m.C64Mem[addr] & ~bit);
        }
    }
}

} // namespace

int GetImageFormatCount() { return C64ImageFormatCount; }
const char* GetImageFormatName(int i) { return IsRow(i) ? C64ImageFormats[i].name : ""; }
const char* GetImageFormatFilter(int i) { return IsRow(i) ? C64ImageFormats[i].filter : ""; }
const char* GetImageFormatDescription(int i) { return IsRow(i) ? C64ImageFormats[i].description : ""; }
const char* GetImageFormatExtensions(int i) { return IsRow(i) ? C64ImageFormats[i].extensions : ""; }
uint32_t GetImageFormatId(int i) { return IsRow(i) ? C64ImageFormats[i].id : 0; }

int FindImageFormatByExtension(std::string_view ext)
{
    for (int i = 0; i < C64ImageFormatCount; ++i) {
        std::string_view list = C64ImageFormats[i].extensions;
        while (!list.empty()) {
            const size_t end = std::min(list.find(';'), list.size());
            const std::string_view item = list.substr(0, end);
            // substr(1) drops the leading '*', so ext must carry its dot (".koa") and matches in
            // any case; the first matching row wins, so ".raw" finds the 8-bit raw row.
            if (!item.empty() && EqualIgnoringCase(item.substr(1), ext))
                return i;
            // For the last item find returns npos, end becomes the list size, and the clamp
            // empties the list.
            list.remove_prefix(std::min(end + 1, list.size()));
        }
    }
    return -1;
}

PictureLoad LoadRawBits(MachineState& m, const uint8_t* data, size_t length, int bits)
{
    // A bit width other than 8, 4, 2 or 1 is refused before the mode changes.
    if (length < 1 || (bits != 8 && bits != 4 && bits != 2 && bits != 1))
        return {};
    ApplyGfxMode(m, GfxHiresBitmap);
    // The bitmap is not cleared here, so pixels past the data's end keep what memory held.
    UnpackRaw(m, data, length, bits);
    return {GfxHiresBitmap, true};
}

PictureLoad LoadRawPicture(MachineState& m, const uint8_t* data, size_t length)
{
    if (length < 1)
        return {};
    ApplyGfxMode(m, GfxHiresBitmap);
    const uint32_t bitmap = BitmapAddr(m);
    // Here the bitmap is cleared first, and at most 64000 bytes, one per pixel, are read.
    std::fill_n(m.C64Mem.begin() + bitmap, std::min<size_t>(8000, m.C64Mem.size() - bitmap), uint8_t(0));
    UnpackRaw(m, data, std::min<size_t>(length, 64000), 8);
    return {GfxHiresBitmap, true};
}

// Each generated loader forwards to LoadLayout with the Layout of the same name.
#define PIXLOR_LOADER(Name)                                                        \
    PictureLoad Load##Name(MachineState& m, const uint8_t* data, size_t length) \
    {                                                                              \
        return LoadLayout(m, Name, data, length);                                  \
    }
PIXLOR_LOADER(Koala)
PIXLOR_LOADER(HiresBitmap)
PIXLOR_LOADER(Interpaint)
PIXLOR_LOADER(HiEddi)
PIXLOR_LOADER(Doodle)
PIXLOR_LOADER(MulticolorBitmap)
PIXLOR_LOADER(PaintMagick)
PIXLOR_LOADER(Picasso64)
PIXLOR_LOADER(RainbowPainter)
PIXLOR_LOADER(AdvancedArtStudio)
PIXLOR_LOADER(SaracenPaint)
PIXLOR_LOADER(BlazingPaddles)
PIXLOR_LOADER(MicroIllustrator)
PIXLOR_LOADER(CduPaint)
PIXLOR_LOADER(Artist64)
PIXLOR_LOADER(Vidcom64)
PIXLOR_LOADER(ImageSystem)
PIXLOR_LOADER(FacePrinter)
PIXLOR_LOADER(Drazpaint)
PIXLOR_LOADER(Cheese)
PIXLOR_LOADER(CreateWithGarfield)
PIXLOR_LOADER(HiresLaze)
PIXLOR_LOADER(HiresInterlace)
PIXLOR_LOADER(Drazlace)
PIXLOR_LOADER(Truepaint)
#undef PIXLOR_LOADER

PictureLoad LoadC64Picture(MachineState& m, const uint8_t* data, int id, size_t length)
{
    // Ids 3 to 6 are raw pixels of 8, 4, 2 and 1 bits; an unknown id returns the empty result and
    // changes nothing.
    switch (id) {
    case 0: return LoadKoala(m, data, length);
    case 1: return LoadHiresBitmap(m, data, length);
    case 2: return LoadInterpaint(m, data, length);
    case 3: return LoadRawBits(m, data, length, 8);
    case 4: return LoadRawBits(m, data, length, 4);
    case 5: return LoadRawBits(m, data, length, 2);
    case 6: return LoadRawBits(m, data, length, 1);
    case 7: return LoadHiEddi(m, data, length);
    case 8: return LoadDoodle(m, data, length);
    case 9: return LoadMulticolorBitmap(m, data, length);
    case 10: return LoadPaintMagick(m, data, length);
    case 11: return LoadPicasso64(m, data, length);
    case 12: return LoadRainbowPainter(m, data, length);
    case 13: return LoadAdvancedArtStudio(m, data, length);
    case 14: return LoadSaracenPaint(m, data, length);
    case 15: return LoadBlazingPaddles(m, data, length);
    case 16: return LoadMicroIllustrator(m, data, length);
    case 17: return LoadCduPaint(m, data, length);
    case 18: return LoadArtist64(m, data, length);
    case 19: return LoadVidcom64(m, data, length);
    case 20: return LoadImageSystem(m, data, length);
    case 21: return LoadFacePrinter(m, data, length);
    case 22: return LoadDrazpaint(m, data, length);
    case 23: return LoadCheese(m, data, length);
    case 24: return LoadCreateWithGarfield(m, data, length);
    case 25: return LoadHiresLaze(m, data, length);
    case 26: return LoadHiresInterlace(m, data, length);
    case 27: return LoadDrazlace(m, data, length);
    case 28: return LoadTruepaint(m, data, length);
    default: return {};
    }
}

} // namespace pixlor
