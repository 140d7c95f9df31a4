// Every action of the mark and erase keys' four lists, as the dispatcher runs it on a
// running application: the exact order of key and mouse events, what happens while the
// key is held (on the test's own time) and on its release, the annotation layer and the
// frames the pen receives.

#include <QTest>

#include "actions/ParsCustomButton.h"
#include "actions/ParsCustomButtonPrivate.h"
#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "device/CommandFrames.h"
#include "device/PenKeys.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/OverlayShown.h"
#include "settings/ReadConfig.h"
#include "tests/actions/DispatcherHarness.h"
#include "tests/testlib/VirtualPen.h"

namespace {

QString down(int vk) { return InjectionLog::keyText(vk, true); }

QString up(int vk) { return InjectionLog::keyText(vk, false); }

QStringList tap(int vk) { return { down(vk), up(vk) }; }

QStringList repeated(const QStringList& events, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all.append(events);
    return all;
}

KeyConfig& keyConfig(int key)
{
    return key == PenKey::Mark ? ReadConfig::instance()->markKey() : ReadConfig::instance()->eraseKey();
}

} // namespace

class TestActionCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void clickActions_data();
    void clickActions();
    void longPressActions_data();
    void longPressActions();
    void releaseAfterAClickRunsNoReleaseStep_data();
    void releaseAfterAClickRunsNoReleaseStep();
    void eitherReleaseEndsBothLongPresses();
    void customListIsHeld400ms_data();
    void customListIsHeld400ms();
    void customListReleasedAfterAnEventHandledInItsHold();
    void hyperlinkEnterAfterThreeSeconds_data();
    void hyperlinkEnterAfterThreeSeconds();
    void otherStatesOnlyRecorded_data();
    void otherStatesOnlyRecorded();
    void talkTimerVibratesThePen();

private:
    void press(int key, int state)
    {
        harness->dispatcher->slotCustomButton(key, state);
        harness->settle();
    }
    QStringList take()
    {
        const QStringList events = harness->log.texts();
        harness->log.clear();
        return events;
    }

    std::unique_ptr<DispatcherHarness> harness;
};

void TestActionCatalogue::initTestCase() { harness = std::make_unique<DispatcherHarness>(); }

void TestActionCatalogue::init() { harness->reset(); }

void TestActionCatalogue::clickActions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("keyList");
    QTest::addColumn<bool>("annotationShown");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("annotationAfter");

    const QStringList none;
    QTest::newRow("mark 0 hyperlink: Tab") << PenKey::Mark << 0 << "" << false << tap(9) << false;
    QTest::newRow("mark 1 left button") << PenKey::Mark << 1 << "" << false << QStringList { "left down", "left up" }
                                        << false;
    QTest::newRow("mark 2 Tab") << PenKey::Mark << 2 << "" << false << tap(9) << false;
    QTest::newRow("mark 3 volume up") << PenKey::Mark << 3 << "" << false << tap(175) << false;
    QTest::newRow("mark 4 erase: E") << PenKey::Mark << 4 << "" << false << tap(69) << false;
    // The drawings go, and the presentation program gets no key.
    QTest::newRow("mark 4 erase over annotation") << PenKey::Mark << 4 << "" << true << none << false;
    QTest::newRow("mark 5 custom Ctrl+Shift+A")
        << PenKey::Mark << 5 << "162,160,65" << false
        << QStringList { down(162), down(160), down(65), up(65), up(160), up(162) } << false;
    QTest::newRow("mark 5 custom, nothing captured") << PenKey::Mark << 5 << "" << false << none << false;
    QTest::newRow("mark 5 custom, damaged element")
        << PenKey::Mark << 5 << "17,x" << false << QStringList { down(17), down(0), up(0), up(17) } << false;
    QTest::newRow("mark 6 outside the list") << PenKey::Mark << 6 << "65" << false << none << false;
    QTest::newRow("mark -1 outside the list") << PenKey::Mark << -1 << "65" << false << none << false;
    // The annotation layer does not block a click's action.
    QTest::newRow("mark 2 Tab over annotation") << PenKey::Mark << 2 << "" << true << tap(9) << true;

    QTest::newRow("erase 0 erase: E") << PenKey::Erase << 0 << "" << false << tap(69) << false;
    QTest::newRow("erase 0 erase over annotation") << PenKey::Erase << 0 << "" << true << none << false;
    QTest::newRow("erase 1 right button")
        << PenKey::Erase << 1 << "" << false << QStringList { "right down", "right up" } << false;
    QTest::newRow("erase 2 Enter") << PenKey::Erase << 2 << "" << false << tap(13) << false;
    QTest::newRow("erase 3 volume down") << PenKey::Erase << 3 << "" << false << tap(174) << false;
    QTest::newRow("erase 4 custom Alt+F4")
        << PenKey::Erase << 4 << "18,115" << false << QStringList { down(18), down(115), up(115), up(18) } << false;
    QTest::newRow("erase 5 outside the list") << PenKey::Erase << 5 << "65" << false << none << false;
}

