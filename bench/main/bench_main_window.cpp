// The main window on a view of about 1920x1080, every mouse move shown as its own frame:
// - a 200-move freehand stroke: what goes to the display (the paint box's update rectangles and
//   the status bar's painted area) beside the floor, the area of the cells each move changed;
// - a 100-step pan with the hand: the main thread's time and the paint box's update area per
//   step, beside the view's area and the full repaints it took;
// - a full repaint of the view until the display server has taken all of it (on xcb a round
//   trip after the paint, so the server's copy counts whatever way the pixels travel).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include "ui/FocusPaintBox.h"
#include "machine/Palette.h"
#include "machine/Undobuffer.h"
#include "main/DrawingTools.h"
#include "main/main.h"
#include "tests/support/Child.h"

using namespace pixlor;
using pixlor::test::Child;

namespace {

constexpr int Moves = 200;

// The area of the status bar that one frame repaints: the union of the paint events of the bar
// and its panels (a panel's parents paint behind it, so the same pixels come more than once).
class StatusPaintCounter : public QObject {
public:
    explicit StatusPaintCounter(QWidget* bar) : bar_(bar) { qApp->installEventFilter(this); }
    ~StatusPaintCounter() override { qApp->removeEventFilter(this); }
    long long Pixels = 0;

    // Closes a frame: its repainted area counts once.
    void EndFrame()
    {
        for (const QRect& r : frame_)
            Pixels += (long long)r.width() * r.height();
        frame_ = QRegion();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w == bar_ || bar_->isAncestorOf(w))
                frame_ += static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(bar_, QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget* bar_;
    QRegion frame_;
};

// Cells whose screen, colour RAM or bitmap bytes differ between two memory images.
int ChangedCells(const MachineState& m, const std::array<uint8_t, 65536>& before)
{
    const uint32_t screen = ScreenAddr(m), bitmap = BitmapAddr(m);
    int n = 0;
    for (int cell = 0; cell < 1000; ++cell) {
        bool changed = m.C64Mem[screen + cell] != before[screen + cell] ||
                       m.C64Mem[ColorRamAddr + cell] != before[ColorRamAddr + cell];
        for (int i = 0; i < 8 && !changed; ++i)
            changed = m.C64Mem[bitmap + cell * 8 + i] != before[bitmap + cell * 8 + i];
        n += changed;
    }
    return n;
}

// A shown main window with a busy multicolour bitmap.
std::unique_ptr<TMainWnd> OpenWindow(MachineState& m)
{
    static UndoBuffer undo;
    auto w = std::make_unique<TMainWnd>(m, undo);
    Child<QTimer>(*w, "Timer1")->stop();
    w->resize(1920 + 100, 1080 + 120);
    w->show();
    QApplication::processEvents();
    w->SelectGfxMode(GfxMultiBitmap);
    for (uint32_t a = 0x0400; a < 0x4000; ++a)
        m.C64Mem[a] = uint8_t(a * 7 + (a >> 8));
    return w;
}

void BM_Stroke(benchmark::State& state)
{
    MachineState m;
    auto w = OpenWindow(m);
    TFocusPaintBox* const pb = Child<TFocusPaintBox>(*w, "pb");
    QTest::mouseClick(Child<QToolButton>(*w, "DrawTool"), Qt::LeftButton);
    w->SetZoom(int(state.range(0)));
    if (m.CurrentTool != ToolFreehand)
        state.SkipWithError("the freehand tool is not selected");
    w->pbPaint(pb);
    QApplication::processEvents();
    const auto clean = m.C64Mem;
    StatusPaintCounter status(w->statusBar());
    auto at = [&](int px, int py) { return QPoint((px + 32 + m.ScrollX) * m.Zoom, (py + 32 + m.ScrollY) * m.Zoom); };
    const int cellArea = 64 * m.Zoom * m.Zoom;

    long long viewPixels = 0, statusPixels = 0, floorPixels = 0, moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.C64Mem = clean;
        w->pbPaint(pb);
        QApplication::processEvents();
        m.CurrentColor = uint8_t(1 + moves % 3);
        QTest::mousePress(pb, Qt::LeftButton, {}, at(60, 60));
        QApplication::processEvents();
        status.EndFrame();
        state.ResumeTiming();
        for (int i = 1; i <= Moves; ++i) {
            state.PauseTiming();
            const auto before = m.C64Mem;
            const long long view0 = pb->Updates.Pixels, status0 = status.Pixels;
            state.ResumeTiming();
            // A slanting stroke that crosses cells and pixel rows.
            QTest::mouseMove(pb, at(60 + i, 60 + i / 3));
            QApplication::processEvents(); // one displayed frame per move
            state.PauseTiming();
            status.EndFrame();
            viewPixels += pb->Updates.Pixels - view0;
            statusPixels += status.Pixels - status0;
            floorPixels += (long long)ChangedCells(m, before) * cellArea;
            ++moves;
            state.ResumeTiming();
        }
        state.PauseTiming();
        QTest::mouseRelease(pb, Qt::LeftButton, {}, at(60 + Moves, 60 + Moves / 3));
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double per = moves ? double(moves) : 1.0;
    state.counters["view_px_per_move"] = double(viewPixels) / per;
    state.counters["status_px_per_move"] = double(statusPixels) / per;
    state.counters["floor_px_per_move"] = double(floorPixels) / per;
    state.counters["status_share_pct"] =
        viewPixels + statusPixels ? 100.0 * double(statusPixels) / double(viewPixels + statusPixels) : 0.0;
}

void BM_Pan(benchmark::State& state)
{
    constexpr int Steps = 100;
    MachineState m;
    auto w = OpenWindow(m);
    TFocusPaintBox* const pb = Child<TFocusPaintBox>(*w, "pb");
    w->SetZoom(int(state.range(0)));
    w->CentreViewOn(192, 132);
    QApplication::processEvents();
    m.CurrentTool = ToolHand;
    const QPoint centre(pb->width() / 2, pb->height() / 2);
    const int step = 3 * m.Zoom; // three C64 pixels each way a step
    long long sent = 0, steps = 0;
    const int repaints = w->FullRepaints;
    for (auto _ : state) {
        QPoint at = centre;
        QTest::mousePress(pb, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        const long long sent0 = pb->Updates.Pixels;
        for (int i = 0; i < Steps; ++i) {
            at += i < Steps / 2 ? QPoint(step, step / 2) : QPoint(-step, -(step / 2));
            QTest::mouseMove(pb, at);
            QApplication::processEvents(); // one displayed frame per step
        }
        sent += pb->Updates.Pixels - sent0;
        steps += Steps;
        state.PauseTiming();
        QTest::mouseRelease(pb, Qt::LeftButton, {}, at); // the stroke's end repaints in full
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double per = steps ? double(steps) : 1.0;
    state.counters["sent_px_per_step"] = double(sent) / per;
    state.counters["view_px"] = double(pb->width()) * pb->height();
    state.counters["full_repaints_per_step"] = double(w->FullRepaints - repaints - state.iterations()) / per;
}

// Waits until the display server has handled every request so far (nothing off xcb).
void SyncDisplay()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void BM_FullRepaint(benchmark::State& state)
{
    MachineState m;
    auto w = OpenWindow(m);
    TFocusPaintBox* const pb = Child<TFocusPaintBox>(*w, "pb");
    w->SetZoom(int(state.range(0)));
    QApplication::processEvents();
    SyncDisplay();
    const int repaints = w->FullRepaints;
    for (auto _ : state) {
        pb->Invalidate();
        QApplication::processEvents();
        SyncDisplay();
    }
    state.counters["full_repaints"] = double(w->FullRepaints - repaints) / double(state.iterations());
    state.counters["view_px"] = double(pb->width()) * pb->height();
}

} // namespace

BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Pan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Stroke)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
