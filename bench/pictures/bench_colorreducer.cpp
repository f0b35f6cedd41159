// Colour reduction of one C64-sized picture per resolution and dither, and the whole import of
// a 4000 x 3000 JPEG (decode, stretch, reduce).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/support/BenchFile.h"
#include "pictures/Colorreducer.h"
#include "pictures/PcPicture.h"
#include "tests/pictures/JpegWriter.h"

using namespace pixlor;

namespace {

// Smooth gradients with noise, roughly like a photograph (more noise: a bigger JPEG file).
std::vector<uint32_t> PhotoLike(int width, int height, int noiseRange = 24)
{
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % uint32_t(noiseRange)) - noiseRange / 2;
            auto clamp = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            const uint32_t r = clamp(x * 255 / width + noise);
            const uint32_t g = clamp(y * 255 / height - noise);
            const uint32_t b = clamp(((x + y) * 255 / (width + height) + (x * 7 / width) * 30) % 256 + noise);
            p[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return p;
}

// One reduction per iteration: args width, dither, colour depth (1 grey, 2 colour).
void BM_Reduce(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int dither = int(state.range(1));
    const bool gray = state.range(2) == DepthGray;
    std::vector<uint32_t> pixels = PhotoLike(width, 200);
    FrameImage dest(width, 200);
    const Canvas source{pixels.data(), width, 200, width};
    Canvas d = dest.canvas();
    auto reducer = std::make_unique<ColorReducer>();
    for (auto _ : state) {
        if (gray)
            reducer->ReduceGray(&source, &d, dither, -1);
        else
            reducer->ReduceColor(&source, &d, dither, -1);
        benchmark::DoNotOptimize(d.Pixels[0]);
    }
    state.SetLabel(std::string(width == 160 ? "multicolour" : "hires") + (gray ? " grey" : " colour") + " dither " +
                   std::to_string(dither));
}
BENCHMARK(BM_Reduce)
    ->ArgsProduct({{160, 320}, {DitherNone, DitherFloyd, DitherJarvis, DitherStucki}, {DepthColor}})
    ->Args({160, DitherStucki, DepthGray})
    ->Args({320, DitherStucki, DepthGray})
    ->Unit(benchmark::kMillisecond);

// The floor beside the reductions: one pass that reads every source pixel and writes its
// destination pixel and an index, the least any reduction does.
void BM_ReduceFloor(benchmark::State& state)
{
    const int width = int(state.range(0));
    std::vector<uint32_t> pixels = PhotoLike(width, 200);
    FrameImage dest(width, 200);
    std::vector<uint8_t> indexes(size_t(width) * 200);
    Canvas d = dest.canvas();
    for (auto _ : state) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y * width + x)];
                d.Row(y)[x] = p | 0xFF000000u;
                indexes[size_t(y * width + x)] = uint8_t(p >> 4 & 15);
            }
        benchmark::DoNotOptimize(d.Pixels[0]);
        benchmark::DoNotOptimize(indexes.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(width == 160 ? "multicolour" : "hires");
}
BENCHMARK(BM_ReduceFloor)->Arg(160)->Arg(320)->Unit(benchmark::kMillisecond);

// The 4000 x 3000 JPEG, made once with libjpeg in a temporary file removed at the end.
const std::string& LargeJpeg()
{
    static const bench::BenchFile file("", [](const char*, int fd) {
        const auto jpeg = test::EncodeJpeg(PhotoLike(4000, 3000, 64), 4000, 3000, 90, false, true);
        std::fprintf(stderr, "4000 x 3000 JPEG: %zu bytes\n", jpeg.size());
        return write(fd, jpeg.data(), jpeg.size()) == ssize_t(jpeg.size());
    });
    return file.Path();
}

void BM_ImportLargeJpeg(benchmark::State& state)
{
    const int width = int(state.range(0));
    const std::string& path = LargeJpeg();
    FrameImage source(width, 200), dest(width, 200);
    auto reducer = std::make_unique<ColorReducer>();
    for (auto _ : state) {
        PcPicture picture;
        if (DecodeJpegFile(path, 320, 200, picture) != PictureError::None) {
            state.SkipWithError("decode failed");
            break;
        }
        Canvas s = source.canvas(), d = dest.canvas();
        StretchDraw(picture.canvas(), s);
        reducer->ReduceColor(&s, &d, DitherStucki, -1);
        benchmark::DoNotOptimize(d.Pixels[0]);
    }
    state.SetLabel(width == 160 ? "multicolour" : "hires");
}
BENCHMARK(BM_ImportLargeJpeg)->Arg(160)->Arg(320)->Unit(benchmark::kMillisecond);

} // namespace
