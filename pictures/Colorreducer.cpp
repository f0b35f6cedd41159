#include "pictures/Colorreducer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    for (const Share& s : K::Shares) {
        const int nx = x + s.dx, ny = y + s.dy;
        if (nx >= 0 && nx < width && ny < ColorReducer::Height)
            plane[size_t(ny)][size_t(nx)] += error * s.weight / K::Divisor;
    }
}

// The reductions keep their errors in a few rows that move down the picture with the walk:
// the rows being walked and the two below them, as far as any kernel reaches. Each row has two
// columns of margin on either side, so shares that fall left or right of the picture land in
// the margin, which nobody reads, and shares below the last row land in rows that are never
// walked: the same as leaving them out.
constexpr int Margin = 2;

// The kernel spread of one pixel's errors (N components) over its row and the two below, whose
// first entries stand for column -Margin.
template <int Method, int N>
inline void Spread(ColorReducer::ErrorRow<N>* const rows[3], int x, const int32_t (&error)[N])
{
    using K = Kernel<Method>;
    for (const Share& s : K::Shares) {
        std::array<int32_t, N>& cell = (*rows[s.dy])[size_t(x + Margin + s.dx)];
        for (int c = 0; c < N; ++c)
            cell[size_t(c)] += error[c] * s.weight / K::Divisor;
    }
}

#if defined(__SSE2__)
// The colour passes spread red, green and blue (and a fourth lane of 0) of one pixel together.
// Their errors lie within -255..255, so error x weight fits 16 bits, and the quotient, truncated
// toward zero, is |n| x M >> (16 + S) with the sign put back, exact for every |n| <= 2040.
constexpr int MaxProduct = 255 * 8;

constexpr int DivShift(int divisor)
{
    int shift = 0;
    while (((1 << (17 + shift)) + divisor - 1) / divisor <= 0xFFFF)
        ++shift;
    return shift;
}
constexpr int DivMultiplier(int divisor) { return ((1 << (16 + DivShift(divisor))) + divisor - 1) / divisor; }
constexpr bool DivExact(int divisor)
{
    for (int n = 0; n <= MaxProduct; ++n)
        if ((n * DivMultiplier(divisor)) >> (16 + DivShift(divisor)) != n / divisor)
            return false;
    return true;
}

template <int Divisor> inline __m128i TruncDiv16(__m128i n)
{
    static_assert(DivExact(Divisor));
    const __m128i sign = _mm_srai_epi16(n, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(n, sign), sign);
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(magnitude, _mm_set1_epi16(int16_t(DivMultiplier(Divisor)))),
                                     DivShift(Divisor));
    return _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
}

// Every kernel has four distinct weights; the shares of each are worked out once per pixel.
template <int Method> constexpr std::array<int, 4> DistinctWeights()
{
    std::array<int, 4> w{};
    size_t n = 0;
    for (const Share& s : Kernel<Method>::Shares)
        if (std::find(w.begin(), w.begin() + n, s.weight) == w.begin() + n)
            w[n++] = s.weight;
    return w;
}
template <int Method> constexpr size_t WeightSlot(int weight)
{
    constexpr auto w = DistinctWeights<Method>();
    return size_t(std::find(w.begin(), w.end(), weight) - w.begin());
}

// The kernel's weight for the neighbour (dx, dy), 0 for none.
template <int Method> constexpr int WeightAt(int dx, int dy)
{
    for (const Share& s : Kernel<Method>::Shares)
        if (s.dx == dx && s.dy == dy)
            return s.weight;
    return 0;
}

