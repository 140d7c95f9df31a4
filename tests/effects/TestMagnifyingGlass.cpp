// The magnifying glass on a one-screen desktop with a compositing manager: the zoom the
// stored angle gives, the lens sizes and their limits, the lens picture cut from the one
// capture (the same pixels as enlarging the whole piece and cropping it), and on screen
// the desktop enlarged under the pointer, frozen at switch-on, gone after a right click.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "effects/LensPicture.h"
#include "effects/LensTiles.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/PickerAngle.h"
#include "effects/ScreenCapture.h"
#include "resources/VornResources.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/LensReference.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

constexpr int kStripe = 10;
const QColor kRed(220, 30, 30);
const QColor kBlue(30, 30, 220);

// Vertical stripes kStripe pixels wide, red first: what lies at x is known exactly, so
// an enlargement shows as stripes twice as wide.
class StripesWindow : public QWidget
{
public:
    QColor solid; // when valid, the whole window in this colour instead

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (solid.isValid()) {
            painter.fillRect(rect(), solid);
            return;
        }
        for (int x = 0; x < width(); x += kStripe)
            painter.fillRect(x, 0, kStripe, height(), (x / kStripe) % 2 ? kBlue : kRed);
    }
};

bool near(QRgb a, const QColor& b, int tolerance = 24)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb pixel) { return QColor(pixel).name(); }

QImage grabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

} // namespace

class TestMagnifyingGlass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void zoomForAngles_data();
    void zoomForAngles();
    void lensSizeOnSwitchOn_data();
    void lensSizeOnSwitchOn();
    void apertureSteps_data();
    void apertureSteps();

    void lensMatchesWholeEnlargement_data();
    void lensMatchesWholeEnlargement();
    void lensIsACircleWithWhiteBeyondTheDesktop();
    void badPictureGivesPlainLens();
    void tiledLensMatchesDirect_data();
    void tiledLensMatchesDirect();

    void lensShowsDesktopEnlargedOnScreen();
    void twinStaysOutOnOneScreen();

private:
    OverlaySet* overlays = nullptr;
    StripesWindow stripes;
};

void TestMagnifyingGlass::initTestCase()
{
    vornInitResources();
    overlays = new OverlaySet;
    // The known desktop under the lens: stripes over the screen's middle.
    stripes.setWindowFlags(Qt::FramelessWindowHint);
    stripes.setGeometry(560, 340, 800, 400);
    stripes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stripes));
}

void TestMagnifyingGlass::cleanup()
{
    overlays->switchAllOff();
    stripes.solid = QColor();
    stripes.update();
    LightConfig& config = ReadConfig::instance()->magnifyingGlass();
    config = LightConfig();
    config.size = 400;
}

void TestMagnifyingGlass::zoomForAngles_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<double>("zoom");
    QTest::newRow("0: unenlarged") << 0 << 1.0;
    QTest::newRow("45") << 45 << 1.5;
    QTest::newRow("90") << 90 << 2.0;
    QTest::newRow("100: 2.11 rounded") << 100 << 2.1;
    QTest::newRow("180") << 180 << 3.0;
    QTest::newRow("176: 2.96 rounds up to 3.0") << 176 << 3.0;
    QTest::newRow("below the ring") << -30 << 1.0;
    QTest::newRow("beyond the ring") << 270 << 3.0;
}

void TestMagnifyingGlass::zoomForAngles()
{
    QFETCH(int, angle);
    QFETCH(double, zoom);
    QCOMPARE(zoomForAngle(angle), zoom);
    // What the magnifier holds after reading its settings at switch-on.
    ReadConfig::instance()->magnifyingGlass().angle = angle;
    overlays->magnifier->slotRunImageTool(true);
    QCOMPARE(overlays->magnifier->overlayRecord()->strength, float(zoom));
}

void TestMagnifyingGlass::lensSizeOnSwitchOn_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("size");
    QTest::newRow("20 raised") << 20 << 60;
    QTest::newRow("59 raised") << 59 << 60;
    QTest::newRow("60") << 60 << 60;
    QTest::newRow("416") << 416 << 416;
    QTest::newRow("800") << 800 << 800;
    QTest::newRow("801 lowered") << 801 << 800;
}

