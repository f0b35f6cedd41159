#include "pictures/Colorreducer.h"

#include <cstdlib>
#include <limits>

namespace pixlor {

namespace {

struct Share {
    int dx, dy, weight;
};

// Kernels by method; the divisor is a constant of each, so the shares compile to multiplications.
template <int Method> struct Kernel;
template <> struct Kernel<DitherFloyd> {
    static constexpr int Divisor = 16;
    static constexpr Share Shares[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
};
template <> struct Kernel<DitherJarvis> {
    static constexpr int Divisor = 48;
    static constexpr Share Shares[] = {{1, 0, 7},  {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                                       {2, 1, 3},  {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
};
template <> struct Kernel<DitherStucki> {
    static constexpr int Divisor = 42;
    static constexpr Share Shares[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                                       {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
};

// Each share is error x weight / divisor, truncated toward zero; neighbours outside the
// picture are left out.
template <int Method>
inline void DiffuseWith(ColorReducer::ErrorPlane& plane, int x, int y, int width, int32_t error)
{
    using K = Kernel<Method>;
    if (x >= 2 && x + 2 < width && y + 2 < ColorReducer::Height) {
        for (const Share& s : K::Shares)
            plane[size_t(y + s.dy)][size_t(x + s.dx)] += error * s.weight / K::Divisor;
        return;
    }
    for (const Share& s : K::Shares) {
        const int nx = x + s.dx, ny = y + s.dy;
        if (nx >= 0 && nx < width && ny < ColorReducer::Height)
            plane[size_t(ny)][size_t(nx)] += error * s.weight / K::Divisor;
    }
}

// Larger than any distance: the first candidate is always taken, later ones only when
// strictly closer. Distances are 64-bit, so values swollen by diffused error cannot wrap.
constexpr int64_t NoDistance = std::numeric_limits<int64_t>::max();

// A component's value with its accumulated error, kept to 0..255 before the choice, so that a
// cell whose colours cannot reach the value does not pile up error without bound.
constexpr int ClampComponent(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

constexpr int PixelR(uint32_t p) { return int((p >> 16) & 0xFF); }
constexpr int PixelG(uint32_t p) { return int((p >> 8) & 0xFF); }
constexpr int PixelB(uint32_t p) { return int(p & 0xFF); }

// The index with the highest count (ties to the lower index), whose counter is then cleared;
// the default when every counter is 0.
int TakeMostFrequent(std::array<int, 16>& counts, int fallback)
{
    int best = 0;
    int bestCount = 0;
    for (int i = 0; i < 16; ++i)
        if (counts[size_t(i)] > bestCount) {
            bestCount = counts[size_t(i)];
            best = i;
        }
    if (bestCount == 0)
        return fallback;
    counts[size_t(best)] = 0;
    return best;
}

} // namespace

ColorReducer::ColorReducer() { SetPalette(PresetPaletteDefault); }

void ColorReducer::SetPalette(const PaletteTable& table)
{
    palette_ = table;
    for (size_t i = 0; i < 16; ++i)
        paletteColors_[i] = MakeColorRef(table[i * 3], table[i * 3 + 1], table[i * 3 + 2]);
    for (size_t g = 0; g < size_t(GreyCount); ++g) {
        const size_t entry = GreyToC64[g];
        greys_[g] = {table[entry * 3], table[entry * 3 + 1], table[entry * 3 + 2]};
        greyColors_[g] = paletteColors_[entry];
    }
}

uint8_t ColorReducer::GrayOf(uint8_t r, uint8_t g, uint8_t b)
{
    return uint8_t((222 * int(r) + 707 * int(g) + 71 * int(b)) / 1000);
}

void ColorReducer::Diffuse(int method, ErrorPlane& plane, int x, int y, int width, int32_t error)
{
    switch (method) {
    case DitherFloyd: DiffuseWith<DitherFloyd>(plane, x, y, width, error); break;
    case DitherJarvis: DiffuseWith<DitherJarvis>(plane, x, y, width, error); break;
    case DitherStucki: DiffuseWith<DitherStucki>(plane, x, y, width, error); break;
    default: break;
    }
}

bool ColorReducer::Valid(const Canvas* source, const Canvas* dest, int dither) const
{
    if (!source || !dest || !source->Pixels || !dest->Pixels)
        return false;
    if (dither < DitherNone || dither > DitherStucki)
        return false;
    if (source->Width != dest->Width || source->Height != Height || dest->Height != Height)
        return false;
    if (source->Width != 160 && source->Width != 320)
        return false;
    // A background index must name a palette entry.
    return forcedBackground_ < 16;
}

void ColorReducer::ClearErrors()
{
    for (ErrorPlane& plane : errors_)
        for (auto& row : plane)
            row.fill(0);
}

void ColorReducer::ToGray(const Canvas& source, int width)
{
    for (int y = 0; y < Height; ++y) {
        const uint32_t* row = source.Row(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            gray_[size_t(y)][size_t(x)] = GrayOf(uint8_t(PixelR(p)), uint8_t(PixelG(p)), uint8_t(PixelB(p)));
        }
    }
}

bool ColorReducer::Begin(const Canvas* source, const Canvas* dest, int dither, int forcedBackground, bool gray)
{
    forcedBackground_ = forcedBackground;
    if (!Valid(source, dest, dither))
        return false;
    width_ = source->Width;
    lastGray_ = gray;
    ClearErrors();
    return true;
}

void ColorReducer::ReduceMono(const Canvas* source, Canvas* dest, int dither, int forcedBackground)
{
    if (!Begin(source, dest, dither, forcedBackground, false))
        return;
    ToGray(*source, width_);
    DitherMono(*dest, width_, dither);
}

void ColorReducer::DitherMono(Canvas& dest, int width, int dither)
{
    ErrorPlane& err = errors_[0];
    for (int y = 0; y < Height; ++y) {
        uint32_t* out = dest.Row(y);
        for (int x = 0; x < width; ++x) {
            const int value = gray_[size_t(y)][size_t(x)] + err[size_t(y)][size_t(x)];
            const bool white = value >= 129;
            out[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
            Diffuse(dither, err, x, y, width, value - (white ? 255 : 0));
        }
    }
}

void ColorReducer::ReduceGray(const Canvas* source, Canvas* dest, int dither, int forcedBackground)
{
    if (!Begin(source, dest, dither, forcedBackground, true))
        return;
    ToGray(*source, width_);
    QuantizeGray(width_, dither);
    if (ChooseCellColors()) {
        WriteResult(*dest, width_, greyColors_.data());
    } else {
        ClearErrors();
        RemapGrayCells(*dest, width_, dither);
    }
}

void ColorReducer::ReduceColor(const Canvas* source, Canvas* dest, int dither, int forcedBackground)
{
    if (!Begin(source, dest, dither, forcedBackground, false))
        return;
    QuantizeColor(*source, width_, dither);
    if (ChooseCellColors()) {
        WriteResult(*dest, width_, paletteColors_.data());
    } else {
        ClearErrors();
        RemapColorCells(*source, *dest, width_, dither);
    }
}

bool ColorReducer::ChooseCellColors()
{
    return width_ == 160 ? ChooseMultiCellColors() : ChooseHiresCellColors();
}

void ColorReducer::ValueRGB(uint32_t pixel, int x, int y, int& r, int& g, int& b) const
{
    r = ClampComponent(PixelR(pixel) + errors_[0][size_t(y)][size_t(x)]);
    g = ClampComponent(PixelG(pixel) + errors_[1][size_t(y)][size_t(x)]);
    b = ClampComponent(PixelB(pixel) + errors_[2][size_t(y)][size_t(x)]);
}

void ColorReducer::DiffuseRGB(int dither, int x, int y, int width, int r, int g, int b, int index)
{
    if (dither == DitherNone)
        return;
    const size_t e = size_t(index) * 3;
    Diffuse(dither, errors_[0], x, y, width, r - palette_[e]);
    Diffuse(dither, errors_[1], x, y, width, g - palette_[e + 1]);
    Diffuse(dither, errors_[2], x, y, width, b - palette_[e + 2]);
}

int ColorReducer::NearestGray(int value) const
{
    int best = 0;
    int64_t bestDistance = NoDistance;
    for (int i = 0; i < GreyCount; ++i) {
        const int64_t d = std::llabs(int64_t(value) - greys_[size_t(i)][0]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int64_t ColorReducer::ColorDistance(int r, int g, int b, int index) const
{
    const int64_t dr = int64_t(r) - palette_[size_t(index) * 3];
    const int64_t dg = int64_t(g) - palette_[size_t(index) * 3 + 1];
    const int64_t db = int64_t(b) - palette_[size_t(index) * 3 + 2];
    return dr * dr + dg * dg + db * db;
}

int ColorReducer::NearestColor(int r, int g, int b) const
{
    int best = 0;
    int64_t bestDistance = NoDistance;
    for (int i = 0; i < 16; ++i) {
        const int64_t d = ColorDistance(r, g, b, i);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int ColorReducer::NearestGrayMultiCell(int value, const std::array<uint8_t, 3>& cell) const
{
    int best = background_;
    int64_t bestDistance = std::llabs(int64_t(value) - greys_[size_t(background_)][0]);
    for (uint8_t c : cell) {
        const int64_t d = std::llabs(int64_t(value) - greys_[c][0]);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

int ColorReducer::NearestGrayHiresCell(int value, const std::array<uint8_t, 3>& cell) const
{
    const int64_t d1 = std::llabs(int64_t(value) - greys_[cell[0]][0]);
    const int64_t d2 = std::llabs(int64_t(value) - greys_[cell[1]][0]);
    return d2 < d1 ? cell[1] : cell[0];
}

int ColorReducer::NearestColorMultiCell(int r, int g, int b, const std::array<uint8_t, 3>& cell) const
{
    int best = background_;
    int64_t bestDistance = ColorDistance(r, g, b, background_);
    for (uint8_t c : cell) {
        const int64_t d = ColorDistance(r, g, b, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

int ColorReducer::NearestColorHiresCell(int r, int g, int b, const std::array<uint8_t, 3>& cell) const
{
    const int64_t d1 = ColorDistance(r, g, b, cell[0]);
    const int64_t d2 = ColorDistance(r, g, b, cell[1]);
    return d2 < d1 ? cell[1] : cell[0];
}

void ColorReducer::QuantizeGray(int width, int dither)
{
    ErrorPlane& err = errors_[0];
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < width; ++x) {
            const int value = ClampComponent(gray_[size_t(y)][size_t(x)] + err[size_t(y)][size_t(x)]);
            const int g = NearestGray(value);
            indexMap_[size_t(y)][size_t(x)] = uint8_t(g);
            Diffuse(dither, err, x, y, width, value - greys_[size_t(g)][0]);
        }
}

void ColorReducer::QuantizeColor(const Canvas& source, int width, int dither)
{
    for (int y = 0; y < Height; ++y) {
        const uint32_t* row = source.Row(y);
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            ValueRGB(row[x], x, y, r, g, b);
            const int i = NearestColor(r, g, b);
            indexMap_[size_t(y)][size_t(x)] = uint8_t(i);
            DiffuseRGB(dither, x, y, width, r, g, b, i);
        }
    }
}

// The grey that stands for a forced C64 colour: the C64 greys map to themselves, any other
// colour to the grey nearest to its grey value, so the index never leaves the greys.
int ColorReducer::GrayIndexForColor(int c64Color) const
{
    for (int g = 0; g < GreyCount; ++g)
        if (GreyToC64[size_t(g)] == c64Color)
            return g;
    const size_t e = size_t(c64Color) * 3;
    return NearestGray(GrayOf(palette_[e], palette_[e + 1], palette_[e + 2]));
}

bool ColorReducer::ChooseMultiCellColors()
{
    int background = 0;
    if (forcedBackground_ >= 0) {
        background = lastGray_ ? GrayIndexForColor(forcedBackground_) : forcedBackground_;
    } else {
        std::array<int, 16> counts{};
        int maximum = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < 160; ++x) {
                const uint8_t c = indexMap_[size_t(y)][size_t(x)];
                if (++counts[c] > maximum) {
                    maximum = counts[c];
                    background = c;
                }
            }
    }
    bool fits = true;
    for (int row = 0; row < CellRows; ++row)
        for (int column = 0; column < CellColumns; ++column) {
            std::array<int, 16> counts{};
            for (int line = 0; line < 8; ++line)
                for (int k = 0; k < 4; ++k) {
                    const uint8_t c = indexMap_[size_t(row * 8 + line)][size_t(column * 4 + k)];
                    if (c != background)
                        ++counts[c];
                }
            auto& cell = cellColors_[size_t(row)][size_t(column)];
            for (uint8_t& colour : cell)
                colour = uint8_t(TakeMostFrequent(counts, background));
            if (TakeMostFrequent(counts, 255) != 255)
                fits = false;
        }
    background_ = background;
    return fits;
}

bool ColorReducer::ChooseHiresCellColors()
{
    bool fits = true;
    for (int row = 0; row < CellRows; ++row)
        for (int column = 0; column < CellColumns; ++column) {
            std::array<int, 16> counts{};
            for (int line = 0; line < 8; ++line)
                for (int k = 0; k < 8; ++k)
                    ++counts[indexMap_[size_t(row * 8 + line)][size_t(column * 8 + k)]];
            auto& cell = cellColors_[size_t(row)][size_t(column)];
            cell[0] = uint8_t(TakeMostFrequent(counts, 0));
            cell[1] = uint8_t(TakeMostFrequent(counts, 0));
            if (TakeMostFrequent(counts, 255) != 255)
                fits = false;
        }
    return fits;
}

void ColorReducer::RemapGrayCells(Canvas& dest, int width, int dither)
{
    ErrorPlane& err = errors_[0];
    const int cellWidth = width == 160 ? 4 : 8;
    for (int y = 0; y < Height; ++y) {
        uint32_t* out = dest.Row(y);
        for (int x = 0; x < width; ++x) {
            const auto& cell = cellColors_[size_t(y / 8)][size_t(x / cellWidth)];
            const int value = ClampComponent(gray_[size_t(y)][size_t(x)] + err[size_t(y)][size_t(x)]);
            const int g = width == 160 ? NearestGrayMultiCell(value, cell) : NearestGrayHiresCell(value, cell);
            indexMap_[size_t(y)][size_t(x)] = uint8_t(g);
            out[x] = ColorRefToPixel(greyColors_[size_t(g)]);
            Diffuse(dither, err, x, y, width, value - greys_[size_t(g)][0]);
        }
    }
}

void ColorReducer::RemapColorCells(const Canvas& source, Canvas& dest, int width, int dither)
{
    const int cellWidth = width == 160 ? 4 : 8;
    for (int y = 0; y < Height; ++y) {
        const uint32_t* in = source.Row(y);
        uint32_t* out = dest.Row(y);
        for (int x = 0; x < width; ++x) {
            const auto& cell = cellColors_[size_t(y / 8)][size_t(x / cellWidth)];
            int r, g, b;
            ValueRGB(in[x], x, y, r, g, b);
            const int i = width == 160 ? NearestColorMultiCell(r, g, b, cell) : NearestColorHiresCell(r, g, b, cell);
            indexMap_[size_t(y)][size_t(x)] = uint8_t(i);
            out[x] = ColorRefToPixel(paletteColors_[size_t(i)]);
            DiffuseRGB(dither, x, y, width, r, g, b, i);
        }
    }
}

// Paints the destination from the index map (grey or palette colours).
void ColorReducer::WriteResult(Canvas& dest, int width, const TColor* colours) const
{
    for (int y = 0; y < Height; ++y) {
        uint32_t* out = dest.Row(y);
        for (int x = 0; x < width; ++x)
            out[x] = ColorRefToPixel(colours[indexMap_[size_t(y)][size_t(x)]]);
    }
}

TColor ColorReducer::GetBackgroundColor()
{
    if (background_ < 0 || background_ > 15 || (lastGray_ && background_ >= GreyCount))
        background_ = 0;
    return lastGray_ ? greyColors_[size_t(background_)] : paletteColors_[size_t(background_)];
}

// ---- Encoders ----

namespace {

bool IsWhite(uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; }

// A reducer colour as a C64 colour number: grey indexes go through the grey table.
uint8_t C64Color(int depth, uint8_t colour)
{
    if (depth != DepthGray)
        return colour;
    return colour < GreyToC64.size() ? GreyToC64[colour] : 0;
}

uint8_t& Mem(MachineState& m, uint32_t addr) { return m.C64Mem[addr & 0xFFFFu]; }

// Sets the bitmap mode bits, then walks the 1,000 cells: lineByte(column, row, line) gives each
// bitmap byte, cellBytes(screen address, colour-RAM address, column, row) writes the rest.
template <class LineByte, class CellBytes>
void StoreCells(MachineState& m, bool multicolour, LineByte lineByte, CellBytes cellBytes)
{
    m.Reg(D011) = uint8_t((m.Reg(D011) & ~0x40) | 0x20);
    m.Reg(D016) = uint8_t(multicolour ? m.Reg(D016) | 0x10 : m.Reg(D016) & ~0x10);
    m.Reg(D018) = uint8_t(m.Reg(D018) | 0x08);
    const uint32_t bitmap = BitmapAddr(m);
    const uint32_t screen = ScreenAddr(m);
    for (int row = 0; row < ColorReducer::CellRows; ++row)
        for (int column = 0; column < ColorReducer::CellColumns; ++column) {
            for (int line = 0; line < 8; ++line)
                Mem(m, bitmap + uint32_t(row * 320 + column * 8 + line)) = lineByte(column, row, line);
            const uint32_t offset = uint32_t(row * 40 + column);
            cellBytes(screen + offset, ColorRamAddr + offset, column, row);
        }
}

bool FitsResult(const Canvas& result, int width) { return result.Pixels && result.Width >= width && result.Height >= 200; }

} // namespace

void StoreMulticolorPicture(MachineState& m, const ColorReducer& reducer, const Canvas& result, int depth)
{
    const bool mono = depth == DepthMono;
    if (mono && !FitsResult(result, 160))
        return;
    const int background = reducer.BackgroundIndex();
    auto pixelBits = [&](int x, int y, const std::array<uint8_t, 3>& cell) {
        if (mono)
            return IsWhite(result.At(x, y)) ? 1 : 0;
        const uint8_t c = reducer.IndexAt(x, y);
        if (c == background)
            return 0;
        for (int i = 0; i < 3; ++i)
            if (c == cell[size_t(i)])
                return i + 1;
        return 0;
    };
    StoreCells(
        m, true,
        [&](int column, int row, int line) {
            const auto& cell = reducer.CellColors(column, row);
            int byte = 0;
            for (int k = 0; k < 4; ++k)
                byte |= pixelBits(column * 4 + k, row * 8 + line, cell) << (6 - 2 * k);
            return uint8_t(byte);
        },
        [&](uint32_t screen, uint32_t colorRam, int column, int row) {
            const auto& cell = reducer.CellColors(column, row);
            Mem(m, screen) =
                mono ? uint8_t(0x10) : uint8_t((C64Color(depth, cell[0]) & 15) * 16 + (C64Color(depth, cell[1]) & 15));
            Mem(m, colorRam) = mono ? uint8_t(0) : C64Color(depth, cell[2]);
        });
    m.Reg(D021) = mono ? 0 : C64Color(depth, uint8_t(background));
}

void StoreHiresPicture(MachineState& m, const ColorReducer& reducer, const Canvas& result, int depth)
{
    const bool mono = depth == DepthMono;
    if (mono && !FitsResult(result, 320))
        return;
    StoreCells(
        m, false,
        [&](int column, int row, int line) {
            const auto& cell = reducer.CellColors(column, row);
            int byte = 0;
            for (int k = 0; k < 8; ++k) {
                const int x = column * 8 + k, y = row * 8 + line;
                if (mono ? IsWhite(result.At(x, y)) : reducer.IndexAt(x, y) == cell[1])
                    byte |= 0x80 >> k;
            }
            return uint8_t(byte);
        },
        [&](uint32_t screen, uint32_t, int column, int row) {
            const auto& cell = reducer.CellColors(column, row);
            Mem(m, screen) =
                mono ? uint8_t(0x10) : uint8_t((C64Color(depth, cell[1]) & 15) * 16 + (C64Color(depth, cell[0]) & 15));
        });
    if (mono)
        m.Reg(D021) = 0;
}

} // namespace pixlor
