#include <QtTest>

#include "EventLog.h"
#include "ManualClock.h"
#include "device/CommandFrames.h"
#include "device/DeviceDataResolverEngine.h"

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// Records every decoder signal through direct connections: they run on the decoding
// thread, into the log's own lock. A signal emitted on any other thread is recorded as
// such, since the receivers rely on it arriving queued from the decoding thread.
void recordSignals(DeviceDataResolverEngine* engine, EventLog* log)
{
    QThread* caller = QThread::currentThread();
    const auto add = [log, caller](const QString& entry) {
        log->add(QThread::currentThread() == caller ? "on the caller's thread: " + entry : entry);
    };
    using E = DeviceDataResolverEngine;
    QObject::connect(engine, &E::sigPenPower, [add](bool on, int model) {
        add(QString("sigPenPower(%1,%2)").arg(on ? "true" : "false").arg(model));
    });
    QObject::connect(engine, &E::sigApertureAdjustment,
                     [add](int v) { add(QString("sigApertureAdjustment(%1)").arg(v)); });
    QObject::connect(engine, &E::sigCustomButton,
                     [add](int key, int state) { add(QString("sigCustomButton(%1,%2)").arg(key).arg(state)); });
    QObject::connect(engine, &E::sigClickOfLight, [add] { add("sigClickOfLight()"); });
    QObject::connect(engine, &E::sigDoubleClickOfLight, [add] { add("sigDoubleClickOfLight()"); });
    QObject::connect(engine, &E::sigDotKeyHoldDown, [add] { add("sigDotKeyHoldDown()"); });
    QObject::connect(engine, &E::sigLightKeyRelease, [add] { add("sigLightKeyRelease()"); });
    QObject::connect(engine, &E::sigMatchingTheReply,
                     [add](int key, int state) { add(QString("sigMatchingTheReply(%1,%2)").arg(key).arg(state)); });
    QObject::connect(engine, &E::sigVibrationReply, [add] { add("sigVibrationReply()"); });
    QObject::connect(engine, &E::sigBatteryLevel, [add](int v) { add(QString("sigBatteryLevel(%1)").arg(v)); });
    QObject::connect(engine, &E::sigFullscreen, [add](int v) { add(QString("sigFullscreen(%1)").arg(v)); });
    QObject::connect(engine, &E::sigBlankScreen, [add] { add("sigBlankScreen()"); });
    QObject::connect(engine, &E::sigCancelTimeout, [add](int v) { add(QString("sigCancelTimeout(%1)").arg(v)); });
    QObject::connect(engine, &E::sigKeyBoardCode_33_34,
                     [add](int v) { add(QString("sigKeyBoardCode_33_34(%1)").arg(v)); });
}

// "BA A4 F7 00 00 00 00 | BA A4 F8 ..." : one report per '|'.
QList<QByteArray> reports(const QString& text)
{
    QList<QByteArray> list;
    for (const QString& part : text.split('|'))
        list.append(EventLog::bytes(part));
    return list;
}

} // namespace

class TestDeviceDataResolverEngine : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void reportsAfterAnIdleSpellAreDecoded();
};

