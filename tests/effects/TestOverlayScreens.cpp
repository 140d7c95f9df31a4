// The overlays as the screens change under them, on an X server whose outputs are switched
// on, off, moved and resized through RandR while the test runs, so that the toolkit's own
// screen signals drive the change: every screen gets its overlay of each effect, and an
// effect shown when the screens change is put away, the pointer shown again, nothing left
// covering a screen; shown again it covers the screens as they are then. The blank screen
// and the annotation layer follow the presentation screen instead, and go with their
// screen; a chosen screen that goes and comes back is the presentation screen again.

#include <QApplication>
#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <unistd.h>

#include "effects/DigitallaserExtendFrm.h"
#include "effects/EffectPictureView.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/OverlayScreens.h"
#include "effects/PresentationScreen.h"
#include "effects/ScreenLayout.h"
#include "effects/SpotlightExtendFrm.h"
#include "settings/ReadConfig.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/NestedScreens.h"

namespace {

// The desktop the rows start from: the primary between two others, the right one lower
// down and larger (X screens start at (0, 0): the left one is the one there).
const QRect kPrimary(640, 0, 800, 600);
const QRect kLeft(0, 0, 640, 480);
const QRect kRight(1440, 60, 960, 540);

bool leftThenTop(const QRect& a, const QRect& b)
{
    return a.left() < b.left() || (a.left() == b.left() && a.top() < b.top());
}

QList<QRect> screenGeometries()
{
    QList<QRect> list;
    for (QScreen* s : QGuiApplication::screens())
        list << s->geometry();
    std::sort(list.begin(), list.end(), leftThenTop);
    return list;
}

bool pointerIsHidden() { return QGuiApplication::overrideCursor() != nullptr; }

// One window under everything, all one colour, over the whole frame buffer.
class Backdrop : public QWidget
{
public:
    Backdrop()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::X11BypassWindowManagerHint)
    { }
    QColor colour = QColor(200, 120, 40);

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// Empty when every screen shows the colour on a grid of points, else the first that does not.
QString uncoveredFault(const QColor& colour)
{
    for (QScreen* s : QGuiApplication::screens()) {
        const QImage shot = s->grabWindow(0).toImage();
        for (int y = 5; y < shot.height(); y += 47)
            for (int x = 5; x < shot.width(); x += 53) {
                const QColor seen = shot.pixelColor(x, y);
                if (qAbs(seen.red() - colour.red()) > 8 || qAbs(seen.green() - colour.green()) > 8
                    || qAbs(seen.blue() - colour.blue()) > 8)
                    return QStringLiteral("%1,%2 on %3: %4").arg(x).arg(y).arg(s->name(), seen.name());
            }
    }
    return QString();
}

} // namespace

class TestOverlayScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void everyScreenHasItsOverlay_data();
    void everyScreenHasItsOverlay();
    void changeWhileShownPutsAway_data();
    void changeWhileShownPutsAway();
    void screensAboveAndApart_data();
    void screensAboveAndApart();
    void presentationOverlaysFollow_data();
    void presentationOverlaysFollow();
    void chosenScreenComesBack();

private:
    // The outputs as the rows start: the three screens above.
    void threeScreens();
    // Empty when each screen has exactly one shown overlay of the effect, on its geometry,
    // and no other is shown; else what is wrong.
    QString coverFault(LightTypeBase* primary) const;
    QList<PointerEffectFrm*> overlaysOf(LightTypeBase* primary) const;

    std::unique_ptr<OverlaySet> overlays;
    std::unique_ptr<OverlayScreens> follower;
    std::unique_ptr<Backdrop> backdrop;
};

void TestOverlayScreens::initTestCase()
{
    threeScreens();
    backdrop.reset(new Backdrop);
    backdrop->setGeometry(0, 0, 3200, 900);
    backdrop->show();
    QVERIFY(QTest::qWaitForWindowExposed(backdrop.get()));
    overlays.reset(new OverlaySet);
    follower.reset(new OverlayScreens(*overlays));
}

void TestOverlayScreens::threeScreens()
{
    QString error;
    QVERIFY2(
        NestedScreens::outputs(NestedScreens::place("DUMMY0", kPrimary) + QStringList { QStringLiteral("--primary") }
                                   + NestedScreens::place("DUMMY1", kLeft) + NestedScreens::place("DUMMY2", kRight),
                               &error),
        qPrintable(error));
    QTRY_COMPARE(screenGeometries(), (QList<QRect> { kLeft, kPrimary, kRight }));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry(), kPrimary);
}

