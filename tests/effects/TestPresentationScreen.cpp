// The presentation screen: which screen the choice means for the screens there are (a
// table, bad stored values included), and on a nested desktop of three screens with the
// primary in the middle the blank screen and the annotation layer on the screen it is,
// read from the screens' pixels: by default the largest beside the primary, else the one
// chosen; a choice made while they show moves them there. Built with VORN_WITH_APP=1 the
// application itself, on the virtual pen, starts with a choice in its settings file: the
// blank key and the mark key's long press reach that screen.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "effects/BlankScreenFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/PresentationScreen.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/TrayHost.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/testlib/WidgetTestMain.h"

#include <X11/keysym.h>

Q_DECLARE_METATYPE(ScreenChoice)
Q_DECLARE_METATYPE(ScreenFacts)

namespace {

constexpr bool kWithApp = VORN_WITH_APP;

// The nested desktop: the primary in the middle, a smaller screen left of it and the
// largest right of it.
const QRect kPrimary(640, 0, 800, 600);
const QRect kLeft(0, 0, 640, 480);
const QRect kRight(1440, 0, 1024, 768);
const QColor kDesktop(250, 220, 60);

ScreenFacts facts(const char* name, const QRect& geometry, qreal ratio = 1) { return { name, geometry, ratio }; }

ScreenChoice choice(const QString& name, const QRect& r) { return { name, r.left(), r.top(), r.width(), r.height() }; }

ScreenChoice& stored() { return ReadConfig::instance()->presentationScreen(); }

QScreen* screenWith(const QRect& geometry)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == geometry)
            return screen;
    return nullptr;
}

bool near(QRgb a, const QColor& b, int tolerance = 12)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QImage grab(const QRect& screen)
{
    return screenWith(screen)->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Of a grid of points over the screen, those not of the colour; from `top` down, below a
// tray host's panel.
QStringList notOfColour(const QRect& screen, const QColor& colour, int top = 5)
{
    const QImage shot = grab(screen);
    QStringList off;
    for (int y = top; y < shot.height(); y += 61)
        for (int x = 5; x < shot.width(); x += 67)
            if (!near(shot.pixel(x, y), colour))
                off << QStringLiteral("%1,%2=%3").arg(x).arg(y).arg(QColor(shot.pixel(x, y)).name());
    return off;
}

bool redNear(const QImage& shot, const QPoint& p)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb c = shot.pixel(p + QPoint(dx, dy));
            if (qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90)
                return true;
        }
    return false;
}

class DesktopWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDesktop); }
};

void saveShots(const QString& prefix)
{
    const QString home = qEnvironmentVariable("VORN_TEST_HOME");
    for (const QRect& screen : { kLeft, kPrimary, kRight })
        grab(screen).save(
            QDir(home).filePath(QStringLiteral("%1-%2-%3.png").arg(prefix).arg(screen.left()).arg(screen.width())));
}

} // namespace

class TestPresentationScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void choiceOfScreens_data();
    void choiceOfScreens();
    void overlaysGoToThePresentationScreen_data();
    void overlaysGoToThePresentationScreen();
    void choosingWhileShownMovesThem_data();
    void choosingWhileShownMovesThem();
    void watchFollowsTheScreens();
    void blankKeyOnTheChosenScreen();
    void markKeyOnTheChosenScreen();

private:
    // The screens other than the one, which the test's tray host may overlap at the top.
    void othersShowTheDesktop(const QRect& one);

    OverlaySet* overlays = nullptr;
    DesktopWindow desktop;
    TrayHost trayHost;
    QProcess app;
};

