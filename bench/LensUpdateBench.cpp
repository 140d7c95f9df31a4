// One update of the magnifier's lens: cut the piece around the pointer from the desktop
// picture, enlarge it bicubically, crop the middle, paint the circle, make the pixmap the
// view shows. Runs on any Qt platform (QT_QPA_PLATFORM=offscreen serves).
//   vorn_bench_lens [Google Benchmark options]
//   lens/A/zoom:Z        the magnifier's way: only the A x A middle is enlarged
//   lens_whole/A/zoom:Z  the plain way, for comparison: copy the piece, enlarge all of it,
//                        copy the middle out (what the lens showed before, pixel for pixel)
// The pointer walks across the picture so that no two updates cut the same piece.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "effects/LensPicture.h"
#include "effects/ScreenCapture.h"

namespace {

const QImage& desktop()
{
    static const QImage picture = [] {
        const QSize size(1920, 1080);
        QImage content(size, QImage::Format_RGB32);
        QPainter p(&content);
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor(20, 60, 140));
        g.setColorAt(1, QColor(240, 200, 80));
        p.fillRect(content.rect(), g);
        p.setPen(Qt::white);
        for (int y = 40; y < size.height(); y += 48)
            p.drawText(20, y, QStringLiteral("Quarterly figures 2026 - page turning pen - 0123456789"));
        p.end();
        return composeDesktop(size, { { QPoint(0, 0), QPixmap::fromImage(content) } });
    }();
    return picture;
}

QPoint pointer(int i)
{
    return QPoint(100 + (i * 37) % 1700, 100 + (i * 23) % 880);
}

QImage wholeEnlargementLens(const QImage& picture, const QPoint& g, int a, double f)
{
    const QImage piece = picture.copy(g.x() - a / 2 + captureMargin, g.y() - a / 2 + captureMargin, a, a);
    const QImage zoomed = scaleImage(piece, f);
    const QImage crop = zoomed.copy(zoomed.width() / 2 - a / 2, zoomed.height() / 2 - a / 2, a, a);
    QImage lens(a, a, QImage::Format_ARGB32_Premultiplied);
    lens.fill(Qt::transparent);
    QPainter painter(&lens);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(QBrush(crop));
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(0, 0, a - 1, a - 1);
    return lens;
}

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
        QPixmap lens = QPixmap::fromImage(wholeEnlargementLens(picture, pointer(i++), a, f));
        benchmark::DoNotOptimize(lens);
    }
}

void lensSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "", "zoom" })->Args({ 416, 20 })->Args({ 800, 30 })->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Lens)->Name("lens")->Apply(lensSizes);
BENCHMARK(BM_LensWhole)->Name("lens_whole")->Apply(lensSizes);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
