// The dispatcher on a running application with its real overlays: the laser key and the
// light effects, the effect preview of the double click, Ctrl+Shift+digit, the blank
// screen, the page keys, clicks that only close what is open, the aperture and the
// pen going off line.

#include <QSignalSpy>
#include <QTest>

#include "actions/ParsCustomButton.h"
#include "actions/ParsCustomButtonPrivate.h"
#include "app/Registry.h"
#include "app/VornMainFrm.h"
#include "device/PenKeys.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/OverlayShown.h"
#include "effects/SpotLightFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "settings/ReadConfig.h"
#include "tests/actions/DispatcherHarness.h"

namespace {

// What is on screen, by name: "laser", "spotlight", "magnifier", "blank", "annotation".
QStringList shown()
{
    QStringList names;
    if (isDigitallaserShown())
        names << "laser";
    if (isSpotLightShown())
        names << "spotlight";
    if (isMagnifyingGlassShown())
        names << "magnifier";
    if (isBlankScreenShown())
        names << "blank";
    if (isDrawCalloutLineShown())
        names << "annotation";
    return names;
}

// Puts what is named on screen, as the dispatcher would have left it: a light effect
// shown is the selected one.
void open(const QString& what)
{
    ReadConfig* config = ReadConfig::instance();
    if (what == "laser") {
        config->setLightType(DigitalLaser);
        digitallaserFrm()->slotRunImageTool(true);
    } else if (what == "spotlight") {
        config->setLightType(SpotLight);
        spotLightFrm()->slotRunImageTool(true);
    } else if (what == "magnifier") {
        config->setLightType(MagnifyingGlass);
        magnifyingGlassFrm()->slotRunImageTool(true);
    } else if (what == "blank")
        blankScreenFrm()->slotRunImageTool(true);
    else if (what == "annotation")
        drawCalloutLineFrm()->slotRunImageTool(true);
    else if (what == "hyperlink")
        ParsCustomButton::hyperlinkPending = true;
    else
        QVERIFY2(what.isEmpty(), qPrintable(what));
}

LightConfig& lightConfig(int type)
{
    ReadConfig* config = ReadConfig::instance();
    return type == DigitalLaser ? config->digitalLaser()
        : type == SpotLight     ? config->spotLight()
                                : config->magnifyingGlass();
}

int lightType() { return ReadConfig::instance()->lightType(); }

void setLightType(int type) { ReadConfig::instance()->setLightType(type); }

} // namespace

class TestParsCustomButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void laserHoldShowsTheSelectedEffect_data();
    void laserHoldShowsTheSelectedEffect();
    void retainedEffectStaysUntilAClick_data();
    void retainedEffectStaysUntilAClick();
    void laserHoldIgnoredOverAnnotationOrBlank_data();
    void laserHoldIgnoredOverAnnotationOrBlank();
    void laserHoldWhileShownOnlyWritesDebug();
    void switchingOnHidesTheMainWindow();
    void doubleClickSelectsAndPreviewsTheNext_data();
    void doubleClickSelectsAndPreviewsTheNext();
    void ctrlShiftDigitSelectsAndShows_data();
    void ctrlShiftDigitSelectsAndShows();
    void blankScreenToggles();
    void pageKeys_data();
    void pageKeys();
    void clickOnlyClosesWhatIsOpen_data();
    void clickOnlyClosesWhatIsOpen();
    void longPressClosesAndStillRuns_data();
    void longPressClosesAndStillRuns();
    void apertureGoesToBothOverlaysOfTheEffect_data();
    void apertureGoesToBothOverlaysOfTheEffect();
    void penOffLineClosesTheAnnotation_data();
    void penOffLineClosesTheAnnotation();

private:
    QStringList take()
    {
        const QStringList events = harness->log.texts();
        harness->log.clear();
        return events;
    }

    std::unique_ptr<DispatcherHarness> harness;
    ParsCustomButton* dispatcher = nullptr;
};

void TestParsCustomButton::initTestCase()
{
    harness = std::make_unique<DispatcherHarness>();
    dispatcher = harness->dispatcher;
}

void TestParsCustomButton::init()
{
    harness->reset();
    QCOMPARE(shown(), QStringList());
}

void TestParsCustomButton::laserHoldShowsTheSelectedEffect_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("effect");
    QTest::newRow("0 laser") << 0 << QStringList { "laser" };
    QTest::newRow("1 spotlight") << 1 << QStringList { "spotlight" };
    QTest::newRow("2 magnifier") << 2 << QStringList { "magnifier" };
    // Ctrl+Shift+4 selects a type that names no effect.
    QTest::newRow("3 none") << 3 << QStringList();
    QTest::newRow("-1 none") << -1 << QStringList();
}

