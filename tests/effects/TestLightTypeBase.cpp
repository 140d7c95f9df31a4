// The overlay base's contract on a one-screen desktop, with real windows: what an overlay
// is as a window, the switch-on and switch-off sequences, the right click, refused close
// requests and ignored keys, the pending hide that always completes, and the settings
// each effect reads when it is switched on.

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <X11/keysym.h>

#include "effects/DigitallaserFrm.h"
#include "effects/DigitallaserFrmPrivate.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/SpotLightFrm.h"
#include "effects/SystemCursor.h"
#include "resources/VornResources.h"
#include "settings/ReadConfig.h"
#include "tests/effects/DesktopInput.h"
#include "tests/effects/EventCounter.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

// The stored size of the effect an overlay shows, or null for overlays without one.
int* storedSize(const QString& name)
{
    ReadConfig* config = ReadConfig::instance();
    if (name.startsWith(QLatin1String("laser")))
        return &config->digitalLaser().size;
    if (name.startsWith(QLatin1String("spotlight")))
        return &config->spotLight().size;
    if (name.startsWith(QLatin1String("magnifier")))
        return &config->magnifyingGlass().size;
    return nullptr;
}

int* storedAngle(const QString& name)
{
    ReadConfig* config = ReadConfig::instance();
    if (name == QLatin1String("spotlight"))
        return &config->spotLight().angle;
    if (name == QLatin1String("magnifier"))
        return &config->magnifyingGlass().angle;
    return nullptr;
}

// The invisible pointer an effect installs: a fully transparent 10 x 10 picture with its
// hot spot at the centre.
bool pointerIsHidden()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (!cursor)
        return false;
    const QImage picture = cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    if (picture.size() != QSize(10, 10) || cursor->hotSpot() != QPoint(5, 5))
        return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return false;
    return true;
}

QList<bool> states(const QSignalSpy* spy)
{
    QList<bool> out;
    if (spy)
        for (const QList<QVariant>& args : *spy)
            out.append(args.at(0).toBool());
    return out;
}

QColor pixelOf(QWidget* widget, const QPoint& at)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(at);
}

void addOverlayColumn(const QStringList& names)
{
    QTest::addColumn<QString>("name");
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class TestLightTypeBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void constructedAsHiddenToolWindow_data();
    void constructedAsHiddenToolWindow();
    void switchesOnAndOff_data();
    void switchesOnAndOff();
    void twinsDoNothingOnOneScreen_data();
    void twinsDoNothingOnOneScreen();
    void coversItsScreen_data();
    void coversItsScreen();
    void paintsEveryPixelToCatchThePointer_data();
    void paintsEveryPixelToCatchThePointer();
    void pendingHideCompletesWithoutPaint_data();
    void pendingHideCompletesWithoutPaint();
    void rightClickSwitchesOff_data();
    void rightClickSwitchesOff();
    void closeRequestsAreRefused_data();
    void closeRequestsAreRefused();
    void keysAreIgnored_data();
    void keysAreIgnored();
    void switchOnReadsTheSettings_data();
    void switchOnReadsTheSettings();
    void apertureStepsAndIsStoredAtSwitchOff_data();
    void apertureStepsAndIsStoredAtSwitchOff();
    void restoreLeavesOtherCursorsAlone();
    void cursorPictureMayBeMissing();

private:
    OverlaySet* overlays = nullptr;
    QRect screen;
};

void TestLightTypeBase::initTestCase()
{
    vornInitResources();
    screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(QGuiApplication::screens().size(), 1);
    overlays = new OverlaySet;
}

void TestLightTypeBase::init()
{
    // Every row starts from a desktop with nothing shown and the pointer mid-screen.
    overlays->startRow(screen.center());
}

void TestLightTypeBase::cleanup()
{
    // Every row ends with its effects off, and no effect keeps the pointer hidden then.
    overlays->endRow();
}

void TestLightTypeBase::cleanupTestCase() { delete overlays; }

void TestLightTypeBase::constructedAsHiddenToolWindow_data()
{
    addOverlayColumn(OverlaySet::dispatcherNames() + OverlaySet::twinNames());
}

