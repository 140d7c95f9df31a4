#include <QtTest>

#include <mutex>

#include "EventLog.h"
#include "ManualClock.h"
#include "device/CommandFrames.h"
#include "device/VornUSBThread.h"
#include "tests/testlib/MessageRecorder.h"
#include "tests/testlib/VirtualPen.h"

namespace {

const QString HostOnline = EventLog::hex(CommandFrames::hostOnline());
const QString LeaveBluetooth = EventLog::hex(CommandFrames::leaveBluetooth());
const QString LinkLost = EventLog::hex(CommandFrames::linkLost());

// "receiver BA A4 B0 00 00 11 00" for every frame the pen got.
QStringList penFrames()
{
    QStringList out;
    for (const VirtualPen::Frame& frame : VirtualPen::framesWithDevices())
        out.append(frame.device + ' ' + EventLog::hex(frame.bytes));
    return out;
}

// The transport, its reports logged straight from the reading thread; on real time
// unless given a clock.
struct Transport
{
    explicit Transport(WaitClock* clock = nullptr)
        : thread(nullptr, clock)
    {
        QObject::connect(&thread, &VornUSBThread::sigReceiveUSBData,
                         [this](const QByteArray& data) { reports.add(EventLog::hex(data)); });
    }
    EventLog reports;
    VornUSBThread thread;
};

bool plug(const QString& device) { return VirtualPen::command("plug " + device); }
bool unplug(const QString& device) { return VirtualPen::command("unplug " + device); }

} // namespace

class TestVornUSBThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startWithNoPenReadsNothing();
    void opensThePreferredDevice_data();
    void opensThePreferredDevice();
    void switchesFromBluetoothToTheReceiver();
    void openReceiverStaysWhenBluetoothAppears();
    void unplugLosesTheLinkOnceUntilReplugged_data();
    void unplugLosesTheLinkOnceUntilReplugged();
    void reportsArriveAsReadInOrder();
    void lostDeviceEndsOnTheBestPresent_data();
    void lostDeviceEndsOnTheBestPresent();
    void failedWriteIsLoggedAndKeepsTheDevice();
};

void TestVornUSBThread::initTestCase() { MessageRecorder::install(); }

void TestVornUSBThread::init()
{
    VirtualPen::reset();
    MessageRecorder::take();
}

// No pen: nothing is opened, written, read or logged; the loop wakes for the pen once
// it is plugged and the devices are scanned again.
void TestVornUSBThread::startWithNoPenReadsNothing()
{
    Transport transport;
    transport.thread.refreshDevice();
    transport.thread.writeData(CommandFrames::vibrate());
    QVERIFY(!VirtualPen::send(EventLog::bytes("BA A4 F8 00 00 00 00"))); // nobody has the pen open
    QVERIFY(penFrames().isEmpty());

    QVERIFY(plug("receiver"));
    transport.thread.refreshDevice();
    QCOMPARE(penFrames(), QStringList { "receiver " + HostOnline });
    QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 F7 00 00 00 00")));
    QVERIFY(transport.reports.waitForCount(1));
    QCOMPARE(transport.reports.entries(), QStringList { "BA A4 F7 00 00 00 00" });
    QCOMPARE(MessageRecorder::take(), QStringList());
}

void TestVornUSBThread::opensThePreferredDevice_data()
{
    QTest::addColumn<QStringList>("plugged");
    QTest::addColumn<QString>("opened");
    QTest::newRow("receiver") << QStringList { "receiver" } << "receiver";
    QTest::newRow("bluetooth") << QStringList { "bluetooth" } << "bluetooth";
    QTest::newRow("both: the receiver") << QStringList { "bluetooth", "receiver" } << "receiver";
}

void TestVornUSBThread::opensThePreferredDevice()
{
    QFETCH(QStringList, plugged);
    QFETCH(QString, opened);
    for (const QString& device : plugged)
        QVERIFY(plug(device));

    Transport transport;
    transport.thread.refreshDevice();
    QCOMPARE(penFrames(), QStringList { opened + ' ' + HostOnline });
    // Only the pen's vendor collection of that device is open.
    QVERIFY(VirtualPen::status().contains(opened + " plugged " + VirtualPen::penNodePath(opened) + " open 1"));

    transport.thread.writeData(CommandFrames::vibrate());
    QCOMPARE(penFrames().last(), opened + ' ' + EventLog::hex(CommandFrames::vibrate()));
}

