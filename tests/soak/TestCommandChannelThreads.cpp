// The command channel and the transport's writes used from several threads at once, with
// the pen acknowledging through the decoder and spurious confirmations from yet another
// thread, as the ThreadSanitizer build runs it: every command reaches the pen whole and
// in each sender's order, every direct frame exactly once.
#include <QtTest>

#include <thread>
#include <vector>

#include "device/CommandEngine.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/VornUSBThread.h"
#include "tests/testlib/VirtualPen.h"

namespace {

constexpr int kSenders = 4;   // threads queueing acknowledged commands
constexpr int kCommands = 25; // each
constexpr int kWriters = 2;   // threads writing frames straight to the transport
constexpr int kFrames = 50;   // each
constexpr int kConfirmations = 100;

// A mouse-speed command (acknowledged by the pen) or a vibration frame (not), marked
// with its sender and number.
QByteArray frame(unsigned char code, int sender, int n)
{
    return QByteArray("\xBA\xA4", 2) + char(code) + char(sender) + char(n) + QByteArray(2, '\0');
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// What one sender sent, in order.
QStringList sent(unsigned char code, int sender, int count)
{
    QStringList frames;
    for (int n = 0; n < count; ++n)
        frames.append(hex(frame(code, sender, n)));
    return frames;
}

// The frames of one sender among those the pen got, in the pen's order.
QStringList framesOf(const QStringList& got, unsigned char code, int sender, int count)
{
    const QStringList own = sent(code, sender, count);
    QStringList out;
    for (const QString& f : got)
        if (own.contains(f))
            out.append(f);
    return out;
}

} // namespace

class TestCommandChannelThreads : public QObject
{
    Q_OBJECT

private slots:
    void sendersOnManyThreads();
};

void TestCommandChannelThreads::sendersOnManyThreads()
{
    VirtualPen::reset();
    QVERIFY(VirtualPen::command(QStringLiteral("plug receiver")));
    DeviceDataResolverEngine decoder;
    VornUSBThread transport;
    CommandEngine engine(nullptr, [&transport](const QByteArray& f) { transport.writeData(f); });
    // As at start-up, both hops queued into the main thread (which the waits below run).
    QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, &decoder,
                     &DeviceDataResolverEngine::slotRecievedData);
    QObject::connect(&decoder, &DeviceDataResolverEngine::sigCancelTimeout, &engine, &CommandEngine::cancelTimeout);
    transport.refreshDevice();
    VirtualPen::clearFrames();

    std::vector<std::thread> threads;
    for (int s = 1; s <= kSenders; ++s)
        threads.emplace_back([&engine, s] {
            for (int n = 0; n < kCommands; ++n)
                engine.slotWriteDataToDevice(frame(0xB8, s, n));
        });
    for (int w = 1; w <= kWriters; ++w)
        threads.emplace_back([&transport, w] {
            for (int n = 0; n < kFrames; ++n)
                transport.writeData(frame(0xB2, w, n));
        });
    threads.emplace_back([&engine] {
        for (int n = 0; n < kConfirmations; ++n)
            engine.slotConfirmMapping(0);
    });
    for (std::thread& t : threads)
        t.join();

    // Each command waits for the one before it to be acknowledged or confirmed away.
    auto firstSeen = [](const QStringList& frames) {
        QStringList unique;
        for (const QString& f : frames)
            if (f.startsWith(QLatin1String("BA A4 B8")) && !unique.contains(f))
                unique.append(f);
        return unique;
    };
    QTRY_COMPARE_WITH_TIMEOUT(firstSeen(VirtualPen::frames()).size(), kSenders * kCommands, 120000);
    const QStringList frames = VirtualPen::frames();
    const QStringList commands = firstSeen(frames);
    for (int s = 1; s <= kSenders; ++s)
        QCOMPARE(framesOf(commands, 0xB8, s, kCommands), sent(0xB8, s, kCommands));
    for (int w = 1; w <= kWriters; ++w)
        QCOMPARE(framesOf(frames, 0xB2, w, kFrames), sent(0xB2, w, kFrames));
    for (const QString& f : frames)
        QVERIFY2(f.startsWith(QLatin1String("BA A4 B8")) || f.startsWith(QLatin1String("BA A4 B2")), qPrintable(f));
}

QTEST_GUILESS_MAIN(TestCommandChannelThreads)
#include "TestCommandChannelThreads.moc"