void TestLightTypeBase::constructedAsHiddenToolWindow()
{
    QFETCH(QString, name);
    QScopedPointer<LightTypeBase> overlay(createOverlay(name));
    QVERIFY(overlay);

    QCOMPARE(int(overlay->windowFlags()), 0x240C1B); // with X11BypassWindowManagerHint, WindowDoesNotAcceptFocus
    QVERIFY(overlay->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(overlay->testAttribute(Qt::WA_MouseTracking));
    QVERIFY(!overlay->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(overlay->isHidden());
    QVERIFY(!overlay->parent());

    const LightTypeBasePrivate* state = overlay->overlayRecord();
    QCOMPARE(state->cursorPos, QPoint(0, 0));
    QCOMPARE(state->hidePending, false);
    QCOMPARE(state->showCursor, false);
    QCOMPARE(state->effectSize, 400);
    QCOMPARE(state->strength, 1.5f);
    QCOMPARE(state->cursorInside, false);
    QCOMPARE(overlay->primaryWidth, -1);
    QCOMPARE(overlay->primaryHeight, -1);
}

void TestLightTypeBase::switchesOnAndOff_data() { addOverlayColumn(OverlaySet::dispatcherNames()); }

void TestLightTypeBase::switchesOnAndOff()
{
    QFETCH(QString, name);
    const OverlaySet::Entry e = overlays->entry(name);
    QScopedPointer<QSignalSpy> told(e.watchSignal ? e.watchSignal() : nullptr);
    int* size = storedSize(name);

    // On: shown at once, the pointer hidden by the three pointer effects only, and the
    // twin told (which, on one screen, stays hidden).
    e.run(true);
    QVERIFY(!e.overlay->isHidden());
    QCOMPARE(pointerIsHidden(), e.hidesPointer);
    QCOMPARE(e.overlay->overlayRecord()->hidePending, false);
    if (told)
        QCOMPARE(states(told.data()), QList<bool> { true });
    if (e.partner)
        QVERIFY(e.partner->isHidden());
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));

    // On again: nothing is reloaded, nobody is told, the pointer is hidden only once
    // (the single restore below would leave a second level behind).
    const int shownSize = e.overlay->overlayRecord()->effectSize;
    if (size)
        *size = shownSize + 30;
    e.run(true);
    QVERIFY(!e.overlay->isHidden());
    QCOMPARE(e.overlay->overlayRecord()->effectSize, shownSize);
    if (told)
        QCOMPARE(told->size(), 1);

    // Off: hidden before the call returns, the pointer back, the twin told once.
    e.run(false);
    QVERIFY(e.overlay->isHidden());
    QCOMPARE(e.overlay->overlayRecord()->hidePending, false);
    QVERIFY(!QGuiApplication::overrideCursor());
    if (told)
        QCOMPARE(states(told.data()), (QList<bool> { true, false }));

    // Off again: harmless, and nobody is told.
    e.run(false);
    QVERIFY(e.overlay->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
    if (told)
        QCOMPARE(told->size(), 2);

    // The next use starts from scratch.
    e.run(true);
    QVERIFY(!e.overlay->isHidden());
    e.run(false);
    QVERIFY(e.overlay->isHidden());
}

void TestLightTypeBase::twinsDoNothingOnOneScreen_data() { addOverlayColumn(OverlaySet::twinNames()); }

void TestLightTypeBase::twinsDoNothingOnOneScreen()
{
    QFETCH(QString, name);
    const OverlaySet::Entry e = overlays->entry(name);
    QScopedPointer<QSignalSpy> told(e.watchSignal());
    const QRect before = e.overlay->geometry();
    *storedSize(name) = 123;

    e.run(true);
    QVERIFY(e.overlay->isHidden());
    QCOMPARE(e.overlay->geometry(), before);
    QCOMPARE(e.overlay->overlayRecord()->effectSize, 400); // settings not even read
    QVERIFY(!QGuiApplication::overrideCursor());
    e.run(false);
    QCOMPARE(told->size(), 0);

    // Carried along by its primary, it stays hidden too.
    e.partner->slotRunImageTool(true);
    QVERIFY(e.overlay->isHidden());
    e.partner->slotRunImageTool(false);
    QCOMPARE(told->size(), 0);
}

void TestLightTypeBase::coversItsScreen_data() { addOverlayColumn(OverlaySet::dispatcherNames()); }

void TestLightTypeBase::coversItsScreen()
{
    QFETCH(QString, name);
    const OverlaySet::Entry e = overlays->entry(name);
    QCOMPARE(e.overlay->primaryWidth, screen.width());
    QCOMPARE(e.overlay->primaryHeight, screen.height());

    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    QCOMPARE(e.overlay->geometry(), screen);
    QCOMPARE(e.overlay->windowHandle()->screen(), QGuiApplication::primaryScreen());

    // The embedded view of the laser and the magnifier covers the overlay exactly.
    const EffectPictureView* picture = nullptr;
    if (auto* laser = qobject_cast<DigitallaserFrm*>(e.overlay))
        picture = &laser->record()->picture;
    else if (auto* magnifier = qobject_cast<MagnifyingGlassFrm*>(e.overlay))
        picture = &magnifier->record()->picture;
    if (picture) {
        QCOMPARE(picture->view->geometry(), QRect(QPoint(0, 0), screen.size()));
        QCOMPARE(picture->scene->sceneRect(), QRectF(QPoint(0, 0), screen.size()));
    }
    e.run(false);
}

void TestLightTypeBase::paintsEveryPixelToCatchThePointer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QColor>("expected");
    const QColor catching(255, 255, 255, 1);
    QTest::newRow("laser") << "laser" << 0 << catching;
    QTest::newRow("magnifier") << "magnifier" << 0 << catching;
    QTest::newRow("annotation") << "annotation" << 0 << catching;
    QTest::newRow("blank screen") << "blank screen" << 0 << QColor(Qt::black);
    QTest::newRow("spotlight, angle 0") << "spotlight" << 0 << QColor(0, 0, 0, 0);
    QTest::newRow("spotlight, angle 145") << "spotlight" << 145 << QColor(0, 0, 0, 205);
    QTest::newRow("spotlight, angle 180") << "spotlight" << 180 << QColor(0, 0, 0, 255);
    // Out of range in the settings file: the nearest valid darkness, not an invalid colour.
    QTest::newRow("spotlight, angle 400") << "spotlight" << 400 << QColor(0, 0, 0, 255);
    QTest::newRow("spotlight, angle -20") << "spotlight" << -20 << QColor(0, 0, 0, 0);
}