void TestDeviceDataResolverEngine::decodes_data()
{
    QTest::addColumn<QList<QByteArray>>("input");
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const char* name, const QString& input, const QStringList& expected) {
        QTest::newRow(name) << reports(input) << expected;
    };

    // Pen state: the model comes from byte 3 on line and from byte 4 off line.
    row("B0 on line", "BA A4 B0 02 03 11 00", { "sigPenPower(true,2)" });
    row("B0 off line", "BA A4 B0 02 03 FF 00", { "sigPenPower(false,3)" });
    QTest::newRow("link-lost frame") << QList<QByteArray> { CommandFrames::linkLost() }
                                     << QStringList { "sigPenPower(false,0)" };
    row("B0 other state", "BA A4 B0 02 03 12 00", {});
    row("B0 state 00", "BA A4 B0 02 03 00 00", {});

    row("B1 battery", "BA A4 B1 00 00 64 00", { "sigBatteryLevel(100)" });
    row("B1 battery is unsigned", "BA A4 B1 00 00 FF 00", { "sigBatteryLevel(255)" });
    row("B2 vibration reply", "BA A4 B2 00 00 01 00", { "sigVibrationReply()" });
    row("B2 other", "BA A4 B2 00 00 00 00", {});
    row("B3 fullscreen", "BA A4 B3 00 00 07 00", { "sigFullscreen(7)" });
    row("B7 blank screen", "BA A4 B7 00 00 00 00", { "sigBlankScreen()" });
    row("B8 mouse-speed reply", "BA A4 B8 00 00 04 00", { "sigCancelTimeout(184)" });
    row("B9 key-mapping reply", "BA A4 B9 01 20 04 00", { "sigCancelTimeout(185)" });
    row("C2 pairing page up pressed", "BA A4 C2 00 01 01 00", { "sigMatchingTheReply(1,1)" });
    row("C2 pairing page down released", "BA A4 C2 09 00 00 09", { "sigMatchingTheReply(0,0)" });

    row("F1 laser held", "BA A4 F1 00 00 01 00", { "sigDotKeyHoldDown()" });
    row("F1 laser released", "BA A4 F1 00 00 00 00", { "sigLightKeyRelease()" });
    row("F1 other", "BA A4 F1 00 00 02 00", {});
    row("F2 custom button", "BA A4 F2 00 00 02 01", { "sigCustomButton(2,1)" });
    row("F2 custom button high bytes", "BA A4 F2 00 00 FE FF", { "sigCustomButton(254,255)" });
    row("F3 double click", "BA A4 F3 00 00 01 00", { "sigDoubleClickOfLight()" });
    row("F3 other", "BA A4 F3 00 00 00 00", {});
    row("F4 aperture", "BA A4 F4 00 00 01 00", { "sigApertureAdjustment(1)" });
    row("F4 aperture other way", "BA A4 F4 00 00 FF 00", { "sigApertureAdjustment(255)" });
    row("F5 laser click", "BA A4 F5 00 00 00 00", { "sigClickOfLight()" });
    row("F7 page up whatever follows", "BA A4 F7 11 22 33 44", { "sigKeyBoardCode_33_34(33)" });
    row("F8 page down whatever follows", "BA A4 F8 FF FF FF FF", { "sigKeyBoardCode_33_34(34)" });

    row("unknown code", "BA A4 B4 00 00 01 00", {});
    row("code 00", "BA A4 00 00 00 00 00", {});
    row("wrong marker BA A5", "BA A5 F7 00 00 00 00", {});
    row("wrong report number BB A4", "BB A4 F7 00 00 00 00", {});
    row("another collection's report", "01 00 04 00 00 00 00 00", {});

    // Shorter than the seven bytes of a report: dropped, never read past its end.
    row("three bytes BA A4 F1", "BA A4 F1", {});
    row("six bytes", "BA A4 F7 00 00 00", {});
    row("two bytes", "BA A4", {});
    row("empty", "", {});

    row("longer report: only bytes 0 to 6 count",
        "BA A4 F8 00 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C "
        "1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A",
        { "sigKeyBoardCode_33_34(34)" });
    row("eight bytes", "BA A4 F1 00 00 01 00 00", { "sigDotKeyHoldDown()" });

    // Several reports queued before the decoding thread looks: arrival order.
    row("two queued: up then down", "BA A4 F7 00 00 00 00|BA A4 F8 00 00 00 00",
        { "sigKeyBoardCode_33_34(33)", "sigKeyBoardCode_33_34(34)" });
    row("two queued: down then up", "BA A4 F8 00 00 00 00|BA A4 F7 00 00 00 00",
        { "sigKeyBoardCode_33_34(34)", "sigKeyBoardCode_33_34(33)" });
    row("laser press and release", "BA A4 F1 00 00 01 00|BA A4 F1 00 00 00 00",
        { "sigDotKeyHoldDown()", "sigLightKeyRelease()" });
    row("dropped reports between good ones",
        "BB A4 F7 00 00 00 00|BA A4 F1|BA A4 B1 00 00 05 00|BA A4 B4 00 00 00 00|BA A4 B0 04 00 11 00",
        { "sigBatteryLevel(5)", "sigPenPower(true,4)" });
}

void TestDeviceDataResolverEngine::decodes()
{
    QFETCH(QList<QByteArray>, input);
    QFETCH(QStringList, expected);

    ManualClock clock;
    EventLog log;
    DeviceDataResolverEngine engine(nullptr, &clock);
    recordSignals(&engine, &log);
    QVERIFY(clock.settle());

    // All of a row's reports are queued before the decoding thread wakes.
    clock.holdWakeups();
    for (const QByteArray& report : input)
        engine.slotRecievedData(report);
    QVERIFY(clock.settle());
    QCOMPARE(log.count(), 0);
    clock.releaseWakeups();
    QVERIFY(clock.settle());

    QCOMPARE(log.entries(), expected);
}

// The loop goes back to sleep after a drain and wakes for the next report.
void TestDeviceDataResolverEngine::reportsAfterAnIdleSpellAreDecoded()
{
    ManualClock clock;
    EventLog log;
    DeviceDataResolverEngine engine(nullptr, &clock);
    recordSignals(&engine, &log);

    const QStringList presses = { "BA A4 F7 00 00 00 00", "BA A4 F1 00 00 01 00", "BA A4 F8 00 00 00 00" };
    for (int i = 0; i < presses.size(); ++i) {
        engine.slotRecievedData(EventLog::bytes(presses.at(i)));
        QVERIFY(clock.settle());
        QCOMPARE(log.count(), i + 1);
    }
    QCOMPARE(log.entries(),
             (QStringList { "sigKeyBoardCode_33_34(33)", "sigDotKeyHoldDown()", "sigKeyBoardCode_33_34(34)" }));
}

QTEST_GUILESS_MAIN(TestDeviceDataResolverEngine)
#include "TestDeviceDataResolverEngine.moc"