void TestPresentationScreen::initTestCase()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 3);
    QCOMPARE(screens.at(0)->geometry(), kPrimary);
    QVERIFY(screenWith(kLeft) && screenWith(kRight));
    for (QScreen* screen : screens)
        qInfo("screen \"%s\" at %d,%d %dx%d", qPrintable(screen->name()), screen->geometry().x(),
              screen->geometry().y(), screen->geometry().width(), screen->geometry().height());
    desktop.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::X11BypassWindowManagerHint);
    desktop.setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));
    if (!kWithApp) {
        overlays = new OverlaySet;
        return;
    }
    // The program's choice from an earlier run: the left screen, not the largest.
    QSettings file;
    file.setValue(QStringLiteral("PRESENTATION_SCREEN/Name"), screenWith(kLeft)->name());
    file.setValue(QStringLiteral("PRESENTATION_SCREEN/Left"), kLeft.left());
    file.setValue(QStringLiteral("PRESENTATION_SCREEN/Top"), kLeft.top());
    file.setValue(QStringLiteral("PRESENTATION_SCREEN/Width"), kLeft.width());
    file.setValue(QStringLiteral("PRESENTATION_SCREEN/Height"), kLeft.height());
    file.sync();
    // Without a tray host the program would keep its main window on the screen.
    QString error;
    QVERIFY2(trayHost.start(&error), qPrintable(error));
    markTourSeen();
    QVERIFY(startAppOnPen(app));
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualPen::frames().isEmpty(), 20000);
    QVERIFY(VirtualPen::command(QStringLiteral("online 2")));
}

void TestPresentationScreen::init()
{
    if (overlays)
        overlays->switchAllOff();
    stored() = ScreenChoice();
    for (const QRect& screen : { kLeft, kPrimary, kRight })
        QTRY_VERIFY(notOfColour(screen, kDesktop, kWithApp ? 65 : 5).isEmpty());
}

void TestPresentationScreen::cleanupTestCase()
{
    delete overlays;
    endProcess(app);
}

void TestPresentationScreen::othersShowTheDesktop(const QRect& one)
{
    QStringList off;
    for (const QRect& screen : { kLeft, kPrimary, kRight })
        if (screen != one)
            QVERIFY2((off = notOfColour(screen, kDesktop, 65)).isEmpty(), qPrintable(off.join(' ')));
}

void TestPresentationScreen::blankKeyOnTheChosenScreen()
{
    if (!kWithApp)
        QSKIP("on the application only");
    QString reply;
    QVERIFY2(VirtualPen::command(QStringLiteral("press blank"), &reply), qPrintable(reply));
    QStringList off;
    QTRY_VERIFY2((off = notOfColour(kLeft, Qt::black)).isEmpty(), qPrintable(off.join(' ')));
    saveShots(QStringLiteral("app-blank"));
    othersShowTheDesktop(kLeft);
    QVERIFY2(VirtualPen::command(QStringLiteral("press blank"), &reply), qPrintable(reply));
    QTRY_VERIFY2((off = notOfColour(kLeft, kDesktop)).isEmpty(), qPrintable(off.join(' ')));
}

void TestPresentationScreen::markKeyOnTheChosenScreen()
{
    if (!kWithApp)
        QSKIP("on the application only");
    QCursor::setPos(kPrimary.center());
    QTRY_COMPARE(QCursor::pos(), kPrimary.center());
    QString reply;
    QVERIFY2(VirtualPen::command(QStringLiteral("press mark --hold 1500"), &reply), qPrintable(reply));
    // The pointer is carried onto the layer's screen, where the strokes show.
    QTRY_VERIFY(kLeft.contains(QCursor::pos()));
    const QPoint from = kLeft.center() - QPoint(100, 0), to = kLeft.center() + QPoint(100, 40);
    QCursor::setPos(from);
    QTRY_COMPARE(QCursor::pos(), from);
    QVERIFY(drag({ from, (from + to) / 2, to }));
    QTRY_VERIFY(redNear(grab(kLeft), (from + to) / 2 - kLeft.topLeft()));
    saveShots(QStringLiteral("app-annotation"));
    othersShowTheDesktop(kLeft);
    QVERIFY(tapKeys({ XK_Escape }));
    QTRY_VERIFY(!redNear(grab(kLeft), (from + to) / 2 - kLeft.topLeft()));
}