void TestParsCustomButton::laserHoldShowsTheSelectedEffect()
{
    QFETCH(int, type);
    QFETCH(QStringList, effect);
    setLightType(type);
    dispatcher->slotDotKeyHoldDown();
    QCOMPARE(shown(), effect);
    dispatcher->slotLightKeyRelease();
    QCOMPARE(shown(), QStringList());
    QCOMPARE(take(), QStringList());
}

void TestParsCustomButton::retainedEffectStaysUntilAClick_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("closer");
    QTest::addColumn<QStringList>("closerEvents");
    for (int type : { int(SpotLight), int(MagnifyingGlass) }) {
        const QString name = type == SpotLight ? "spotlight" : "magnifier";
        QTest::addRow("%s, laser click", qPrintable(name)) << type << "laser click" << QStringList();
        // The page key that closes the effect does not page.
        QTest::addRow("%s, page key", qPrintable(name)) << type << "page key" << QStringList();
        QTest::addRow("%s, mark click", qPrintable(name)) << type << "mark click" << QStringList();
    }
}

void TestParsCustomButton::retainedEffectStaysUntilAClick()
{
    QFETCH(int, type);
    QFETCH(QString, closer);
    QFETCH(QStringList, closerEvents);
    lightConfig(type).retentionEffect = true;
    ReadConfig::instance()->markKey().singleClick = 2; // Tab
    setLightType(type);

    dispatcher->slotDotKeyHoldDown();
    dispatcher->slotLightKeyRelease();
    QCOMPARE(shown().size(), 1);

    if (closer == "laser click")
        dispatcher->slotClickOfLight();
    else if (closer == "page key")
        dispatcher->slotKeyBoardCode_33_34(34);
    else
        dispatcher->slotCustomButton(PenKey::Mark, PenKey::SingleClick);
    QCOMPARE(shown(), QStringList());
    QCOMPARE(take(), closerEvents);
}

void TestParsCustomButton::laserHoldIgnoredOverAnnotationOrBlank_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("annotation") << "annotation";
    QTest::newRow("blank screen") << "blank";
}

void TestParsCustomButton::laserHoldIgnoredOverAnnotationOrBlank()
{
    QFETCH(QString, open);
    ::open(open);
    setLightType(SpotLight);
    dispatcher->slotDotKeyHoldDown();
    QCOMPARE(shown(), QStringList { open });
}

void TestParsCustomButton::laserHoldWhileShownOnlyWritesDebug()
{
    setLightType(MagnifyingGlass);
    dispatcher->slotDotKeyHoldDown();
    QSignalSpy switched(magnifyingGlassFrm(), &MagnifyingGlassFrm::sigRunImageTool);
    QTest::ignoreMessage(QtDebugMsg, "窗口已显示重复收到光点长按");
    dispatcher->slotDotKeyHoldDown();
    QCOMPARE(shown(), QStringList { "magnifier" });
    QCOMPARE(switched.count(), 0);
}

void TestParsCustomButton::switchingOnHidesTheMainWindow()
{
    mainFrm()->show();
    dispatcher->slotLightKeyRelease(); // switching off leaves it
    QVERIFY(mainFrm()->isVisible());
    dispatcher->slotDotKeyHoldDown();
    QVERIFY(!mainFrm()->isVisible());
    QCOMPARE(shown(), QStringList { "laser" });
}

void TestParsCustomButton::doubleClickSelectsAndPreviewsTheNext_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("switches"); // of the primary overlays, in order
    QTest::newRow("laser to spotlight") << 0 << "" << 1 << QStringList { "spotlight on", "spotlight off" };
    QTest::newRow("spotlight to magnifier") << 1 << "" << 2 << QStringList { "magnifier on", "magnifier off" };
    QTest::newRow("magnifier to laser") << 2 << "" << 0 << QStringList { "laser on", "laser off" };
    // A type naming no effect starts the round again, so the key always reaches one.
    QTest::newRow("none to laser") << 3 << "" << 0 << QStringList { "laser on", "laser off" };
    QTest::newRow("shown laser goes off first")
        << 0 << "laser" << 1 << QStringList { "laser off", "spotlight on", "spotlight off" };
    QTest::newRow("over the annotation: nothing") << 0 << "annotation" << 0 << QStringList();
}

