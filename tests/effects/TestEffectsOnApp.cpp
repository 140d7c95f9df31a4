// The effects end to end: the application itself on the virtual pen, on a composited
// desktop of one screen, or (VORN_EFFECTS_TWO_SCREENS=1) of two screens side by side (a
// nested server with its own compositing manager; with VORN_EFFECTS_SECOND_LEFT=1 the
// second screen lies left of the primary, which then does not start at x = 0; with
// VORN_EFFECTS_THREE_SCREENS=1 the primary lies between two others, the right one lower
// down; with VORN_EFFECTS_NO_COMPOSITOR=1 as well, without the compositing manager), on an X
// server whose outputs come and go (VORN_EFFECTS_SCREEN_CHANGES=1: Xorg's dummy driver, a
// screen above the primary, switched by xrandr while an effect shows), and under a window
// manager with and without a compositing manager. The pen's laser hold and release, its
// aperture and double click, the blank key and the mark key's long press, each checked on the pixels the audience sees
// over a striped desktop whose colour at every point is known; the desktop's first window is the presentation, which
// keeps the focus and gets the keys throughout.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#if VORN_EFFECTS_SCREEN_CHANGES
#include <X11/extensions/Xfixes.h>
#include <cstdio>
#include <unistd.h>
#endif

#include <memory>
#include <vector>

#include "effects/LaserColour.h"
#include "effects/PickerAngle.h"
#include "settings/ConfigTypes.h"
#include "tests/effects/DesktopInput.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/TrayHost.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/testlib/WidgetTestMain.h"

#ifndef VORN_EFFECTS_TWO_SCREENS
#define VORN_EFFECTS_TWO_SCREENS 0
#endif
#ifndef VORN_EFFECTS_SECOND_LEFT
#define VORN_EFFECTS_SECOND_LEFT 0
#endif
#ifndef VORN_EFFECTS_THREE_SCREENS
#define VORN_EFFECTS_THREE_SCREENS 0
#endif
#ifndef VORN_EFFECTS_NO_COMPOSITOR
#define VORN_EFFECTS_NO_COMPOSITOR 0
#endif
#ifndef VORN_EFFECTS_SCREEN_CHANGES
#define VORN_EFFECTS_SCREEN_CHANGES 0
#endif