void TestPresentationScreen::choiceOfScreens_data()
{
    QTest::addColumn<QList<ScreenFacts>>("screens");
    QTest::addColumn<ScreenChoice>("chosen");
    QTest::addColumn<int>("index");
    const QRect a(0, 0, 1920, 1080), b(1920, 0, 1280, 1024), c(-1280, 0, 1366, 768), d(0, 1080, 1920, 1200);
    const QList<ScreenFacts> three { facts("eDP-1", a), facts("HDMI-1", b), facts("DP-1", c) };
    const ScreenChoice none;

    QTest::newRow("no screen") << QList<ScreenFacts>() << none << -1;
    QTest::newRow("one screen") << QList<ScreenFacts> { facts("eDP-1", a) } << none << 0;
    QTest::newRow("two screens: the second") << three.mid(0, 2) << none << 1;
    QTest::newRow("two screens: a choice counts for nothing") << three.mid(0, 2) << choice("eDP-1", a) << 1;
    QTest::newRow("three, none chosen: the largest") << three << none << 1;
    QTest::newRow("three, the largest last") << (QList<ScreenFacts>(three) << facts("DP-2", d)) << none << 3;
    QTest::newRow("of equal sizes the first")
        << QList<ScreenFacts> { facts("eDP-1", a), facts("DP-1", b), facts("DP-2", b) } << none << 1;
    QTest::newRow("sizes in device pixels")
        << QList<ScreenFacts> { facts("eDP-1", a), facts("DP-1", b), facts("DP-2", c, 2) } << none << 2;
    QTest::newRow("chosen: name and place") << three << choice("DP-1", c) << 2;
    QTest::newRow("chosen, moved since: the name") << three << choice("DP-1", d) << 2;
    QTest::newRow("chosen, output renamed: the place") << three << choice("DP-7", c) << 2;
    QTest::newRow("of two of one name, the one in its place")
        << QList<ScreenFacts> { facts("eDP-1", a), facts("DP-1", b), facts("DP-1", c) } << choice("DP-1", c) << 2;
    QTest::newRow("chosen screen gone") << three << choice("DP-9", d) << 1;
    QTest::newRow("the primary chosen: the largest") << three << choice("eDP-1", a) << 1;
    QTest::newRow("the primary's place chosen: the largest") << three << choice("DP-9", a) << 1;
    // Bad stored values: they mean the largest, never anything else.
    QTest::newRow("bad: no name, a screen's place") << three << choice(QString(), c) << 1;
    QTest::newRow("bad: negative size") << three << ScreenChoice { "DP-9", -5, -5, -100, -100 } << 1;
    QTest::newRow("bad: extreme numbers") << three << ScreenChoice { "DP-9", INT_MIN, INT_MAX, INT_MAX, INT_MIN } << 1;
    QTest::newRow("bad: a group header as name") << three << ScreenChoice { "[RUNNING]", 0, 0, 0, 0 } << 1;
    QTest::newRow("bad: a line break in the name") << three << ScreenChoice { "DP-1\nx", 0, 0, 0, 0 } << 1;
}

void TestPresentationScreen::choiceOfScreens()
{
    QFETCH(QList<ScreenFacts>, screens);
    QFETCH(ScreenChoice, chosen);
    QFETCH(int, index);
    QCOMPARE(presentationScreenIndex(screens, chosen), index);
}

void TestPresentationScreen::overlaysGoToThePresentationScreen_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<ScreenChoice>("chosen");
    QTest::addColumn<QRect>("expected");
    const QString left = screenWith(kLeft)->name();
    const QString right = screenWith(kRight)->name();
    for (const char* overlay : { "blank screen", "annotation" }) {
        const QString name = QString::fromLatin1(overlay);
        QTest::addRow("%s, none chosen: the largest", overlay) << name << ScreenChoice() << kRight;
        QTest::addRow("%s, the left chosen", overlay) << name << choice(left, kLeft) << kLeft;
        QTest::addRow("%s, the right chosen", overlay) << name << choice(right, kRight) << kRight;
        QTest::addRow("%s, chosen screen gone", overlay) << name << choice("DP-9", QRect(3000, 0, 800, 600)) << kRight;
        QTest::addRow("%s, bad stored value", overlay) << name << ScreenChoice { "", -5, -5, -100, -100 } << kRight;
    }
}