void TestActionCatalogue::clickActions()
{
    QFETCH(int, key);
    QFETCH(int, action);
    QFETCH(QString, keyList);
    QFETCH(bool, annotationShown);
    QFETCH(QStringList, events);
    QFETCH(bool, annotationAfter);

    keyConfig(key).singleClick = action;
    keyConfig(key).singleInput = keyList;
    keyConfig(key).longInput = QStringLiteral("66"); // never the click's
    if (annotationShown)
        drawCalloutLineFrm()->slotRunImageTool(true);

    press(key, PenKey::SingleClick);
    QCOMPARE(take(), events);
    QCOMPARE(isDrawCalloutLineShown(), annotationAfter);
    press(key, PenKey::Released);
    QCOMPARE(take(), QStringList());
    QCOMPARE(harness->framesWritten(CommandFrames::annotationOn()), 0);
}

void TestActionCatalogue::longPressActions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("pressed");  // at the long press
    QTest::addColumn<QStringList>("held");     // during the next second
    QTest::addColumn<QStringList>("released"); // at the release
    QTest::addColumn<bool>("annotation");      // the layer shown after the press
    QTest::addColumn<int>("annotationFrames"); // AnnotationOn frames sent

    const QStringList none;
    const QStringList ctrlP { down(17), down(80), up(80), up(17) };
    const QStringList ctrlA { down(17), down(65), up(65), up(17) };
    const QStringList altF4 { down(18), down(115), up(115), up(18) };
    const QStringList custom { down(18), down(9), up(9), up(18) };

    QTest::newRow("mark 0 fullscreen mark") << PenKey::Mark << 0 << none << none << none << true << 1;
    // Alt stays down: the switcher stays open; Tab taps follow every 800 ms and the
    // release lets Alt go. No Tab is left down for the X server to repeat.
    QTest::newRow("mark 1 window switch") << PenKey::Mark << 1 << QStringList { down(18), down(9), up(9) } << tap(9)
                                          << QStringList { up(18) } << false << 0;
    QTest::newRow("mark 2 close window") << PenKey::Mark << 2 << altF4 << none << none << false << 0;
    QTest::newRow("mark 3 fast page up") << PenKey::Mark << 3 << none << repeated(tap(33), 5) << QStringList { up(33) }
                                         << false << 0;
    QTest::newRow("mark 4 presentation pen") << PenKey::Mark << 4 << ctrlP << none << ctrlA << false << 1;
    QTest::newRow("mark 5 custom") << PenKey::Mark << 5 << custom << none << none << false << 0;
    QTest::newRow("mark 6 outside the list") << PenKey::Mark << 6 << none << none << none << false << 0;

    QTest::newRow("erase 0 window switch") << PenKey::Erase << 0 << QStringList { down(18), down(9), up(9) } << tap(9)
                                           << QStringList { up(18) } << false << 0;
    QTest::newRow("erase 1 fullscreen mark") << PenKey::Erase << 1 << none << none << none << true << 1;
    QTest::newRow("erase 2 close window") << PenKey::Erase << 2 << altF4 << none << none << false << 0;
    QTest::newRow("erase 3 fast page down")
        << PenKey::Erase << 3 << none << repeated(tap(34), 5) << QStringList { up(34) } << false << 0;
    QTest::newRow("erase 4 presentation pen") << PenKey::Erase << 4 << ctrlP << none << ctrlA << false << 1;
    QTest::newRow("erase 5 custom") << PenKey::Erase << 5 << custom << none << none << false << 0;
    QTest::newRow("erase -1 outside the list") << PenKey::Erase << -1 << none << none << none << false << 0;
}

