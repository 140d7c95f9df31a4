// Monitor geometry, the desktop capture and bicubic scaling. The same tests run on one
// screen (the test's own Xvfb, with a compositing manager) and, built with
// VORN_CAPTURE_TWO_SCREENS=1, on two screens side by side (a nested Xephyr at (0,0)
// 1280x800 and (1280,0) 1024x768).

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVector>
#include <QWidget>

#include "effects/ScreenCapture.h"
#include "platform/BicubicScaler.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/WidgetTestMain.h"

Q_DECLARE_METATYPE(QList<MonitorRecord>)

namespace {

constexpr bool kTwoScreens = VORN_CAPTURE_TWO_SCREENS;
const QRect kNestedPrimary(0, 0, 1280, 800);
const QRect kNestedSecond(1280, 0, 1024, 768);
const QRect kXvfbScreen(0, 0, 1920, 1080);

QList<QRect> expectedScreens()
{
    if (kTwoScreens)
        return { kNestedPrimary, kNestedSecond };
    return { kXvfbScreen };
}

MonitorRecord monitor(const QRect& r)
{
    MonitorRecord m;
    m.left = r.left();
    m.top = r.top();
    m.width = r.width();
    m.height = r.height();
    return m;
}

QList<MonitorRecord> monitors(const QList<QRect>& rects)
{
    QList<MonitorRecord> out;
    for (const QRect& r : rects)
        out.append(monitor(r));
    return out;
}

QPixmap filled(const QSize& size, const QColor& colour)
{
    QPixmap p(size);
    p.fill(colour);
    return p;
}

// The first pixel of `image` inside `area` that is not `colour`, as "x,y=#rrggbb"; empty
// when all are.
QString firstOther(const QImage& image, const QRect& area, QRgb colour)
{
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if ((line[x] | 0xff000000) != (colour | 0xff000000))
                return QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(QColor(line[x]).name());
    }
    return QString();
}

// Everything of the capture outside the desktop rectangle and inside it where no screen is.
QList<QRect> whiteAreas(const QSize& extent, const QList<QRect>& screens)
{
    const int m = captureMargin;
    const QSize canvas = extent + QSize(2 * m, 2 * m);
    QList<QRect> out { QRect(0, 0, canvas.width(), m), QRect(0, m + extent.height(), canvas.width(), m),
                       QRect(0, m, m, extent.height()), QRect(m + extent.width(), m, m, extent.height()) };
    // Below a screen that is shorter than the desktop.
    for (const QRect& s : screens)
        if (s.bottom() + 1 < extent.height())
            out.append(QRect(s.left() + m, s.bottom() + 1 + m, s.width(), extent.height() - s.bottom() - 1));
    return out;
}

// A plain window of one colour, placed exactly (no window manager on the test's display).
class ColourWindow : public QWidget
{
public:
    ColourWindow(const QRect& geometry, const QColor& colour)
        : QWidget(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setAutoFillBackground(true);
        setGeometry(geometry);
    }
};

// A window painted in one colour with alpha, shown through a compositing manager.
class GlassWindow : public QWidget
{
public:
    GlassWindow(const QRect& geometry, const QColor& fill)
        : QWidget(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint)
        , colour(fill)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), colour);
    }

private:
    QColor colour;
};

// Deterministic texture with detail at every pixel.
QImage texture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, 0xff000000 | (state >> 8));
        }
    return image;
}

// A vertical step from `low` to `high` grey at half the width.
QImage stepEdge(const QSize& size, int low, int high)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(low, low, low));
    QPainter(&image).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                              QColor(high, high, high));
    return image;
}

// Smallest and largest red value of the middle row.
QPair<int, int> redRange(const QImage& image)
{
    int low = 255, high = 0;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const int r = qRed(image.pixel(x, y));
        low = std::min(low, r);
        high = std::max(high, r);
    }
    return { low, high };
}

// Largest difference of one colour channel between two images of the same size.
int maxChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max(
                { worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
        }
    return worst;
}

double catmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return 1.5 * x * x * x - 2.5 * x * x + 1.0;
    if (x < 2.0)
        return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
    return 0.0;
}