void TestOverlayScreens::init()
{
    threeScreens();
    overlays->startRow(kPrimary.center());
    backdrop->colour = QColor(200, 120, 40);
    backdrop->update();
}

void TestOverlayScreens::cleanup() { overlays->endRow(); }

void TestOverlayScreens::cleanupTestCase()
{
    follower.reset();
    overlays.reset();
    backdrop.reset();
}

QList<PointerEffectFrm*> TestOverlayScreens::overlaysOf(LightTypeBase* primary) const
{
    QList<PointerEffectFrm*> list;
    for (PointerEffectFrm* overlay : follower->pointerOverlays())
        if (overlay->metaObject()->superClass() == primary->metaObject() || overlay == primary)
            list << overlay;
    return list;
}

QString TestOverlayScreens::coverFault(LightTypeBase* primary) const
{
    QList<QRect> covered;
    for (PointerEffectFrm* overlay : overlaysOf(primary)) {
        if (!overlay->isVisible())
            continue;
        if (!overlay->windowHandle()->isExposed())
            return QStringLiteral("an overlay at %1,%2 not on the screen yet").arg(overlay->x()).arg(overlay->y());
        covered << overlay->geometry();
    }
    std::sort(covered.begin(), covered.end(), leftThenTop);
    if (covered != screenGeometries()) {
        QStringList seen;
        for (const QRect& r : covered)
            seen << QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
        return QStringLiteral("overlays at ") + seen.join(QLatin1Char(' '));
    }
    return QString();
}

void TestOverlayScreens::everyScreenHasItsOverlay_data()
{
    QTest::addColumn<QString>("effect");
    QTest::newRow("laser") << "laser";
    QTest::newRow("spotlight") << "spotlight";
    QTest::newRow("magnifier") << "magnifier";
}

// Three screens and then four, a screen added at the right: one overlay on each.
void TestOverlayScreens::everyScreenHasItsOverlay()
{
    QFETCH(QString, effect);
    const OverlaySet::Entry e = overlays->entry(effect);
    e.run(true);
    QString fault;
    QTRY_VERIFY2((fault = coverFault(e.overlay)).isEmpty(), qPrintable(fault));
    e.run(false);
    for (PointerEffectFrm* overlay : overlaysOf(e.overlay))
        QVERIFY(overlay->isHidden());

    const QRect fourth(2400, 0, 640, 480);
    QString error;
    QVERIFY2(NestedScreens::outputs(NestedScreens::place("DUMMY3", fourth), &error), qPrintable(error));
    QTRY_COMPARE(QGuiApplication::screens().size(), 4);
    QCOMPARE(overlaysOf(e.overlay).size(), 4);
    e.run(true);
    QTRY_VERIFY2((fault = coverFault(e.overlay)).isEmpty(), qPrintable(fault));
    e.run(false);
    QVERIFY2(NestedScreens::outputs(NestedScreens::off("DUMMY3"), &error), qPrintable(error));
    QTRY_COMPARE(QGuiApplication::screens().size(), 3);
    QCOMPARE(overlaysOf(e.overlay).size(), 3);
}

void TestOverlayScreens::changeWhileShownPutsAway_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QList<QRect>>("after");
    QTest::addColumn<QRect>("primary");
    const QRect wider(1440, 60, 1024, 768);
    const struct
    {
        const char* name;
        QStringList change;
        QList<QRect> after;
        QRect primary;
    } changes[] = {
        { "the right screen goes", NestedScreens::off("DUMMY2"), { kLeft, kPrimary }, kPrimary },
        // The desktop then starts where the primary does: both screens move left.
        { "the left screen goes",
          NestedScreens::off("DUMMY1"),
          { kPrimary.translated(-640, 0), kRight.translated(-640, 0) },
          kPrimary.translated(-640, 0) },
        { "the right screen grows", NestedScreens::place("DUMMY2", wider), { kLeft, kPrimary, wider }, kPrimary },
        { "another primary",
          { QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--primary") },
          { kLeft, kPrimary, kRight },
          kLeft },
        { "a screen comes",
          NestedScreens::place("DUMMY3", QRect(2400, 0, 640, 480)),
          { kLeft, kPrimary, kRight, QRect(2400, 0, 640, 480) },
          kPrimary },
    };
    for (const char* effect : { "laser", "spotlight", "magnifier" })
        for (const auto& c : changes)
            QTest::addRow("%s, %s", effect, c.name) << QString::fromLatin1(effect) << c.change << c.after << c.primary;
}