void TestLightTypeBase::paintsEveryPixelToCatchThePointer()
{
    QFETCH(QString, name);
    QFETCH(int, angle);
    QFETCH(QColor, expected);
    if (int* stored = storedAngle(name))
        *stored = angle;
    const OverlaySet::Entry e = overlays->entry(name);
    e.run(true);
    // Far from the pointer, in the middle, where no moving part is drawn.
    const QColor corner = pixelOf(e.overlay, QPoint(3, 3));
    e.run(false);
    if (expected.alpha() == 0)
        QCOMPARE(corner.alpha(), 0);
    else
        QCOMPARE(corner, expected);
}

void TestLightTypeBase::pendingHideCompletesWithoutPaint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("mapped");
    for (const QString& name : OverlaySet::dispatcherNames()) {
        QTest::addRow("%s, off before the window is mapped", qPrintable(name)) << name << false;
        QTest::addRow("%s, off with updates disabled", qPrintable(name)) << name << true;
    }
}

void TestLightTypeBase::pendingHideCompletesWithoutPaint()
{
    QFETCH(QString, name);
    QFETCH(bool, mapped);
    const OverlaySet::Entry e = overlays->entry(name);

    // A quick click of the pen switches off before the server has mapped the window, so
    // the repaint that should hide it paints nothing; updates that are off do the same.
    e.run(true);
    if (mapped) {
        QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
        e.overlay->setUpdatesEnabled(false);
    } else {
        QVERIFY(!e.overlay->windowHandle()->isExposed());
    }
    EventCounter paints(e.overlay, QEvent::Paint);
    e.run(false);
    e.overlay->setUpdatesEnabled(true);
    QCOMPARE(paints.count, 0);
    QVERIFY(e.overlay->isHidden());
    QCOMPARE(e.overlay->overlayRecord()->hidePending, false);
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_VERIFY(!e.overlay->windowHandle()->isExposed());

    // Not stuck: the next switch-on shows it again and the next switch-off hides it.
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    e.run(false);
    QVERIFY(e.overlay->isHidden());
}

void TestLightTypeBase::rightClickSwitchesOff_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("switchesOff");
    for (const QString& name : OverlaySet::dispatcherNames()) {
        const bool closes = name != QLatin1String("annotation"); // a right click only ends a stroke
        QTest::addRow("%s, right", qPrintable(name)) << name << 3 << closes;
        QTest::addRow("%s, left", qPrintable(name)) << name << 1 << false;
    }
}

void TestLightTypeBase::rightClickSwitchesOff()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    QFETCH(bool, switchesOff);
    const OverlaySet::Entry e = overlays->entry(name);
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    EventCounter releases(e.overlay, QEvent::MouseButtonRelease);

    QVERIFY(clickAt(screen.center() + QPoint(100, 50), button));
    QTRY_COMPARE(releases.count, 1);
    QCOMPARE(e.overlay->isHidden(), switchesOff);
    QCOMPARE(pointerIsHidden(), e.hidesPointer && !switchesOff);
}