void TestParsCustomButton::doubleClickSelectsAndPreviewsTheNext()
{
    QFETCH(int, from);
    QFETCH(QString, open);
    QFETCH(int, to);
    QFETCH(QStringList, switches);
    setLightType(from);
    ::open(open);
    const QStringList before = shown();
    QStringList seen;
    QVector<qint64> at;
    QObject context;
    StepClock& clock = harness->clock;
    auto note = [&](const char* name) {
        return [&seen, &at, &clock, name](bool on) {
            seen << QStringLiteral("%1 %2").arg(name, on ? "on" : "off");
            at << clock.peekMs();
        };
    };
    connect(digitallaserFrm(), &DigitallaserFrm::sigRunImageTool, &context, note("laser"));
    connect(spotLightFrm(), &SpotLightFrm::sigRunImageTool, &context, note("spotlight"));
    connect(magnifyingGlassFrm(), &MagnifyingGlassFrm::sigRunImageTool, &context,
            [note](bool on, const QPixmap&) { note("magnifier")(on); });

    dispatcher->slotDoubleClickOfLight();
    QCOMPARE(lightType(), to);
    QCOMPARE(seen, switches);
    if (switches.isEmpty()) {
        QCOMPARE(shown(), before);
        return;
    }
    // The preview lasts 150 ms; afterwards nothing new is shown.
    const qint64 preview = at.last() - at.at(at.size() - 2);
    QVERIFY2(preview >= 150 && preview <= 150 + clock.stepMs(), qPrintable(QString::number(preview)));
    QCOMPARE(shown(), QStringList());
}

void TestParsCustomButton::ctrlShiftDigitSelectsAndShows_data()
{
    QTest::addColumn<int>("vKey");
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("1 laser") << 49 << "" << 0 << QStringList { "laser" };
    QTest::newRow("2 spotlight") << 50 << "" << 1 << QStringList { "spotlight" };
    QTest::newRow("3 magnifier") << 51 << "" << 2 << QStringList { "magnifier" };
    QTest::newRow("2 while the laser is shown") << 50 << "laser" << 1 << QStringList { "spotlight" };
    // "4" names no effect: what was shown goes off and nothing comes.
    QTest::newRow("4 while the laser is shown") << 52 << "laser" << 3 << QStringList();
}

void TestParsCustomButton::ctrlShiftDigitSelectsAndShows()
{
    QFETCH(int, vKey);
    QFETCH(QString, open);
    QFETCH(int, type);
    QFETCH(QStringList, after);
    ::open(open);
    dispatcher->slotCtrl_Shift_Key(vKey);
    QCOMPARE(lightType(), type);
    QCOMPARE(shown(), after);
    // The selection holds for the laser key.
    dispatcher->slotLightKeyRelease();
    dispatcher->slotDotKeyHoldDown();
    QCOMPARE(shown(), after);
}

void TestParsCustomButton::blankScreenToggles()
{
    dispatcher->slotBlankScreen();
    QCOMPARE(shown(), QStringList { "blank" });
    dispatcher->slotBlankScreen();
    QCOMPARE(shown(), QStringList());
    QCOMPARE(take(), QStringList());
}

void TestParsCustomButton::pageKeys_data()
{
    QTest::addColumn<int>("vKey");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("after");
    const QStringList pageDown { InjectionLog::keyText(34, true), InjectionLog::keyText(34, false) };
    const QStringList pageUp { InjectionLog::keyText(33, true), InjectionLog::keyText(33, false) };
    QTest::newRow("page down") << 34 << "" << pageDown << QStringList();
    QTest::newRow("page up") << 33 << "" << pageUp << QStringList();
    // Paging goes on under the annotation layer.
    QTest::newRow("page down over annotation") << 34 << "annotation" << pageDown << QStringList { "annotation" };
    // An effect or the blank screen is only closed.
    QTest::newRow("page down over laser") << 34 << "laser" << QStringList() << QStringList();
    QTest::newRow("page up over spotlight") << 33 << "spotlight" << QStringList() << QStringList();
    QTest::newRow("page down over magnifier") << 34 << "magnifier" << QStringList() << QStringList();
    QTest::newRow("page down over blank screen") << 34 << "blank" << QStringList() << QStringList();
}

void TestParsCustomButton::pageKeys()
{
    QFETCH(int, vKey);
    QFETCH(QString, open);
    QFETCH(QStringList, events);
    QFETCH(QStringList, after);
    ::open(open);
    dispatcher->slotKeyBoardCode_33_34(vKey);
    QCOMPARE(take(), events);
    QCOMPARE(shown(), after);
}

