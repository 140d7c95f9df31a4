// The blank screen and the annotation layer on a one-screen desktop with a compositing
// manager, driven through the X server: black over the screen and off again, red strokes
// of a press-move-release, Escape and the right click. Built with VORN_WITH_APP=1 the same
// is checked on the application itself on the virtual pen: the blank key and the mark
// key's long press.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "effects/BlankScreenFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/DrawCalloutLineFrmPrivate.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

constexpr bool kWithApp = VORN_WITH_APP;
const QColor kDesktop(250, 220, 60); // the test's own desktop window, under everything

QImage grabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; }

bool near(QRgb a, const QColor& b, int tolerance = 12)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Of a grid of points over the screen, those not of the colour, as "x,y=#rrggbb".
QStringList notOfColour(const QImage& screen, const QColor& colour)
{
    QStringList off;
    for (int y = 5; y < screen.height(); y += 97)
        for (int x = 5; x < screen.width(); x += 101)
            if (!near(screen.pixel(x, y), colour))
                off << QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(QColor(screen.pixel(x, y)).name());
    return off;
}

// Red anywhere within 2 pixels of the point.
bool redNear(const QImage& screen, const QPoint& p)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (isRed(screen.pixel(p + QPoint(dx, dy))))
                return true;
    return false;
}

QPoint midpoint(const QPoint& a, const QPoint& b) { return (a + b) / 2; }

void saveShot(const QString& name) { grabScreen().save(QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath(name)); }

class DesktopWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDesktop); }
};

} // namespace

class TestBlankAndAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void blankScreenCoversAndUncovers();
    void blankScreenRightClickAndKeys_data();
    void blankScreenRightClickAndKeys();
    void strokesAreRedPolylines();
    void rightClickOnlyEndsAStroke();
    void escapeClosesAndReopeningIsEmpty();

private:
    // The overlay under test: this process's own, or the application's.
    bool blankShown() const;
    bool annotationShown() const;
    void toggleBlank();
    void openAnnotation();
    // Escape over the layer, and the layer gone: its red at `drawn` no longer shows.
    void closeWithEscape(const QPoint& drawn);

    OverlaySet* overlays = nullptr;
    DesktopWindow desktop;
    QProcess app;
};

void TestBlankAndAnnotation::initTestCase()
{
    desktop.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));
    QTRY_VERIFY(notOfColour(grabScreen(), kDesktop).isEmpty());
    if (!kWithApp) {
        overlays = new OverlaySet;
        return;
    }
    // The mark key's long press keeps its default, the full-screen annotation layer.
    markTourSeen();
    QVERIFY(startAppOnPen(app));
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualPen::frames().isEmpty(), 20000);
    QVERIFY(VirtualPen::command(QStringLiteral("online 2")));
}

void TestBlankAndAnnotation::cleanupTestCase()
{
    delete overlays;
    endProcess(app);
}

void TestBlankAndAnnotation::cleanup()
{
    if (overlays)
        overlays->switchAllOff();
    if (kWithApp && blankShown())
        toggleBlank();
    if (kWithApp && annotationShown())
        tapKeys({ XK_Escape });
    QTRY_VERIFY(notOfColour(grabScreen(), kDesktop).isEmpty());
}

bool TestBlankAndAnnotation::blankShown() const
{
    if (overlays)
        return overlays->blankScreen->isVisible();
    return near(grabScreen().pixel(960, 540), Qt::black);
}

bool TestBlankAndAnnotation::annotationShown() const
{
    if (overlays)
        return overlays->annotation->isVisible();
    // The layer's near-transparent fill shifts the desktop colour by a hair at most.
    return false;
}

void TestBlankAndAnnotation::toggleBlank()
{
    if (overlays) {
        overlays->blankScreen->slotRunImageTool(!overlays->blankScreen->isVisible());
        return;
    }
    QString reply;
    QVERIFY2(VirtualPen::command(QStringLiteral("press blank"), &reply), qPrintable(reply));
}

void TestBlankAndAnnotation::openAnnotation()
{
    if (overlays) {
        overlays->annotation->slotRunImageTool(true);
        QVERIFY(QTest::qWaitForWindowExposed(overlays->annotation));
        return;
    }
    QString reply;
    QVERIFY2(VirtualPen::command(QStringLiteral("press mark --hold 1500"), &reply), qPrintable(reply));
}

void TestBlankAndAnnotation::closeWithEscape(const QPoint& drawn)
{
    // Alone, the layer has no keyboard hook: it is given the key the hook would report.
    if (overlays)
        overlays->annotation->slotSysKeyBoardCode(27);
    else
        QVERIFY(tapKeys({ XK_Escape }));
    QTRY_VERIFY(!redNear(grabScreen(), drawn));
    if (overlays)
        QTRY_VERIFY(overlays->annotation->isHidden());
}

void TestBlankAndAnnotation::blankScreenCoversAndUncovers()
{
    toggleBlank();
    QStringList off;
    QTRY_VERIFY2((off = notOfColour(grabScreen(), Qt::black)).isEmpty(), qPrintable(off.join(' ')));
    saveShot(kWithApp ? "app-blank.png" : "blank.png");
    toggleBlank();
    QTRY_VERIFY2((off = notOfColour(grabScreen(), kDesktop)).isEmpty(), qPrintable(off.join(' ')));
    if (overlays)
        QVERIFY(overlays->blankScreen->isHidden());
}