void TestMagnifyingGlass::lensSizeOnSwitchOn()
{
    QFETCH(int, stored);
    QFETCH(int, size);
    ReadConfig::instance()->magnifyingGlass().size = stored;
    MagnifyingGlassFrm* lens = overlays->magnifier;
    lens->slotRunImageTool(true);
    QCOMPARE(lens->overlayRecord()->effectSize, size);
    // The lens under the pointer has that size, and the clamped size is what is saved.
    QCOMPARE(lens->record()->picture.pixmapItem->pixmap().size(), QSize(size, size));
    lens->slotRunImageTool(false);
    QCOMPARE(ReadConfig::instance()->magnifyingGlass().size, size);
}

void TestMagnifyingGlass::apertureSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("grow");
    QTest::addColumn<int>("to");
    QTest::newRow("grow") << 400 << 1 << 406;
    QTest::newRow("shrink") << 400 << 0 << 394;
    QTest::newRow("any non-zero grows") << 400 << -1 << 406;
    QTest::newRow("grow from 797 to the limit") << 797 << 1 << 800;
    QTest::newRow("grow at the limit") << 800 << 1 << 800;
    QTest::newRow("shrink from 65 to the limit") << 65 << 0 << 60;
    QTest::newRow("shrink at the limit") << 60 << 0 << 60;
}

void TestMagnifyingGlass::apertureSteps()
{
    QFETCH(int, from);
    QFETCH(int, grow);
    QFETCH(int, to);
    ReadConfig::instance()->magnifyingGlass().size = from;
    QCursor::setPos(960, 540);
    overlays->magnifier->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(overlays->magnifier));
    QTRY_VERIFY(overlays->magnifier->overlayRecord()->cursorInside);
    overlays->magnifier->adjustAperture(grow);
    QCOMPARE(overlays->magnifier->overlayRecord()->effectSize, to);
    // The lens under the pointer is redrawn at the new size at once.
    QCOMPARE(overlays->magnifier->record()->picture.pixmapItem->pixmap().size(), QSize(to, to));
}

void TestMagnifyingGlass::lensMatchesWholeEnlargement_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("cursor");
    QTest::newRow("416 x 2.0") << QPoint(700, 500) << 416 << 2.0 << false;
    QTest::newRow("800 x 3.0 with arrow") << QPoint(960, 540) << 800 << 3.0 << true;
    QTest::newRow("odd size, odd zoom result") << QPoint(333, 222) << 101 << 1.5 << false;
    QTest::newRow("2.1 as the float strength") << QPoint(1000, 100) << 417 << double(2.1f) << false;
    QTest::newRow("1.0 unenlarged") << QPoint(50, 60) << 200 << 1.0 << true;
    QTest::newRow("smallest at the corner") << QPoint(0, 0) << 60 << 3.0 << false;
    QTest::newRow("largest at the far corner") << QPoint(1919, 1079) << 800 << 2.5 << false;
}

void TestMagnifyingGlass::lensMatchesWholeEnlargement()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, size);
    QFETCH(double, zoom);
    QFETCH(bool, cursor);
    static const QImage desktop = desktopPicture(busyContent(QSize(1920, 1080)));
    const QImage fast = lensPicture(desktop, pointer, size, zoom, cursor);
    const QImage plain = referenceLens(desktop, pointer, size, zoom, cursor);
    QCOMPARE(fast.size(), QSize(size, size));
    QCOMPARE(fast.convertToFormat(QImage::Format_ARGB32_Premultiplied), plain);
}

