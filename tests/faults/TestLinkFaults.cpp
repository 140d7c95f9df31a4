// The pen's link failing at awkward moments, on the virtual pen: unplugged while a
// command awaits its acknowledgement, during the switch from Bluetooth to the receiver,
// between the scan and the open; acknowledgements that come twice, late or for the
// other command. The program loses nothing it can still deliver, logs nothing, and
// picks the pen up again on the next device-change notification.
#include <QtTest>

#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <hidapi/hidapi.h>

#include "EventLog.h"
#include "ManualClock.h"
#include "device/CommandEngine.h"
#include "device/CommandFrames.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/VornUSBThread.h"
#include "tests/testlib/MessageRecorder.h"
#include "tests/testlib/VirtualPen.h"

namespace {

// Runs once inside the next hid_open_path, before the device is opened: what the test
// wants to happen between the scan and the open.
std::function<void()> g_beforeOpen;

} // namespace

// The transport's own call, taken over by this test program (its definitions come before
// those of the libraries); the virtual pen's is the next one.
extern "C" hid_device* hid_open_path(const char* path)
{
    using Open = hid_device* (*)(const char*);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "hid_open_path"));
    if (g_beforeOpen) {
        const std::function<void()> hook = std::move(g_beforeOpen);
        g_beforeOpen = nullptr;
        hook();
    }
    return next(path);
}

namespace {

const QString HostOnline = EventLog::hex(CommandFrames::hostOnline());
const QString LeaveBluetooth = EventLog::hex(CommandFrames::leaveBluetooth());
const QString LinkLost = EventLog::hex(CommandFrames::linkLost());
const QByteArray Speed = CommandFrames::mouseSpeed(4);
const QByteArray Mapping = CommandFrames::keyMapping(0, 5, 2, 6);

bool pen(const QString& line) { return VirtualPen::command(line); }

QStringList penFrames()
{
    QStringList out;
    for (const VirtualPen::Frame& frame : VirtualPen::framesWithDevices())
        out.append(frame.device + ' ' + EventLog::hex(frame.bytes));
    return out;
}

// Real time, but the switch's pause runs what the test gives it instead of waiting.
class PauseClock : public WaitClock
{
public:
    std::function<void()> duringPause;
    QList<int> pauses;

    bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, int ms,
              const std::function<bool()>& woken) override
    {
        return WaitClock::system()->wait(lock, wakeup, ms, woken);
    }
    void wake(std::condition_variable& wakeup) override { WaitClock::system()->wake(wakeup); }
    void sleep(int ms) override
    {
        pauses.append(ms);
        if (duringPause)
            duringPause();
    }
};

// The device link as the application wires it, the transport on the virtual pen: reports
// are decoded and acknowledgements reach the command engine, whose threads run on a
// manual clock. Every report read and every acknowledgement decoded is logged. The test
// runs the main thread's event loop while it waits (QTRY_*).
struct Link
{
    Link()
    {
        // Both hops through the main thread, as at start-up: a report read under the
        // transport's lock must not take the decoder's, nor a decoded one the engine's.
        QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, &decoder,
                         &DeviceDataResolverEngine::slotRecievedData);
        QObject::connect(
            &transport, &VornUSBThread::sigReceiveUSBData, &transport,
            [this](const QByteArray& data) { reports.add(EventLog::hex(data)); }, Qt::DirectConnection);
        QObject::connect(&decoder, &DeviceDataResolverEngine::sigCancelTimeout, &decoder, [this](int code) {
            engine.cancelTimeout(code);
            acks.add(QString::number(code));
        });
    }

    PauseClock transportClock;
    ManualClock engineClock;
    EventLog reports;
    EventLog acks;
    DeviceDataResolverEngine decoder;
    VornUSBThread transport { nullptr, &transportClock };
    CommandEngine engine { nullptr, [this](const QByteArray& frame) { transport.writeData(frame); }, &engineClock };
};

} // namespace

class TestLinkFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unplugWhileAwaitingAcknowledgement();
    void unplugDuringSwitchToReceiver();
    void unplugBetweenScanAndOpen_data();
    void unplugBetweenScanAndOpen();
    void acknowledgementsTwiceLateOrCrossed_data();
    void acknowledgementsTwiceLateOrCrossed();
};

void TestLinkFaults::initTestCase() { MessageRecorder::install(); }

void TestLinkFaults::init()
{
    VirtualPen::reset();
    MessageRecorder::take();
}

void TestLinkFaults::cleanup()
{
    g_beforeOpen = nullptr;
    // Nothing of what happened may have been worth a message.
    QCOMPARE(MessageRecorder::take(), QStringList());
}

// The repeats go nowhere while the device is gone and the command is given up on time;
// the command behind it reaches the pen once it is back, and is acknowledged there.
void TestLinkFaults::unplugWhileAwaitingAcknowledgement()
{
    QVERIFY(pen("ack off"));
    QVERIFY(pen("plug receiver"));
    Link link;
    link.transport.refreshDevice();
    QVERIFY(link.engineClock.settle());
    VirtualPen::clearFrames();

    link.engine.slotWriteDataToDevice(Speed);
    link.engine.slotWriteDataToDevice(Mapping);
    QVERIFY(link.engineClock.settle());
    QCOMPARE(penFrames(), QStringList { "receiver " + EventLog::hex(Speed) });

    QVERIFY(pen("unplug receiver"));
    QVERIFY(link.reports.waitForCount(1));
    QCOMPARE(link.reports.entries(), QStringList { LinkLost });
    // The repeats at 8 and 16 s and the key mapping after the drop at 24 s: all into the
    // closed transport.
    QVERIFY(link.engineClock.advance(24010));
    QCOMPARE(penFrames(), QStringList { "receiver " + EventLog::hex(Speed) });

    QVERIFY(pen("ack on"));
    QVERIFY(pen("plug receiver"));
    link.transport.slotDbt_DevNodes();
    QCOMPARE(penFrames().mid(1), QStringList { "receiver " + HostOnline });
    // The key mapping, still awaited, is repeated to the pen that is back and answered.
    QVERIFY(link.engineClock.advance(8000));
    QCOMPARE(penFrames().mid(1), (QStringList { "receiver " + HostOnline, "receiver " + EventLog::hex(Mapping) }));
    QTRY_COMPARE_WITH_TIMEOUT(link.acks.entries(), QStringList { "185" }, 10000);
    QVERIFY(link.engineClock.advance(60000));
    QCOMPARE(penFrames().size(), 3);
}

// The receiver goes again while the pen lets go of Bluetooth: nothing is open and
// nothing is reported; the notification of that unplug opens the Bluetooth pen again.
void TestLinkFaults::unplugDuringSwitchToReceiver()
{
    QVERIFY(pen("plug bluetooth"));
    Link link;
    link.transport.refreshDevice();
    VirtualPen::clearFrames();

    QVERIFY(pen("plug receiver"));
    link.transportClock.duringPause = [] { QVERIFY(pen("unplug receiver")); };
    link.transport.slotDbt_DevNodes();
    QCOMPARE(link.transportClock.pauses, QList<int> { 500 });
    QCOMPARE(penFrames(), QStringList { "bluetooth " + LeaveBluetooth });
    // Nothing has the pen open, once the reading thread, woken from its wait on the closed
    // node, has let go of it too (as with hidraw, the node stays open while polled).
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualPen::send(EventLog::bytes("BA A4 F8 00 00 00 00")), 5000);
    link.transport.writeData(CommandFrames::vibrate());
    QCOMPARE(penFrames().size(), 1);

    link.transportClock.duringPause = nullptr;
    link.transport.slotDbt_DevNodes();
    QCOMPARE(penFrames().mid(1), QStringList { "bluetooth " + HostOnline });
    QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 F7 00 00 00 00")));
    QVERIFY(link.reports.waitForCount(1));
    QCOMPARE(link.reports.entries(), QStringList { "BA A4 F7 00 00 00 00" });
}