// Adds the shares of the neighbours (Dx, Dy) and (Dx + 1, Dy) in one step when both get one.
template <int Method, int Dy, int Dx>
inline void AddShares(ColorReducer::ErrorRow16* const rows[3], int x, const __m128i (&q)[4])
{
    constexpr int first = WeightAt<Method>(Dx, Dy), second = WeightAt<Method>(Dx + 1, Dy);
    int16_t* cell = (*rows[Dy])[size_t(x + Margin + Dx)].data();
    if constexpr (first != 0 && second != 0) {
        auto* p = reinterpret_cast<__m128i*>(cell);
        const __m128i both = _mm_unpacklo_epi64(q[WeightSlot<Method>(first)], q[WeightSlot<Method>(second)]);
        _mm_storeu_si128(p, _mm_add_epi16(_mm_loadu_si128(p), both));
    } else if constexpr (first != 0) {
        auto* p = reinterpret_cast<__m128i*>(cell);
        _mm_storel_epi64(p, _mm_add_epi16(_mm_loadl_epi64(p), q[WeightSlot<Method>(first)]));
    } else if constexpr (second != 0) {
        auto* p = reinterpret_cast<__m128i*>(cell + 4);
        _mm_storel_epi64(p, _mm_add_epi16(_mm_loadl_epi64(p), q[WeightSlot<Method>(second)]));
    }
}

// error: the pixel's blue, green, red and 0 errors as 16-bit lanes, twice.
template <int Method>
inline void SpreadColor(ColorReducer::ErrorRow16* const rows[3], int x, __m128i error)
{
    using K = Kernel<Method>;
    constexpr auto w = DistinctWeights<Method>();
    const __m128i n01 = _mm_mullo_epi16(error, _mm_setr_epi16(int16_t(w[0]), int16_t(w[0]), int16_t(w[0]), int16_t(w[0]),
                                                              int16_t(w[1]), int16_t(w[1]), int16_t(w[1]), int16_t(w[1])));
    const __m128i n23 = _mm_mullo_epi16(error, _mm_setr_epi16(int16_t(w[2]), int16_t(w[2]), int16_t(w[2]), int16_t(w[2]),
                                                              int16_t(w[3]), int16_t(w[3]), int16_t(w[3]), int16_t(w[3])));
    const __m128i q01 = TruncDiv16<K::Divisor>(n01);
    const __m128i q23 = TruncDiv16<K::Divisor>(n23);
    // The shares of each weight in the low half.
    const __m128i q[4] = {q01, _mm_unpackhi_epi64(q01, q01), q23, _mm_unpackhi_epi64(q23, q23)};
    AddShares<Method, 0, 1>(rows, x, q);
    AddShares<Method, 1, -2>(rows, x, q);
    AddShares<Method, 1, 0>(rows, x, q);
    AddShares<Method, 1, 2>(rows, x, q);
    AddShares<Method, 2, -2>(rows, x, q);
    AddShares<Method, 2, 0>(rows, x, q);
    AddShares<Method, 2, 2>(rows, x, q);
}
#endif

