// The sprite view's full repaint (eight sprites at zoom 3 into its 670 x 85 paint box) and the
// sprite editor's grid repaint (a 520 x 460 grid), beside the main view's full repaint at zoom 4
// on a 1920x1080 view, which each must stay well under.
#include <benchmark/benchmark.h>

#include "bench/support/BusyPicture.h"
#include "editors/SpriteEditor.h"
#include "editors/SpriteView.h"
#include "main/MainViewLogic.h"

using namespace pixlor;
using namespace pixlor::bench;

namespace {

void Prepare(MachineState& m)
{
    PrepareBusyBitmap(m);
    m.Reg(0xD01C) = 0x55; // half the sprites in multicolour
}

void BM_MainViewFullRepaintZoom4(benchmark::State& state)
{
    static MachineState m;
    Prepare(m);
    LayOutMainView(m, 4, 1920, 1080);
    FrameImage backing(1920, 1080);
    for (auto _ : state) {
        FrameImage image;
        PaintFullView(m, image, 1920, 1080);
        CopyCanvas(backing.canvas(), image.canvas());
        benchmark::DoNotOptimize(backing.At(960, 540));
    }
}

void BM_SpriteViewFullRepaint(benchmark::State& state)
{
    static MachineState m;
    Prepare(m);
    FrameImage image(670, 85);
    for (auto _ : state) {
        PaintSpriteView(image.canvas(), m);
        benchmark::DoNotOptimize(image.At(20, 20));
    }
}

void BM_SpriteEditorGridRepaint(benchmark::State& state)
{
    static MachineState m;
    Prepare(m);
    UndoBuffer undo;
    SpriteEditor editor(m, undo);
    editor.Block = 13;
    editor.Multi = state.range(0) != 0;
    FrameImage image(520, 460);
    for (auto _ : state) {
        editor.PaintGrid(image.canvas());
        benchmark::DoNotOptimize(image.At(260, 230));
    }
}

} // namespace

BENCHMARK(BM_MainViewFullRepaintZoom4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteViewFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteEditorGridRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
