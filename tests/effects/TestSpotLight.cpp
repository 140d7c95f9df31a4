// The spotlight on a real, composited screen over a grey desktop: the darkness each stored
// angle gives, the hole's size limits, and the screen as the audience sees it while the
// pointer moves: dark everywhere but a clear circle (with the arrow) at the pointer, the
// places it left dark again, since each move repaints only what the hole leaves and enters.

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>

#include "effects/LightTypeBasePrivate.h"
#include "effects/OverlaySize.h"
#include "effects/SpotLightFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "resources/VornResources.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/PlainDesktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kGrey = 0x80;

LightConfig& spotSettings() { return ReadConfig::instance()->spotLight(); }

QImage screenImage()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The grey desktop seen through black of this alpha.
int dimmed(int alpha) { return kGrey * (255 - alpha) / 255; }

bool isGrey(QRgb pixel, int level)
{
    return qAbs(qRed(pixel) - level) <= 2 && qAbs(qGreen(pixel) - level) <= 2 && qAbs(qBlue(pixel) - level) <= 2;
}

// Every listed point shows that grey level; the first that does not is reported.
bool screenShows(const QList<QPoint>& points, int level)
{
    const QImage screen = screenImage();
    for (const QPoint& p : points) {
        if (!isGrey(screen.pixel(p), level)) {
            qWarning("(%d, %d) is %s, not level %d", p.x(), p.y(), qPrintable(QColor(screen.pixel(p)).name()), level);
            return false;
        }
    }
    return true;
}

} // namespace

class TestSpotLight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void darkness_data();
    void darkness();
    void sizeLimits_data();
    void sizeLimits();
    void holeFollowsThePointer_data();
    void holeFollowsThePointer();

private:
    void switchOn(const QPoint& pointer);

    SpotLightFrm* spot = nullptr;
    SpotlightExtendFrm* twin = nullptr;
    QWidget* backdrop = nullptr;
};

void TestSpotLight::initTestCase()
{
    vornInitResources();
    backdrop = showPlainDesktop(QGuiApplication::primaryScreen()->geometry(), QColor(0x80, 0x80, 0x80));
    QVERIFY(backdrop);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    spot = new SpotLightFrm;
    twin = new SpotlightExtendFrm;
    for (SpotLightFrm* overlay : { spot, static_cast<SpotLightFrm*>(twin) })
        sizeToPrimary(overlay, primary.size());
    connect(spot, &SpotLightFrm::sigRunImageTool, twin, &SpotlightExtendFrm::slotRunImageTool);
    connect(twin, &SpotLightFrm::sigRunImageTool, spot, &SpotLightFrm::slotRunImageTool);
}

void TestSpotLight::switchOn(const QPoint& pointer)
{
    movePointer(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);
    spot->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(spot));
    // With a single screen the twin stays out of it.
    QVERIFY(twin->isHidden());
}

void TestSpotLight::cleanup()
{
    spot->slotRunImageTool(false);
    QVERIFY(spot->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestSpotLight::cleanupTestCase()
{
    delete twin;
    delete spot;
    delete backdrop;
}

void TestSpotLight::darkness_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("alpha");
    QTest::newRow("0: the screen looks unchanged") << 0 << 0;
    QTest::newRow("145, the default") << 145 << 205;
    QTest::newRow("180: opaque black") << 180 << 255;
    QTest::newRow("damaged, above the ring") << 400 << 255;
    QTest::newRow("damaged, below the ring") << -30 << 0;
}

void TestSpotLight::darkness()
{
    QFETCH(int, angle);
    QFETCH(int, alpha);
    spotSettings().angle = angle;
    spotSettings().size = 200;
    spotSettings().cursor = false;
    const QPoint pointer(600, 500);
    switchOn(pointer);
    QCOMPARE(qBound(0, static_cast<int>(spot->overlayRecord()->strength), 255), alpha);
    // Outside the hole the desktop shows through the black; inside it at full brightness.
    const QList<QPoint> outside { { 10, 10 }, pointer + QPoint(101, 0), pointer - QPoint(0, 102), { 1900, 1070 } };
    const QList<QPoint> inside { pointer, pointer + QPoint(95, 0), pointer - QPoint(0, 95), pointer + QPoint(60, 60) };
    QTRY_VERIFY(screenShows(outside, dimmed(alpha)));
    QVERIFY(screenShows(inside, kGrey));
}

void TestSpotLight::sizeLimits_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("steps"); // non-zero grows, zero shrinks
    QTest::addColumn<int>("shown");
    QTest::newRow("40 is raised on switch-on") << 40 << QList<int> {} << 60;
    QTest::newRow("900 is lowered") << 900 << QList<int> {} << 800;
    QTest::newRow("grow from 797: 803 is capped") << 797 << QList<int> { 1 } << 800;
    QTest::newRow("shrink from 63: 57 is raised") << 63 << QList<int> { 0 } << 60;
    QTest::newRow("steps of 6") << 410 << QList<int> { 1, 1, 0, 1 } << 422;
}

