#include <QtTest>

#include "EventLog.h"
#include "ManualClock.h"
#include "device/CommandEngine.h"
#include "device/CommandFrames.h"
#include "device/DeviceDataResolverEngine.h"

namespace {

const QByteArray Speed = CommandFrames::mouseSpeed(4);
const QByteArray Mapping = CommandFrames::keyMapping(0, 5, 2, 6);
const QString SpeedHex = EventLog::hex(Speed);
const QString MappingHex = EventLog::hex(Mapping);

// The engine with its threads on a manual clock; every write is logged as
// "<ms> <frame>" at the clock's time.
struct Channel
{
    ManualClock clock;
    EventLog writes;
    CommandEngine engine { nullptr,
                           [this](const QByteArray& frame) {
                               writes.add(QString("%1 %2").arg(clock.now()).arg(EventLog::hex(frame)));
                           },
                           &clock };
};

QString at(qint64 ms, const QString& frame) { return QString("%1 %2").arg(ms).arg(frame); }

} // namespace

class TestCommandEngine : public QObject
{
    Q_OBJECT

private slots:
    void acknowledgementReleasesTheNextCommand_data();
    void acknowledgementReleasesTheNextCommand();
    void unacknowledgedCommandIsSentThreeTimesThenDropped_data();
    void unacknowledgedCommandIsSentThreeTimesThenDropped();
    void clearQueueDropsPendingAndQueued_data();
    void clearQueueDropsPendingAndQueued();
    void emptyByteArrayIsQueuedButNeverSent();
    void idleChannelWritesNothing();
};

void TestCommandEngine::acknowledgementReleasesTheNextCommand_data()
{
    QTest::addColumn<QString>("ackReport"); // through the decoder; empty: slotConfirmMapping
    QTest::newRow("0xB8 acknowledges mouse speed") << "BA A4 B8 00 00 04 00";
    QTest::newRow("0xB9 also releases mouse speed") << "BA A4 B9 00 00 00 00";
    QTest::newRow("slotConfirmMapping") << QString();
}

// The pen comes on line: mouse speed goes out at once, key mapping only once the pen
// has acknowledged, within one 10 ms look of the sending loop.
void TestCommandEngine::acknowledgementReleasesTheNextCommand()
{
    QFETCH(QString, ackReport);
    Channel channel;
    DeviceDataResolverEngine decoder(nullptr, &channel.clock);
    QObject::connect(&decoder, &DeviceDataResolverEngine::sigCancelTimeout, &channel.engine,
                     &CommandEngine::cancelTimeout, Qt::DirectConnection);
    QVERIFY(channel.clock.settle());

    channel.engine.slotWriteDataToDevice(Speed);
    channel.engine.slotWriteDataToDevice(Mapping);
    QVERIFY(channel.clock.settle());
    QCOMPARE(channel.writes.entries(), QStringList { at(0, SpeedHex) });

    QVERIFY(channel.clock.advance(5000));
    QCOMPARE(channel.writes.count(), 1);

    if (ackReport.isEmpty())
        channel.engine.slotConfirmMapping(0);
    else
        decoder.slotRecievedData(EventLog::bytes(ackReport));
    QVERIFY(channel.clock.settle());
    QVERIFY(channel.clock.advance(10));
    QCOMPARE(channel.writes.entries(), (QStringList { at(0, SpeedHex), at(5010, MappingHex) }));

    // The key mapping is now the one awaited: it is repeated, the mouse speed is not.
    QVERIFY(channel.clock.advance(8000));
    const QStringList later = channel.writes.entries().mid(2);
    QCOMPARE(later.size(), 1);
    QVERIFY2(later.first().endsWith(MappingHex), qPrintable(later.first()));
}

void TestCommandEngine::unacknowledgedCommandIsSentThreeTimesThenDropped_data()
{
    QTest::addColumn<bool>("followerQueued");
    QTest::newRow("alone") << false;
    QTest::newRow("key mapping queued behind") << true;
}

// First transmission at once, again on the 8th and 16th tick, given up on the 24th; then
// the next queued command goes out.
void TestCommandEngine::unacknowledgedCommandIsSentThreeTimesThenDropped()
{
    QFETCH(bool, followerQueued);
    Channel channel;
    QVERIFY(channel.clock.settle());
    channel.engine.slotWriteDataToDevice(Speed);
    if (followerQueued)
        channel.engine.slotWriteDataToDevice(Mapping);

    QVERIFY(channel.clock.advance(23999));
    const QStringList threeTimes = { at(0, SpeedHex), at(8000, SpeedHex), at(16000, SpeedHex) };
    QCOMPARE(channel.writes.entries(), threeTimes);

    QVERIFY(channel.clock.advance(1 + 10));
    if (!followerQueued) {
        QVERIFY(channel.clock.advance(60000));
        QCOMPARE(channel.writes.entries(), threeTimes);
        return;
    }
    // Dropped on the 24th tick; the sending loop looks every 10 ms and may look in the
    // same moment, just before the drop.
    const QStringList writes = channel.writes.entries();
    QCOMPARE(writes.size(), 4);
    QVERIFY2(writes.last() == at(24000, MappingHex) || writes.last() == at(24010, MappingHex),
             qPrintable(writes.last()));
}

void TestCommandEngine::clearQueueDropsPendingAndQueued_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("marker") << CommandFrames::clearQueueMarker();
    QTest::newRow("marker with trailing bytes") << QByteArray("CLEARQUEUE\r\n\x01\x02");
}

// The pen went off line: nothing stale may follow, and a fresh command goes out at once.
void TestCommandEngine::clearQueueDropsPendingAndQueued()
{
    QFETCH(QByteArray, marker);
    Channel channel;
    QVERIFY(channel.clock.settle());
    channel.engine.slotWriteDataToDevice(Speed);
    channel.engine.slotWriteDataToDevice(Mapping);
    channel.engine.slotWriteDataToDevice(CommandFrames::mouseSpeed(9));
    QVERIFY(channel.clock.settle());
    QCOMPARE(channel.writes.entries(), QStringList { at(0, SpeedHex) });

    QVERIFY(channel.clock.advance(3000));
    channel.engine.slotWriteDataToDevice(marker);
    QVERIFY(channel.clock.advance(60000));
    QCOMPARE(channel.writes.entries(), QStringList { at(0, SpeedHex) });

    channel.engine.slotWriteDataToDevice(Mapping);
    QVERIFY(channel.clock.settle());
    QCOMPARE(channel.writes.entries(), (QStringList { at(0, SpeedHex), at(63000, MappingHex) }));
}

// An empty byte array stays in the queue unsent; frames behind it still go out.
void TestCommandEngine::emptyByteArrayIsQueuedButNeverSent()
{
    Channel channel;
    QVERIFY(channel.clock.settle());
    channel.engine.slotWriteDataToDevice(QByteArray());
    QVERIFY(channel.clock.advance(30000));
    QCOMPARE(channel.writes.count(), 0);

    channel.engine.slotWriteDataToDevice(Speed);
    QVERIFY(channel.clock.advance(10));
    QCOMPARE(channel.writes.entries(), QStringList { at(30010, SpeedHex) });

    channel.engine.cancelTimeout(184);
    QVERIFY(channel.clock.advance(30000));
    QCOMPARE(channel.writes.count(), 1);
}

void TestCommandEngine::idleChannelWritesNothing()
{
    Channel channel;
    QVERIFY(channel.clock.settle());
    QVERIFY(channel.clock.advance(60000));
    QCOMPARE(channel.writes.count(), 0);
}

QTEST_GUILESS_MAIN(TestCommandEngine)
#include "TestCommandEngine.moc"