// The Bluetooth pen is told to let go, the pause passes, then the receiver is opened.
void TestVornUSBThread::switchesFromBluetoothToTheReceiver()
{
    QVERIFY(plug("bluetooth"));
    Transport transport;
    transport.thread.refreshDevice();
    VirtualPen::clearFrames();

    QVERIFY(plug("receiver"));
    transport.thread.slotDbt_DevNodes();
    const QList<VirtualPen::Frame> frames = VirtualPen::framesWithDevices();
    QCOMPARE(penFrames(), (QStringList { "bluetooth " + LeaveBluetooth, "receiver " + HostOnline }));
    QVERIFY2(frames.at(1).ms - frames.at(0).ms >= 500,
             qPrintable(QString("%1 ms between the frames").arg(frames.at(1).ms - frames.at(0).ms)));
    QVERIFY(VirtualPen::status().contains("bluetooth plugged " + VirtualPen::penNodePath("bluetooth") + " open 0"));

    QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 F8 00 00 00 00")));
    QVERIFY(transport.reports.waitForCount(1));
    QCOMPARE(transport.reports.entries(), QStringList { "BA A4 F8 00 00 00 00" });
}

void TestVornUSBThread::openReceiverStaysWhenBluetoothAppears()
{
    QVERIFY(plug("receiver"));
    Transport transport;
    transport.thread.refreshDevice();
    QVERIFY(plug("bluetooth"));
    transport.thread.slotDbt_DevNodes();

    QCOMPARE(penFrames(), QStringList { "receiver " + HostOnline });
    QVERIFY(VirtualPen::status().contains("bluetooth plugged " + VirtualPen::penNodePath("bluetooth") + " open 0"));
    transport.thread.writeData(CommandFrames::annotationOn());
    QCOMPARE(penFrames().last(), "receiver " + EventLog::hex(CommandFrames::annotationOn()));
}

void TestVornUSBThread::unplugLosesTheLinkOnceUntilReplugged_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("byNotification"); // reopened through slotDbt_DevNodes, else refreshDevice
    QTest::newRow("receiver, refresh") << "receiver" << false;
    QTest::newRow("receiver, device-change notification") << "receiver" << true;
    QTest::newRow("bluetooth, refresh") << "bluetooth" << false;
    QTest::newRow("bluetooth, device-change notification") << "bluetooth" << true;
}

// One link-lost frame, then the transport is closed: writes go nowhere and log nothing,
// and nothing is read until a scan finds the pen again.
void TestVornUSBThread::unplugLosesTheLinkOnceUntilReplugged()
{
    QFETCH(QString, device);
    QFETCH(bool, byNotification);
    QVERIFY(plug(device));
    Transport transport;
    transport.thread.refreshDevice();
    VirtualPen::clearFrames();

    QVERIFY(unplug(device));
    QVERIFY(transport.reports.waitForCount(1));
    QCOMPARE(transport.reports.entries(), QStringList { LinkLost });
    transport.thread.writeData(CommandFrames::vibrate());
    QCOMPARE(MessageRecorder::take(), QStringList());

    QVERIFY(plug(device));
    if (byNotification)
        transport.thread.slotDbt_DevNodes();
    else
        transport.thread.refreshDevice();
    QCOMPARE(penFrames(), QStringList { device + ' ' + HostOnline });
    QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 B1 00 00 50 00")));
    QVERIFY(transport.reports.waitForCount(2));
    // The report behind the link-lost frame shows the loop went on without a second one.
    QCOMPARE(transport.reports.entries(), (QStringList { LinkLost, "BA A4 B1 00 00 50 00" }));
}

// Every report as the library returned it, whatever its length: the decoder judges.
void TestVornUSBThread::reportsArriveAsReadInOrder()
{
    QVERIFY(plug("receiver"));
    Transport transport;
    transport.thread.refreshDevice();

    QByteArray longest = EventLog::bytes("BA A4 F8 00 00 00 00");
    longest.append(QByteArray(64 - longest.size(), '\x5A'));
    const QList<QByteArray> sent = { EventLog::bytes("BA A4 F1"), EventLog::bytes("BA A4 F1 00 00 01 00"), longest,
                                     EventLog::bytes("BA A4 F1 00 00 00 00") };
    QStringList expected;
    for (const QByteArray& report : sent) {
        QVERIFY(VirtualPen::send(report));
        expected.append(EventLog::hex(report));
    }
    QVERIFY(transport.reports.waitForCount(sent.size()));
    QCOMPARE(transport.reports.entries(), expected);
}