void TestMagnifyingGlass::lensIsACircleWithWhiteBeyondTheDesktop()
{
    const QImage desktop = desktopPicture(busyContent(QSize(1920, 1080)));
    const int a = 200;
    // Pointer at the top-left corner: the left and upper halves lie beyond the desktop.
    const QImage lens = lensPicture(desktop, QPoint(0, 0), a, 2.0, false);
    QCOMPARE(qAlpha(lens.pixel(0, 0)), 0); // outside the circle
    QCOMPARE(qAlpha(lens.pixel(a - 1, a - 1)), 0);
    QCOMPARE(lens.pixel(a / 2, a / 4), qRgb(255, 255, 255));      // above the desktop
    QCOMPARE(lens.pixel(a / 4, a / 2 + 20), qRgb(255, 255, 255)); // left of it
    // Below and right of the pointer: the desktop's own corner, enlarged twice.
    const QRgb corner = desktop.pixel(captureMargin + 10, captureMargin + 10);
    QVERIFY2(near(lens.pixel(a / 2 + 20, a / 2 + 20), QColor(corner), 8),
             qPrintable(describe(lens.pixel(a / 2 + 20, a / 2 + 20)) + " for " + describe(corner)));
    // The black outline where the circle meets the square's edge: half a pixel of it
    // covers the top row, over the white lens, so that row is grey, clearly not white.
    const QRgb edge = qUnpremultiply(lens.pixel(a / 2, 0));
    QVERIFY(qAlpha(edge) > 0);
    QVERIFY2(qRed(edge) < 160 && qRed(edge) == qBlue(edge), qPrintable(describe(edge)));
}

void TestMagnifyingGlass::badPictureGivesPlainLens()
{
    // No picture, and a pointer so far off that its square is not inside the picture.
    const QImage desktop = desktopPicture(busyContent(QSize(400, 300)));
    for (const QImage& lens : { lensPicture(QImage(), QPoint(10, 10), 100, 2.0, false),
                                lensPicture(desktop, QPoint(5000, -5000), 100, 2.0, false) }) {
        QCOMPARE(lens.size(), QSize(100, 100));
        QCOMPARE(lens.pixel(50, 50), qRgb(255, 255, 255));
        QCOMPARE(qAlpha(lens.pixel(0, 0)), 0);
    }
}

void TestMagnifyingGlass::tiledLensMatchesDirect_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("tiled"); // whether the zoom's phases allow tiles at all
    QTest::newRow("416 x 2.0") << 416 << 2.0 << true;
    QTest::newRow("odd 417 x 2.0") << 417 << 2.0 << true;
    QTest::newRow("416 x 3.0") << 416 << 3.0 << true;
    QTest::newRow("smallest 60 x 3.0") << 60 << 3.0 << true;
    QTest::newRow("odd 301 x 3.0") << 301 << 3.0 << true;
    QTest::newRow("800 x 3.0 computed directly") << 800 << 3.0 << false;
    QTest::newRow("2.1 computed directly") << 417 << double(2.1f) << false;
}

void TestMagnifyingGlass::tiledLensMatchesDirect()
{
    QFETCH(int, size);
    QFETCH(double, zoom);
    QFETCH(bool, tiled);
    static const QImage desktop = desktopPicture(busyContent(QSize(1920, 1080)));
    // Corners, edges and points between, so that lenses straddle tiles of every kind,
    // the desktop's edge tiles included.
    // Consecutive lenses near each other (steps of a circling pointer, and back) share
    // pixels that the cache shifts over rather than computes.
    const QPoint pointers[] = { { 0, 0 },      { 1919, 1079 }, { 1919, 0 },   { 0, 1079 },   { 960, 540 },
                                { 961, 541 },  { 962, 543 },   { 993, 548 },  { 1020, 570 }, { 1031, 601 },
                                { 1009, 628 }, { 978, 640 },   { 1009, 628 }, { 17, 600 },   { 40, 631 },
                                { 1900, 333 }, { 700, 1 } };
    LensPictureCache cache;
    for (const QPoint& pointer : pointers) {
        const QString where = QStringLiteral("at %1, %2").arg(pointer.x()).arg(pointer.y());
        // The first asks for the tiles and is computed directly; once they are made, the
        // same lens comes from them.
        QCOMPARE(cache.picture(desktop, pointer, size, zoom, true), lensPicture(desktop, pointer, size, zoom, true));
        QVERIFY(cache.tiles());
        QCOMPARE(cache.tiles()->usable(), tiled);
        if (!tiled)
            continue;
        cache.tiles()->waitForTiles();
        const QPoint corner = pointer - QPoint(size / 2, size / 2) + QPoint(captureMargin, captureMargin);
        const QImage crop = cache.tiles()->crop(corner);
        QVERIFY2(!crop.isNull(), qPrintable(where));
        const QSize zoomed = scaledSize(QSize(size, size), zoom);
        const QImage direct =
            scaleImagePart(desktop.copy(QRect(corner, QSize(size, size))), zoom,
                           QRect(zoomed.width() / 2 - size / 2, zoomed.height() / 2 - size / 2, size, size));
        QVERIFY2(crop == direct, qPrintable(where));
        QVERIFY2(cache.picture(desktop, pointer, size, zoom, false) == lensPicture(desktop, pointer, size, zoom, false),
                 qPrintable(where));
    }
    QVERIFY(!tiled || cache.tiles()->bytes() > 0);
    cache.clear();
    QVERIFY(!cache.tiles());
}

