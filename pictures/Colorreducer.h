// ColorReducer: turns a true-colour picture already scaled to 160 x 200 (multicolour) or
// 320 x 200 (hires) into one the VIC-II can show: every pixel one of the 16 palette colours
// (or one of the 5 greys, or black and white), every character cell within the colour limits of
// its mode, with optional error diffusion. Also the encoders that store a reduction into the
// bitmap, screen and colour RAM of a machine.
#pragma once

#include <array>
#include <cstdint>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"
#include "machine/Palette.h"

namespace pixlor {

using TColor = uint32_t; // display colour 0x00BBGGRR

enum DitherMethod : int { DitherNone = 0, DitherFloyd = 1, DitherJarvis = 2, DitherStucki = 3 };

class ColorReducer {
public:
    static constexpr int MaxWidth = 320;
    static constexpr int Height = 200;
    static constexpr int CellColumns = 40;
    static constexpr int CellRows = 25;
    static constexpr int GreyCount = 5;

    using ErrorPlane = std::array<std::array<int32_t, MaxWidth>, Height>;
    // One row of the errors the walk carries, N components per pixel, with two columns of
    // margin on either side.
    template <int N> using ErrorRow = std::array<std::array<int32_t, N>, MaxWidth + 4>;
    // Rows of errors kept: the dithered walks go through several picture rows at once.
    static constexpr int ErrorRowCount = 8;
    // The same with blue, green, red and 0 in 16 bits, for the colour passes' vector walk.
    using ErrorRow16 = std::array<std::array<int16_t, 4>, MaxWidth + 4>;

    // Starts with the default palette.
    ColorReducer();

    void SetPalette(const PaletteTable& table);

    // Reduce the source into the destination. Nothing happens (apart from storing the forced
    // background) unless both bitmaps exist, the dither method is 0-3, both are 200 rows high and
    // equally wide, the width is 160 or 320, and the forced background is below 16.
    // forcedBackground < 0: the most frequent colour becomes the background.
    void ReduceMono(const Canvas* source, Canvas* dest, int dither, int forcedBackground);
    void ReduceGray(const Canvas* source, Canvas* dest, int dither, int forcedBackground);
    void ReduceColor(const Canvas* source, Canvas* dest, int dither, int forcedBackground);

    // The chosen background as a display colour: a grey after a grey reduction, a palette
    // colour otherwise. An index out of range is reset to 0 first.
    TColor GetBackgroundColor();

    // Results of the last grey or colour reduction.
    int BackgroundIndex() const { return background_; }
    int ForcedBackground() const { return forcedBackground_; }
    bool LastWasGray() const { return lastGray_; }
    uint8_t IndexAt(int x, int y) const { return indexMap_[size_t(y)][size_t(x)]; }
    const std::array<uint8_t, 3>& CellColors(int column, int row) const
    {
        return cellColors_[size_t(row)][size_t(column)];
    }

    // The grey value of a colour: (222 R + 707 G + 71 B) / 1000.
    static uint8_t GrayOf(uint8_t r, uint8_t g, uint8_t b);
    // Spreads one error over a plane by the method's kernel (shares truncate toward zero;
    // neighbours outside 0 <= x < width, y < 200 are left out). Method 0 spreads nothing.
    static void Diffuse(int method, ErrorPlane& plane, int x, int y, int width, int32_t error);

private:
    bool Valid(const Canvas* source, const Canvas* dest, int dither) const;
    // Stores the forced background and checks the inputs.
    bool Begin(const Canvas* source, const Canvas* dest, int dither, int forcedBackground, bool gray);
    bool ChooseCellColors();
    template <int N, class Pixel>
    static void Walk(ErrorRow<N>* ring, int width, int dither, Pixel pixel); // ErrorRowCount rows
    template <class Choose> void WalkGray(int width, int dither, Choose choose);
    template <class Choose> void WalkColor(const Canvas& source, int width, int dither, Choose choose);
    template <int Method, class Choose> void WalkColorSse(const Canvas& source, int width, Choose choose);
    void ToGray(const Canvas& source, int width);
    void DitherMono(Canvas& dest, int width, int dither);
    void QuantizeGray(int width, int dither);
    void QuantizeColor(const Canvas& source, int width, int dither);
    bool ChooseMultiCellColors();
    bool ChooseHiresCellColors();
    void RemapGrayCells(Canvas& dest, int width, int dither);
    void RemapColorCells(const Canvas& source, Canvas& dest, int width, int dither);
    void WriteResult(Canvas& dest, int width, const TColor* colours) const;