// One axis of the reference: for each target pixel, the source pixels and their weights.
QVector<QVector<QPair<int, double>>> referenceTaps(int from, int to)
{
    const double scale = double(from) / to;
    const double widening = std::clamp(scale, 1.0, 16.0);
    QVector<QVector<QPair<int, double>>> taps(to);
    for (int t = 0; t < to; ++t) {
        const double centre = (t + 0.5) * scale;
        double total = 0.0;
        for (int i = int(std::floor(centre - 2 * widening)); i <= int(std::ceil(centre + 2 * widening)); ++i) {
            const double w = catmullRom((i + 0.5 - centre) / widening);
            taps[t].append({ std::clamp(i, 0, from - 1), w });
            total += w;
        }
        for (QPair<int, double>& tap : taps[t])
            tap.second /= total;
    }
    return taps;
}

// The slow, obvious form of bicubic scaling: Catmull-Rom in double precision, pixel centres
// at half-integers, edges extended, kernel widened when shrinking.
QImage referenceScale(const QImage& source, const QSize& target)
{
    const auto xs = referenceTaps(source.width(), target.width());
    const auto ys = referenceTaps(source.height(), target.height());
    QImage out(target, QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            double rgb[3] = { 0, 0, 0 };
            for (const auto& ty : ys[y])
                for (const auto& tx : xs[x]) {
                    const QRgb p = source.pixel(tx.first, ty.first);
                    const double w = tx.second * ty.second;
                    rgb[0] += w * qRed(p);
                    rgb[1] += w * qGreen(p);
                    rgb[2] += w * qBlue(p);
                }
            auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
            out.setPixel(x, y, qRgb(channel(rgb[0]), channel(rgb[1]), channel(rgb[2])));
        }
    return out;
}

} // namespace

class TestScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void monitorsAreTheScreens();
    void desktopExtentOfMonitors_data();
    void desktopExtentOfMonitors();
    void composeDesktop_data();
    void composeDesktop();
    void captureIsScreensOnWhite();
    void capturePlacesWindows_data();
    void capturePlacesWindows();
    void translucentWindowAsOnScreen();
    void scaledSizes_data();
    void scaledSizes();
    void matchesReference_data();
    void matchesReference();
    void enlargementMatchesPixman_data();
    void enlargementMatchesPixman();
    void stepEdgeOvershoots_data();
    void stepEdgeOvershoots();
    void passesThroughSourcePixels_data();
    void passesThroughSourcePixels();
    void flatStaysFlat_data();
    void flatStaysFlat();
    void mirrorCommutes();
    void transparencyOverWhite_data();
    void transparencyOverWhite();
    void partIsRegionOfWhole_data();
    void partIsRegionOfWhole();
    void pixmapOverload();
};

void TestScreenCapture::monitorsAreTheScreens()
{
    const QList<MonitorRecord> records = enumerateMonitors();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(records.size(), expectedScreens().size());
    QCOMPARE(records.size(), screens.size());
    int primaries = 0;
    for (int i = 0; i < records.size(); ++i) {
        const MonitorRecord& r = records.at(i);
        QCOMPARE(QRect(r.left, r.top, r.width, r.height), expectedScreens().at(i));
        QCOMPARE(r.monitor, screens.at(i));
        QCOMPARE(r.deviceName, screens.at(i)->name());
        QVERIFY(!r.deviceName.isEmpty());
        QCOMPARE(r.isPrimary, screens.at(i) == QGuiApplication::primaryScreen());
        QCOMPARE(r.deviceContext, quintptr(0));
        primaries += r.isPrimary;
    }
    QCOMPARE(primaries, 1);
    QVERIFY(records.first().isPrimary);
}