void TestSpotLight::sizeLimits()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, steps);
    QFETCH(int, shown);
    spotSettings().size = stored;
    spotSettings().angle = 145;
    switchOn(QPoint(960, 540));
    for (int grow : steps)
        spot->adjustAperture(grow);
    QCOMPARE(spot->overlayRecord()->effectSize, shown);
    QCOMPARE(spotSettings().size, stored);
    // The hole on the screen has that size: clear just inside its rim, dark just outside.
    const QPoint centre(960, 540);
    const int r = shown / 2;
    QTRY_VERIFY(screenShows({ centre + QPoint(r + 2, 0), centre - QPoint(0, r + 2) }, dimmed(205)));
    QTRY_VERIFY(screenShows({ centre + QPoint(r - 3, 0), centre - QPoint(r - 3, 0) }, kGrey));
    spot->slotRunImageTool(false);
    QCOMPARE(spotSettings().size, shown);
}

void TestSpotLight::holeFollowsThePointer_data()
{
    QTest::addColumn<bool>("cursor");
    QTest::addColumn<QList<QPoint>>("path");
    const QList<QPoint> jumps { { 400, 300 }, { 1500, 800 }, { 200, 900 } };
    // Short steps: the old and the new hole overlap.
    const QList<QPoint> steps { { 900, 500 }, { 930, 500 }, { 950, 530 }, { 940, 560 } };
    QTest::newRow("jumps, no arrow") << false << jumps;
    QTest::newRow("jumps, arrow") << true << jumps;
    QTest::newRow("short steps, arrow") << true << steps;
}

void TestSpotLight::holeFollowsThePointer()
{
    QFETCH(bool, cursor);
    QFETCH(QList<QPoint>, path);
    spotSettings().size = 120;
    spotSettings().angle = 145;
    spotSettings().cursor = cursor;
    const int dark = dimmed(205);
    switchOn(path.first());
    // The system pointer is hidden: the hole (and the arrow) mark the pointer.
    QVERIFY(QGuiApplication::overrideCursor());

    QPoint previous;
    for (const QPoint& p : path) {
        movePointer(p);
        QTRY_COMPARE(QCursor::pos(), p);
        // The lit circle at the pointer, the arrow's white body at its tip + (4, 12) when on.
        QTRY_VERIFY(screenShows({ p + QPoint(63, 0), p - QPoint(0, 63) }, dark));
        QTRY_VERIFY(screenShows({ p + QPoint(-55, 0), p + QPoint(0, 55), p + QPoint(40, -35) }, kGrey));
        if (cursor)
            QTRY_COMPARE(screenImage().pixel(p + QPoint(4, 12)), qRgb(255, 255, 255));
        else
            QVERIFY(screenShows({ p + QPoint(4, 12) }, kGrey));
        // Where the hole was and is no more, the screen is dark again.
        if (!previous.isNull()) {
            QList<QPoint> left;
            for (const QPoint& q : { previous + QPoint(-55, 0), previous + QPoint(0, -55), previous + QPoint(4, 12),
                                     previous + QPoint(0, 55) })
                if (QLineF(q, p).length() > 65)
                    left.append(q);
            QTRY_VERIFY(screenShows(left, dark));
        }
        previous = p;
    }
    // Kept beside the test's output for a look at what the audience sees.
    screenImage().save(QStringLiteral("spotlight-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
}

QTEST_MAIN(TestSpotLight)
#include "TestSpotLight.moc"
