// The digital laser on a real, composited screen: the dot picture for each size and cursor
// setting, the colour it is drawn in (also while no colour name is stored), the size limits
// on switch-on and aperture steps, and the dot on the screen under the pointer. Built a
// second time for a desktop of two screens side by side, where the dot is drawn by the
// overlay of the screen the pointer is on.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QScreen>
#include <QTest>

#include "effects/CursorPictureSize.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DigitallaserFrmPrivate.h"
#include "effects/LaserColour.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/OverlaySize.h"
#include "resources/VornResources.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/PlainDesktop.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/WidgetTestMain.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#ifndef VORN_LASER_TWO_SCREENS
#define VORN_LASER_TWO_SCREENS 0
#endif

namespace {

constexpr bool kTwoScreens = VORN_LASER_TWO_SCREENS;
const QRect kSecond(800, 0, 640, 480);

// Opens makeDotPixmap() and loadSettings() to the test.
class ProbeLaser : public DigitallaserFrm
{
public:
    using DigitallaserFrm::loadSettings;
    using DigitallaserFrm::makeDotPixmap;
};

LaserConfig& laserSettings() { return ReadConfig::instance()->digitalLaser(); }

QImage screenImage(int screen = 0)
{
    QScreen* s = QGuiApplication::screens().at(screen);
    return s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether two colours differ by at most a few levels per channel.
bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// An opaque pixel of about that colour (antialiased edges are a level or two off).
bool covered(QRgb pixel, QRgb colour) { return qAlpha(pixel) >= 250 && near(pixel, colour); }

QString describe(QRgb c) { return QColor(c).name(); }

} // namespace

class TestDigitallaser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void arrowPicture();
    void dotPicture_data();
    void dotPicture();
    void colour_data();
    void colour();
    void sizeLimits_data();
    void sizeLimits();
    void dotIsDrawnUnderThePointer_data();
    void dotIsDrawnUnderThePointer();

private:
    void switchOff();

    DigitallaserFrm* laser = nullptr;
    DigitallaserExtendFrm* twin = nullptr;
    QWidget* backdrop = nullptr;
};

void TestDigitallaser::initTestCase()
{
    vornInitResources();
    QCOMPARE(QGuiApplication::screens().size(), kTwoScreens ? 2 : 1);
    backdrop = showPlainDesktop(QGuiApplication::primaryScreen()->virtualGeometry(), QColor(0x80, 0x80, 0x80));
    QVERIFY(backdrop);

    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    laser = new ProbeLaser;
    twin = new DigitallaserExtendFrm;
    for (DigitallaserFrm* overlay : { laser, static_cast<DigitallaserFrm*>(twin) }) {
        sizeToPrimary(overlay, primary.size());
        overlay->resizeView();
    }
    connect(laser, &DigitallaserFrm::sigRunImageTool, twin, &DigitallaserExtendFrm::slotRunImageTool);
    connect(twin, &DigitallaserExtendFrm::sigRunImageTool, laser, &DigitallaserFrm::slotRunImageTool);
}

void TestDigitallaser::switchOff()
{
    laser->slotRunImageTool(false);
    QVERIFY(laser->isHidden());
    QVERIFY(twin->isHidden());
}

void TestDigitallaser::cleanup()
{
    switchOff();
    laserSettings().colorName.clear();
}

void TestDigitallaser::cleanupTestCase()
{
    delete twin;
    delete laser;
    delete backdrop;
}