void TestVornUSBThread::lostDeviceEndsOnTheBestPresent_data()
{
    // Steps: "hold" keeps the reading thread from acting on what it wakes for, "release"
    // lets it go; "unplug X", "plug X"; "notify" is the device-change notification;
    // "failure" waits until the reading thread has reported the lost link and settled.
    QTest::addColumn<QStringList>("plugged");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("ends");
    QTest::newRow("receiver goes, Bluetooth present: read failure first")
        << QStringList { "receiver", "bluetooth" } << QStringList { "unplug receiver", "failure", "notify" }
        << "bluetooth";
    QTest::newRow("receiver goes, Bluetooth present: notification first")
        << QStringList { "receiver", "bluetooth" }
        << QStringList { "hold", "unplug receiver", "notify", "release", "failure" } << "bluetooth";
    QTest::newRow("receiver out and in at once: read failure between")
        << QStringList { "receiver" } << QStringList { "unplug receiver", "failure", "plug receiver", "notify" }
        << "receiver";
    QTest::newRow("receiver out and in at once: notification first")
        << QStringList { "receiver" }
        << QStringList { "hold", "unplug receiver", "plug receiver", "notify", "release", "failure" } << "receiver";
    QTest::newRow("receiver out and in at once, Bluetooth present: notification first")
        << QStringList { "receiver", "bluetooth" }
        << QStringList { "hold", "unplug receiver", "plug receiver", "notify", "release", "failure" } << "receiver";
}

// Whichever comes first, the read failure or the device-change notification, the link
// is lost once and the transport ends on the preferred device present: opened once,
// greeted once, written to and read from.
void TestVornUSBThread::lostDeviceEndsOnTheBestPresent()
{
    QFETCH(QStringList, plugged);
    QFETCH(QStringList, steps);
    QFETCH(QString, ends);
    for (const QString& device : plugged)
        QVERIFY(plug(device));
    ManualClock clock;
    Transport transport(&clock);
    transport.thread.refreshDevice();
    QVERIFY(clock.settle());
    QCOMPARE(penFrames(), QStringList { "receiver " + HostOnline });
    VirtualPen::clearFrames();

    for (const QString& step : steps) {
        if (step == "hold") {
            clock.holdWakeups();
        } else if (step == "release") {
            clock.releaseWakeups();
        } else if (step == "notify") {
            transport.thread.slotDbt_DevNodes();
        } else if (step == "failure") {
            QVERIFY(transport.reports.waitForCount(1));
            QVERIFY(clock.settle());
        } else {
            QVERIFY2(VirtualPen::command(step), qPrintable(step));
        }
    }
    QVERIFY(clock.settle());
    QCOMPARE(transport.reports.entries(), QStringList { LinkLost });
    QCOMPARE(penFrames(), QStringList { ends + ' ' + HostOnline });
    QVERIFY(VirtualPen::status().contains(ends + " plugged " + VirtualPen::penNodePath(ends) + " open 1"));
    transport.thread.writeData(CommandFrames::vibrate());
    QCOMPARE(penFrames().last(), ends + ' ' + EventLog::hex(CommandFrames::vibrate()));
    QVERIFY(VirtualPen::send(EventLog::bytes("BA A4 F7 00 00 00 00")));
    QVERIFY(transport.reports.waitForCount(2));
    QCOMPARE(transport.reports.entries(), (QStringList { LinkLost, "BA A4 F7 00 00 00 00" }));
}

// A write the library refuses is logged once with its error text; the device stays open.
void TestVornUSBThread::failedWriteIsLoggedAndKeepsTheDevice()
{
    QVERIFY(plug("receiver"));
    Transport transport;
    transport.thread.refreshDevice();
    VirtualPen::clearFrames();

    transport.thread.writeData(QByteArray(66, '\xBA')); // longer than any report
    QCOMPARE(MessageRecorder::take(), QStringList { "Write Res = -1,error:hid_write: report longer than 65 bytes" });
    transport.thread.writeData(CommandFrames::vibrate());
    QCOMPARE(penFrames(), QStringList { "receiver " + EventLog::hex(CommandFrames::vibrate()) });
    QCOMPARE(MessageRecorder::take(), QStringList());
}

QTEST_GUILESS_MAIN(TestVornUSBThread)
#include "TestVornUSBThread.moc"