void TestScreenCapture::desktopExtentOfMonitors_data()
{
    QTest::addColumn<QList<MonitorRecord>>("records");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("extent");

    QTest::newRow("no monitor") << QList<MonitorRecord>() << QPoint(0, 0) << QSize(0, 0);
    QTest::newRow("one 1920x1080") << monitors({ { 0, 0, 1920, 1080 } }) << QPoint(0, 0) << QSize(1920, 1080);
    QTest::newRow("1280x1024 right of 1920x1080")
        << monitors({ { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 } }) << QPoint(0, 0) << QSize(3200, 1080);
    QTest::newRow("nested desktop") << monitors({ kNestedPrimary, kNestedSecond }) << QPoint(0, 0) << QSize(2304, 800);
    QTest::newRow("taller second") << monitors({ { 0, 0, 1280, 800 }, { 1280, 0, 1024, 1200 } }) << QPoint(0, 0)
                                   << QSize(2304, 1200);
    QTest::newRow("second below") << monitors({ { 0, 0, 1920, 1080 }, { 0, 1080, 1280, 1024 } }) << QPoint(0, 0)
                                  << QSize(1920, 2104);
    // Screens left of or above the primary move the capture's origin with them.
    QTest::newRow("second at negative x")
        << monitors({ { 0, 0, 1920, 1080 }, { -1280, 0, 1280, 1024 } }) << QPoint(-1280, 0) << QSize(3200, 1080);
    QTest::newRow("second above") << monitors({ { 0, 0, 1920, 1080 }, { 0, -1024, 1280, 1024 } }) << QPoint(0, -1024)
                                  << QSize(1920, 2104);
    // Every monitor counts, in whatever order they are listed.
    QTest::newRow("last is not the right-most")
        << monitors({ { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 }, { 0, 1080, 800, 600 } }) << QPoint(0, 0)
        << QSize(3200, 1680);
    QTest::newRow("primary listed last") << monitors({ { 1920, 0, 1280, 1024 }, { 0, 0, 1920, 1080 } }) << QPoint(0, 0)
                                         << QSize(3200, 1080);
    QTest::newRow("primary right of the second")
        << monitors({ { 1024, 0, 1280, 800 }, { 0, 0, 1024, 768 } }) << QPoint(0, 0) << QSize(2304, 800);
}

void TestScreenCapture::desktopExtentOfMonitors()
{
    QFETCH(QList<MonitorRecord>, records);
    QFETCH(QPoint, origin);
    QFETCH(QSize, extent);
    QCOMPARE(desktopExtent(records), extent);
    if (!records.isEmpty())
        QCOMPARE(desktopRect(records), QRect(origin, extent));
}

void TestScreenCapture::composeDesktop_data()
{
    QTest::addColumn<QSize>("extent");
    QTest::addColumn<QList<QRect>>("screens");

    QTest::newRow("no monitor") << QSize(0, 0) << QList<QRect>();
    QTest::newRow("one") << QSize(640, 480) << QList<QRect> { { 0, 0, 640, 480 } };
    QTest::newRow("side by side, shorter second")
        << QSize(1120, 480) << QList<QRect> { { 0, 0, 640, 480 }, { 640, 0, 480, 360 } };
    // A monitor left of or above the primary lies outside the desktop rectangle: nothing
    // of it reaches the margin.
    QTest::newRow("one at negative x") << QSize(640, 480) << QList<QRect> { { 0, 0, 640, 480 }, { -500, 0, 500, 400 } };
    QTest::newRow("one above") << QSize(640, 480) << QList<QRect> { { 0, 0, 640, 480 }, { 100, -300, 400, 300 } };
    QTest::newRow("one beyond the extent")
        << QSize(640, 780) << QList<QRect> { { 0, 0, 640, 480 }, { 640, 0, 480, 360 }, { 0, 480, 320, 300 } };
}

void TestScreenCapture::composeDesktop()
{
    QFETCH(QSize, extent);
    QFETCH(QList<QRect>, screens);
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    QList<ScreenGrab> grabs;
    for (int i = 0; i < screens.size(); ++i)
        grabs.append({ screens.at(i).topLeft(), filled(screens.at(i).size(), colours[i]) });

    const QImage canvas = ::composeDesktop(extent, grabs);
    QCOMPARE(canvas.size(), extent + QSize(800, 800));
    QVERIFY(!canvas.hasAlphaChannel());
    const QRect desktop(QPoint(0, 0), extent);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QPoint global(x - captureMargin, y - captureMargin);
            QColor expected = Qt::white;
            for (int i = 0; i < screens.size(); ++i)
                if (desktop.contains(global) && screens.at(i).contains(global))
                    expected = colours[i];
            if (canvas.pixel(x, y) != expected.rgb())
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(canvas.pixel(x, y)).name(), expected.name())));
        }
}