// A component's value with its accumulated error, kept to 0..255 before the choice, so that a
// cell whose colours cannot reach the value does not pile up error without bound.
constexpr int ClampComponent(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

constexpr int PixelR(uint32_t p) { return int((p >> 16) & 0xFF); }
constexpr int PixelG(uint32_t p) { return int((p >> 8) & 0xFF); }
constexpr int PixelB(uint32_t p) { return int(p & 0xFF); }

// Nearest of a list of candidates in order, ties to the earlier one. With values and colours
// in 0..255 a distance stays below 2^18, so it goes into the high bits of a key whose low bits
// are the candidate's place: the smallest key is the nearest candidate, the earliest of equals.
constexpr int KeyShift = 4;

// The walk of the dithered passes. Each pixel's choice waits for the error of the pixel before
// it, so one row is a single long chain; four rows are walked together instead, each three
// columns behind the one above, which is as far as any kernel reaches. Every pixel still has
// all its errors before it is read, and they add up to the same in any order. clearRow(y)
// readies the error row for picture row y (the rows below a band are readied with it; the two
// below the last band already hold its errors), step(x, y) handles a pixel.
constexpr int Band = 4, Lag = 3;
static_assert(ColorReducer::Height % Band == 0);
static_assert(ColorReducer::ErrorRowCount >= Band + 2 && (ColorReducer::ErrorRowCount & (ColorReducer::ErrorRowCount - 1)) == 0);

template <class ClearRow, class Step>
void WalkInBands(int width, ClearRow clearRow, Step step)
{
    clearRow(0);
    clearRow(1);
    for (int top = 0; top < ColorReducer::Height; top += Band) {
        for (int y = top + 2; y < top + Band + 2; ++y)
            clearRow(y);
        const int steps = width + Lag * (Band - 1);
        for (int t = 0; t < steps; ++t) {
            if (t >= Lag * (Band - 1) && t < width) {
                for (int k = 0; k < Band; ++k)
                    step(t - Lag * k, top + k);
            } else {
                for (int k = 0; k < Band; ++k) {
                    const int x = t - Lag * k;
                    if (x >= 0 && x < width)
                        step(x, top + k);
                }
            }
        }
    }
}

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
    for (size_t i = 0; i < 16; ++i) {
        paletteColors_[i] = MakeColorRef(table[i * 3], table[i * 3 + 1], table[i * 3 + 2]);
        for (size_t c = 0; c < 3; ++c)
            paletteComponents_[c][i] = table[i * 3 + c];
        paletteBG_[i * 2] = table[i * 3 + 2];
        paletteBG_[i * 2 + 1] = table[i * 3 + 1];
        paletteR0_[i * 2] = table[i * 3];
        paletteR0_[i * 2 + 1] = 0;
        paletteBGWords_[i] = int32_t(uint32_t(table[i * 3 + 1]) << 16 | table[i * 3 + 2]);
        paletteVectors_[i] = {table[i * 3 + 2], table[i * 3 + 1], table[i * 3], 0};
    }
    for (size_t g = 0; g < size_t(GreyCount); ++g) {
        const size_t entry = GreyToC64[g];
        greys_[g] = {table[entry * 3], table[entry * 3 + 1], table[entry * 3 + 2]};
        greyColors_[g] = paletteColors_[entry];
    }
    for (int value = 0; value < 256; ++value) {
        uint32_t best = ~0u;
        for (int i = 0; i < GreyCount; ++i)
            best = std::min(best, uint32_t(std::abs(value - greys_[size_t(i)][0])) << KeyShift | uint32_t(i));
        nearestGray_[size_t(value)] = uint8_t(best & ((1u << KeyShift) - 1));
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
    return true;
}

// The walk of every pass: rows top to bottom, columns left to right. pixel(x, y, errors, out)
// handles one pixel: it reads the errors that have arrived at it and leaves the errors to
// spread in out. Without a dither method nothing is spread and every pixel sees no error.
template <int N, class Pixel>
void ColorReducer::Walk(ErrorRow<N>* ring, int width, int dither, Pixel pixel)
{
    if (dither == DitherNone) {
        static constexpr std::array<int32_t, N> none{};
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < width; ++x) {
                int32_t error[N];
                pixel(x, y, none, error);
            }
        return;
    }
    auto row = [ring](int y) { return &ring[size_t(y & (ErrorRowCount - 1))]; };
    auto walk = [&](auto spread) {
        WalkInBands(
            width, [&](int y) { row(y)->fill({}); },
            [&](int x, int y) {
                ErrorRow<N>* const rows[3] = {row(y), row(y + 1), row(y + 2)};
                int32_t error[N];
                pixel(x, y, (*rows[0])[size_t(x + Margin)], error);
                spread(rows, x, error);
            });
    };
    switch (dither) {
    case DitherFloyd: walk([](ErrorRow<N>* const* r, int x, const int32_t(&e)[N]) { Spread<DitherFloyd, N>(r, x, e); }); break;
    case DitherJarvis: walk([](ErrorRow<N>* const* r, int x, const int32_t(&e)[N]) { Spread<DitherJarvis, N>(r, x, e); }); break;
    case DitherStucki: walk([](ErrorRow<N>* const* r, int x, const int32_t(&e)[N]) { Spread<DitherStucki, N>(r, x, e); }); break;
    default: break;
    }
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
    Walk<1>(greyErrors_.data(), width, dither, [&](int x, int y, const std::array<int32_t, 1>& in, int32_t(&out)[1]) {
        const int value = gray_[size_t(y)][size_t(x)] + in[0];
        const bool white = value >= 129;
        dest.Row(y)[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
        out[0] = value - (white ? 255 : 0);
    });
}

void ColorReducer::ReduceGray(const Canvas* source, Canvas* dest, int dither, int forcedBackground)
{
    if (!Begin(source, dest, dither, forcedBackground, true))
        return;
    ToGray(*source, width_);
    QuantizeGray(width_, dither);
    if (ChooseCellColors())
        WriteResult(*dest, width_, greyColors_.data());
    else
        RemapGrayCells(*dest, width_, dither);
}

void ColorReducer::ReduceColor(const Canvas* source, Canvas* dest, int dither, int forcedBackground)
{
    if (!Begin(source, dest, dither, forcedBackground, false))
        return;
    QuantizeColor(*source, width_, dither);
    if (ChooseCellColors())
        WriteResult(*dest, width_, paletteColors_.data());
    else
        RemapColorCells(*source, *dest, width_, dither);
}

bool ColorReducer::ChooseCellColors()
{
    return width_ == 160 ? ChooseMultiCellColors() : ChooseHiresCellColors();
}

// Values are kept to 0..255, so the nearest grey of each is worked out with the palette.
int ColorReducer::NearestGray(int value) const { return nearestGray_[size_t(value)]; }

int ColorReducer::NearestGrayMultiCell(int value, const std::array<uint8_t, 3>& cell) const
{
    const int candidates[4] = {background_, cell[0], cell[1], cell[2]};
    uint32_t best = ~0u;
    for (uint32_t k = 0; k < 4; ++k)
        best = std::min(best, uint32_t(std::abs(value - greys_[size_t(candidates[k])][0])) << 2 | k);
    return candidates[best & 3];
}

int ColorReducer::NearestGrayHiresCell(int value, const std::array<uint8_t, 3>& cell) const
{
    const int d1 = std::abs(value - greys_[cell[0]][0]);
    const int d2 = std::abs(value - greys_[cell[1]][0]);
    return d2 < d1 ? cell[1] : cell[0];
}

// A colour value (each component 0..255) as the choosers take it.
struct ColorReducer::ColorValue {
    int r, g, b;
#if defined(__SSE2__)
    __m128i bg; // blue and green as a pair of 16-bit lanes, four times
    __m128i r0; // red and 0, four times
#endif
};

namespace {

#if defined(__SSE2__)
inline __m128i Min32(__m128i a, __m128i b)
{
    const __m128i less = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
}
// The smallest of the four lanes.
inline int MinLane(__m128i keys)
{
    keys = Min32(keys, _mm_shuffle_epi32(keys, 0x4E));
    keys = Min32(keys, _mm_shuffle_epi32(keys, 0xB1));
    return _mm_cvtsi128_si32(keys);
}
// Squared distances of the value from four colours given as blue-green and red-0 pairs:
// the multiply-add of the 16-bit differences gives db^2 + dg^2 and dr^2 per 32-bit lane.
inline __m128i Distances(__m128i valueBG, __m128i valueR0, __m128i bg, __m128i r0)
{
    const __m128i dbg = _mm_sub_epi16(valueBG, bg);
    const __m128i dr = _mm_sub_epi16(valueR0, r0);
    return _mm_add_epi32(_mm_madd_epi16(dbg, dbg), _mm_madd_epi16(dr, dr));
}
#endif

} // namespace

inline ColorReducer::ColorValue ColorReducer::MakeValue(int r, int g, int b)
{
#if defined(__SSE2__)
    return {r, g, b, _mm_set1_epi32(int(uint32_t(g) << 16 | uint32_t(b))), _mm_set1_epi32(r)};
#else
    return {r, g, b};
#endif
}

inline uint32_t ColorReducer::ColorDistance(const ColorValue& v, int index) const
{
    const int dr = v.r - paletteComponents_[0][size_t(index)];
    const int dg = v.g - paletteComponents_[1][size_t(index)];
    const int db = v.b - paletteComponents_[2][size_t(index)];
    return uint32_t(dr * dr + dg * dg + db * db);
}

inline int ColorReducer::NearestColor(const ColorValue& v) const
{
#if defined(__SSE2__)
    // Four entries to a vector, the four vectors apart, then the smallest key of all.
    __m128i keys[4];
    for (size_t j = 0; j < 4; ++j) {
        const __m128i d = Distances(v.bg, v.r0, _mm_load_si128(reinterpret_cast<const __m128i*>(&paletteBG_[j * 8])),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(&paletteR0_[j * 8])));
        keys[j] = _mm_or_si128(_mm_slli_epi32(d, KeyShift), _mm_setr_epi32(int(j * 4), int(j * 4 + 1), int(j * 4 + 2), int(j * 4 + 3)));
    }
    return MinLane(Min32(Min32(keys[0], keys[1]), Min32(keys[2], keys[3]))) & 15;
#else
    uint32_t best = ~0u;
    for (int i = 0; i < 16; ++i)
        best = std::min(best, ColorDistance(v, i) << KeyShift | uint32_t(i));
    return int(best & 15);
#endif
}