namespace {

constexpr bool kSecondLeft = VORN_EFFECTS_SECOND_LEFT;
constexpr bool kThreeScreens = VORN_EFFECTS_THREE_SCREENS;
constexpr bool kTwoScreens = VORN_EFFECTS_TWO_SCREENS || kSecondLeft;
constexpr bool kChanging = VORN_EFFECTS_SCREEN_CHANGES;
constexpr bool kNested = kTwoScreens || kThreeScreens || kChanging;
// The nested desktop: the first screen the server lists is the primary.
const QRect kNestedPrimary(0, 0, 800, 600);
const QRect kNestedSecond(800, 0, 640, 480);
const QRect kLeftPrimary(640, 0, 800, 600);
const QRect kLeftSecond(0, 0, 640, 480);
const QRect kRightThird(1440, 60, 720, 540);
// The outputs the screen changes start from: a screen above the primary (an X screen's
// frame buffer starts at (0, 0), so the primary lies lower down).
const QRect kLowPrimary(0, 480, 800, 600);
const QRect kAbove(80, 0, 640, 480);

QString screenArgument(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

// The first start's look of each effect (the settings' defaults).
constexpr int kSpotRadius = 410 / 2;
constexpr double kSpotDim = 1.0 - 145 * (255.0 / 180.0) / 255.0; // what the dimmed fill lets through
constexpr int kLaserAngle = 180;

// Vertical stripes 10 px wide, light first, counted from each screen's left edge; the
// second screen's dark stripes are green so that a picture shows which screen it came from.
constexpr int kStripe = 10;
const QColor kLight(230, 230, 230);
const QColor kPrimaryDark(30, 60, 200);
const QColor kSecondDark(40, 170, 60);
const QColor kOtherSlide(240, 200, 40);

QColor stripeColour(int screen, int localX)
{
    return (localX / kStripe) % 2 ? (screen ? kSecondDark : kPrimaryDark) : kLight;
}

// The desktop, and on the first screen the presentation too: it keeps the keyboard focus
// and records the keys that reach it.
class StripesWindow : public QWidget
{
public:
    explicit StripesWindow(int screenIndex)
        : screen(screenIndex)
    { }

    QList<int> keys;
    // Another slide: the window is all one colour while it is set.
    bool otherSlide = false;
    // The index of the screen it covers, which picks its dark stripes' colour.
    int screen;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (otherSlide) {
            painter.fillRect(rect(), kOtherSlide);
            return;
        }
        for (int x = 0; x < width(); x += kStripe)
            painter.fillRect(x, 0, kStripe, height(), stripeColour(screen, x));
    }
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

QList<QScreen*> screens() { return QGuiApplication::screens(); }

int screenOf(const QPoint& global)
{
    for (int i = 0; i < screens().size(); ++i)
        if (screens().at(i)->geometry().contains(global))
            return i;
    return -1;
}

// A point in screen-local coordinates of the screen numbered `screen`.
QPoint onScreen(int screen, const QPoint& local) { return screens().at(screen)->geometry().topLeft() + local; }

// What every screen shows now.
struct Shot
{
    QList<QImage> images;

    static Shot take()
    {
        Shot shot;
        for (QScreen* s : screens())
            shot.images << s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return shot;
    }
    QRgb at(const QPoint& global) const
    {
        const int s = screenOf(global);
        return images.at(s).pixel(global - screens().at(s)->geometry().topLeft());
    }
    // The desktop as it is, without any effect over it.
    QColor desktopAt(const QPoint& global) const
    {
        const int s = screenOf(global);
        return stripeColour(s, global.x() - screens().at(s)->geometry().left());
    }
    // All screens side by side, for a look.
    void save(const QString& name) const
    {
        QRect all;
        for (QScreen* s : screens())
            all |= s->geometry();
        QImage picture(all.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        for (int i = 0; i < images.size(); ++i)
            painter.drawImage(screens().at(i)->geometry().topLeft() - all.topLeft(), images.at(i));
        painter.end();
        picture.save(QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath(name));
    }
};

bool near(QRgb a, const QColor& b, int tolerance = 14)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QColor dimmed(const QColor& c)
{
    return QColor(int(c.red() * kSpotDim), int(c.green() * kSpotDim), int(c.blue() * kSpotDim));
}

QString describe(const QPoint& p, QRgb seen, const QColor& wanted)
{
    return QStringLiteral("%1,%2: %3, wanted %4").arg(p.x()).arg(p.y()).arg(QColor(seen).name(), wanted.name());
}

// Empty when every point shows its colour, else the first that does not.
QString check(const Shot& shot, const QList<QPair<QPoint, QColor>>& samples)
{
    for (const auto& s : samples)
        if (!near(shot.at(s.first), s.second))
            return describe(s.first, shot.at(s.first), s.second);
    return QString();
}

// Points spread over every screen, a few pixels inside each corner and in the middle.
QList<QPoint> spreadPoints()
{
    QList<QPoint> points;
    for (QScreen* s : screens()) {
        const QRect g = s->geometry().adjusted(5, 5, -5, -5);
        points << g.topLeft() << g.topRight() << g.bottomLeft() << g.bottomRight() << g.center();
    }
    return points;
}

// Empty when every screen shows the bare desktop, around the pointer too (where a dot or
// a lens would be).
QString clearFault(const Shot& shot, bool aroundPointer = true)
{
    QList<QPoint> points = spreadPoints();
    const QPoint p = QCursor::pos();
    for (const QPoint& d : { QPoint(0, 0), QPoint(2, 2), QPoint(20, 0), QPoint(-20, 0), QPoint(60, 0) })
        if (aroundPointer && screenOf(p + d) >= 0)
            points << p + d;
    QList<QPair<QPoint, QColor>> samples;
    for (const QPoint& q : points)
        samples.append({ q, shot.desktopAt(q) });
    return check(shot, samples);
}

// The spotlight's look around the pointer p with the hole's radius: clear inside, dimmed
// beyond, dimmed in every screen's corners.
QString spotlightFault(const Shot& shot, const QPoint& p, int radius)
{
    QList<QPair<QPoint, QColor>> samples;
    for (const QPoint& in : { p, p + QPoint(radius - 15, 0), p - QPoint(0, radius - 15) })
        samples.append({ in, shot.desktopAt(in) });
    samples.append({ p + QPoint(radius + 15, 0), dimmed(shot.desktopAt(p + QPoint(radius + 15, 0))) });
    for (QScreen* s : screens()) {
        const QRect g = s->geometry().adjusted(5, 5, -5, -5);
        for (const QPoint& corner : { g.topLeft(), g.topRight(), g.bottomLeft(), g.bottomRight() })
            samples.append({ corner, dimmed(shot.desktopAt(corner)) });
    }
    return check(shot, samples);
}

// The laser's dot at the pointer; the desktop beside it and on every screen's corners.
QString laserFault(const Shot& shot, const QPoint& p)
{
    QList<QPair<QPoint, QColor>> samples { { p + QPoint(2, 2), laserRingColourAt(kLaserAngle) } };
    QList<QPoint> aways = spreadPoints();
    aways << p + QPoint(60, 60);
    for (const QPoint& away : aways)
        if ((away - p).manhattanLength() > 60)
            samples.append({ away, shot.desktopAt(away) });
    return check(shot, samples);
}

// The lens at p, the pointer in the middle of a light stripe: a point d right of the
// pointer shows the desktop d / 2 right of it (20 px off: the dark neighbour, where the
// bare desktop has the next light one), and beyond the lens's rim the desktop as it is.
QString magnifierFault(const Shot& shot, const QPoint& p, int radius = 416 / 2)
{
    QList<QPair<QPoint, QColor>> samples;
    for (int dx : { 0, 20, -20, 40, 60 })
        samples.append({ p + QPoint(dx, 0), shot.desktopAt(p + QPoint(dx / 2, 0)) });
    const QPoint beyond = p + QPoint(radius + 20, 0);
    samples.append({ beyond, shot.desktopAt(beyond) });
    return check(shot, samples);
}

// The blank screen over the covered rectangle (none: nowhere), every screen's desktop beside it.
QString blankFault(const Shot& shot, const QRect& covered)
{
    QList<QPair<QPoint, QColor>> samples;
    for (const QPoint& p : spreadPoints())
        samples.append({ p, covered.contains(p) ? QColor(Qt::black) : shot.desktopAt(p) });
    return check(shot, samples);
}

// Which effect shows with the pointer at p, or -1 for none.
int effectShown(const Shot& shot, const QPoint& p)
{
    if (laserFault(shot, p).isEmpty())
        return DigitalLaser;
    if (spotlightFault(shot, p, kSpotRadius).isEmpty())
        return SpotLight;
    if (magnifierFault(shot, p).isEmpty() && !near(shot.at(p + QPoint(20, 0)), shot.desktopAt(p + QPoint(20, 0))))
        return MagnifyingGlass;
    return -1;
}

bool penCommand(const QString& line)
{
    QString reply;
    const bool ok = VirtualPen::command(line, &reply);
    if (!ok)
        qWarning("vornpen %s: %s", qPrintable(line), qPrintable(reply));
    return ok;
}

// The two reports of `press laser --hold`, sent apart so that the test decides when the
// key is let go.
bool laserDown() { return penCommand(QStringLiteral("send BA A4 F1 00 00 01 00")); }
bool laserUp() { return penCommand(QStringLiteral("send BA A4 F1 00 00 00 00")); }

// The pointer put at p directly (QCursor), not moved as a hand moves it.
bool placePointer(const QPoint& p)
{
    QCursor::setPos(p);
    return QTest::qWaitFor([&p] { return QCursor::pos() == p; });
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; }

bool redNear(const Shot& shot, const QPoint& p)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (isRed(shot.at(p + QPoint(dx, dy))))
                return true;
    return false;
}

int lastScreen() { return screens().size() - 1; }

const char* screenName(int screen) { return screen == 1 ? "second screen" : "third screen"; }

#if VORN_EFFECTS_SCREEN_CHANGES
// Whether the pointer shows: the X server's cursor has a pixel that is not transparent.
bool pointerShown()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool shown = false;
    int event = 0, error = 0;
    if (XFixesQueryExtension(display, &event, &error)) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
            for (int i = 0; i < image->width * image->height && !shown; ++i)
                shown = (image->pixels[i] >> 24) != 0;
            XFree(image);
        }
    }
    XCloseDisplay(display);
    return shown;
}

