// The effects on a screen of device-pixel ratio 2 (QT_SCALE_FACTOR=2 on a composited
// screen), read from the screen in device pixels: the laser dot and the annotation's
// strokes are twice as many device pixels across as their sizes say, so they look the
// size they have on a ratio-1 screen, and their edges are as sharp as the device pixels
// allow: no wider than one device pixel, where a picture made at the toolkit's pixels and
// enlarged by the toolkit has edges two or more wide. The magnifier's capture keeps the
// screen's device pixels: a lens at zoom 1 over stripes one device pixel wide shows them.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "effects/DeviceScale.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/ScreenCapture.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/OverlaySet.h"

namespace {

constexpr int kRatio = 2;
const QColor kDesktop(128, 128, 128);

// The whole screen in device pixels.
QImage deviceScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, const QColor& b, int tolerance = 12)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Whether a grid of points over the screen all show the desktop.
bool desktopShows()
{
    const QImage screen = deviceScreen();
    for (int y = 3; y < screen.height(); y += 23)
        for (int x = 3; x < screen.width(); x += 29)
            if (!near(screen.pixel(x, y), kDesktop))
                return false;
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
    DesktopWindow desktop;
};

void TestDeviceScale::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), qreal(kRatio));
    QCOMPARE(deviceScaleAt(QPoint(10, 10)), qreal(kRatio));
    QCOMPARE(deviceScaleAt(QPoint(-50, -50)), 1.0);
    desktop.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));
    overlays = new OverlaySet;
    QCOMPARE(deviceScaleOf(overlays->laser), qreal(kRatio));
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
    // A filled disc, and a ring (from 50 on) of 5 pixels.
    QTest::newRow("disc of 40") << 40;
    QTest::newRow("ring of 120") << 120;
}

void TestDeviceScale::laserDotInDevicePixels()
{
    QFETCH(int, size);
    LaserConfig& laser = ReadConfig::instance()->digitalLaser();
    laser.size = size;
    laser.cursor = false;
    laser.colorName = QStringLiteral("#ff00c000");
    const QColor green(0, 0xc0, 0);
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);
    overlays->laser->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(overlays->laser));

    // The dot's middle lies 5 pixels right of and below the pointer.
    const QPoint middle = (pointer + QPoint(5, 5)) * kRatio;
    const int reach = (size / 2 + 10) * kRatio;
    QImage screen;
    QTRY_VERIFY((screen = deviceScreen(), near(screen.pixel(middle - QPoint(size / 2 * kRatio - 2, 0)), green)));
    saveShot(screen.copy(QRect(middle - QPoint(reach, reach), QSize(2 * reach, 2 * reach))),
             QStringLiteral("laser-%1.png").arg(size));
    for (const QPoint& step : { QPoint(1, 0), QPoint(0, 1) }) {
        const Run run = runAlong(screen, middle - step * reach, step, 2 * reach, green);
        if (size < DigitallaserFrm::kRingFromSize) {
            // Across the disc: its diameter in device pixels, give or take its rim.
            QVERIFY2(qAbs(run.inside - size * kRatio) <= 2, qPrintable(QString::number(run.inside)));
        } else {
            // Twice across the ring: twice its width.
            QVERIFY2(qAbs(run.inside - 2 * DigitallaserFrm::kRingWidth * kRatio) <= 2,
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
    layer->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(layer));
    // A horizontal and a vertical stroke, 2 pixels wide (4 device pixels).
    const QPoint a(200, 200), b(500, 200), c(500, 400);
    QVERIFY(drag({ a * kRatio, b * kRatio, c * kRatio }));
    const QColor red(255, 0, 0);
    QImage screen;
    QTRY_VERIFY((screen = deviceScreen(), near(screen.pixel(QPoint(350, 200) * kRatio), red, 40)));
    saveShot(screen.copy(QRect(QPoint(150, 150) * kRatio, QSize(400, 300) * kRatio)), QStringLiteral("annotation.png"));
    const struct
    {
        QPoint across; // a stroke's middle, in the toolkit's pixels
        QPoint step;   // across it
    } cuts[] = { { QPoint(350, 200), QPoint(0, 1) }, { QPoint(500, 300), QPoint(1, 0) } };
    for (const auto& cut : cuts) {
        const QPoint from = cut.across * kRatio - cut.step * 10;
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
    const QRect area(500, 250, 200, 150);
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
    const QPoint inside = (area.topLeft() + QPoint(20, 20)) * kRatio;
    QTRY_VERIFY(qGray(deviceScreen().pixel(inside)) < 30 && qGray(deviceScreen().pixel(inside + QPoint(1, 0))) > 225);
    QCOMPARE(captureRatio(), qreal(kRatio));

    LightConfig& lens = ReadConfig::instance()->magnifyingGlass();
    lens.size = 100;
    lens.angle = 0; // zoom 1: the lens shows the desktop's own pixels
    lens.cursor = false;
    const QPoint pointer = area.center();
    QCursor::setPos(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);
    overlays->magnifier->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(overlays->magnifier));
    window.hide(); // from now on only the lens shows the stripes
    const QPoint middle = pointer * kRatio;
    QImage screen;
    QTRY_VERIFY((screen = deviceScreen(), !near(screen.pixel(middle), kDesktop)));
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
    // Every screen of the test's display at twice the toolkit's pixels.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    TestDeviceScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestDeviceScale.moc"