// The nearest of four candidates in order, ties to the earlier one.
inline int ColorReducer::NearestOfFour(const ColorValue& v, const int (&candidates)[4]) const
{
#if defined(__SSE2__)
    const __m128i bg = _mm_setr_epi32(paletteBGWords_[size_t(candidates[0])], paletteBGWords_[size_t(candidates[1])],
                                      paletteBGWords_[size_t(candidates[2])], paletteBGWords_[size_t(candidates[3])]);
    const __m128i r0 = _mm_setr_epi32(paletteComponents_[0][size_t(candidates[0])], paletteComponents_[0][size_t(candidates[1])],
                                      paletteComponents_[0][size_t(candidates[2])], paletteComponents_[0][size_t(candidates[3])]);
    const __m128i keys = _mm_or_si128(_mm_slli_epi32(Distances(v.bg, v.r0, bg, r0), 2), _mm_setr_epi32(0, 1, 2, 3));
    return candidates[MinLane(keys) & 3];
#else
    uint32_t best = ~0u;
    for (uint32_t k = 0; k < 4; ++k)
        best = std::min(best, ColorDistance(v, candidates[k]) << 2 | k);
    return candidates[best & 3];
#endif
}

int ColorReducer::NearestColorMultiCell(const ColorValue& v, const std::array<uint8_t, 3>& cell) const
{
    return NearestOfFour(v, {background_, cell[0], cell[1], cell[2]});
}