void TestPresentationScreen::overlaysGoToThePresentationScreen()
{
    if (kWithApp)
        QSKIP("in-process only: the overlays are this process's");
    QFETCH(QString, overlay);
    QFETCH(ScreenChoice, chosen);
    QFETCH(QRect, expected);
    stored() = chosen;
    QCOMPARE(presentationScreen(), screenWith(expected));
    const OverlaySet::Entry e = overlays->entry(overlay);
    QCursor::setPos(kPrimary.center());
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    QCOMPARE(e.overlay->geometry(), expected);
    QTRY_COMPARE(e.overlay->windowHandle()->screen(), screenWith(expected));

    QStringList off;
    if (overlay == QLatin1String("blank screen")) {
        QTRY_VERIFY2((off = notOfColour(expected, Qt::black)).isEmpty(), qPrintable(off.join(' ')));
    } else {
        // The pointer is carried onto the layer's screen, where the strokes show.
        QVERIFY(expected.contains(QCursor::pos()));
        const QPoint from = expected.center() - QPoint(100, 0), to = expected.center() + QPoint(100, 40);
        QVERIFY(drag({ from, (from + to) / 2, to }));
        QTRY_VERIFY(redNear(grab(expected), (from + to) / 2 - expected.topLeft()));
    }
    saveShots(QStringLiteral("%1-%2").arg(overlay.left(5)).arg(expected.left()));
    // Every other screen shows the desktop.
    for (const QRect& screen : { kLeft, kPrimary, kRight })
        if (screen != expected)
            QVERIFY2((off = notOfColour(screen, kDesktop)).isEmpty(), qPrintable(off.join(' ')));
    e.run(false);
    QVERIFY(e.overlay->isHidden());
    QTRY_VERIFY(notOfColour(expected, kDesktop).isEmpty());
}

void TestPresentationScreen::choosingWhileShownMovesThem_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::newRow("blank screen") << "blank screen";
    QTest::newRow("annotation") << "annotation";
}

void TestPresentationScreen::choosingWhileShownMovesThem()
{
    if (kWithApp)
        QSKIP("in-process only: the overlays are this process's");
    QFETCH(QString, overlay);
    const OverlaySet::Entry e = overlays->entry(overlay);
    const bool blank = overlay == QLatin1String("blank screen");
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    QCOMPARE(e.overlay->geometry(), kRight);
    if (blank)
        QTRY_VERIFY(notOfColour(kRight, Qt::black).isEmpty());

    // The user picks the left screen on the settings page: it is stored and saved, and
    // the overlay moves there at once.
    choosePresentationScreen(screenWith(kLeft));
    QCOMPARE(stored().name, screenWith(kLeft)->name());
    QCOMPARE(QSettings().value(QStringLiteral("PRESENTATION_SCREEN/Width")).toInt(), kLeft.width());
    QCOMPARE(QSettings().value(QStringLiteral("PRESENTATION_SCREEN/Left")).toInt(), kLeft.left());
    QVERIFY(e.overlay->isVisible());
    QCOMPARE(e.overlay->geometry(), kLeft);
    QStringList off;
    if (blank) {
        QTRY_VERIFY2((off = notOfColour(kLeft, Qt::black)).isEmpty(), qPrintable(off.join(' ')));
    } else {
        // A screen of another size: the layer starts empty there, and takes strokes.
        QCOMPARE(overlays->annotation->size(), kLeft.size());
        const QPoint from = kLeft.center(), to = kLeft.center() + QPoint(120, 30);
        // The pointer is on the right screen: an XTest motion onto another of the nested
        // server's screens was seen to land off its mark, a warp does not.
        QCursor::setPos(from);
        QTRY_COMPARE(QCursor::pos(), from);
        QVERIFY(drag({ from, (from + to) / 2, to }));
        QTRY_VERIFY(redNear(grab(kLeft), (from + to) / 2 - kLeft.topLeft()));
    }
    QTRY_VERIFY2((off = notOfColour(kRight, kDesktop)).isEmpty(), qPrintable(off.join(' ')));
    saveShots(QStringLiteral("moved-%1").arg(overlay.left(5)));
    e.run(false);
    QTRY_VERIFY(notOfColour(kLeft, kDesktop).isEmpty());
}

void TestPresentationScreen::watchFollowsTheScreens()
{
    if (kWithApp)
        QSKIP("in-process only: the overlays are this process's");
    // A screen moved or resized reaches the watch through the screen's own signal (the
    // nested server cannot change its screens: the toolkit's signal is given here).
    QSignalSpy told(PresentationScreenWatch::instance(), &PresentationScreenWatch::sigPresentationScreenChanged);
    for (QScreen* screen : QGuiApplication::screens())
        emit screen->geometryChanged(screen->geometry());
    QCOMPARE(told.size(), 3);
    choosePresentationScreen(nullptr);
    QCOMPARE(told.size(), 3);
}

int main(int argc, char** argv)
{
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestPresentationScreen); }, NestedScreens::threeScreens());
}

#include "TestPresentationScreen.moc"