void TestLightTypeBase::closeRequestsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("request");
    for (const QString& name : OverlaySet::dispatcherNames())
        for (const char* request : { "QWidget::close", "QWindow::close", "window manager" })
            QTest::addRow("%s, %s", qPrintable(name), request) << name << QString::fromLatin1(request);
}

void TestLightTypeBase::closeRequestsAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, request);
    const OverlaySet::Entry e = overlays->entry(name);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());

    // The overlay is the only window on the desktop.
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    EventCounter closes(e.overlay, QEvent::Close);
    if (request == QLatin1String("QWidget::close")) {
        QVERIFY(!e.overlay->close());
    } else if (request == QLatin1String("QWindow::close")) {
        QVERIFY(!e.overlay->windowHandle()->close());
    } else {
        // What a window manager sends on Alt+F4.
        QVERIFY(requestClose(e.overlay->winId()));
    }
    QTRY_COMPARE(closes.count, 1);
    QVERIFY(!e.overlay->isHidden());
    QVERIFY(e.overlay->windowHandle()->isExposed());

    // Hiding the last visible window does not end the application either.
    e.run(false);
    QVERIFY(e.overlay->isHidden());
    QCOMPARE(lastClosed.size(), 0);
}

void TestLightTypeBase::keysAreIgnored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<unsigned long>>("keys");
    QTest::addColumn<bool>("switchesOff");
    const QList<unsigned long> escape { XK_Escape };
    const QList<unsigned long> letter { XK_a };
    const QList<unsigned long> altF4 { XK_Alt_L, XK_F4 };
    // The annotation layer's Escape never comes as a key event: the layer keeps the key
    // for itself and takes it from the keyboard hook (its tests are with the layer's).
    for (const QString& name : OverlaySet::dispatcherNames()) {
        if (name != QLatin1String("annotation"))
            QTest::addRow("%s, Escape", qPrintable(name)) << name << escape << false;
        QTest::addRow("%s, A", qPrintable(name)) << name << letter << false;
        QTest::addRow("%s, Alt+F4", qPrintable(name)) << name << altF4 << false;
    }
}

void TestLightTypeBase::keysAreIgnored()
{
    QFETCH(QString, name);
    QFETCH(QList<unsigned long>, keys);
    QFETCH(bool, switchesOff);
    const OverlaySet::Entry e = overlays->entry(name);
    e.run(true);
    QVERIFY(QTest::qWaitForWindowExposed(e.overlay));
    // Focus as a window manager gives it. (Without one, Qt keeps a hidden window as its
    // focus window and never calls a shown-again one active; the keys arrive all the same.)
    QVERIFY(giveFocus(e.overlay->winId()));
    EventCounter releases(e.overlay, QEvent::KeyRelease);

    QVERIFY(tapKeys(keys));
    QTRY_COMPARE(releases.count, keys.size());
    QCOMPARE(e.overlay->isHidden(), switchesOff);
}

void TestLightTypeBase::switchOnReadsTheSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("expectedSize");
    QTest::addColumn<float>("expectedStrength");
    // Sizes are limited to the effect's range; the angle sets the spotlight's darkness and
    // the magnifier's zoom (rounded to one decimal); the laser has no strength of its own.
    QTest::newRow("laser, size 5") << "laser" << 5 << 0 << 10 << 1.5f;
    QTest::newRow("laser, size 801") << "laser" << 801 << 0 << 800 << 1.5f;
    QTest::newRow("spotlight, size 40, angle 180") << "spotlight" << 40 << 180 << 60 << 255.0f;
    QTest::newRow("spotlight, size 200, angle 145")
        << "spotlight" << 200 << 145 << 200 << float(145 * 1.4166666666666667);
    QTest::newRow("spotlight, negative size") << "spotlight" << -7 << 0 << 60 << 0.0f;
    QTest::newRow("magnifier, size 20, angle 0") << "magnifier" << 20 << 0 << 60 << 1.0f;
    QTest::newRow("magnifier, angle 45") << "magnifier" << 300 << 45 << 300 << 1.5f;
    QTest::newRow("magnifier, angle 100") << "magnifier" << 300 << 100 << 300 << 2.1f;
    QTest::newRow("magnifier, angle 180") << "magnifier" << 100000 << 180 << 800 << 3.0f;
    QTest::newRow("magnifier, angle 400") << "magnifier" << 300 << 400 << 300 << 3.0f;
    QTest::newRow("magnifier, angle -90") << "magnifier" << 300 << -90 << 300 << 1.0f;
}

