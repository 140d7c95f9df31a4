// The effects on a screen of device-pixel ratio 2 (QT_SCALE_FACTOR=2 on a composited
// screen), read from the screen in device pixels: the laser dot and the annotation's
// strokes are twice as many device pixels across as their sizes say, so they look the
// size they have on a ratio-1 screen, and their edges are as sharp as the device pixels
// allow: no wider than one device pixel, where a picture made at the toolkit's pixels and
// enlarged by the toolkit has edges two or more wide. The magnifier's capture keeps the
// screen's device pixels: a lens at zoom 1 over stripes one device pixel wide shows them.
// Built with VORN_SCALE_MIXED=1 the same on two nested screens of ratios 1 and 2 side by
// side (QT_SCREEN_SCALE_FACTORS), where each overlay takes the ratio of its own screen.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "effects/DeviceScale.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/ScreenCapture.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/WidgetTestMain.h"

#include <memory>
#include <vector>

#ifndef VORN_SCALE_MIXED
#define VORN_SCALE_MIXED 0
#endif

namespace {

constexpr bool kMixed = VORN_SCALE_MIXED;
constexpr int kRatio = 2;
const QColor kDesktop(128, 128, 128);

// Where a point of the desktop (in the toolkit's pixels) lies in device pixels: on the
// screen under it, in that screen's picture and on the X server. A screen's top-left
// corner is the same in both.
struct DevicePoint
{
    QScreen* screen = nullptr;
    qreal ratio = 1;
    QPoint inPicture;
    QPoint global;
};

DevicePoint onDevice(const QPoint& point)
{
    DevicePoint p;
    p.screen = QGuiApplication::screenAt(point);
    if (!p.screen)
        return p;
    p.ratio = p.screen->devicePixelRatio();
    p.inPicture = (point - p.screen->geometry().topLeft()) * p.ratio;
    p.global = p.screen->geometry().topLeft() + p.inPicture;
    return p;
}

// The pointer put at the point, converted by the screen under it (the toolkit converts a
// point without a screen by the primary's ratio).
void placePointer(const QPoint& point)
{
    QCursor::setPos(QGuiApplication::screenAt(point), point);
    QTRY_COMPARE(QCursor::pos(), point);
}

// The whole screen in device pixels.
QImage deviceScreen(QScreen* screen = QGuiApplication::primaryScreen())
{
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, const QColor& b, int tolerance = 12)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Whether a grid of points over every screen all show the desktop.
bool desktopShows()
{
    for (QScreen* each : QGuiApplication::screens()) {
        const QImage screen = deviceScreen(each);
        for (int y = 3; y < screen.height(); y += 23)
            for (int x = 3; x < screen.width(); x += 29)
                if (!near(screen.pixel(x, y), kDesktop))
                    return false;
    }
    return true;
}

// Along a row or a column of device pixels from `from` in steps of `step`: how many pixels
// are of the colour, and how many lie between it and the desktop (the edges' blend).
struct Run
{
    int inside = 0;
    int blended = 0;
};

Run runAlong(const QImage& screen, QPoint from, const QPoint& step, int count, const QColor& colour)
{
    Run run;
    for (int i = 0; i < count; ++i, from += step) {
        const QRgb pixel = screen.pixel(from);
        if (near(pixel, colour))
            ++run.inside;
        else if (!near(pixel, kDesktop))
            ++run.blended;
    }
    return run;
}

class DesktopWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDesktop); }
};

void saveShot(const QImage& shot, const QString& name)
{
    shot.save(QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath(name));
}

} // namespace

class TestDeviceScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void devicePixmapIsMadeAtTheRatio_data();
    void devicePixmapIsMadeAtTheRatio();
    void laserDotInDevicePixels_data();
    void laserDotInDevicePixels();
    void annotationStrokesInDevicePixels();
    void lensShowsDevicePixels();

private:
    OverlaySet* overlays = nullptr;
    // One a screen: a window across screens of two ratios would take one of them.
    std::vector<std::unique_ptr<DesktopWindow>> desktop;
};

void TestDeviceScale::initTestCase()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), kMixed ? 2 : 1);
    QCOMPARE(screens.first()->devicePixelRatio(), kMixed ? 1.0 : qreal(kRatio));
    QCOMPARE(screens.last()->devicePixelRatio(), qreal(kRatio));
    if (kMixed)
        QCOMPARE(screens.last()->geometry(), QRect(800, 0, 640 / kRatio, 480 / kRatio));
    QCOMPARE(deviceScaleAt(screens.last()->geometry().center()), qreal(kRatio));
    QCOMPARE(deviceScaleAt(QPoint(-50, -50)), 1.0);
    for (QScreen* screen : screens) {
        desktop.emplace_back(new DesktopWindow);
        desktop.back()->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        desktop.back()->setGeometry(screen->geometry());
        desktop.back()->show();
        QVERIFY(QTest::qWaitForWindowExposed(desktop.back().get()));
    }
    overlays = new OverlaySet;
    QCOMPARE(deviceScaleOf(overlays->laser), screens.first()->devicePixelRatio());
}