void TestLinkFaults::unplugBetweenScanAndOpen_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("receiver") << "receiver";
    QTest::newRow("bluetooth") << "bluetooth";
}

// The scan found the device, the open does not: the transport stays closed, silent and
// cheap, and the next notification (the device back under a new node) opens it.
void TestLinkFaults::unplugBetweenScanAndOpen()
{
    QFETCH(QString, device);
    QVERIFY(pen("plug " + device));
    Link link;
    g_beforeOpen = [device] { QVERIFY(pen("unplug " + device)); };
    link.transport.refreshDevice();
    QVERIFY(!g_beforeOpen);
    QVERIFY(penFrames().isEmpty());
    link.transport.writeData(CommandFrames::vibrate());
    QVERIFY(penFrames().isEmpty());

    QVERIFY(pen("plug " + device));
    link.transport.slotDbt_DevNodes();
    QCOMPARE(penFrames(), QStringList { device + ' ' + HostOnline });
    QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 B1 00 00 50 00")));
    QVERIFY(link.reports.waitForCount(1));
    QCOMPARE(link.reports.entries(), QStringList { "BA A4 B1 00 00 50 00" });
}

void TestLinkFaults::acknowledgementsTwiceLateOrCrossed_data()
{
    // Steps: "S" / "M" enqueue the mouse speed or key mapping, "ack B8" / "ack B9" the pen
    // sends that acknowledgement, "+N" N ms pass. Expected: what the pen got, in order.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("acknowledged twice: the second releases the key mapping too, which is not repeated")
        << QStringList { "S", "M", "ack B8", "+10", "ack B8", "+30000", "S", "+10" } << QStringList { "S", "M", "S" };
    QTest::newRow("acknowledgement before any command does nothing")
        << QStringList { "ack B9", "+30000", "S", "M", "ack B8", "+10", "ack B9", "+30000" }
        << QStringList { "S", "M" };
    QTest::newRow("crossed: the key mapping's acknowledgement releases the mouse speed")
        << QStringList { "S", "M", "ack B9", "+10", "+8000" } << QStringList { "S", "M", "M" };
    QTest::newRow("late: after the command was given up, it releases the next")
        << QStringList { "S", "M", "+24010", "ack B8", "+30000" } << QStringList { "S", "S", "S", "M" };
    // Before the sending loop's next look: only the awaited command is released, and the
    // rest of the burst is spent on nothing; the key mapping then runs its repeats.
    QTest::newRow("a burst of four: releases the one awaited only")
        << QStringList { "S", "M", "S", "ack B8", "ack B8", "ack B8", "ack B8", "+10", "+30000" }
        << QStringList { "S", "M", "M", "M", "S" };
}

// Whatever the acknowledgements do, every frame is written whole and once per
// transmission, at most one command is on its way, and the channel keeps going.
void TestLinkFaults::acknowledgementsTwiceLateOrCrossed()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QVERIFY(pen("ack off")); // the test's steps are the pen's only acknowledgements
    QVERIFY(pen("plug receiver"));
    Link link;
    link.transport.refreshDevice();
    QVERIFY(link.engineClock.settle());
    VirtualPen::clearFrames();

    int acks = 0;
    for (const QString& step : steps) {
        if (step == "S" || step == "M") {
            link.engine.slotWriteDataToDevice(step == "S" ? Speed : Mapping);
        } else if (step.startsWith("ack ")) {
            QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 " + step.mid(4) + " 00 00 00 00")));
            ++acks;
            QTRY_COMPARE_WITH_TIMEOUT(link.acks.count(), acks, 10000);
        } else {
            QVERIFY(link.engineClock.advance(step.mid(1).toInt()));
        }
        QVERIFY(link.engineClock.settle());
    }
    QStringList got;
    for (const QString& frame : penFrames())
        got.append(frame == "receiver " + EventLog::hex(Speed)         ? "S"
                       : frame == "receiver " + EventLog::hex(Mapping) ? "M"
                                                                       : frame);
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestLinkFaults)
#include "TestLinkFaults.moc"