void TestParsCustomButton::clickOnlyClosesWhatIsOpen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("open");
    for (int key : { PenKey::Mark, PenKey::Erase }) {
        for (const char* open : { "laser", "spotlight", "magnifier", "blank", "hyperlink" })
            QTest::addRow("%s key, %s", key == PenKey::Mark ? "mark" : "erase", open)
                << key << QString::fromLatin1(open);
    }
}

void TestParsCustomButton::clickOnlyClosesWhatIsOpen()
{
    QFETCH(int, key);
    QFETCH(QString, open);
    ReadConfig::instance()->markKey().singleClick = 2;  // Tab
    ReadConfig::instance()->eraseKey().singleClick = 2; // Enter
    const QStringList action { InjectionLog::keyText(key == PenKey::Mark ? 9 : 13, true),
                               InjectionLog::keyText(key == PenKey::Mark ? 9 : 13, false) };
    ::open(open);
    int& state = key == PenKey::Mark ? dispatcher->record()->markState : dispatcher->record()->eraseState;

    dispatcher->slotCustomButton(key, PenKey::SingleClick);
    QCOMPARE(take(), QStringList());
    QCOMPARE(shown(), QStringList());
    QVERIFY(!ParsCustomButton::hyperlinkPending);
    QCOMPARE(state, 0); // the closing click is not recorded
    dispatcher->slotCustomButton(key, PenKey::Released);

    // The next click runs the key's action.
    dispatcher->slotCustomButton(key, PenKey::SingleClick);
    QCOMPARE(take(), action);
    QCOMPARE(state, 1);
}

void TestParsCustomButton::longPressClosesAndStillRuns_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("blank screen") << "blank";
    QTest::newRow("spotlight") << "spotlight";
    QTest::newRow("hyperlink") << "hyperlink";
}

void TestParsCustomButton::longPressClosesAndStillRuns()
{
    QFETCH(QString, open);
    ReadConfig::instance()->eraseKey().longPress = 2; // close window
    ::open(open);
    dispatcher->slotCustomButton(PenKey::Erase, PenKey::LongPress);
    QCOMPARE(shown(), QStringList());
    QVERIFY(!ParsCustomButton::hyperlinkPending);
    QCOMPARE(take(), (QStringList { "18 down", "115 down", "115 up", "18 up" }));
}

void TestParsCustomButton::apertureGoesToBothOverlaysOfTheEffect_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("changed"); // index of the pair that changes, -1 none
    QTest::newRow("laser larger") << 0 << 1 << 0;
    QTest::newRow("laser smaller") << 0 << 0 << 0;
    QTest::newRow("spotlight larger") << 1 << 1 << 1;
    QTest::newRow("magnifier smaller") << 2 << 0 << 2;
    QTest::newRow("no effect selected") << 3 << 1 << -1;
}

void TestParsCustomButton::apertureGoesToBothOverlaysOfTheEffect()
{
    QFETCH(int, type);
    QFETCH(int, direction);
    QFETCH(int, changed);
    const QList<QPair<LightTypeBase*, LightTypeBase*>> pairs {
        { digitallaserFrm(), digitallaserExtendFrm() },
        { spotLightFrm(), spotlightExtendFrm() },
        { magnifyingGlassFrm(), magnifyingGlassExtendFrm() },
    };
    const int middle = 300; // room to grow and to shrink for every effect
    for (const auto& pair : pairs) {
        pair.first->overlayRecord()->effectSize = middle;
        pair.second->overlayRecord()->effectSize = middle;
    }
    setLightType(type);
    dispatcher->slotApertureAdjustment(direction);
    for (int i = 0; i < pairs.size(); ++i) {
        const int primary = pairs.at(i).first->overlayRecord()->effectSize;
        const int twin = pairs.at(i).second->overlayRecord()->effectSize;
        if (i != changed) {
            QCOMPARE(primary, middle);
            QCOMPARE(twin, middle);
        } else {
            QCOMPARE(primary > middle, direction != 0);
            QVERIFY(primary != middle);
            QCOMPARE(twin, primary);
        }
    }
}

void TestParsCustomButton::penOffLineClosesTheAnnotation_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("off line") << false << QStringList();
    QTest::newRow("on line") << true << QStringList { "annotation" };
}

void TestParsCustomButton::penOffLineClosesTheAnnotation()
{
    QFETCH(bool, on);
    QFETCH(QStringList, after);
    open("annotation");
    dispatcher->slotPenPower(on, on ? 2 : 0);
    QCOMPARE(shown(), after);
    QCOMPARE(take(), QStringList());
}

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv, [] { return static_cast<QObject*>(new TestParsCustomButton); });
}

#include "TestParsCustomButton.moc"