// The outputs the screen changes start from: the primary, the screen above, no third.
QStringList startOutputs()
{
    return NestedScreens::place("DUMMY0", kLowPrimary) + QStringList { QStringLiteral("--primary") }
    + NestedScreens::place("DUMMY1", kAbove) + NestedScreens::off("DUMMY2");
}

QList<QRect> geometries()
{
    QList<QRect> list;
    for (QScreen* s : screens())
        list << s->geometry();
    return list;
}
#endif

} // namespace

class TestEffectsOnApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void laserDotUnderThePointer_data();
    void laserDotUnderThePointer();
    void spotlightWhileHeld_data();
    void spotlightWhileHeld();
    void apertureResizesTheSpotlight_data();
    void apertureResizesTheSpotlight();
    void magnifierEnlargesTwice_data();
    void magnifierEnlargesTwice();
    void lensAtAScreenEdge_data();
    void lensAtAScreenEdge();
    void doubleClickCyclesTheEffects();
    void blankKeyCoversTheLastScreen();
    void markKeyOpensTheAnnotationLayer();
    void presentationKeepsFocusAndKeys_data();
    void presentationKeepsFocusAndKeys();
    void screenChangeWhileShown_data();
    void screenChangeWhileShown();

private:
    StripesWindow* presentation() const { return desktop.front().get(); }
    // The keys the presentation got, by name, so that a failure says what came.
    QString keyNames() const
    {
        QStringList names;
        for (int key : presentation()->keys)
            names << QKeySequence(key).toString();
        return names.join(QLatin1Char(' '));
    }
    // Presses the page-down key and waits for what reaches the presentation.
    void pageDown(bool arrives);
    // The desktop's windows on the screens as they are now, one a screen.
    void layDesktop();

    // Double clicks until `type` is selected, each preview seen out before the next.
    void select(int type);
    void doubleClick();

    int selected = DigitalLaser; // the application starts on the laser
    std::vector<std::unique_ptr<StripesWindow>> desktop;
    QProcess compositor;
    TrayHost trayHost;
    QProcess app;
};

void TestEffectsOnApp::initTestCase()
{
    if (kNested) {
        QCOMPARE(screens().size(), kThreeScreens ? 3 : 2);
        QCOMPARE(QGuiApplication::primaryScreen(), screens().at(0));
        if (kChanging) {
            QCOMPARE(screens().at(0)->geometry(), kLowPrimary);
            QCOMPARE(screens().at(1)->geometry(), kAbove);
        } else {
            QCOMPARE(screens().at(0)->geometry(), kSecondLeft || kThreeScreens ? kLeftPrimary : kNestedPrimary);
            QCOMPARE(screens().at(1)->geometry(), kSecondLeft || kThreeScreens ? kLeftSecond : kNestedSecond);
        }
        if (kThreeScreens)
            QCOMPARE(screens().at(2)->geometry(), kRightThird);
        // The nested server has no compositing manager of its own.
        if (!VORN_EFFECTS_NO_COMPOSITOR) {
            compositor.setProcessChannelMode(QProcess::ForwardedChannels);
            compositor.start(QStringLiteral("xcompmgr"), QStringList());
            QVERIFY(compositor.waitForStarted());
        }
        // Nor a tray host: without one the program would keep its main window on the screen.
        QString error;
        QVERIFY2(trayHost.start(&error), qPrintable(error));
    }
    layDesktop();
    for (const auto& w : desktop)
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QString fault;
    QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
    QVERIFY(activate(presentation()->winId()));
    QTRY_COMPARE(focusedWindow(), presentation()->winId());

    markTourSeen();
    QVERIFY(startAppOnPen(app));
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualPen::frames().isEmpty(), 20000);
    QVERIFY(penCommand(QStringLiteral("online 2")));
}