void TestScreenCapture::captureIsScreensOnWhite()
{
    const QSize extent = desktopExtent();
    QCOMPARE(extent, kTwoScreens ? QSize(2304, 800) : QSize(1920, 1080));
    const QPixmap capture = captureDesktop();
    QCOMPARE(capture.size(), extent + QSize(800, 800));
    QVERIFY(!capture.hasAlphaChannel());
    const QImage image = capture.toImage();
    for (const QRect& area : whiteAreas(extent, expectedScreens()))
        QCOMPARE(firstOther(image, area, qRgb(255, 255, 255)), QString());
    // Each screen as it is, unscaled, at its place.
    const QList<MonitorRecord> records = enumerateMonitors();
    for (const MonitorRecord& m : records) {
        const QImage own = m.monitor->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage placed = image.copy(m.left + captureMargin, m.top + captureMargin, m.width, m.height);
        QCOMPARE(placed.convertToFormat(QImage::Format_RGB32), own);
    }
}

void TestScreenCapture::capturePlacesWindows_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("primary, inside") << QRect(100, 120, 64, 48) << QColor(Qt::red);
    QTest::newRow("primary, top-left corner") << QRect(0, 0, 20, 10) << QColor(Qt::magenta);
    if (kTwoScreens) {
        QTest::newRow("second screen") << QRect(1480, 300, 64, 48) << QColor(Qt::blue);
        QTest::newRow("across both") << QRect(1250, 400, 60, 30) << QColor(Qt::green);
        QTest::newRow("second, bottom-right corner") << QRect(2284, 748, 20, 20) << QColor(Qt::cyan);
    } else {
        QTest::newRow("bottom-right corner") << QRect(1900, 1070, 20, 10) << QColor(Qt::blue);
        // The part beyond the screen is not on the desktop: the margin stays white.
        QTest::newRow("partly off the screen") << QRect(1890, 1060, 64, 48) << QColor(Qt::green);
    }
}

