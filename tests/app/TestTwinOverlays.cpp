// The overlay twins as start-up links them, on a desktop of two screens: whichever of a
// pair is switched, the other follows once and the echo ends the exchange.

#include <functional>

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "tests/testlib/NestedScreens.h"

namespace {

const QRect kPrimary(0, 0, 800, 600);
const QRect kSecond(800, 0, 640, 480);

// One pair, seen through what the test needs: who switches, and what each one tells.
struct TwinPair
{
    LightTypeBase* primary = nullptr;
    LightTypeBase* twin = nullptr;
    std::function<void(bool)> switchTwin;
    std::function<QSignalSpy*()> primaryTells;
    std::function<QSignalSpy*()> twinTells;
};

TwinPair pair(const QString& name)
{
    if (name == QLatin1String("laser")) {
        DigitallaserFrm* p = digitallaserFrm();
        DigitallaserExtendFrm* t = digitallaserExtendFrm();
        return { p, t, [t](bool on) { t->slotRunImageTool(on); },
                 [p] { return new QSignalSpy(p, &DigitallaserFrm::sigRunImageTool); },
                 [t] { return new QSignalSpy(t, &DigitallaserExtendFrm::sigRunImageTool); } };
    }
    if (name == QLatin1String("spotlight")) {
        SpotLightFrm* p = spotLightFrm();
        SpotlightExtendFrm* t = spotlightExtendFrm();
        return { p, t, [t](bool on) { t->slotRunImageTool(on); },
                 [p] { return new QSignalSpy(p, &SpotLightFrm::sigRunImageTool); },
                 [t] { return new QSignalSpy(t, &SpotlightExtendFrm::sigRunImageTool); } };
    }
    MagnifyingGlassFrm* p = magnifyingGlassFrm();
    MagnifyingGlassExtendFrm* t = magnifyingGlassExtendFrm();
    return { p, t, [t](bool on) { t->slotRunImageTool(on, QPixmap()); },
             [p] { return new QSignalSpy(p, &MagnifyingGlassFrm::sigRunImageTool); },
             [t] { return new QSignalSpy(t, &MagnifyingGlassExtendFrm::sigRunImageTool); } };
}

QList<bool> states(const QSignalSpy& spy)
{
    QList<bool> out;
    for (const QList<QVariant>& args : spy)
        out.append(args.at(0).toBool());
    return out;
}

} // namespace

class TestTwinOverlays : public QObject
{
    Q_OBJECT

private slots:
    void desktopHasTwoScreens();
    void echoEndsAfterOneExchange_data();
    void echoEndsAfterOneExchange();
};

void TestTwinOverlays::desktopHasTwoScreens()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(0)->geometry(), kPrimary);
    QCOMPARE(screens.at(1)->geometry(), kSecond);
    // Start-up sized every overlay to the primary screen.
    QCOMPARE(digitallaserExtendFrm()->primaryWidth, kPrimary.width());
    QCOMPARE(spotlightExtendFrm()->size(), kPrimary.size());
}

void TestTwinOverlays::echoEndsAfterOneExchange_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("twinSwitchesOff");
    for (const char* effect : { "laser", "spotlight", "magnifier" }) {
        QTest::addRow("%s, off by the primary", effect) << QString::fromLatin1(effect) << false;
        QTest::addRow("%s, off by the twin", effect) << QString::fromLatin1(effect) << true;
    }
}

void TestTwinOverlays::echoEndsAfterOneExchange()
{
    QFETCH(QString, effect);
    QFETCH(bool, twinSwitchesOff);
    const TwinPair p = pair(effect);
    QScopedPointer<QSignalSpy> primaryTold(p.primaryTells());
    QScopedPointer<QSignalSpy> twinTold(p.twinTells());

    // On: the primary carries its twin onto the second screen; the twin says nothing.
    p.primary->slotRunImageTool(true);
    QVERIFY(!p.primary->isHidden());
    QVERIFY(!p.twin->isHidden());
    QCOMPARE(p.twin->geometry(), kSecond);
    QCOMPARE(states(*primaryTold), QList<bool> { true });
    QCOMPARE(twinTold->size(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(p.primary));
    QVERIFY(QTest::qWaitForWindowExposed(p.twin));

    // Switching on again changes nothing and tells nobody.
    p.primary->slotRunImageTool(true);
    QCOMPARE(primaryTold->size(), 1);

    // Off, from either side: both hide before the call returns, each tells once.
    if (twinSwitchesOff)
        p.switchTwin(false);
    else
        p.primary->slotRunImageTool(false);
    QVERIFY(p.primary->isHidden());
    QVERIFY(p.twin->isHidden());
    QCOMPARE(states(*primaryTold), (QList<bool> { true, false }));
    QCOMPARE(states(*twinTold), QList<bool> { false });

    // Both are ready for the next use.
    p.primary->slotRunImageTool(false);
    p.switchTwin(false);
    QCOMPARE(primaryTold->size(), 2);
    QCOMPARE(twinTold->size(), 1);

    // Let the server unmap both, so that the next row's show starts from scratch and
    // waiting for its exposure means something.
    QTRY_VERIFY(!p.primary->windowHandle()->isExposed());
    QTRY_VERIFY(!p.twin->windowHandle()->isExposed());
}

int main(int argc, char** argv)
{
    NestedScreens desktop;
    desktop.startOrDie();

    addApplicationPluginPath();
    prepareToolkit();
    int result = 0;
    {
        VornApp app(argc, argv);
        TestTwinOverlays test;
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "TestTwinOverlays.moc"