int ColorReducer::NearestColorHiresCell(const ColorValue& v, const std::array<uint8_t, 3>& cell) const
{
    // Colour 2 wins only when strictly closer; its copies after it change nothing.
    return NearestOfFour(v, {cell[0], cell[1], cell[1], cell[1]});
}

// One grey pass: choose(x, y, value) gives the grey index of a pixel.
template <class Choose>
void ColorReducer::WalkGray(int width, int dither, Choose choose)
{
    Walk<1>(greyErrors_.data(), width, dither, [&](int x, int y, const std::array<int32_t, 1>& in, int32_t(&out)[1]) {
        const int value = ClampComponent(gray_[size_t(y)][size_t(x)] + in[0]);
        const int g = choose(x, y, value);
        indexMap_[size_t(y)][size_t(x)] = uint8_t(g);
        out[0] = value - greys_[size_t(g)][0];
    });
}

// One colour pass: choose(x, y, value) gives the palette index of a pixel.
template <class Choose>
void ColorReducer::WalkColor(const Canvas& source, int width, int dither, Choose choose)
{
#if defined(__SSE2__)
    switch (dither) {
    case DitherFloyd: WalkColorSse<DitherFloyd>(source, width, choose); return;
    case DitherJarvis: WalkColorSse<DitherJarvis>(source, width, choose); return;
    case DitherStucki: WalkColorSse<DitherStucki>(source, width, choose); return;
    default: break;
    }
#endif
    Walk<4>(colorErrors_.data(), width, dither, [&](int x, int y, const std::array<int32_t, 4>& in, int32_t(&out)[4]) {
        const uint32_t p = source.Row(y)[x];
        const int r = ClampComponent(PixelR(p) + in[0]);
        const int g = ClampComponent(PixelG(p) + in[1]);
        const int b = ClampComponent(PixelB(p) + in[2]);
        const int i = choose(x, y, MakeValue(r, g, b));
        indexMap_[size_t(y)][size_t(x)] = uint8_t(i);
        out[0] = r - paletteComponents_[0][size_t(i)];
        out[1] = g - paletteComponents_[1][size_t(i)];
        out[2] = b - paletteComponents_[2][size_t(i)];
        out[3] = 0;
    });
}

