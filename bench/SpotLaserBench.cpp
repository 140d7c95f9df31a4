// The spotlight's repaint and the laser dot's move, as one pointer move causes them: the
// whole screen (as the first paint after switch-on or an expose does) and the area a move
// repaints, at 1920 x 1080 and 3840 x 2160; and one move of the laser dot with the view's
// redraw. Runs only on an X display (bench/run.sh gives it a 3840 x 2160 Xvfb screen): on
// the offscreen platform the overlay is never exposed, so a repaint draws nothing and
// every size measured the same microsecond.

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "effects/DigitallaserFrm.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/OverlaySize.h"
#include "effects/SpotLightFrm.h"
#include "resources/VornResources.h"
#include "settings/ReadConfig.h"

namespace {

template <class Overlay>
Overlay* shown(int width, int height)
{
    auto* overlay = new Overlay;
    sizeToPrimary(overlay, QSize(width, height));
    overlay->slotRunImageTool(true);
    QApplication::processEvents();
    return overlay;
}

void moveOver(QWidget* overlay, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &move);
}

void spotlightWholeScreen(benchmark::State& state)
{
    ReadConfig::instance()->spotLight().size = 410;
    ReadConfig::instance()->spotLight().angle = 145;
    SpotLightFrm* spot = shown<SpotLightFrm>(int(state.range(0)), int(state.range(1)));
    spot->overlayRecord()->cursorInside = true;
    for (auto _ : state)
        spot->repaint();
    spot->slotRunImageTool(false);
    delete spot;
}

void spotlightMove(benchmark::State& state)
{
    ReadConfig::instance()->spotLight().size = 410;
    ReadConfig::instance()->spotLight().angle = 145;
    ReadConfig::instance()->spotLight().cursor = true;
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    SpotLightFrm* spot = shown<SpotLightFrm>(w, h);
    spot->overlayRecord()->cursorInside = true;
    int i = 0;
    for (auto _ : state) {
        // Steps of 10 pixels along a line, as a quick pointer gives them.
        moveOver(spot, QPoint(w / 4 + (i++ % 100) * 10, h / 2));
        QApplication::processEvents();
    }
    spot->slotRunImageTool(false);
    delete spot;
}

void laserDotMove(benchmark::State& state)
{
    ReadConfig::instance()->digitalLaser().size = 40;
    ReadConfig::instance()->digitalLaser().colorName = QStringLiteral("#fff2043a");
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    auto* laser = shown<DigitallaserFrm>(w, h);
    laser->resizeView();
    int i = 0;
    for (auto _ : state) {
        moveOver(laser, QPoint(w / 4 + (i++ % 100) * 10, h / 2));
        QApplication::processEvents();
    }
    laser->slotRunImageTool(false);
    delete laser;
}

} // namespace

BENCHMARK(spotlightWholeScreen)->Args({ 1920, 1080 })->Args({ 3840, 2160 })->Unit(benchmark::kMicrosecond);
BENCHMARK(spotlightMove)->Args({ 1920, 1080 })->Args({ 3840, 2160 })->Unit(benchmark::kMicrosecond);
BENCHMARK(laserDotMove)->Args({ 1920, 1080 })->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "vorn_bench_spotlaser: needs an X display (DISPLAY), not the %s platform\n",
                     qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    vornInitResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