void TestOverlayScreens::changeWhileShownPutsAway()
{
    QFETCH(QString, effect);
    QFETCH(QStringList, change);
    QFETCH(QList<QRect>, after);
    QFETCH(QRect, primary);
    const OverlaySet::Entry e = overlays->entry(effect);
    e.run(true);
    QString fault;
    QTRY_VERIFY2((fault = coverFault(e.overlay)).isEmpty(), qPrintable(fault));
    QVERIFY(pointerIsHidden());

    QString error;
    QVERIFY2(NestedScreens::outputs(change, &error), qPrintable(error));
    QTRY_COMPARE(screenGeometries(), after);
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry(), primary);
    // Put away with the pointer shown again, and nothing left on any screen: the desktop
    // painted anew shows everywhere (an overlay left up would show the old picture).
    for (PointerEffectFrm* overlay : overlaysOf(e.overlay))
        QVERIFY(overlay->isHidden());
    QVERIFY(!pointerIsHidden());
    backdrop->colour = QColor(60, 160, 220);
    backdrop->update();
    QTRY_VERIFY2((fault = uncoveredFault(backdrop->colour)).isEmpty(), qPrintable(fault));

    // Shown again: on the screens as they are now.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    e.run(true);
    QTRY_VERIFY2((fault = coverFault(e.overlay)).isEmpty(), qPrintable(fault));
    e.run(false);
    QVERIFY2(NestedScreens::outputs(NestedScreens::off("DUMMY3"), &error), qPrintable(error));
}

void TestOverlayScreens::presentationOverlaysFollow_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QRect>("after"); // where it shows then; empty: put away
    const QRect wider(1440, 60, 1024, 768);
    const QRect larger(2400, 0, 1280, 1024);
    const struct
    {
        const char* name;
        QStringList change;
        QRect after;
    } changes[] = {
        { "its screen goes", NestedScreens::off("DUMMY2"), QRect() },
        { "its screen grows", NestedScreens::place("DUMMY2", wider), wider },
        // The desktop then starts where the primary does: its screen moves left.
        { "the left screen goes", NestedScreens::off("DUMMY1"), kRight.translated(-640, 0) },
        { "a larger screen comes", NestedScreens::place("DUMMY3", larger), larger },
        { "another primary",
          { QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--primary") },
          kRight },
    };
    for (const char* overlay : { "blank screen", "annotation" })
        for (const auto& c : changes)
            QTest::addRow("%s, %s", overlay, c.name) << QString::fromLatin1(overlay) << c.change << c.after;
}

// Shown on the largest screen beside the primary (none chosen), through each change.
void TestOverlayScreens::presentationOverlaysFollow()
{
    QFETCH(QString, overlay);
    QFETCH(QStringList, change);
    QFETCH(QRect, after);
    ReadConfig::instance()->presentationScreen() = ScreenChoice();
    const OverlaySet::Entry e = overlays->entry(overlay);
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    QCOMPARE(e.overlay->geometry(), kRight);

    QString error;
    QVERIFY2(NestedScreens::outputs(change, &error), qPrintable(error));
    if (after.isEmpty()) {
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(e.overlay->isHidden());
        // Nothing left on any screen: the desktop painted anew shows everywhere.
        backdrop->colour = QColor(60, 160, 220);
        backdrop->update();
        QString fault;
        QTRY_VERIFY2((fault = uncoveredFault(backdrop->colour)).isEmpty(), qPrintable(fault));
    } else {
        QTRY_COMPARE(e.overlay->geometry(), after);
        QVERIFY(e.overlay->isVisible());
        QTRY_COMPARE(e.overlay->windowHandle()->screen()->geometry(), after);
        if (overlay == QLatin1String("blank screen")) {
            QScreen* screen = e.overlay->windowHandle()->screen();
            QTRY_VERIFY(screen->grabWindow(0).toImage().pixelColor(after.width() / 2, after.height() / 2)
                        == QColor(Qt::black));
        }
    }
    e.run(false);
    QVERIFY2(NestedScreens::outputs(NestedScreens::off("DUMMY3"), &error), qPrintable(error));
}

// The left screen chosen goes (the presentation screen is then the largest) and comes back:
// chosen again, by its name and place.
void TestOverlayScreens::chosenScreenComesBack()
{
    QScreen* left = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry() == kLeft)
            left = s;
    QVERIFY(left);
    const QString name = left->name();
    choosePresentationScreen(left);
    QCOMPARE(presentationScreen(), left);
    QString error;
    QVERIFY2(NestedScreens::outputs(NestedScreens::off("DUMMY1"), &error), qPrintable(error));
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(presentationScreen()->geometry(), kRight.translated(-640, 0));
    threeScreens();
    QCOMPARE(presentationScreen()->name(), name);
    QCOMPARE(presentationScreen()->geometry(), kLeft);
    // Kept all along: the choice is the user's, not the screens'.
    QCOMPARE(ReadConfig::instance()->presentationScreen().name, name);
    ReadConfig::instance()->presentationScreen() = ScreenChoice();
}