#if defined(__SSE2__)
// The same walk with the three components in one vector, from the value through the clamp to
// the spread.
template <int Method, class Choose>
void ColorReducer::WalkColorSse(const Canvas& source, int width, Choose choose)
{
    const __m128i zero = _mm_setzero_si128();
    auto row = [&](int y) { return &colorErrors16_[size_t(y & (ErrorRowCount - 1))]; };
    auto pixel = [&](int x, int y) {
        ErrorRow16* const rows[3] = {row(y), row(y + 1), row(y + 2)};
        // The pixel's blue, green and red (and 0) as 16-bit lanes, plus the errors that have
        // arrived: at most 255 either way, since the shares of every kernel add up to 1.
        const __m128i bytes = _mm_cvtsi32_si128(int(source.Row(y)[x] & 0xFFFFFF));
        const __m128i value = _mm_add_epi16(_mm_unpacklo_epi8(bytes, zero),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>((*rows[0])[size_t(x + Margin)].data())));
        // Kept to 0..255 by the unsigned saturation.
        const __m128i clamped8 = _mm_packus_epi16(value, value);
        const __m128i clamped = _mm_unpacklo_epi8(clamped8, zero);
        const uint32_t bgr = uint32_t(_mm_cvtsi128_si32(clamped8));
        const ColorValue v{int(bgr >> 16 & 0xFF), int(bgr >> 8 & 0xFF), int(bgr & 0xFF), _mm_shuffle_epi32(clamped, 0x00),
                           _mm_shuffle_epi32(clamped, 0x55)};
        const int i = choose(x, y, v);
        indexMap_[size_t(y)][size_t(x)] = uint8_t(i);
        const __m128i error = _mm_sub_epi16(clamped, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(paletteVectors_[size_t(i)].data())));
        SpreadColor<Method>(rows, x, _mm_unpacklo_epi64(error, error));
    };
    WalkInBands(width, [&](int y) { row(y)->fill({}); }, pixel);
}
#endif

void ColorReducer::QuantizeGray(int width, int dither)
{
    WalkGray(width, dither, [&](int, int, int value) { return NearestGray(value); });
}

void ColorReducer::QuantizeColor(const Canvas& source, int width, int dither)
{
    WalkColor(source, width, dither, [&](int, int, const ColorValue& v) { return NearestColor(v); });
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

// The second passes start their errors from 0 again (each walk clears its rows).
void ColorReducer::RemapGrayCells(Canvas& dest, int width, int dither)
{
    auto paint = [&](int x, int y, int g) {
        dest.Row(y)[x] = ColorRefToPixel(greyColors_[size_t(g)]);
        return g;
    };
    if (width == 160)
        WalkGray(width, dither, [&](int x, int y, int value) {
            return paint(x, y, NearestGrayMultiCell(value, cellColors_[size_t(y / 8)][size_t(x / 4)]));
        });
    else
        WalkGray(width, dither, [&](int x, int y, int value) {
            return paint(x, y, NearestGrayHiresCell(value, cellColors_[size_t(y / 8)][size_t(x / 8)]));
        });
}

void ColorReducer::RemapColorCells(const Canvas& source, Canvas& dest, int width, int dither)
{
    auto paint = [&](int x, int y, int i) {
        dest.Row(y)[x] = ColorRefToPixel(paletteColors_[size_t(i)]);
        return i;
    };
    if (width == 160)
        WalkColor(source, width, dither, [&](int x, int y, const ColorValue& v) {
            return paint(x, y, NearestColorMultiCell(v, cellColors_[size_t(y / 8)][size_t(x / 4)]));
        });
    else
        WalkColor(source, width, dither, [&](int x, int y, const ColorValue& v) {
            return paint(x, y, NearestColorHiresCell(v, cellColors_[size_t(y / 8)][size_t(x / 8)]));
        });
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