void TestEffectsOnApp::layDesktop()
{
    while (desktop.size() < size_t(screens().size())) {
        desktop.emplace_back(new StripesWindow(int(desktop.size())));
        desktop.back()->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    }
    for (size_t i = 0; i < desktop.size(); ++i) {
        StripesWindow* w = desktop.at(i).get();
        if (i >= size_t(screens().size())) {
            w->hide();
            continue;
        }
        w->screen = int(i);
        w->setGeometry(screens().at(int(i))->geometry());
        w->show();
        w->update();
    }
}

void TestEffectsOnApp::cleanupTestCase()
{
    for (QProcess* p : { &app, &compositor }) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

void TestEffectsOnApp::cleanup()
{
    // Whatever a failed test left shown is taken away, so the next one starts clear.
    laserUp();
    QString fault;
    QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
    // No effect ever moves the focus away from the presentation.
    QCOMPARE(focusedWindow(), presentation()->winId());
}

void TestEffectsOnApp::doubleClick()
{
    const QPoint p = QCursor::pos();
    const int next = selected == MagnifyingGlass ? DigitalLaser : selected + 1;
    QVERIFY(penCommand(QStringLiteral("press double")));
    // The new effect flashes for a moment. A hold that comes while it is up is ignored
    // (an effect is already shown), so it is watched for before anything else is sent;
    // small grabs keep the watch frequent enough to see it.
    QElapsedTimer watch;
    watch.start();
    bool seen = false;
    while (!seen && watch.elapsed() < 3000) {
        seen = effectShown(Shot::take(), p) == next;
        QCoreApplication::processEvents();
    }
    selected = next;
    QString fault;
    QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
}

void TestEffectsOnApp::select(int type)
{
    while (selected != type) {
        doubleClick();
        if (QTest::currentTestFailed())
            return;
    }
}

void TestEffectsOnApp::laserDotUnderThePointer_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<bool>("keepShot");
    QTest::newRow("primary") << 0 << QPoint(300, 300) << true;
    QTest::newRow("primary, top left corner") << 0 << QPoint(3, 3) << false;
    for (int screen = 1; screen < screens().size(); ++screen)
        QTest::newRow(screenName(screen)) << screen << QPoint(320, 240) << true;
}

void TestEffectsOnApp::laserDotUnderThePointer()
{
    QFETCH(int, screen);
    QFETCH(QPoint, local);
    QFETCH(bool, keepShot);
    const QPoint p = onScreen(screen, local);
    QVERIFY(placePointer(p));
    select(DigitalLaser);
    QVERIFY(laserDown());
    QString fault;
    QTRY_VERIFY2((fault = laserFault(Shot::take(), p)).isEmpty(), qPrintable(fault));
    if (keepShot)
        Shot::take().save(QStringLiteral("effect-laser-screen%1.png").arg(screen));
    // Following the pointer: the dot leaves its old place.
    const QPoint moved = p + QPoint(120, 80);
    QVERIFY(placePointer(moved));
    QTRY_VERIFY2((fault = laserFault(Shot::take(), moved)).isEmpty(), qPrintable(fault));
    QVERIFY(near(Shot::take().at(p + QPoint(2, 2)), Shot().desktopAt(p + QPoint(2, 2))));
    QVERIFY(laserUp());
    QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
}

void TestEffectsOnApp::spotlightWhileHeld_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("wholePress"); // `vornpen press laser --hold 2000` as one command
    QTest::newRow("primary") << 0 << false;
    QTest::newRow("primary, one held press") << 0 << true;
    for (int screen = 1; screen < screens().size(); ++screen) {
        QTest::newRow(screenName(screen)) << screen << false;
        QTest::addRow("%s, one held press", screenName(screen)) << screen << true;
    }
}

void TestEffectsOnApp::spotlightWhileHeld()
{
    QFETCH(int, screen);
    QFETCH(bool, wholePress);
    const QPoint p = onScreen(screen, screen ? QPoint(320, 240) : QPoint(300, 300));
    QVERIFY(placePointer(p));
    select(SpotLight);
    QProcess press;
    if (wholePress) {
        press.setProcessChannelMode(QProcess::ForwardedChannels);
        press.start(binDir() + QStringLiteral("/vornpen"), { "press", "laser", "--hold", "2000" });
        QVERIFY(press.waitForStarted());
    } else {
        QVERIFY(laserDown());
    }
    QString fault;
    QTRY_VERIFY2((fault = spotlightFault(Shot::take(), p, kSpotRadius)).isEmpty(), qPrintable(fault));
    if (!wholePress)
        Shot::take().save(QStringLiteral("effect-spotlight-screen%1.png").arg(screen));
    if (wholePress) {
        QVERIFY(press.waitForFinished(10000));
        QCOMPARE(press.exitCode(), 0);
    } else {
        QVERIFY(laserUp());
    }
    QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
}