void TestDigitallaser::arrowPicture()
{
    // The arrow stands in for the hidden pointer: its tip is the top-left pixel, dark and
    // opaque, with a white body below it and nothing right of the tip.
    const QImage arrow = QImage(QStringLiteral(":/Images/Cursor_1.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(arrow.size(), cursorPictureSize());
    QCOMPARE(arrow.size(), QSize(18, 27));
    QCOMPARE(qAlpha(arrow.pixel(0, 0)), 255);
    QVERIFY(qGray(arrow.pixel(0, 0)) < 40);
    QCOMPARE(arrow.pixel(4, 12), qRgba(255, 255, 255, 255));
    QCOMPARE(qAlpha(arrow.pixel(17, 0)), 0);
    QCOMPARE(qAlpha(arrow.pixel(0, 26)), 0);
}

void TestDigitallaser::dotPicture_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("cursor");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("ring");
    // Below 50 a filled disc, from 50 a ring; the arrow needs at least 65 x 65.
    QTest::newRow("49, no arrow") << 49 << false << 59 << false;
    QTest::newRow("49, arrow") << 49 << true << 65 << false;
    QTest::newRow("50, no arrow") << 50 << false << 60 << true;
    QTest::newRow("50, arrow") << 50 << true << 65 << true;
    QTest::newRow("10, arrow") << 10 << true << 65 << false;
    QTest::newRow("60, no arrow") << 60 << false << 70 << true;
    // The ring's stroke would reach past a 65 x 65 picture: the picture keeps all of it.
    QTest::newRow("60, arrow") << 60 << true << 70 << true;
    QTest::newRow("61, arrow") << 61 << true << 71 << true;
    QTest::newRow("800, arrow") << 800 << true << 810 << true;
}

void TestDigitallaser::dotPicture()
{
    QFETCH(int, size);
    QFETCH(bool, cursor);
    QFETCH(int, side);
    QFETCH(bool, ring);
    laserSettings().size = size;
    laserSettings().cursor = cursor;
    laserSettings().colorName = QStringLiteral("#ff00c000");
    auto* probe = static_cast<ProbeLaser*>(laser);
    probe->loadSettings();
    const QImage dot = probe->makeDotPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(dot.size(), QSize(side, side));
    QCOMPARE(DigitallaserFrm::dotPictureSide(size, cursor), side);

    // The dot's square starts at (5, 5): its left and right edges are fully covered, and
    // a ring keeps the outer half of its stroke inside the picture.
    const QRgb green = qRgba(0, 0xc0, 0, 255);
    const int middle = 5 + size / 2;
    const int rim = ring ? 0 : 1; // a disc's 1-pixel outline is not quite opaque at its edge
    QVERIFY(covered(dot.pixel(5 + rim, middle), green));
    QVERIFY(covered(dot.pixel(5 + size - 1 - rim, middle), green));
    if (ring)
        QCOMPARE(dot.pixel(5 + size + 1, middle), green);
    QCOMPARE(qAlpha(dot.pixel(side - 1, 0)), 0);
    // A disc is filled, a ring is open (left of and above the arrow, when there is one).
    const QPoint inside(middle - 8, middle - 8);
    if (ring)
        QCOMPARE(qAlpha(dot.pixel(inside)), 0);
    else if (size > 20)
        QCOMPARE(dot.pixel(inside), green);
    if (cursor) {
        // Its white body lies at tip + (3, 12).
        QCOMPARE(dot.pixel(size / 2 + 3 + 3, size / 2 + 2 + 12), qRgba(255, 255, 255, 255));
        QCOMPARE(qAlpha(dot.pixel(size / 2 + 3, size / 2 + 2)), 255); // the tip
    }
}

void TestDigitallaser::colour_data()
{
    QTest::addColumn<QString>("colorName");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored name") << "#ff00c000" << 180 << "#00c000";
    QTest::newRow("stored name wins over the angle") << "#ff102030" << 0 << "#102030";
    // No usable name: the ring's colour under the stored knob angle.
    QTest::newRow("empty, ring's right end") << "" << 180 << "#f2043a";
    QTest::newRow("empty, ring's left end") << "" << 0 << "#f66453";
    QTest::newRow("empty, middle") << "" << 90 << "#33bdac";
    QTest::newRow("not a colour") << "laser" << 144 << "#aa15fd";
    QTest::newRow("damaged angle above the ring") << "" << 500 << "#f2043a";
    QTest::newRow("damaged angle left of the ring") << "" << -100 << "#f66055";
}

void TestDigitallaser::colour()
{
    QFETCH(QString, colorName);
    QFETCH(int, angle);
    QFETCH(QString, expected);
    LaserConfig settings;
    settings.colorName = colorName;
    settings.angle = angle;
    const QColor colour = laserColourOf(settings);
    QVERIFY(colour.isValid());
    QCOMPARE(colour.name(), expected);
    QCOMPARE(colour.alpha(), 255);

    // The dot is drawn in it.
    laserSettings() = settings;
    laserSettings().size = 40;
    laserSettings().cursor = false;
    auto* probe = static_cast<ProbeLaser*>(laser);
    probe->loadSettings();
    QCOMPARE(laser->record()->laserColor, colour);
    const QImage dot = probe->makeDotPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(QColor(dot.pixel(25, 25)).name(), expected);
}

void TestDigitallaser::sizeLimits_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("steps"); // 1 grows, 0 shrinks
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("saved");
    QTest::newRow("5 is raised on switch-on") << 5 << QList<int> {} << 10 << 10;
    QTest::newRow("900 is lowered") << 900 << QList<int> {} << 800 << 800;
    QTest::newRow("grow from 798") << 798 << QList<int> { 1 } << 800 << 800;
    QTest::newRow("shrink from 14") << 14 << QList<int> { 0 } << 10 << 10;
    QTest::newRow("any non-zero grows") << 100 << QList<int> { -1, 7, 0 } << 106 << 106;
    QTest::newRow("unchanged") << 40 << QList<int> { 1, 0 } << 40 << 40;
}