void TestScreenCapture::capturePlacesWindows()
{
    QFETCH(QRect, window);
    QFETCH(QColor, colour);
    ColourWindow w(window, colour);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QRect onScreen;
    for (const QRect& s : expectedScreens())
        onScreen |= window & s;
    const QRect inCapture = onScreen.translated(captureMargin, captureMargin);
    QImage image;
    QTRY_VERIFY((image = captureDesktop().toImage(), image.pixel(inCapture.center()) == colour.rgb()));
    QCOMPARE(firstOther(image, inCapture, colour.rgb()), QString());
    // The ring around it is something else: the window is not shifted or grown.
    const QRect ring = inCapture.adjusted(-1, -1, 1, 1);
    for (const QPoint& p : { ring.topLeft(), ring.topRight(), ring.bottomLeft(), ring.bottomRight(),
                             QPoint(ring.left(), ring.center().y()), QPoint(ring.right(), ring.center().y()),
                             QPoint(ring.center().x(), ring.top()), QPoint(ring.center().x(), ring.bottom()) })
        QVERIFY2(image.pixel(p) != colour.rgb(), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    const QSize extent = desktopExtent();
    for (const QRect& area : whiteAreas(extent, expectedScreens()))
        QCOMPARE(firstOther(image, area, qRgb(255, 255, 255)), QString());
}

// The application's own overlays are translucent windows: the capture holds them blended,
// as the compositing manager shows them.
void TestScreenCapture::translucentWindowAsOnScreen()
{
    if (kTwoScreens)
        QSKIP("the compositing manager runs on the one-screen display");
    ColourWindow below(QRect(300, 300, 100, 100), Qt::red);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    GlassWindow glass(QRect(320, 320, 50, 50), QColor(0, 0, 255, 128));
    glass.show();
    QVERIFY(QTest::qWaitForWindowExposed(&glass));
    const QPoint inCapture = QPoint(340, 340) + QPoint(captureMargin, captureMargin);
    auto blended = [](QRgb p) {
        return std::abs(qRed(p) - 127) <= 2 && qGreen(p) <= 2 && std::abs(qBlue(p) - 128) <= 2;
    };
    QRgb seen = 0;
    QTRY_VERIFY2((seen = captureDesktop().toImage().pixel(inCapture), blended(seen)), qPrintable(QColor(seen).name()));
}

void TestScreenCapture::scaledSizes_data()
{
    QTest::addColumn<QSize>("input");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("output");
    QTest::newRow("101 x 1.5, 151.5 truncated") << QSize(101, 101) << 1.5 << QSize(151, 151);
    QTest::newRow("lens 416 x 2.0") << QSize(416, 416) << 2.0 << QSize(832, 832);
    QTest::newRow("lens 60 x 2.1") << QSize(60, 60) << 2.1 << QSize(126, 126);
    QTest::newRow("lens 118 x 1.1, 129.8 truncated") << QSize(118, 118) << 1.1 << QSize(129, 129);
    QTest::newRow("unequal sides") << QSize(3, 7) << 2.5 << QSize(7, 17);
    QTest::newRow("factor 1") << QSize(33, 17) << 1.0 << QSize(33, 17);
    QTest::newRow("shrink") << QSize(100, 50) << 0.5 << QSize(50, 25);
    QTest::newRow("one pixel") << QSize(1, 1) << 1.0 << QSize(1, 1);
    QTest::newRow("shrunk to nothing") << QSize(10, 10) << 0.09 << QSize(0, 0);
    QTest::newRow("one side to nothing") << QSize(10, 1) << 0.5 << QSize(5, 0);
    QTest::newRow("factor 0") << QSize(101, 101) << 0.0 << QSize(0, 0);
    QTest::newRow("negative factor") << QSize(101, 101) << -1.5 << QSize(0, 0);
    QTest::newRow("NaN factor") << QSize(101, 101) << std::numeric_limits<double>::quiet_NaN() << QSize(0, 0);
    QTest::newRow("infinite factor") << QSize(101, 101) << std::numeric_limits<double>::infinity() << QSize(0, 0);
    QTest::newRow("beyond the scaler") << QSize(101, 101) << 1e6 << QSize(0, 0);
    QTest::newRow("beyond int") << QSize(101, 101) << 1e300 << QSize(0, 0);
    QTest::newRow("empty image") << QSize(0, 0) << 1.5 << QSize(0, 0);
}

void TestScreenCapture::scaledSizes()
{
    QFETCH(QSize, input);
    QFETCH(double, factor);
    QFETCH(QSize, output);
    QCOMPARE(scaledSize(input, factor), output);
    QImage image;
    if (!input.isEmpty())
        image = texture(input);
    const QImage result = scaleImage(image, factor);
    if (output.isEmpty()) {
        QVERIFY(result.isNull());
        QVERIFY(scaleImagePart(image, factor, QRect(0, 0, 10, 10)).isNull());
    } else {
        QCOMPARE(result.size(), output);
        QCOMPARE(result.format(), QImage::Format_RGB32);
    }
}

void TestScreenCapture::matchesReference_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("factor");
    QTest::newRow("101 x 1.5") << QSize(101, 101) << 1.5;
    QTest::newRow("zoom 2.0") << QSize(40, 40) << 2.0;
    QTest::newRow("zoom 2.1") << QSize(40, 40) << 2.1;
    QTest::newRow("zoom 3.0") << QSize(40, 30) << 3.0;
    QTest::newRow("zoom 1.0") << QSize(40, 30) << 1.0;
    QTest::newRow("unequal sides x 1.7") << QSize(13, 29) << 1.7;
    QTest::newRow("shrink 0.5") << QSize(60, 40) << 0.5;
    QTest::newRow("shrink 0.3") << QSize(61, 47) << 0.3;
}