void TestEffectsOnApp::apertureResizesTheSpotlight_data()
{
    QTest::addColumn<int>("grow");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("radius"); // after the steps, each 6 px of diameter
    QTest::addColumn<int>("screen");
    QTest::newRow("larger") << 1 << 4 << kSpotRadius + 12 << 0;
    QTest::newRow("smaller") << 0 << 4 << kSpotRadius - 12 << 0;
    // The twin of the last screen (with three, one made for the screen) follows the steps.
    if (lastScreen() > 0)
        QTest::addRow("larger, %s", screenName(lastScreen())) << 1 << 4 << kSpotRadius + 12 << lastScreen();
}

void TestEffectsOnApp::apertureResizesTheSpotlight()
{
    QFETCH(int, grow);
    QFETCH(int, steps);
    QFETCH(int, radius);
    QFETCH(int, screen);
    const QPoint p = onScreen(screen, screen ? QPoint(300, 240) : QPoint(300, 300));
    QVERIFY(placePointer(p));
    select(SpotLight);
    QVERIFY(laserDown());
    QString fault;
    QTRY_VERIFY2((fault = spotlightFault(Shot::take(), p, kSpotRadius)).isEmpty(), qPrintable(fault));
    // Halfway between the old rim and the new one, on both sides of the hole.
    const int between = (kSpotRadius + radius) / 2;
    const QList<QPoint> probes { p + QPoint(between, 0), p - QPoint(between, 0) };
    auto lit = [&probes](const Shot& shot) {
        int count = 0;
        for (const QPoint& q : probes)
            count += near(shot.at(q), shot.desktopAt(q)) ? 1 : 0;
        return count;
    };
    QCOMPARE(lit(Shot::take()), grow ? 0 : 2);
    for (int i = 0; i < steps; ++i)
        QVERIFY(penCommand(QStringLiteral("aperture %1").arg(grow)));
    QTRY_COMPARE(lit(Shot::take()), grow ? 2 : 0);
    QTRY_VERIFY2((fault = spotlightFault(Shot::take(), p, radius)).isEmpty(), qPrintable(fault));
    if (grow)
        Shot::take().save(screen ? QStringLiteral("effect-spotlight-larger-screen%1.png").arg(screen)
                                 : QStringLiteral("effect-spotlight-larger.png"));
    // Back to the first size, so that the next hold starts where the others expect.
    for (int i = 0; i < steps; ++i)
        QVERIFY(penCommand(QStringLiteral("aperture %1").arg(grow ? 0 : 1)));
    QTRY_VERIFY2((fault = spotlightFault(Shot::take(), p, kSpotRadius)).isEmpty(), qPrintable(fault));
    QVERIFY(laserUp());
}

void TestEffectsOnApp::magnifierEnlargesTwice_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("primary") << 0;
    for (int screen = 1; screen < screens().size(); ++screen)
        QTest::newRow(screenName(screen)) << screen;
}

void TestEffectsOnApp::magnifierEnlargesTwice()
{
    QFETCH(int, screen);
    // In the middle of the light stripe 20.
    const QPoint p = onScreen(screen, QPoint(20 * kStripe + kStripe / 2, 250));
    QVERIFY(placePointer(p));
    select(MagnifyingGlass);
    QVERIFY(laserDown());
    QString fault;
    QTRY_VERIFY2((fault = magnifierFault(Shot::take(), p)).isEmpty(), qPrintable(fault));
    // Not the bare desktop: 20 px right is a light stripe there, the lens shows a dark one.
    QVERIFY(!near(Shot::take().at(p + QPoint(20, 0)), Shot().desktopAt(p + QPoint(20, 0))));
    Shot::take().save(QStringLiteral("effect-magnifier-screen%1.png").arg(screen));
    QVERIFY(laserUp());
    QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
}

void TestEffectsOnApp::lensAtAScreenEdge_data()
{
    QTest::addColumn<int>("screen");    // the pointer's
    QTest::addColumn<int>("neighbour"); // the screen across the edge
    for (int other = 1; other < screens().size(); ++other) {
        QTest::addRow("primary, edge to the %s", screenName(other)) << 0 << other;
        QTest::addRow("%s, edge to the primary", screenName(other)) << other << 0;
    }
}