void TestDigitallaser::sizeLimits()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, steps);
    QFETCH(int, shown);
    QFETCH(int, saved);
    laserSettings().size = stored;
    laserSettings().cursor = false;
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    laser->slotRunImageTool(true);
    for (int grow : steps)
        laser->adjustAperture(grow);
    QCOMPARE(laser->overlayRecord()->effectSize, shown);
    // The stored size follows only when the laser goes off.
    QCOMPARE(laserSettings().size, stored);
    switchOff();
    QCOMPARE(laserSettings().size, saved);
}

void TestDigitallaser::dotIsDrawnUnderThePointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("movedTo");
    if (kTwoScreens) {
        QTest::newRow("on the second screen, then the primary")
            << kSecond.topLeft() + QPoint(200, 150) << QPoint(300, 300);
        QTest::newRow("on the primary, then the second screen")
            << QPoint(250, 200) << kSecond.topLeft() + QPoint(320, 240);
    } else {
        QTest::newRow("middle, then a corner") << QPoint(500, 400) << QPoint(1700, 900);
    }
}

void TestDigitallaser::dotIsDrawnUnderThePointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, movedTo);
    laserSettings().size = 40;
    laserSettings().cursor = false;
    laserSettings().colorName = QStringLiteral("#ff00c000");
    const QRgb green = qRgb(0, 0xc0, 0);
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();

    // The dot's centre lies 5 pixels right of and below the pointer (its picture's margin).
    auto dotAt = [&](const QPoint& global) {
        const bool second = kTwoScreens && !primary.contains(global);
        const QPoint local = second ? global - kSecond.topLeft() : global;
        return qMakePair(second ? 1 : 0, local + QPoint(5, 5));
    };
    auto shows = [&](const QPoint& global, QRgb colour) {
        const auto at = dotAt(global);
        const QRgb seen = screenImage(at.first).pixel(at.second);
        if (!near(seen, colour))
            qWarning("screen %d at (%d, %d): %s", at.first, at.second.x(), at.second.y(), qPrintable(describe(seen)));
        return near(seen, colour);
    };

    QCursor::setPos(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);
    laser->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(laser));
    if (kTwoScreens)
        QVERIFY(QTest::qWaitForWindowExposed(twin));
    QTRY_VERIFY(shows(pointer, green));
    // The rest of the screen shows the desktop: through the overlay, or without a
    // compositor (as on the nested desktop) drawn over its capture, never black.
    const QRgb away = grey;
    QVERIFY(shows(pointer + QPoint(60, 60), away));

    // Moving the pointer moves the one dot: the old place shows the desktop again.
    movePointer(movedTo);
    QTRY_COMPARE(QCursor::pos(), movedTo);
    QTRY_VERIFY(shows(movedTo, green));
    QTRY_VERIFY(shows(pointer, away));
    if (kTwoScreens) {
        // Exactly one overlay shows a dot: the one under the pointer.
        const bool onSecond = !primary.contains(movedTo);
        QCOMPARE(twin->record()->picture.isShowing(), onSecond);
        QCOMPARE(laser->record()->picture.isShowing(), !onSecond);
    }

    // Kept beside the test's output for a look at what the audience sees.
    for (int i = 0; i < QGuiApplication::screens().size(); ++i)
        screenImage(i).save(QStringLiteral("laser-%1-screen%2.png")
                                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))
                                .arg(i));
    switchOff();
    if (!kTwoScreens)
        QTRY_VERIFY(shows(movedTo, grey));
}

int main(int argc, char** argv)
{
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestDigitallaser); },
        kTwoScreens ? NestedScreens::twoScreens() : QStringList());
}

#include "TestDigitallaser.moc"