    int NearestGray(int value) const;
    int NearestGrayMultiCell(int value, const std::array<uint8_t, 3>& cell) const;
    int NearestGrayHiresCell(int value, const std::array<uint8_t, 3>& cell) const;
    struct ColorValue;
    static ColorValue MakeValue(int r, int g, int b);
    int NearestColor(const ColorValue& v) const;
    int NearestOfFour(const ColorValue& v, const int (&candidates)[4]) const;
    int NearestColorMultiCell(const ColorValue& v, const std::array<uint8_t, 3>& cell) const;
    int NearestColorHiresCell(const ColorValue& v, const std::array<uint8_t, 3>& cell) const;
    // Squared distance of a value (each component 0..255) from a palette entry.
    uint32_t ColorDistance(const ColorValue& v, int index) const;
    int GrayIndexForColor(int c64Color) const;

    // The errors of the walk: the grey and monochrome passes use one component, the colour
    // passes three (red, green, blue).
    std::array<ErrorRow<1>, ErrorRowCount> greyErrors_{};
    std::array<ErrorRow<4>, ErrorRowCount> colorErrors_{}; // the fourth component stays 0
    std::array<ErrorRow16, ErrorRowCount> colorErrors16_{};
    std::array<std::array<uint8_t, MaxWidth>, Height> gray_{};
    std::array<std::array<uint8_t, MaxWidth>, Height> indexMap_{};
    std::array<std::array<std::array<uint8_t, 3>, CellColumns>, CellRows> cellColors_{};
    PaletteTable palette_{};
    std::array<std::array<int32_t, 16>, 3> paletteComponents_{}; // red, green, blue of each entry
    // The same as 16-bit pairs for the nearest-colour search: blue and green, red and 0.
    alignas(16) std::array<int16_t, 32> paletteBG_{};
    alignas(16) std::array<int16_t, 32> paletteR0_{};
    std::array<int32_t, 16> paletteBGWords_{};                             // green << 16 | blue
    alignas(16) std::array<std::array<int16_t, 4>, 16> paletteVectors_{}; // blue, green, red, 0
    std::array<TColor, 16> paletteColors_{};
    std::array<std::array<uint8_t, 3>, GreyCount> greys_{};
    std::array<TColor, GreyCount> greyColors_{};
    std::array<uint8_t, 256> nearestGray_{}; // the grey index nearest to each value
    int background_ = 0;
    int forcedBackground_ = -1;
    int width_ = 0;
    bool lastGray_ = false;
};

// The C64 colours of the grey indexes 0-4: black, white, dark grey, grey, light grey.
inline constexpr std::array<uint8_t, ColorReducer::GreyCount> GreyToC64 = {0, 1, 11, 12, 15};

// Colour depths of the import: 0 monochrome, 1 grey, 2 full colour.
enum ColorDepth : int { DepthMono = 0, DepthGray = 1, DepthColor = 2 };

// Multicolour bitmap from a 160-pixel-wide reduction: sets the mode bits, then writes bitmap,
// screen, colour RAM and $D021. Monochrome reads the white pixels of the result bitmap.
void StoreMulticolorPicture(MachineState& m, const ColorReducer& reducer, const Canvas& result, int depth);
// Hires bitmap from a 320-pixel-wide reduction: sets the mode bits, then writes bitmap and screen
// (and $D021 in monochrome); colour RAM is left alone.
void StoreHiresPicture(MachineState& m, const ColorReducer& reducer, const Canvas& result, int depth);

} // namespace pixlor