// The lens a few pixels from the edge to a neighbouring screen enlarges its own screen, up
// to the edge; the neighbour shows its desktop right from the edge on, no piece of the lens
// and nothing covering it.
void TestEffectsOnApp::lensAtAScreenEdge()
{
    if (screens().size() < 2)
        QSKIP("one screen");
    QFETCH(int, screen);
    QFETCH(int, neighbour);
    const QRect own = screens().at(screen)->geometry();
    const QRect other = screens().at(neighbour)->geometry();
    // The edge lies between screens side by side, or between one above the other: then the
    // samples are taken 20 px along it too, where the lens shows the next stripe.
    const bool edgeAcross = other.bottom() < own.top() || other.top() > own.bottom();
    const bool edgeRight = !edgeAcross && other.left() > own.left();
    const bool edgeBelow = edgeAcross && other.top() > own.top();
    const int dir = edgeRight || edgeBelow ? 1 : -1;
    const QPoint normal = edgeAcross ? QPoint(0, dir) : QPoint(dir, 0);
    const QPoint along = edgeAcross ? QPoint(20, 0) : QPoint();
    // In the middle of a light stripe, 35 or 25 pixels from the edge.
    const QPoint p = edgeAcross
        ? QPoint(own.left() + 20 * kStripe + kStripe / 2, edgeBelow ? own.bottom() - 34 : own.top() + 25)
        : QPoint(edgeRight ? own.right() - 34 : own.left() + 25, 250);
    QCOMPARE(screenOf(p), screen);
    QCOMPARE(screenOf(p + normal * 45 + along), neighbour);
    // Switched on in the screen's middle and then moved there, the lens following: the
    // nested server keeps the pointer within the size of the screen where its picture last
    // changed (a Xinerama server's fault, real desktops have one X screen).
    QVERIFY(movePointer(own.center()));
    select(MagnifyingGlass);
    QVERIFY(laserDown());
    QTRY_VERIFY(!near(Shot::take().at(own.center() + QPoint(20, 0)), Shot().desktopAt(own.center() + QPoint(20, 0))));
    QVERIFY(movePointer(p));
    const auto fault = [&](const Shot& shot) {
        QList<QPair<QPoint, QColor>> samples;
        for (int d : { 0, 20, -20, -40 })
            samples.append({ p + normal * d + along, shot.desktopAt(p + normal * (d / 2) + along / 2) });
        for (int d : { 45, 70, 120 })
            samples.append({ p + normal * d + along, shot.desktopAt(p + normal * d + along) });
        return check(shot, samples);
    };
    QString why;
    QTRY_VERIFY2((why = fault(Shot::take())).isEmpty(), qPrintable(why));
    // The lens itself: 20 px toward the edge the bare desktop is light, the lens dark.
    const QPoint towardEdge = p + normal * 20 + along;
    QVERIFY(!near(Shot::take().at(towardEdge), Shot().desktopAt(towardEdge)));
    Shot::take().save(QStringLiteral("effect-lens-edge-screen%1-to-%2.png").arg(screen).arg(neighbour));
    QVERIFY(laserUp());
    QTRY_VERIFY2((why = clearFault(Shot::take())).isEmpty(), qPrintable(why));
}

void TestEffectsOnApp::doubleClickCyclesTheEffects()
{
    const QPoint p = onScreen(lastScreen(), QPoint(205, 240));
    QVERIFY(placePointer(p));
    // Round the whole ring and back to where it started: each hold shows the next effect.
    for (int i = 0; i < 3; ++i) {
        doubleClick();
        QVERIFY(laserDown());
        QTRY_COMPARE(effectShown(Shot::take(), p), selected);
        QVERIFY(laserUp());
        QString fault;
        QTRY_VERIFY2((fault = clearFault(Shot::take())).isEmpty(), qPrintable(fault));
    }
}

void TestEffectsOnApp::blankKeyCoversTheLastScreen()
{
    // The black covers the second screen when there is one, else the only one; with three
    // the largest beside the primary, the last here.
    const QRect covered = screens().at(lastScreen())->geometry();
    QVERIFY(penCommand(QStringLiteral("press blank")));
    QString why;
    QTRY_VERIFY2((why = blankFault(Shot::take(), covered)).isEmpty(), qPrintable(why));
    Shot::take().save(QStringLiteral("effect-blank.png"));
    QVERIFY(penCommand(QStringLiteral("press blank")));
    QTRY_VERIFY2((why = blankFault(Shot::take(), QRect())).isEmpty(), qPrintable(why));
}

void TestEffectsOnApp::markKeyOpensTheAnnotationLayer()
{
    const QRect layer = screens().at(lastScreen())->geometry();
    QVERIFY(placePointer(onScreen(0, QPoint(100, 100))));
    QVERIFY(penCommand(QStringLiteral("press mark --hold 1500")));
    // The pointer is carried onto the layer's screen.
    QTRY_VERIFY(layer.contains(QCursor::pos()));
    const QPoint a = layer.topLeft() + QPoint(100, 120), b = a + QPoint(300, 40), c = b + QPoint(60, 200);
    QVERIFY(drag({ a, b, c }));
    const QPoint ab = (a + b) / 2, bc = (b + c) / 2;
    QTRY_VERIFY(redNear(Shot::take(), ab) && redNear(Shot::take(), bc));
    // Only the stroke: nearby and on the other screen the desktop shows through.
    const Shot shot = Shot::take();
    QVERIFY(!redNear(shot, ab + QPoint(0, 30)));
    QCOMPARE(clearFault(shot, false), QString());
    shot.save(QStringLiteral("effect-annotation.png"));
    QVERIFY(tapKeys({ XK_Escape }));
    QTRY_VERIFY(!redNear(Shot::take(), ab));
}

void TestEffectsOnApp::pageDown(bool arrives)
{
    presentation()->keys.clear();
    QVERIFY(penCommand(QStringLiteral("press pagedown")));
    if (!arrives) {
        // The key only puts the effect away: a second one shows that nothing came before it.
        QVERIFY(penCommand(QStringLiteral("press pagedown")));
    }
    QTRY_VERIFY(!presentation()->keys.isEmpty());
    QCOMPARE(keyNames(), QStringLiteral("PgDown"));
}

void TestEffectsOnApp::presentationKeepsFocusAndKeys_data()
{
    QTest::addColumn<int>("effect"); // a light type, or -1 the blank screen, -2 the annotation layer
    QTest::newRow("laser") << int(DigitalLaser);
    QTest::newRow("spotlight") << int(SpotLight);
    QTest::newRow("magnifier") << int(MagnifyingGlass);
    QTest::newRow("blank screen") << -1;
    QTest::newRow("annotation layer") << -2;
}

