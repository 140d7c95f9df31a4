// The overlays on a desktop of two screens side by side, with real windows: each twin
// follows its primary once and the echo stops, the moving part of an effect appears on the
// overlay of the screen the pointer is on, a right click on either of a pair switches both
// off, and the blank screen and the annotation layer go to the second screen.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "effects/DigitallaserFrm.h"
#include "effects/DigitallaserFrmPrivate.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/EventCounter.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

const QRect kPrimary(0, 0, 800, 600);
const QRect kSecond(800, 0, 640, 480);
constexpr int kDotSize = 100;

QList<bool> states(const QSignalSpy& spy)
{
    QList<bool> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.at(0).toBool());
    return out;
}

// Whether the overlay shows the moving part of its effect, and where its picture lies.
bool showsMovingPart(LightTypeBase* overlay)
{
    const EffectPictureView* picture = pictureOf(overlay);
    return picture ? picture->isShowing() : overlay->overlayRecord()->cursorInside;
}

bool pointerIsHidden()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->pixmap().size() == QSize(10, 10);
}

void addEffectColumn() { QTest::addColumn<QString>("effect"); }

} // namespace

class TestOverlayTwins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void twinFollowsOnceAndStops_data();
    void twinFollowsOnceAndStops();
    void movingPartIsOnThePointersScreen_data();
    void movingPartIsOnThePointersScreen();
    void rightClickOnEitherSwitchesBoth_data();
    void rightClickOnEitherSwitchesBoth();
    void blankAndAnnotationCoverTheSecondScreen_data();
    void blankAndAnnotationCoverTheSecondScreen();
    void annotationCarriesThePointerOver_data();
    void annotationCarriesThePointerOver();

private:
    OverlaySet* overlays = nullptr;
};

void TestOverlayTwins::initTestCase()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(0)->geometry(), kPrimary);
    QCOMPARE(screens.at(1)->geometry(), kSecond);
    overlays = new OverlaySet;
    ReadConfig::instance()->digitalLaser().size = kDotSize;
    ReadConfig::instance()->spotLight().size = kDotSize;
    ReadConfig::instance()->magnifyingGlass().size = kDotSize;
}

void TestOverlayTwins::init() { overlays->startRow(kPrimary.center()); }

void TestOverlayTwins::cleanup()
{
    // Every row ends with its effects off, and no effect keeps the pointer hidden then.
    overlays->endRow();
}

void TestOverlayTwins::cleanupTestCase() { delete overlays; }

void TestOverlayTwins::twinFollowsOnceAndStops_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("twinSwitchesOff");
    QTest::addColumn<bool>("mapped");
    for (const char* effect : { "laser", "spotlight", "magnifier" }) {
        const QString name = QString::fromLatin1(effect);
        QTest::addRow("%s, off by the primary", effect) << name << false << true;
        QTest::addRow("%s, off by the twin", effect) << name << true << true;
        // A quick click: both are switched off before the server has mapped them, so no
        // paint can do the hiding.
        QTest::addRow("%s, off by the twin before mapping", effect) << name << true << false;
    }
}

void TestOverlayTwins::twinFollowsOnceAndStops()
{
    QFETCH(QString, effect);
    QFETCH(bool, twinSwitchesOff);
    QFETCH(bool, mapped);
    const OverlaySet::Entry primary = overlays->entry(effect);
    const OverlaySet::Entry twin = overlays->entry(effect + QLatin1String(" twin"));
    QScopedPointer<QSignalSpy> primaryTold(primary.watchSignal());
    QScopedPointer<QSignalSpy> twinTold(twin.watchSignal());

    // On: the primary covers its screen and carries the twin onto the second; the twin
    // says nothing, and only the primary hides the pointer.
    primary.run(true);
    QVERIFY(!primary.overlay->isHidden());
    QVERIFY(!twin.overlay->isHidden());
    QCOMPARE(twin.overlay->geometry(), kSecond);
    QCOMPARE(twin.overlay->minimumSize(), kSecond.size());
    if (const EffectPictureView* picture = pictureOf(twin.overlay))
        QCOMPARE(picture->view->geometry(), QRect(QPoint(0, 0), kSecond.size()));
    QCOMPARE(states(*primaryTold), QList<bool> { true });
    QCOMPARE(twinTold->size(), 0);
    QVERIFY(pointerIsHidden());
    if (mapped) {
        QVERIFY(QTest::qWaitForWindowExposed(primary.overlay));
        QVERIFY(QTest::qWaitForWindowExposed(twin.overlay));
        QCOMPARE(primary.overlay->geometry(), kPrimary);
        QCOMPARE(primary.overlay->windowHandle()->screen(), QGuiApplication::screens().at(0));
        QCOMPARE(twin.overlay->windowHandle()->screen(), QGuiApplication::screens().at(1));
    }

    // On again, from either side: nothing changes and nobody is told.
    primary.run(true);
    twin.run(true);
    QCOMPARE(primaryTold->size(), 1);
    QCOMPARE(twinTold->size(), 0);

    // Off: both hidden before the call returns, each told the other once, pointer back.
    (twinSwitchesOff ? twin : primary).run(false);
    QVERIFY(primary.overlay->isHidden());
    QVERIFY(twin.overlay->isHidden());
    QCOMPARE(primary.overlay->overlayRecord()->hidePending, false);
    QCOMPARE(twin.overlay->overlayRecord()->hidePending, false);
    QCOMPARE(states(*primaryTold), (QList<bool> { true, false }));
    QCOMPARE(states(*twinTold), QList<bool> { false });
    QVERIFY(!QGuiApplication::overrideCursor());

    // Off again from either side is harmless.
    primary.run(false);
    twin.run(false);
    QCOMPARE(primaryTold->size(), 2);
    QCOMPARE(twinTold->size(), 1);
    QTRY_VERIFY(!primary.overlay->windowHandle()->isExposed());
    QTRY_VERIFY(!twin.overlay->windowHandle()->isExposed());
}