void TestActionCatalogue::longPressActions()
{
    QFETCH(int, key);
    QFETCH(int, action);
    QFETCH(QStringList, pressed);
    QFETCH(QStringList, held);
    QFETCH(QStringList, released);
    QFETCH(bool, annotation);
    QFETCH(int, annotationFrames);

    keyConfig(key).longPress = action;
    keyConfig(key).longInput = QStringLiteral("18,9");
    keyConfig(key).singleInput = QStringLiteral("66"); // never the long press's

    press(key, PenKey::LongPress);
    QCOMPARE(take(), pressed);
    QCOMPARE(isDrawCalloutLineShown(), annotation);
    harness->advance(1000);
    QCOMPARE(take(), held);
    press(key, PenKey::Released);
    QCOMPARE(take(), released);
    // Nothing runs on after the release.
    harness->advance(5000);
    QCOMPARE(take(), QStringList());
    QVERIFY(VirtualPen::waitForFrames(annotationFrames));
    QCOMPARE(harness->framesWritten(CommandFrames::annotationOn()), annotationFrames);
}

void TestActionCatalogue::releaseAfterAClickRunsNoReleaseStep_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("longPress");
    QTest::newRow("mark, presentation pen") << PenKey::Mark << 4;
    QTest::newRow("mark, window switch") << PenKey::Mark << 1;
    QTest::newRow("mark, fast page up") << PenKey::Mark << 3;
    QTest::newRow("erase, presentation pen") << PenKey::Erase << 4;
    QTest::newRow("erase, fast page down") << PenKey::Erase << 3;
}

void TestActionCatalogue::releaseAfterAClickRunsNoReleaseStep()
{
    QFETCH(int, key);
    QFETCH(int, longPress);
    keyConfig(key).longPress = longPress;
    keyConfig(key).singleClick = 2; // Tab on the mark key, Enter on the erase key

    press(key, PenKey::SingleClick);
    take();
    press(key, PenKey::Released);
    harness->advance(1000);
    QCOMPARE(take(), QStringList());
}

void TestActionCatalogue::eitherReleaseEndsBothLongPresses()
{
    ReadConfig::instance()->markKey().longPress = 3;  // fast page up
    ReadConfig::instance()->eraseKey().longPress = 3; // fast page down
    press(PenKey::Erase, PenKey::LongPress);
    harness->advance(100);
    press(PenKey::Mark, PenKey::LongPress);
    harness->advance(200);
    QCOMPARE(take(), tap(34) + tap(33));

    // Releasing the mark key ends the erase key's long press too, its own first.
    press(PenKey::Mark, PenKey::Released);
    QCOMPARE(take(), (QStringList { up(33), up(34) }));
    press(PenKey::Erase, PenKey::Released);
    harness->advance(1000);
    QCOMPARE(take(), QStringList());
}

void TestActionCatalogue::customListIsHeld400ms_data()
{
    QTest::addColumn<QString>("keyList");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("three keys") << "162,160,65"
                                << QStringList { down(162), down(160), down(65), up(65), up(160), up(162) };
    QTest::newRow("one key") << "13" << tap(13);
    // Nothing to press, and the wait still happens.
    QTest::newRow("empty") << "" << QStringList();
}

void TestActionCatalogue::customListIsHeld400ms()
{
    QFETCH(QString, keyList);
    QFETCH(QStringList, events);
    ReadConfig::instance()->markKey().longPress = 5;
    ReadConfig::instance()->markKey().longInput = keyList;

    const qint64 before = harness->clock.peekMs();
    press(PenKey::Mark, PenKey::LongPress);
    const qint64 after = harness->clock.peekMs();
    const QVector<InjectionLog::Event> seen = harness->log.events();
    QCOMPARE(take(), events);

    // All keys go down at one moment and up at one moment 400 ms later.
    const int downs = events.size() / 2;
    for (int i = 0; i < downs; ++i) {
        QCOMPARE(seen.at(i).atMs, seen.first().atMs);
        const qint64 held = seen.at(downs + i).atMs - seen.first().atMs;
        QVERIFY2(held >= 400 && held <= 400 + harness->clock.stepMs(), qPrintable(QString::number(held)));
    }
    QVERIFY(after - before >= 400);
}

void TestActionCatalogue::customListReleasedAfterAnEventHandledInItsHold()
{
    ReadConfig::instance()->markKey().longPress = 5;
    ReadConfig::instance()->markKey().longInput = QStringLiteral("162,65");
    // A pen event already queued is handled inside the hold.
    QMetaObject::invokeMethod(harness->dispatcher, "slotBlankScreen", Qt::QueuedConnection);
    press(PenKey::Mark, PenKey::LongPress);
    QVERIFY(isBlankScreenShown());
    QCOMPARE(take(), (QStringList { down(162), down(65), up(65), up(162) }));
}