// Every effect shows without taking the focus and outside the window manager's list; keys
// sent while it shows reach the presentation, and so do those after it.
void TestEffectsOnApp::presentationKeepsFocusAndKeys()
{
    QFETCH(int, effect);
    // In the middle of a light stripe, where the magnifier is told from the desktop.
    const QPoint p = onScreen(0, QPoint(30 * kStripe + kStripe / 2, 300));
    QVERIFY(placePointer(p));
    if (effect >= 0)
        select(effect);
    const QList<quintptr> managed = managedWindows();
    // The overlay shows as one more screen-sized window that nobody manages (some window
    // managers keep one of their own).
    const QSize last = screens().at(lastScreen())->size();
    const int unmanaged = unmanagedWindows(last.width(), last.height()).size();
    const auto overlayShown = [&] { return unmanagedWindows(last.width(), last.height()).size() > unmanaged; };
    if (effect >= 0)
        QVERIFY(laserDown());
    else
        QVERIFY(penCommand(effect == -1 ? QStringLiteral("press blank") : QStringLiteral("press mark --hold 1500")));
    QTRY_VERIFY(overlayShown());
    if (effect >= 0)
        QTRY_COMPARE(effectShown(Shot::take(), p), effect);
    QCOMPARE(managedWindows(), managed);
    QCOMPARE(focusedWindow(), presentation()->winId());
    // Under the annotation layer the page keys page; any other effect is put away by one.
    pageDown(effect == -2);
    if (effect == -2) {
        // And the slide they turn to shows through it: the desktop under the layer is the
        // live one, not a picture of it.
        presentation()->otherSlide = true;
        presentation()->update();
        const auto slideShown = [this](bool other) {
            const Shot shot = Shot::take();
            for (const QPoint& q : spreadPoints())
                if (screenOf(q) == 0 && !near(shot.at(q), other ? kOtherSlide : shot.desktopAt(q)))
                    return false;
            return true;
        };
        QTRY_VERIFY(slideShown(true));
        Shot::take().save(QStringLiteral("effect-annotation-other-slide.png"));
        presentation()->otherSlide = false;
        presentation()->update();
        QTRY_VERIFY(slideShown(false));
        // Escape closes the layer and only the layer: the presentation, which would end
        // its slide show on it, never gets it (a page key after it comes in order).
        QVERIFY(overlayShown());
        QVERIFY(tapKeys({ XK_Escape }));
        QTRY_VERIFY(!overlayShown());
        QVERIFY(penCommand(QStringLiteral("press pagedown")));
        QTRY_COMPARE(presentation()->keys.size(), 2);
        QCOMPARE(keyNames(), QStringLiteral("PgDown PgDown"));
    }
    QTRY_VERIFY(!overlayShown());
    if (effect >= 0)
        QVERIFY(laserUp());
    QCOMPARE(focusedWindow(), presentation()->winId());
    pageDown(true);
}

void TestEffectsOnApp::screenChangeWhileShown_data()
{
    QTest::addColumn<int>("effect"); // a light type, or -1 the blank screen, -2 the annotation layer
    QTest::addColumn<int>("screen"); // where it shows: the primary or the screen above
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QList<QRect>>("after"); // the screens then, the primary first
    QTest::addColumn<QRect>("keptOn");       // where the blank screen shows then; none: put away
    // xrandr moves the screens together so that the topmost and the leftmost start at 0:
    // without the screen above, the primary moves up.
    const QStringList unplugged = NestedScreens::off("DUMMY1");
    const QRect alone(0, 0, 800, 600);
    const QRect third(800, 480, 640, 480);
    const QRect larger(800, 480, 1024, 768);
    const QRect moved(800, 0, 640, 480);
    const QRect grown(0, 480, 1024, 768);
    QTest::newRow("laser, its screen unplugged")
        << int(DigitalLaser) << 1 << unplugged << QList<QRect> { alone } << QRect();
    QTest::newRow("laser, a third screen plugged in") << int(DigitalLaser) << 0 << NestedScreens::place("DUMMY2", third)
                                                      << QList<QRect> { kLowPrimary, kAbove, third } << QRect();
    QTest::newRow("spotlight, the screen above unplugged")
        << int(SpotLight) << 1 << unplugged << QList<QRect> { alone } << QRect();
    QTest::newRow("spotlight, the screen above moved beside the primary")
        << int(SpotLight) << 0 << NestedScreens::place("DUMMY1", moved.translated(0, 480))
        << QList<QRect> { alone, moved } << QRect();
    QTest::newRow("magnifier, its screen unplugged")
        << int(MagnifyingGlass) << 1 << unplugged << QList<QRect> { alone } << QRect();
    QTest::newRow("magnifier, the primary resized")
        << int(MagnifyingGlass) << 0 << NestedScreens::place("DUMMY0", grown) << QList<QRect> { grown, kAbove }
        << QRect();
    QTest::newRow("blank screen, its screen unplugged") << -1 << 1 << unplugged << QList<QRect> { alone } << QRect();
    // The larger screen is the presentation screen now: the blank goes onto it.
    QTest::newRow("blank screen, a larger screen plugged in")
        << -1 << 1 << NestedScreens::place("DUMMY2", larger) << QList<QRect> { kLowPrimary, kAbove, larger } << larger;
    QTest::newRow("annotation layer, its screen unplugged")
        << -2 << 1 << unplugged << QList<QRect> { alone } << QRect();
}