void TestLightTypeBase::switchOnReadsTheSettings()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, angle);
    QFETCH(int, expectedSize);
    QFETCH(float, expectedStrength);
    *storedSize(name) = size;
    if (int* stored = storedAngle(name))
        *stored = angle;
    const OverlaySet::Entry e = overlays->entry(name);
    e.overlay->overlayRecord()->strength = 1.5f;

    e.run(true);
    QCOMPARE(e.overlay->overlayRecord()->effectSize, expectedSize);
    QCOMPARE(e.overlay->overlayRecord()->strength, expectedStrength);
    // Reading does not write: the stored value changes only at switch-off, and then only
    // when it differs from the size shown.
    QCOMPARE(*storedSize(name), size);
    e.run(false);
    QCOMPARE(*storedSize(name), expectedSize);
}

void TestLightTypeBase::apertureStepsAndIsStoredAtSwitchOff_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("grow");
    QTest::addColumn<int>("expected");
    QTest::newRow("laser, grow") << "laser" << 100 << 1 << 106;
    QTest::newRow("laser, any non-zero grows") << "laser" << 100 << -3 << 106;
    QTest::newRow("laser, shrink") << "laser" << 100 << 0 << 94;
    QTest::newRow("laser, grow from 798") << "laser" << 798 << 1 << 800;
    QTest::newRow("laser, shrink from 14") << "laser" << 14 << 0 << 10;
    QTest::newRow("spotlight, grow from 797") << "spotlight" << 797 << 1 << 800;
    QTest::newRow("spotlight, shrink from 63") << "spotlight" << 63 << 0 << 60;
    QTest::newRow("magnifier, grow from 797") << "magnifier" << 797 << 1 << 800;
    QTest::newRow("magnifier, shrink from 65") << "magnifier" << 65 << 0 << 60;
}

void TestLightTypeBase::apertureStepsAndIsStoredAtSwitchOff()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, grow);
    QFETCH(int, expected);
    *storedSize(name) = size;
    const OverlaySet::Entry e = overlays->entry(name);
    auto adjust = [&](int value) {
        if (auto* laser = qobject_cast<DigitallaserFrm*>(e.overlay))
            laser->adjustAperture(value);
        else if (auto* spotlight = qobject_cast<SpotLightFrm*>(e.overlay))
            spotlight->adjustAperture(value);
        else
            qobject_cast<MagnifyingGlassFrm*>(e.overlay)->adjustAperture(value);
    };

    e.run(true);
    adjust(grow);
    QCOMPARE(e.overlay->overlayRecord()->effectSize, expected);
    QCOMPARE(*storedSize(name), size);
    e.run(false);
    QCOMPARE(*storedSize(name), expected);
}

void TestLightTypeBase::restoreLeavesOtherCursorsAlone()
{
    // A wait cursor someone else installed survives a stray restore, and ours come off in
    // pairs above it.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    restoreSystemCursor();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    hideSystemCursor();
    hideSystemCursor();
    QVERIFY(pointerIsHidden());
    restoreSystemCursor();
    QVERIFY(pointerIsHidden());
    restoreSystemCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    restoreSystemCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestLightTypeBase::cursorPictureMayBeMissing()
{
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage before = canvas;
    bool drawn = false;
    {
        QPainter painter(&canvas);
        drawn = drawCursorPicture(painter, QPoint(20, 20));
    }
    QCOMPARE(drawn, QFile::exists(QStringLiteral(":/Images/Cursor_1.png")));
    if (drawn) {
        QVERIFY(canvas != before);
        // Nothing above or left of the given corner.
        for (int x = 0; x < 64; ++x)
            QCOMPARE(qAlpha(canvas.pixel(x, 19)), 0);
    } else {
        QCOMPARE(canvas, before);
    }

    // An effect asked to draw the arrow still shows without it.
    ReadConfig::instance()->spotLight().cursor = true;
    overlays->spotlight->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(overlays->spotlight));
    overlays->spotlight->grab();
    overlays->spotlight->slotRunImageTool(false);
    QVERIFY(overlays->spotlight->isHidden());
    ReadConfig::instance()->spotLight().cursor = false;
}

int main(int argc, char** argv)
{
    return runWithWidgets(argc, argv, [] { return static_cast<QObject*>(new TestLightTypeBase); });
}

#include "TestLightTypeBase.moc"