void TestScreenCapture::matchesReference()
{
    QFETCH(QSize, size);
    QFETCH(double, factor);
    const QImage source = texture(size);
    const QImage ours = scaleImage(source, factor);
    const QImage reference = referenceScale(source, scaledSize(size, factor));
    QCOMPARE(ours.size(), reference.size());
    const int difference = maxChannelDifference(ours, reference);
    QVERIFY2(difference <= 1, qPrintable(QString::number(difference)));
}

void TestScreenCapture::enlargementMatchesPixman_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QRect>("part");
    // Whole enlargements (every edge extended), the middles lenses cut, parts reaching
    // beyond the target, unequal axes, drifting fixed-point steps, and a picture too small
    // for the four taps.
    QTest::newRow("x 2 whole") << QSize(40, 30) << QSize(80, 60) << QRect(0, 0, 80, 60);
    QTest::newRow("x 3 whole") << QSize(41, 29) << QSize(123, 87) << QRect(0, 0, 123, 87);
    QTest::newRow("x 1 whole") << QSize(33, 17) << QSize(33, 17) << QRect(0, 0, 33, 17);
    QTest::newRow("x 2.1 middle") << QSize(200, 200) << QSize(420, 420) << QRect(110, 110, 200, 200);
    QTest::newRow("x 3 middle of 800") << QSize(800, 800) << QSize(2400, 2400) << QRect(800, 800, 800, 800);
    QTest::newRow("x 1.5 and x 4") << QSize(60, 20) << QSize(90, 80) << QRect(0, 0, 90, 80);
    QTest::newRow("part beyond the target") << QSize(30, 30) << QSize(75, 75) << QRect(50, -10, 40, 100);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(5, 7) << QRect(0, 0, 5, 7);
    QTest::newRow("two by three") << QSize(2, 3) << QSize(9, 11) << QRect(0, 0, 9, 11);
    QTest::newRow("x 7.3 corner") << QSize(50, 50) << QSize(365, 365) << QRect(300, 0, 65, 65);
}

// The enlargement of an opaque picture is computed by a kernel of our own: pixel for
// pixel what pixman's general convolution gives, channels clamped at 0 and 255 included.
void TestScreenCapture::enlargementMatchesPixman()
{
    QFETCH(QSize, size);
    QFETCH(QSize, target);
    QFETCH(QRect, part);
    const QImage source = texture(size);
    const QImage ours = bicubicScaled(source, target, part);
    const QImage pixman = bicubicScaledByPixman(source, target, part);
    QCOMPARE(ours.size(), part.size());
    QCOMPARE(ours, pixman);
    // A view on a piece of a larger picture (3 pixels, 12 bytes, in), as the lens reads it,
    // gives the same.
    QImage larger(size + QSize(8, 6), QImage::Format_RGB32);
    larger.fill(Qt::red);
    QPainter(&larger).drawImage(3, 2, source);
    const QImage view(larger.constScanLine(2) + 12, size.width(), size.height(), larger.bytesPerLine(),
                      QImage::Format_RGB32);
    QCOMPARE(bicubicScaled(view, target, part), pixman);
    // Only the runs asked for, in an image given to be written over: the rest stays, or
    // turns white when the part reaches beyond the target. Then with a stretch of most
    // rows kept as it is but for some columns redone (every third, and a run of them).
    BicubicRows rows;
    for (int y = 0; y < part.height(); ++y) {
        rows.from.append(y % 7);
        rows.to.append(part.width() - y % 5);
    }
    BicubicRows kept = rows;
    for (int y = 0; y < part.height(); ++y) {
        kept.keptFrom.append(y % 4 == 1 ? 0 : y % 11);
        kept.keptTo.append(y % 4 == 1 ? 0 : part.width() - y % 3 - 1);
    }
    for (int x = 2; x < part.width(); x += 3)
        kept.redo.append(x);
    for (int x = part.width() / 2; x < part.width() / 2 + 4; ++x)
        if (x % 3 != 2)
            kept.redo.append(x);
    std::sort(kept.redo.begin(), kept.redo.end());
    for (const BicubicRows* asked : { &rows, &kept }) {
        QImage given(part.size(), QImage::Format_RGB32);
        given.fill(Qt::green);
        const QImage partly = bicubicScaled(source, target, part, std::move(given), asked);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb rest = QRect(QPoint(0, 0), target).contains(part) ? qRgb(0, 255, 0) : qRgb(255, 255, 255);
                const bool inRun = x >= asked->from[y] && x < asked->to[y];
                const bool inKept = y < asked->keptFrom.size() && x >= asked->keptFrom[y] && x < asked->keptTo[y]
                    && !asked->redo.contains(x);
                const QRgb expected = inRun && !inKept ? pixman.pixel(x, y) : rest;
                if (partly.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("at %1, %2%3").arg(x).arg(y).arg(asked == &kept ? " kept" : "")));
            }
    }
}