void TestDeviceScale::cleanup()
{
    overlays->switchAllOff();
    // The whole desktop shown again before the next row: without a compositing manager the
    // next effect's capture would otherwise hold this one's pixels.
    QTRY_VERIFY(desktopShows());
}

void TestDeviceScale::cleanupTestCase() { delete overlays; }

void TestDeviceScale::devicePixmapIsMadeAtTheRatio_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("devicePixels");
    QTest::addColumn<qreal>("madeAt");
    QTest::newRow("ratio 2") << QSize(50, 30) << 2.0 << QSize(100, 60) << 2.0;
    QTest::newRow("ratio 1.5, odd size rounds up") << QSize(51, 31) << 1.5 << QSize(77, 47) << 1.5;
    QTest::newRow("ratio 1") << QSize(50, 30) << 1.0 << QSize(50, 30) << 1.0;
    QTest::newRow("ratio 0 counts as 1") << QSize(50, 30) << 0.0 << QSize(50, 30) << 1.0;
    QTest::newRow("negative ratio counts as 1") << QSize(50, 30) << -2.0 << QSize(50, 30) << 1.0;
    QTest::newRow("not a number counts as 1") << QSize(50, 30) << qQNaN() << QSize(50, 30) << 1.0;
    QTest::newRow("empty") << QSize(0, 0) << 2.0 << QSize(0, 0) << 2.0;
}

void TestDeviceScale::devicePixmapIsMadeAtTheRatio()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(QSize, devicePixels);
    QFETCH(qreal, madeAt);
    const QPixmap picture = devicePixmap(size, ratio);
    QCOMPARE(picture.size(), devicePixels);
    if (picture.isNull())
        return;
    QCOMPARE(picture.devicePixelRatio(), madeAt);
    const QImage image = picture.toImage();
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
}

void TestDeviceScale::laserDotInDevicePixels_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("ratio"); // of the screen under the pointer
    // A filled disc, and a ring (from 50 on) of 5 pixels.
    if (kMixed) {
        QTest::newRow("disc of 40, ratio 1") << 40 << QPoint(150, 100) << 1;
        QTest::newRow("ring of 120, ratio 1") << 120 << QPoint(150, 100) << 1;
        QTest::newRow("disc of 40, ratio 2") << 40 << QPoint(950, 100) << kRatio;
        QTest::newRow("ring of 120, ratio 2") << 120 << QPoint(950, 100) << kRatio;
    } else {
        QTest::newRow("disc of 40") << 40 << QPoint(300, 200) << kRatio;
        QTest::newRow("ring of 120") << 120 << QPoint(300, 200) << kRatio;
    }
}

void TestDeviceScale::laserDotInDevicePixels()
{
    QFETCH(int, size);
    QFETCH(QPoint, pointer);
    QFETCH(int, ratio);
    LaserConfig& laser = ReadConfig::instance()->digitalLaser();
    laser.size = size;
    laser.cursor = false;
    laser.colorName = QStringLiteral("#ff00c000");
    const QColor green(0, 0xc0, 0);
    placePointer(pointer);
    overlays->laser->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(overlays->laser));
    if (kMixed)
        QVERIFY(QTest::qWaitForWindowExposed(overlays->laserTwin));

    // The dot's middle lies 5 pixels right of and below the pointer.
    const DevicePoint middlePoint = onDevice(pointer + QPoint(5, 5));
    QCOMPARE(middlePoint.ratio, qreal(ratio));
    const QPoint middle = middlePoint.inPicture;
    const int reach = (size / 2 + 10) * ratio;
    // Inside a disc's rim, or on a ring's middle line.
    const int probe = size < DigitallaserFrm::kRingFromSize ? size / 2 * ratio - 2 : size / 2 * ratio;
    QImage screen;
    QTRY_VERIFY((screen = deviceScreen(middlePoint.screen), near(screen.pixel(middle - QPoint(probe, 0)), green)));
    saveShot(screen.copy(QRect(middle - QPoint(reach, reach), QSize(2 * reach, 2 * reach))),
             QStringLiteral("laser-%1-%2.png").arg(size).arg(ratio));
    for (const QPoint& step : { QPoint(1, 0), QPoint(0, 1) }) {
        const Run run = runAlong(screen, middle - step * reach, step, 2 * reach, green);
        if (size < DigitallaserFrm::kRingFromSize) {
            // Across the disc: its diameter in device pixels, give or take its rim.
            QVERIFY2(qAbs(run.inside - size * ratio) <= 2, qPrintable(QString::number(run.inside)));
        } else {
            // Twice across the ring: twice its width.
            QVERIFY2(qAbs(run.inside - 2 * DigitallaserFrm::kRingWidth * ratio) <= 2,
                     qPrintable(QString::number(run.inside)));
        }
        // Each edge blends over one device pixel at most (two edges for the disc, four for
        // the ring).
        const int edges = size < DigitallaserFrm::kRingFromSize ? 2 : 4;
        QVERIFY2(run.blended <= edges, qPrintable(QStringLiteral("%1 blended pixels").arg(run.blended)));
    }
}

