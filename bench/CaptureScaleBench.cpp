// Desktop capture and the magnifier's bicubic scaling.
//   vorn_bench_capture [--screens WxH+X+Y,...] [Google Benchmark options]
// Needs an X display: it starts a nested X server (Xephyr) on it with the given screens,
// by default two 1920x1080 screens side by side, and runs on that desktop. Times are real
// time; CPU is the whole process's (the scalers use several threads, and most of a capture
// is the X server copying pixels).
//   capture/screens:N      captureDesktop() of the whole desktop
//   scale/A/zoom:Z         scaleImage() of an A x A piece of the desktop by Z/10, whole
//   lens_part/A/zoom:Z     scaleImagePart(): only the A x A middle the lens shows
//   bilinear/A/zoom:Z      Qt's smooth (bilinear) scaling of the same piece, for comparison
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWidget>

#include <cstring>

#include "effects/ScreenCapture.h"
#include "tests/effects/LensReference.h"
#include "tests/testlib/NestedScreens.h"

namespace {

// The piece a lens of size a cuts around the middle of the desktop picture.
QPixmap piece(int a)
{
    static const QPixmap desktop = QPixmap::fromImage(busyContent(QSize(1920, 1080)));
    return desktop.copy(960 - a / 2, 540 - a / 2, a, a);
}

void BM_Capture(benchmark::State& state)
{
    for (auto _ : state) {
        QPixmap capture = captureDesktop();
        benchmark::DoNotOptimize(capture);
    }
    const QSize extent = desktopExtent();
    state.counters["px"] = double(extent.width()) * extent.height();
}

void BM_Scale(benchmark::State& state)
{
    const QPixmap p = piece(int(state.range(0)));
    const double zoom = state.range(1) / 10.0;
    for (auto _ : state) {
        QPixmap zoomed = scaleImage(p, zoom);
        benchmark::DoNotOptimize(zoomed);
    }
    const QSize out = scaledSize(p.size(), zoom);
    state.SetItemsProcessed(state.iterations() * out.width() * out.height());
}

void BM_LensPart(benchmark::State& state)
{
    const int a = int(state.range(0));
    const QImage p = piece(a).toImage();
    const double zoom = state.range(1) / 10.0;
    const QSize out = scaledSize(p.size(), zoom);
    const QRect crop(out.width() / 2 - a / 2, out.height() / 2 - a / 2, a, a);
    for (auto _ : state) {
        QImage lens = scaleImagePart(p, zoom, crop);
        benchmark::DoNotOptimize(lens);
    }
    state.SetItemsProcessed(state.iterations() * a * a);
}

void BM_Bilinear(benchmark::State& state)
{
    const QImage p = piece(int(state.range(0))).toImage();
    const QSize out = scaledSize(p.size(), state.range(1) / 10.0);
    for (auto _ : state) {
        QImage zoomed = p.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(zoomed);
    }
    state.SetItemsProcessed(state.iterations() * out.width() * out.height());
}

// Real time, and CPU time of the whole process: both scalers spread one call over threads.
void lensSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "", "zoom" })->Args({ 416, 20 })->Args({ 800, 30 })->Unit(benchmark::kMillisecond);
    b->UseRealTime()->MeasureProcessCPUTime();
}

// A window on each screen, so the capture copies something besides the root window.
QList<QWidget*> furnish()
{
    QList<QWidget*> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* w = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        w->setGeometry(screen->geometry().adjusted(100, 100, -100, -100));
        w->setStyleSheet(QStringLiteral("background: #3070c0"));
        w->show();
        windows.append(w);
    }
    return windows;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList screens { QStringLiteral("1920x1080+0+0"), QStringLiteral("1920x1080+1920+0") };
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screens") == 0) {
            screens = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','));
            std::memmove(argv + i, argv + i + 2, sizeof(char*) * size_t(argc - i - 1));
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);

    NestedScreens desktop;
    QString error;
    if (!desktop.start(screens, QDir::temp().filePath(QStringLiteral("vorn-bench-xephyr.log")), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QApplication app(argc, argv);
    const QList<QWidget*> windows = furnish();
    for (int i = 0; i < 20; ++i)
        app.processEvents();

    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("capture/screens:%1").arg(screens.size())), BM_Capture)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    lensSizes(benchmark::RegisterBenchmark("scale", BM_Scale));
    lensSizes(benchmark::RegisterBenchmark("lens_part", BM_LensPart));
    lensSizes(benchmark::RegisterBenchmark("bilinear", BM_Bilinear));
    benchmark::RunSpecifiedBenchmarks();
    qDeleteAll(windows);
    return 0;
}