void TestOverlayTwins::movingPartIsOnThePointersScreen_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("onTwin");
    QTest::addColumn<QPoint>("local");
    for (const char* effect : { "laser", "spotlight", "magnifier" }) {
        const QString name = QString::fromLatin1(effect);
        QTest::addRow("%s, mid primary", effect) << name << QPoint(400, 300) << false << QPoint(400, 300);
        QTest::addRow("%s, last primary column", effect) << name << QPoint(799, 300) << false << QPoint(799, 300);
        QTest::addRow("%s, first second-screen column", effect) << name << QPoint(800, 300) << true << QPoint(0, 300);
        QTest::addRow("%s, mid second screen", effect) << name << QPoint(1000, 100) << true << QPoint(200, 100);
    }
}

void TestOverlayTwins::movingPartIsOnThePointersScreen()
{
    QFETCH(QString, effect);
    QFETCH(QPoint, pointer);
    QFETCH(bool, onTwin);
    QFETCH(QPoint, local);
    const OverlaySet::Entry primary = overlays->entry(effect);
    LightTypeBase* twin = primary.partner;
    QCursor::setPos(pointer);
    QCOMPARE(QCursor::pos(), pointer);

    // Decided at switch-on, before the window system reports the pointer entering.
    primary.run(true);
    LightTypeBase* holder = onTwin ? twin : primary.overlay;
    LightTypeBase* other = onTwin ? primary.overlay : twin;
    QVERIFY(showsMovingPart(holder));
    QVERIFY(!showsMovingPart(other));
    if (const EffectPictureView* picture = pictureOf(holder))
        QCOMPARE(picture->pixmapItem->offset().toPoint(), local - QPoint(kDotSize / 2, kDotSize / 2));

    // Once mapped, the overlay under the pointer keeps the part and the other has none.
    QVERIFY(QTest::qWaitForWindowExposed(primary.overlay));
    QVERIFY(QTest::qWaitForWindowExposed(twin));
    QTRY_VERIFY(holder->overlayRecord()->cursorInside);
    QVERIFY(showsMovingPart(holder));
    QVERIFY(!showsMovingPart(other));
    primary.run(false);
}

void TestOverlayTwins::rightClickOnEitherSwitchesBoth_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QPoint>("click");
    for (const char* effect : { "laser", "spotlight", "magnifier" }) {
        const QString name = QString::fromLatin1(effect);
        QTest::addRow("%s, on the primary", effect) << name << QPoint(300, 200);
        QTest::addRow("%s, on the twin", effect) << name << QPoint(1000, 200);
    }
}

void TestOverlayTwins::rightClickOnEitherSwitchesBoth()
{
    QFETCH(QString, effect);
    QFETCH(QPoint, click);
    const OverlaySet::Entry primary = overlays->entry(effect);
    LightTypeBase* twin = primary.partner;
    primary.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(primary.overlay));
    QVERIFY(QTest::qWaitForWindowExposed(twin));
    EventCounter releases(click.x() < kPrimary.width() ? primary.overlay : twin, QEvent::MouseButtonRelease);

    QVERIFY(clickAt(click, 3));
    QTRY_COMPARE(releases.count, 1);
    QVERIFY(primary.overlay->isHidden());
    QVERIFY(twin->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
    if (auto* magnifier = qobject_cast<MagnifyingGlassFrm*>(primary.overlay)) {
        QVERIFY(magnifier->record()->screenImage.isNull());
        QVERIFY(qobject_cast<MagnifyingGlassFrm*>(twin)->record()->screenImage.isNull());
    }
}

void TestOverlayTwins::blankAndAnnotationCoverTheSecondScreen_data()
{
    addEffectColumn();
    QTest::newRow("blank screen") << "blank screen";
    QTest::newRow("annotation") << "annotation";
}

void TestOverlayTwins::blankAndAnnotationCoverTheSecondScreen()
{
    QFETCH(QString, effect);
    const OverlaySet::Entry e = overlays->entry(effect);
    QCursor::setPos(kSecond.center());
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    QCOMPARE(e.overlay->geometry(), kSecond);
    QCOMPARE(e.overlay->windowHandle()->screen(), QGuiApplication::screens().at(1));
    // The primary screen stays uncovered.
    for (LightTypeBase* overlay : overlays->all())
        if (overlay->isVisible())
            QVERIFY(!overlay->geometry().intersects(kPrimary));
    e.run(false);
    QVERIFY(e.overlay->isHidden());
}

void TestOverlayTwins::annotationCarriesThePointerOver_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("carried");
    QTest::newRow("on the primary") << QPoint(100, 100) << QPoint(900, 100);
    // Beyond the narrower, shorter second screen: kept on its nearest edge.
    QTest::newRow("primary, bottom right") << QPoint(700, 550) << QPoint(1439, 479);
    QTest::newRow("already on the second") << QPoint(1000, 200) << QPoint(1000, 200);
}

void TestOverlayTwins::annotationCarriesThePointerOver()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, carried);
    const OverlaySet::Entry e = overlays->entry(QStringLiteral("annotation"));
    QCursor::setPos(pointer);
    e.run(true);
    QCOMPARE(QCursor::pos(), carried);

    // Switching on again brings a pointer that wandered back to the primary screen.
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    QCursor::setPos(pointer);
    e.run(true);
    QCOMPARE(QCursor::pos(), carried);
    QVERIFY(!e.overlay->isHidden());
    e.run(false);
}

int main(int argc, char** argv)
{
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestOverlayTwins); }, NestedScreens::twoScreens());
}

#include "TestOverlayTwins.moc"