void TestOverlayScreens::screensAboveAndApart_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("pointer"); // the screen it is on: 0 the primary, 1 above, 2 apart
    for (const char* effect : { "laser", "spotlight", "magnifier" })
        for (int screen : { 0, 1, 2 })
            QTest::addRow("%s, pointer %s", effect,
                          screen == 0       ? "on the primary"
                              : screen == 1 ? "above"
                                            : "apart")
                << QString::fromLatin1(effect) << screen;
}

// A screen above the primary and one apart from it, 100 pixels of nothing between them: an
// overlay on each, the moving part on the pointer's alone, where the pointer is; the
// spotlight dims all three but around the pointer.
void TestOverlayScreens::screensAboveAndApart()
{
    QFETCH(QString, effect);
    QFETCH(int, pointer);
    const QRect primary(0, 480, 800, 600), above(0, 0, 640, 480), apart(900, 480, 640, 480);
    QString error;
    QVERIFY2(NestedScreens::outputs(NestedScreens::place("DUMMY0", primary)
                                        + QStringList { QStringLiteral("--primary") }
                                        + NestedScreens::place("DUMMY1", above) + NestedScreens::place("DUMMY2", apart),
                                    &error),
             qPrintable(error));
    QTRY_COMPARE(screenGeometries(), (QList<QRect> { above, primary, apart }));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry(), primary);
    // A point in the gap belongs to the screen nearest to it.
    QCOMPARE(ScreenLayout::screenAt(QPoint(820, 700))->geometry(), primary);
    QCOMPARE(ScreenLayout::screenAt(QPoint(880, 700))->geometry(), apart);

    const QRect on = QList<QRect> { primary, above, apart }.at(pointer);
    const QPoint p = on.topLeft() + QPoint(300, 200);
    QCursor::setPos(p);
    QTRY_COMPARE(QCursor::pos(), p);
    const OverlaySet::Entry e = overlays->entry(effect);
    e.run(true);
    QString fault;
    QTRY_VERIFY2((fault = coverFault(e.overlay)).isEmpty(), qPrintable(fault));
    // Without a compositing manager each draws over the desktop as it was: one picture of it
    // for all, not one each the size of all the screens.
    const qint64 shared = e.overlay->overlayRecord()->backdrop.cacheKey();
    QVERIFY(!e.overlay->overlayRecord()->backdrop.isNull());
    for (PointerEffectFrm* overlay : overlaysOf(e.overlay))
        QCOMPARE(overlay->overlayRecord()->backdrop.cacheKey(), shared);
    for (PointerEffectFrm* overlay : overlaysOf(e.overlay)) {
        const bool holder = overlay->geometry() == on;
        QCOMPARE(overlay->overlayRecord()->cursorInside, holder);
        if (const EffectPictureView* picture = pictureOf(overlay)) {
            QCOMPARE(picture->isShowing(), holder);
            const int radius = overlay->overlayRecord()->effectSize / 2;
            if (holder)
                QCOMPARE(picture->pixmapItem->offset().toPoint(), p - on.topLeft() - QPoint(radius, radius));
        }
    }
    if (effect == QLatin1String("spotlight")) {
        // Lit at the pointer, dimmed on every screen's corners.
        const auto dimmedEverywhere = [&] {
            for (QScreen* s : QGuiApplication::screens()) {
                const QImage shot = s->grabWindow(0).toImage();
                const QColor corner = shot.pixelColor(5, 5);
                if (corner.red() > backdrop->colour.red() * 0.6)
                    return false;
                if (s->geometry() == on && shot.pixelColor(p - on.topLeft()) != backdrop->colour)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(dimmedEverywhere());
    }
    e.run(false);
}

int main(int argc, char** argv)
{
    if (geteuid() != 0) {
        // Xorg starts for root only (its wrapper refuses others outside a console).
        fputs("TestOverlayScreens: skipped, starting Xorg needs root\n", stdout);
        return 0;
    }
    NestedScreens desktop;
    QString error;
    if (!desktop.startWithOutputs(QStringLiteral("xorg.log"), &error))
        qFatal("no X server with outputs: %s", qPrintable(error));
    QApplication app(argc, argv);
    TestOverlayScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestOverlayScreens.moc"