void TestScreenCapture::stepEdgeOvershoots_data()
{
    QTest::addColumn<double>("factor");
    for (double f : { 1.5, 2.0, 2.1, 3.0 })
        QTest::addRow("x %.1f", f) << f;
}

// A bicubic kernel has negative lobes: next to a step it dips below the dark side and
// rises above the bright side. Bilinear interpolation stays within the two.
void TestScreenCapture::stepEdgeOvershoots()
{
    QFETCH(double, factor);
    const QImage step = stepEdge(QSize(20, 9), 64, 192);
    const QPair<int, int> ours = redRange(scaleImage(step, factor));
    QVERIFY2(ours.first < 64 - 2 && ours.second > 192 + 2,
             qPrintable(QStringLiteral("range %1..%2").arg(ours.first).arg(ours.second)));
    const QSize size = scaledSize(step.size(), factor);
    const QPair<int, int> bilinear = redRange(step.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QVERIFY(bilinear.first >= 64 && bilinear.second <= 192);
}

void TestScreenCapture::passesThroughSourcePixels_data()
{
    QTest::addColumn<int>("factor");
    QTest::newRow("x 1") << 1;
    QTest::newRow("x 3") << 3;
    QTest::newRow("x 5") << 5;
}

// An interpolating kernel reproduces every source pixel where a target pixel's centre
// falls on a source pixel's centre: everywhere at x 1, the middle of each block at odd
// integer factors. (Approximating cubics such as B-splines blur them.)
void TestScreenCapture::passesThroughSourcePixels()
{
    QFETCH(int, factor);
    const QImage source = texture(QSize(16, 12));
    const QImage result = scaleImage(source, factor);
    QImage sampled(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            sampled.setPixel(x, y, result.pixel(x * factor + factor / 2, y * factor + factor / 2));
    QCOMPARE(sampled, source);
}

void TestScreenCapture::flatStaysFlat_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("factor");
    QTest::newRow("101 x 1.5") << QSize(101, 101) << 1.5;
    QTest::newRow("60 x 3.0") << QSize(60, 60) << 3.0;
    QTest::newRow("7 x 13 x 2.1") << QSize(7, 13) << 2.1;
    QTest::newRow("shrink 0.3") << QSize(90, 40) << 0.3;
    QTest::newRow("shrink 1/40") << QSize(400, 80) << 0.025;
}

// Weights sum to one at every position, and the edges are extended rather than faded
// towards the white background.
void TestScreenCapture::flatStaysFlat()
{
    QFETCH(QSize, size);
    QFETCH(double, factor);
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(QColor(40, 90, 200));
    const QImage result = scaleImage(flat, factor);
    QCOMPARE(firstOther(result, result.rect(), qRgb(40, 90, 200)), QString());
}

// Mirroring the input mirrors the output: the source is not shifted by part of a pixel.
void TestScreenCapture::mirrorCommutes()
{
    const QImage source = texture(QSize(23, 17));
    for (double factor : { 1.5, 2.0, 2.7, 0.6 }) {
        const QImage a = scaleImage(source.mirrored(true, true), factor);
        const QImage b = scaleImage(source, factor).mirrored(true, true);
        QVERIFY2(maxChannelDifference(a, b) <= 1, qPrintable(QString::number(factor)));
    }
}

void TestScreenCapture::transparencyOverWhite_data()
{
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("transparent") << QColor(0, 0, 0, 0) << QColor(255, 255, 255);
    QTest::newRow("half black") << QColor(0, 0, 0, 128) << QColor(127, 127, 127);
    QTest::newRow("opaque red") << QColor(255, 0, 0) << QColor(255, 0, 0);
}

void TestScreenCapture::transparencyOverWhite()
{
    QFETCH(QColor, pixel);
    QFETCH(QColor, expected);
    QImage image(QSize(10, 10), QImage::Format_ARGB32);
    image.fill(pixel);
    const QImage result = scaleImage(image, 1.5);
    QCOMPARE(result.size(), QSize(15, 15));
    QVERIFY(!result.hasAlphaChannel());
    const QColor got = result.pixelColor(7, 7);
    QVERIFY2(std::abs(got.red() - expected.red()) <= 1 && std::abs(got.green() - expected.green()) <= 1
                 && std::abs(got.blue() - expected.blue()) <= 1 && got.alpha() == 255,
             qPrintable(got.name(QColor::HexArgb)));
    QCOMPARE(firstOther(result, result.rect(), got.rgb()), QString());
}

void TestScreenCapture::partIsRegionOfWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QRect>("part");
    // The lens crop: a x a from the middle of the enlarged a x a piece.
    QTest::newRow("lens 416, zoom 2.0") << QSize(416, 416) << 2.0 << QRect(208, 208, 416, 416);
    QTest::newRow("lens 61, zoom 2.1") << QSize(61, 61) << 2.1 << QRect(64 - 30, 64 - 30, 61, 61);
    QTest::newRow("lens 100, zoom 1.0") << QSize(100, 100) << 1.0 << QRect(0, 0, 100, 100);
    QTest::newRow("top-left corner") << QSize(50, 40) << 1.5 << QRect(0, 0, 10, 10);
    QTest::newRow("bottom-right edge") << QSize(50, 40) << 1.5 << QRect(70, 50, 5, 10);
    QTest::newRow("one pixel") << QSize(50, 40) << 3.0 << QRect(77, 31, 1, 1);
    QTest::newRow("reaching beyond") << QSize(50, 40) << 1.5 << QRect(60, 50, 30, 30);
    QTest::newRow("before the origin") << QSize(50, 40) << 1.5 << QRect(-5, -8, 20, 20);
    QTest::newRow("wholly outside") << QSize(50, 40) << 1.5 << QRect(200, 0, 8, 8);
}