void TestActionCatalogue::hyperlinkEnterAfterThreeSeconds_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("cancelEvents"); // what the cancelling event injects
    QTest::addColumn<bool>("enter");

    QTest::newRow("not cancelled") << "" << QStringList() << true;
    QTest::newRow("mark click: cancels only") << "mark click" << QStringList() << false;
    QTest::newRow("erase click: cancels only") << "erase click" << QStringList() << false;
    // A long press cancels and still runs its action (close window here).
    QTest::newRow("mark long press") << "mark long press" << QStringList { down(18), down(115), up(115), up(18) }
                                     << false;
    QTest::newRow("laser click") << "laser click" << QStringList() << false;
    QTest::newRow("page key: pages and cancels") << "page down" << tap(34) << false;
    // The laser key's double click is no cancel.
    QTest::newRow("laser double click") << "laser double click" << QStringList() << true;
}

void TestActionCatalogue::hyperlinkEnterAfterThreeSeconds()
{
    QFETCH(QString, cancel);
    QFETCH(QStringList, cancelEvents);
    QFETCH(bool, enter);
    ReadConfig::instance()->markKey().singleClick = 0;
    ReadConfig::instance()->markKey().longPress = 2;
    ReadConfig::instance()->eraseKey().singleClick = 2;

    press(PenKey::Mark, PenKey::SingleClick);
    press(PenKey::Mark, PenKey::Released);
    QCOMPARE(take(), tap(9));
    QVERIFY(ParsCustomButton::hyperlinkPending);
    harness->advance(2000);
    QCOMPARE(take(), QStringList());

    ParsCustomButton* dispatcher = harness->dispatcher;
    if (cancel == "mark click")
        press(PenKey::Mark, PenKey::SingleClick);
    else if (cancel == "erase click")
        press(PenKey::Erase, PenKey::SingleClick);
    else if (cancel == "mark long press")
        press(PenKey::Mark, PenKey::LongPress);
    else if (cancel == "laser click")
        dispatcher->slotClickOfLight();
    else if (cancel == "page down")
        dispatcher->slotKeyBoardCode_33_34(34);
    else if (cancel == "laser double click")
        dispatcher->slotDoubleClickOfLight();
    harness->settle();
    QCOMPARE(take(), cancelEvents);
    QCOMPARE(ParsCustomButton::hyperlinkPending.load(), enter);

    harness->advance(999);
    QCOMPARE(take(), QStringList());
    harness->advance(1);
    QCOMPARE(take(), enter ? tap(13) : QStringList());
    QVERIFY(!ParsCustomButton::hyperlinkPending);
    harness->advance(10000);
    QCOMPARE(take(), QStringList());
}

void TestActionCatalogue::otherStatesOnlyRecorded_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("markState");
    QTest::addColumn<int>("eraseState");
    QTest::newRow("mark, state 3") << PenKey::Mark << 3 << 3 << 0;
    QTest::newRow("erase, state -1") << PenKey::Erase << -1 << 0 << -1;
    // Any key but the mark key counts as the erase key here.
    QTest::newRow("key 0, click") << 0 << int(PenKey::SingleClick) << 0 << int(PenKey::SingleClick);
    QTest::newRow("key 7, long press") << 7 << int(PenKey::LongPress) << 0 << int(PenKey::LongPress);
}

void TestActionCatalogue::otherStatesOnlyRecorded()
{
    QFETCH(int, key);
    QFETCH(int, state);
    QFETCH(int, markState);
    QFETCH(int, eraseState);
    ReadConfig::instance()->eraseKey().longPress = 3;
    blankScreenFrm()->slotRunImageTool(true);

    press(key, state);
    QCOMPARE(take(), QStringList());
    QVERIFY(isBlankScreenShown()); // no click ran: nothing closed
    QCOMPARE(harness->dispatcher->record()->markState, markState);
    QCOMPARE(harness->dispatcher->record()->eraseState, eraseState);
}

// The talk's countdown writes its Vibrate frames through the application's transport.
void TestActionCatalogue::talkTimerVibratesThePen()
{
    emit harness->timers->sigRuntimer(true, 6);
    harness->advance(60 * 1000); // 300 s left
    QVERIFY(VirtualPen::waitForFrames(1));
    QCOMPARE(harness->framesWritten(CommandFrames::vibrate()), 1);
    harness->advance(300 * 1000); // the end
    QVERIFY(VirtualPen::waitForFrames(2));
    QCOMPARE(harness->framesWritten(CommandFrames::vibrate()), 2);
    QCOMPARE(VirtualPen::frames().size(), 2);
}

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv, [] { return static_cast<QObject*>(new TestActionCatalogue); });
}

#include "TestActionCatalogue.moc"
