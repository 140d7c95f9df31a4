// One update of the magnifier's lens: cut the piece around the pointer from the desktop
// picture, enlarge it bicubically, crop the middle, paint the circle, make the pixmap the
// view shows. Runs on any Qt platform (QT_QPA_PLATFORM=offscreen serves).
//   vorn_bench_lens [Google Benchmark options]
//   lens/A/zoom:Z        each lens computed afresh: only the A x A middle is enlarged
//   lens_whole/A/zoom:Z  the plain way, for comparison: copy the piece, enlarge all of it,
//                        copy the middle out (what the lens showed before, pixel for pixel)
//   lens_tiled/A/zoom:Z  the magnifier's way while it is shown: cut from the tiles, once
//                        they are made (a lens whose zoom allows none, the largest, is
//                        computed afresh but for the pixels it shares with the one before)
//   lens_first/A/zoom:Z  the first lens after switch-on: no tiles yet (computed afresh
//                        while the tiles are asked for)
// The pointer walks across the picture so that no two updates cut the same piece; for
// lens_tiled it circles (radius 300 px, 60 moves a turn) as the whole-application sweep
// does, and the tiles of the circle are made before the clock starts.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPixmap>

#include <cmath>
#include <memory>

#include "effects/LensPicture.h"
#include "effects/LensTiles.h"
#include "effects/ScreenCapture.h"
#include "tests/effects/LensReference.h"

namespace {

const QImage& desktop()
{
    static const QImage picture = desktopPicture(busyContent(QSize(1920, 1080)));
    return picture;
}

QPoint pointer(int i) { return QPoint(100 + (i * 37) % 1700, 100 + (i * 23) % 880); }

void BM_Lens(benchmark::State& state)
{
    const int a = int(state.range(0));
    const double f = state.range(1) / 10.0;
    const QImage& picture = desktop();
    int i = 0;
    for (auto _ : state) {
        QPixmap lens = QPixmap::fromImage(lensPicture(picture, pointer(i++), a, f, true));
        benchmark::DoNotOptimize(lens);
    }
}

void BM_LensWhole(benchmark::State& state)
{
    const int a = int(state.range(0));
    const double f = state.range(1) / 10.0;
    const QImage& picture = desktop();
    int i = 0;
    for (auto _ : state) {
        QPixmap lens = QPixmap::fromImage(referenceLens(picture, pointer(i++), a, f, false));
        benchmark::DoNotOptimize(lens);
    }
}

QPoint circling(int i)
{
    const double a = 2 * M_PI * (i % 60) / 60.0;
    return QPoint(960 + int(std::lround(300 * std::cos(a))), 540 + int(std::lround(300 * std::sin(a))));
}

void BM_LensTiled(benchmark::State& state)
{
    const int a = int(state.range(0));
    const double f = state.range(1) / 10.0;
    const QImage& picture = desktop();
    LensPictureCache cache;
    for (int i = 0; i < 60; ++i) {
        cache.picture(picture, circling(i), a, f, true);
        if (cache.tiles())
            cache.tiles()->waitForTiles();
    }
    int i = 0;
    for (auto _ : state) {
        QPixmap lens = QPixmap::fromImage(cache.picture(picture, circling(i++), a, f, true));
        benchmark::DoNotOptimize(lens);
    }
}

void BM_LensFirst(benchmark::State& state)
{
    const int a = int(state.range(0));
    const double f = state.range(1) / 10.0;
    const QImage& picture = desktop();
    int i = 0;
    for (auto _ : state) {
        auto cache = std::make_unique<LensPictureCache>();
        QPixmap lens = QPixmap::fromImage(cache->picture(picture, pointer(i++), a, f, true));
        benchmark::DoNotOptimize(lens);
        state.PauseTiming(); // putting the lens away waits for the tiles asked for
        cache.reset();
        state.ResumeTiming();
    }
}

void lensSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "", "zoom" })->Args({ 416, 20 })->Args({ 800, 30 })->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Lens)->Name("lens")->Apply(lensSizes);
BENCHMARK(BM_LensWhole)->Name("lens_whole")->Apply(lensSizes);
BENCHMARK(BM_LensTiled)->Name("lens_tiled")->Apply(lensSizes);
BENCHMARK(BM_LensFirst)->Name("lens_first")->Apply(lensSizes);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