void TestMagnifyingGlass::lensShowsDesktopEnlargedOnScreen()
{
    LightConfig& config = ReadConfig::instance()->magnifyingGlass();
    config.angle = 90; // zoom 2.0
    config.size = 200;
    config.cursor = false;
    // In the middle of the red stripe 10 of the stripes window.
    const QPoint p = stripes.geometry().topLeft() + QPoint(10 * kStripe + kStripe / 2, 200);
    QCursor::setPos(p);
    QTRY_COMPARE(QCursor::pos(), p);
    {
        const QImage before = grabScreen();
        QVERIFY(near(before.pixel(p + QPoint(20, 0)), kRed));
    }

    MagnifyingGlassFrm* lens = overlays->magnifier;
    lens->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(lens));
    QVERIFY(!lens->record()->screenImage.isNull());

    // A screen point d right of the pointer shows the desktop d / 2 right of it: 20 px off,
    // the blue stripe 11, where unenlarged the red stripe 12 is; 20 px left, blue stripe 9.
    struct Sample
    {
        QPoint offset;
        QColor colour;
    };
    const QList<Sample> inside { { QPoint(0, 0), kRed },
                                 { QPoint(20, 0), kBlue },
                                 { QPoint(-20, 0), kBlue },
                                 { QPoint(40, 30), kRed },
                                 { QPoint(60, -30), kBlue } };
    // Beyond the lens (radius 100) the desktop as it is: stripe 12 + 13 = 25 at p + 150.
    const QList<Sample> outside { { QPoint(150, 0), kBlue }, { QPoint(160, 0), kRed } };
    auto check = [&p](const QImage& screen, const QList<Sample>& samples) {
        for (const Sample& s : samples) {
            const QRgb got = screen.pixel(p + s.offset);
            if (!near(got, s.colour))
                return QStringLiteral("at %1,%2: %3, wanted %4")
                    .arg(s.offset.x())
                    .arg(s.offset.y())
                    .arg(describe(got), s.colour.name());
        }
        return QString();
    };
    QString fault;
    QTRY_VERIFY2((fault = check(grabScreen(), inside)).isEmpty(), qPrintable(fault));
    QCOMPARE(check(grabScreen(), outside), QString());
    grabScreen()
        .copy(QRect(p - QPoint(250, 150), QSize(500, 300)))
        .save(QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath("magnifier-lens.png"));

    // What changes after switch-on is not shown in the lens; outside it the desktop shows.
    stripes.solid = Qt::green;
    stripes.repaint();
    QTRY_VERIFY(near(grabScreen().pixel(p + QPoint(160, 0)), Qt::green));
    QCOMPARE(check(grabScreen(), inside), QString());

    // A right click closes it and drops the picture.
    QVERIFY(clickAt(p, 3));
    QTRY_VERIFY(lens->isHidden());
    QVERIFY(lens->record()->screenImage.isNull());
    QVERIFY(lens->record()->desktop.isNull());
    QTRY_VERIFY(near(grabScreen().pixel(p), Qt::green));
}

void TestMagnifyingGlass::twinStaysOutOnOneScreen()
{
    QSignalSpy twinOff(overlays->magnifierTwin, &MagnifyingGlassExtendFrm::sigRunImageTool);
    overlays->magnifier->slotRunImageTool(true);
    QVERIFY(overlays->magnifier->isVisible());
    QVERIFY(overlays->magnifierTwin->isHidden());
    QVERIFY(overlays->magnifierTwin->record()->screenImage.isNull());
    overlays->magnifier->slotRunImageTool(false);
    QCOMPARE(twinOff.count(), 0);
}

int main(int argc, char** argv)
{
    return runWithWidgets(argc, argv, [] { return static_cast<QObject*>(new TestMagnifyingGlass); });
}

#include "TestMagnifyingGlass.moc"