// Screens unplugged, plugged in, moved or resized while an effect shows, on an X server
// whose outputs xrandr switches: the effect is put away, the pointer shows again, and no
// screen stays covered, each grabbed after the desktop is laid out anew on the screens as
// they are; the next press shows the effect on every one of them.
void TestEffectsOnApp::screenChangeWhileShown()
{
    if (!kChanging)
        QSKIP("the screens of this server do not change");
#if VORN_EFFECTS_SCREEN_CHANGES
    QFETCH(int, effect);
    QFETCH(int, screen);
    QFETCH(QStringList, change);
    QFETCH(QList<QRect>, after);
    QFETCH(QRect, keptOn);
    QString why;
    QVERIFY2(NestedScreens::outputs(startOutputs(), &why), qPrintable(why));
    QTRY_COMPARE(geometries(), (QList<QRect> { kLowPrimary, kAbove }));
    layDesktop();
    QTRY_VERIFY2((why = clearFault(Shot::take())).isEmpty(), qPrintable(why));
    // In the middle of a light stripe, where the magnifier is told from the desktop.
    const QPoint local(20 * kStripe + kStripe / 2, 250);
    const QPoint p = onScreen(screen, local);
    QVERIFY(placePointer(p));
    const int unmanaged = unmanagedWindows(300, 300).size();
    const auto annotate = [] {
        // The layer opens on the presentation screen, the pointer carried onto it.
        const QRect layer = screens().at(lastScreen())->geometry();
        QVERIFY(penCommand(QStringLiteral("press mark --hold 1500")));
        QTRY_VERIFY(layer.contains(QCursor::pos()));
        const QPoint a = layer.topLeft() + QPoint(100, 120), b = a + QPoint(300, 40);
        QVERIFY(drag({ a, b }));
        QTRY_VERIFY(redNear(Shot::take(), (a + b) / 2));
    };
    if (effect >= 0) {
        select(effect);
        QVERIFY(laserDown());
        QTRY_COMPARE(effectShown(Shot::take(), p), effect);
        QVERIFY(!pointerShown());
    } else if (effect == -1) {
        QVERIFY(penCommand(QStringLiteral("press blank")));
        QTRY_VERIFY2((why = blankFault(Shot::take(), screens().at(screen)->geometry())).isEmpty(), qPrintable(why));
    } else {
        annotate();
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(NestedScreens::outputs(change, &why), qPrintable(why));
    QTRY_COMPARE(geometries(), after);
    layDesktop();
    if (!keptOn.isNull()) {
        QTRY_VERIFY2((why = blankFault(Shot::take(), keptOn)).isEmpty(), qPrintable(why));
        QVERIFY(penCommand(QStringLiteral("press blank")));
    }
    QTRY_VERIFY2((why = clearFault(Shot::take())).isEmpty(), qPrintable(why));
    QTRY_COMPARE(unmanagedWindows(300, 300).size(), unmanaged);
    QVERIFY(pointerShown());
    QCOMPARE(focusedWindow(), presentation()->winId());
    Shot::take().save(
        QStringLiteral("screen-change-%1.png")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")))
            .replace(QLatin1Char(' '), QLatin1Char('-')));

    // The next press: on every screen there is now, the blank screen and the annotation
    // layer on the presentation screen.
    if (effect >= 0) {
        QVERIFY(laserUp());
        QVERIFY(laserDown());
        for (int s = 0; s < screens().size(); ++s) {
            const QPoint q = onScreen(s, local);
            QVERIFY(placePointer(q));
            QTRY_COMPARE(effectShown(Shot::take(), q), effect);
        }
        QVERIFY(laserUp());
    } else if (effect == -1) {
        QVERIFY(penCommand(QStringLiteral("press blank")));
        QTRY_VERIFY2((why = blankFault(Shot::take(), screens().at(lastScreen())->geometry())).isEmpty(),
                     qPrintable(why));
        QVERIFY(penCommand(QStringLiteral("press blank")));
    } else {
        annotate();
        QVERIFY(tapKeys({ XK_Escape }));
    }
    QTRY_VERIFY2((why = clearFault(Shot::take())).isEmpty(), qPrintable(why));
    QTRY_COMPARE(unmanagedWindows(300, 300).size(), unmanaged);
#endif
}

// The nested desktop's screens, the primary first; none: the test's own display.
QStringList nestedScreens()
{
    if (kThreeScreens)
        return { screenArgument(kLeftPrimary), screenArgument(kLeftSecond), screenArgument(kRightThird) };
    if (kSecondLeft)
        return { screenArgument(kLeftPrimary), screenArgument(kLeftSecond) };
    if (kTwoScreens)
        return { screenArgument(kNestedPrimary), screenArgument(kNestedSecond) };
    return {};
}

int main(int argc, char** argv)
{
#if VORN_EFFECTS_SCREEN_CHANGES
    if (geteuid() != 0) {
        // Xorg starts for root only (its wrapper refuses others outside a console).
        printf("%s: skipped, starting Xorg needs root\n", argv[0]);
        return 0;
    }
    NestedScreens server;
    QString error;
    if (!server.startWithOutputs(QStringLiteral("xorg.log"), &error) || !NestedScreens::outputs(startOutputs(), &error))
        qFatal("no X server with outputs: %s", qPrintable(error));
#endif
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestEffectsOnApp); }, nestedScreens());
}

#include "TestEffectsOnApp.moc"