void TestDeviceScale::annotationStrokesInDevicePixels()
{
    DrawCalloutLineFrm* layer = overlays->annotation;
    placePointer(QPoint(100, 100));
    layer->slotRunImageTool(true);
    // Carried onto the layer's screen of another ratio, to the same place there.
    if (kMixed)
        QCOMPARE(QCursor::pos(), layer->geometry().topLeft() + QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(layer));
    // On the presentation screen, of ratio 2 either way: a horizontal and a vertical stroke,
    // 2 pixels wide (4 device pixels).
    const QPoint corner = layer->geometry().topLeft();
    QCOMPARE(onDevice(corner).ratio, qreal(kRatio));
    const QPoint a = corner + QPoint(50, 60), b = a + QPoint(200, 0), c = b + QPoint(0, 140);
    QVERIFY(drag({ onDevice(a).global, onDevice(b).global, onDevice(c).global }));
    const QColor red(255, 0, 0);
    const DevicePoint ab = onDevice((a + b) / 2), bc = onDevice((b + c) / 2);
    QImage screen;
    QTRY_VERIFY((screen = deviceScreen(ab.screen), near(screen.pixel(ab.inPicture), red, 40)));
    saveShot(screen, QStringLiteral("annotation.png"));
    const struct
    {
        QPoint across; // a stroke's middle, in the device pixels of the screen's picture
        QPoint step;   // across it
    } cuts[] = { { ab.inPicture, QPoint(0, 1) }, { bc.inPicture, QPoint(1, 0) } };
    for (const auto& cut : cuts) {
        const QPoint from = cut.across - cut.step * 10;
        const Run run = runAlong(screen, from, cut.step, 21, red);
        QVERIFY2(run.inside + run.blended >= 3 && run.inside + run.blended <= 6,
                 qPrintable(QStringLiteral("%1 red, %2 blended").arg(run.inside).arg(run.blended)));
        QVERIFY2(run.inside >= 3, qPrintable(QStringLiteral("%1 red").arg(run.inside)));
        QVERIFY2(run.blended <= 2, qPrintable(QStringLiteral("%1 blended").arg(run.blended)));
    }
    layer->slotRunImageTool(false);
}

void TestDeviceScale::lensShowsDevicePixels()
{
    // Black and white columns one device pixel wide, which the toolkit's pixels cannot
    // hold: a capture at those would show them grey.
    // On the screen of ratio 2.
    const QRect area = kMixed ? QRect(830, 30, 200, 150) : QRect(500, 250, 200, 150);
    QImage stripes(area.size() * kRatio, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    stripes.setDevicePixelRatio(kRatio);
    QLabel window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setPixmap(QPixmap::fromImage(stripes));
    window.setGeometry(area);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const DevicePoint inside = onDevice(area.topLeft() + QPoint(20, 20));
    QTRY_VERIFY(qGray(deviceScreen(inside.screen).pixel(inside.inPicture)) < 30
                && qGray(deviceScreen(inside.screen).pixel(inside.inPicture + QPoint(1, 0))) > 225);
    QCOMPARE(captureRatio(), qreal(kRatio));

    LightConfig& lens = ReadConfig::instance()->magnifyingGlass();
    lens.size = 100;
    lens.angle = 0; // zoom 1: the lens shows the desktop's own pixels
    lens.cursor = false;
    const QPoint pointer = area.center();
    placePointer(pointer);
    overlays->magnifier->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(overlays->magnifier));
    if (kMixed)
        QVERIFY(QTest::qWaitForWindowExposed(overlays->magnifierTwin));
    window.hide(); // from now on only the lens shows the stripes
    const DevicePoint centre = onDevice(pointer);
    const QPoint middle = centre.inPicture;
    QImage screen;
    QTRY_VERIFY((screen = deviceScreen(centre.screen), !near(screen.pixel(middle), kDesktop)));
    saveShot(screen.copy(QRect(middle - QPoint(120, 120), QSize(240, 240))), QStringLiteral("lens.png"));
    // Along the lens's middle row, 60 device pixels: black and white by turns.
    QStringList seen;
    bool alternate = true;
    for (int dx = -30; dx < 30; ++dx) {
        const int a = qGray(screen.pixel(middle + QPoint(dx, 0)));
        const int b = qGray(screen.pixel(middle + QPoint(dx + 1, 0)));
        seen << QString::number(a);
        alternate = alternate && ((a < 40 && b > 215) || (a > 215 && b < 40));
    }
    QVERIFY2(alternate, qPrintable(seen.join(' ')));
    overlays->magnifier->slotRunImageTool(false);
}

int main(int argc, char** argv)
{
    // Every screen of the test's display at twice the toolkit's pixels, or the second of
    // two nested screens.
    if (kMixed)
        qputenv("QT_SCREEN_SCALE_FACTORS", "1;" + QByteArray::number(kRatio));
    else
        qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestDeviceScale); },
        kMixed ? NestedScreens::twoScreens() : QStringList());
}

#include "TestDeviceScale.moc"