void TestScreenCapture::partIsRegionOfWhole()
{
    QFETCH(QSize, size);
    QFETCH(double, factor);
    QFETCH(QRect, part);
    const QImage source = texture(size);
    const QImage whole = scaleImage(source, factor);
    const QImage piece = scaleImagePart(source, factor, part);
    QCOMPARE(piece.size(), part.size());
    QCOMPARE(piece.format(), QImage::Format_RGB32);
    QImage expected(part.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawImage(QPoint(0, 0), whole, part);
    QCOMPARE(piece, expected);
}

void TestScreenCapture::pixmapOverload()
{
    const QImage source = texture(QSize(101, 101));
    const QPixmap result = scaleImage(QPixmap::fromImage(source), 1.5);
    QCOMPARE(result.size(), QSize(151, 151));
    QVERIFY(!result.hasAlphaChannel());
    QCOMPARE(result.toImage().convertToFormat(QImage::Format_RGB32), scaleImage(source, 1.5));
    QVERIFY(scaleImage(QPixmap(), 1.5).isNull());
    QVERIFY(scaleImage(QPixmap::fromImage(source), 0.0).isNull());
}

int main(int argc, char** argv)
{
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestScreenCapture); },
        kTwoScreens ? QStringList { QStringLiteral("1280x800+0+0"), QStringLiteral("1024x768+1280+0") }
                    : QStringList());
}

#include "TestScreenCapture.moc"