void TestBlankAndAnnotation::blankScreenRightClickAndKeys_data()
{
    QTest::addColumn<int>("button"); // 0: the Escape key instead
    QTest::addColumn<bool>("closes");
    QTest::newRow("right click closes") << 3 << true;
    QTest::newRow("left click does not") << 1 << false;
    QTest::newRow("Escape does not") << 0 << false;
}

void TestBlankAndAnnotation::blankScreenRightClickAndKeys()
{
    QFETCH(int, button);
    QFETCH(bool, closes);
    toggleBlank();
    QTRY_VERIFY(notOfColour(grabScreen(), Qt::black).isEmpty());
    if (overlays)
        QVERIFY(QTest::qWaitForWindowExposed(overlays->blankScreen));
    QVERIFY(button ? clickAt(QPoint(700, 400), button) : tapKeys({ XK_Escape }));
    if (closes) {
        QTRY_VERIFY(notOfColour(grabScreen(), kDesktop).isEmpty());
    } else {
        QTest::qWait(200); // nothing is to happen: give a wrong close the time to show
        QVERIFY(notOfColour(grabScreen(), Qt::black).isEmpty());
    }
}

void TestBlankAndAnnotation::strokesAreRedPolylines()
{
    openAnnotation();
    const QPoint a(300, 300), b(600, 320), c(650, 600), d(900, 200), e(1100, 260);
    QVERIFY(drag({ a, b, c }));
    // A second stroke: its start is not joined to the first one's end.
    QVERIFY(drag({ d, e }));
    QImage screen;
    QTRY_VERIFY((screen = grabScreen(), redNear(screen, midpoint(a, b)) && redNear(screen, midpoint(d, e))));
    saveShot(kWithApp ? "app-annotation.png" : "annotation.png");
    for (const QPoint& p : { a, b, c, midpoint(a, b), midpoint(b, c), d, e, midpoint(d, e) })
        QVERIFY2(redNear(screen, p), qPrintable(QStringLiteral("no red at %1,%2").arg(p.x()).arg(p.y())));
    QVERIFY(!redNear(screen, midpoint(c, d)));
    // Two pixels wide: nothing red 3 pixels off the straight, nearly horizontal a-b.
    const QPoint m = midpoint(a, b);
    QVERIFY(!isRed(screen.pixel(m + QPoint(0, 4))) && !isRed(screen.pixel(m - QPoint(0, 4))));
    int redRows = 0;
    for (int dy = -4; dy <= 4; ++dy)
        redRows += isRed(screen.pixel(m + QPoint(0, dy))) ? 1 : 0;
    QVERIFY2(redRows >= 1 && redRows <= 3, qPrintable(QString::number(redRows)));
    // Elsewhere the desktop shows through the layer.
    QVERIFY(near(screen.pixel(1500, 900), kDesktop));
    closeWithEscape(m);
}

void TestBlankAndAnnotation::rightClickOnlyEndsAStroke()
{
    if (!overlays)
        QSKIP("in-process only: the layer's state is checked");
    openAnnotation();
    QVERIFY(clickAt(QPoint(500, 500), 3));
    QTRY_VERIFY(!overlays->annotation->record()->drawing);
    QTest::qWait(100);
    QVERIFY(overlays->annotation->isVisible());
    // Moving without a button draws nothing.
    QVERIFY(movePointer(QPoint(800, 700)));
    QTRY_COMPARE(QCursor::pos(), QPoint(800, 700));
    QVERIFY(!redNear(grabScreen(), QPoint(650, 600)));
}

void TestBlankAndAnnotation::escapeClosesAndReopeningIsEmpty()
{
    openAnnotation();
    const QPoint a(400, 800), b(900, 850);
    QVERIFY(drag({ a, b }));
    QTRY_VERIFY(redNear(grabScreen(), midpoint(a, b)));
    closeWithEscape(midpoint(a, b));
    if (overlays)
        QVERIFY(overlays->annotation->record()->canvas.isNull());
    // Switched on again: the earlier drawing is gone.
    openAnnotation();
    QTest::qWait(200);
    QVERIFY(!redNear(grabScreen(), midpoint(a, b)));
    if (overlays) {
        const QImage canvas = overlays->annotation->record()->canvas.toImage();
        QCOMPARE(canvas.size(), overlays->annotation->size());
        QCOMPARE(qAlpha(canvas.pixel(midpoint(a, b))), 0);
    }
    // Nothing drawn this time: closing is seen on the layer itself (in process), or on
    // a stroke drawn to be seen going (the application).
    const QPoint c(1200, 100), d(1400, 120);
    QVERIFY(drag({ c, d }));
    QTRY_VERIFY(redNear(grabScreen(), midpoint(c, d)));
    closeWithEscape(midpoint(c, d));
}

int main(int argc, char** argv)
{
    return runWithWidgets(argc, argv, [] { return static_cast<QObject*>(new TestBlankAndAnnotation); });
}

#include "TestBlankAndAnnotation.moc"
