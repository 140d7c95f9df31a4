// A million reports through the virtual pen as fast as it takes them, into the device
// link wired as the application wires it. The pen keeps what its buffer holds (as the
// kernel does); of what the transport reads, every report is decoded and reaches the
// main thread, in order; memory stays flat, and a thread writing to the pen meanwhile
// gets its turn.
// A second run delivers no faster than the pen's buffer empties: then nothing is lost.
//   TestReportFlood [-reports N] [-reads M] [-paced P]   (defaults 1000000, 400, 1000: some seconds)
#include <QtTest>

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <vector>

#include "device/CommandFrames.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/VornUSBThread.h"
#include "tests/soak/ProcessFigures.h"
#include "tests/testlib/VirtualPen.h"

namespace {

quint64 g_reports = 1000000;
int g_reads = 400;           // the flood goes on until the transport has read this many
int g_paced = 1000;          // reports delivered no faster than the pen's buffer is emptied
constexpr int kWrites = 200; // frames written by another thread during the flood

using Deliver = int (*)(const unsigned char*, size_t);

// The report numbered n: a custom-button report carrying n in its four argument bytes,
// so the decoder hands on the low 16 bits as key and state.
void numberReport(unsigned char* report, quint32 n)
{
    report[3] = (n >> 24) & 0xFF;
    report[4] = (n >> 16) & 0xFF;
    report[5] = (n >> 8) & 0xFF;
    report[6] = n & 0xFF;
}

} // namespace

class Decoded : public QObject
{
    Q_OBJECT
public:
    std::vector<quint32> numbers;
public slots:
    void slotCustomButton(int key, int state) { numbers.push_back(quint32(key << 8 | state)); }
};

// The device link as the application wires it, on the virtual pen's receiver; every
// report the reading thread sees is noted with its full number.
struct Link
{
    Link()
    {
        QObject::connect(
            &transport, &VornUSBThread::sigReceiveUSBData, &transport,
            [this](const QByteArray& r) {
                if (r.size() < 7)
                    return;
                const auto b = reinterpret_cast<const unsigned char*>(r.constData());
                std::lock_guard<std::mutex> lock(readMutex);
                read.push_back(quint32(b[3]) << 24 | quint32(b[4]) << 16 | quint32(b[5]) << 8 | b[6]);
                ++readCount;
            },
            Qt::DirectConnection);
        // Both hops queued into the main thread, as at start-up.
        QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, &decoder,
                         &DeviceDataResolverEngine::slotRecievedData);
        QObject::connect(&decoder, &DeviceDataResolverEngine::sigCustomButton, &decoded, &Decoded::slotCustomButton);
        transport.refreshDevice();
        VirtualPen::clearFrames();
    }

    // Every report read was decoded and reached the main thread, in the order read, and
    // none was read twice or out of order.
    QString orderFault()
    {
        std::lock_guard<std::mutex> lock(readMutex);
        if (decoded.numbers.size() != read.size())
            return QStringLiteral("%1 read, %2 decoded").arg(read.size()).arg(decoded.numbers.size());
        for (size_t i = 0; i < read.size(); ++i) {
            if (i > 0 && read[i] <= read[i - 1])
                return QStringLiteral("read %1 after %2").arg(read[i]).arg(read[i - 1]);
            if (decoded.numbers[i] != (read[i] & 0xFFFF))
                return QStringLiteral("report %1 decoded as %2").arg(read[i]).arg(decoded.numbers[i]);
        }
        return QString();
    }

    DeviceDataResolverEngine decoder;
    VornUSBThread transport;
    Decoded decoded;
    std::mutex readMutex;
    std::vector<quint32> read;
    std::atomic<int> readCount { 0 };
};

Deliver penDelivery() { return reinterpret_cast<Deliver>(dlsym(RTLD_DEFAULT, "vornpen_deliver")); }

class TestReportFlood : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void millionReports();
    void pacedToThePensBufferNoneLost();
};

void TestReportFlood::init()
{
    VirtualPen::reset();
    QVERIFY2(penDelivery(), "runs on the virtual pen");
    QVERIFY(VirtualPen::command(QStringLiteral("plug receiver")));
}

void TestReportFlood::millionReports()
{
    const Deliver deliver = penDelivery();
    Link link;
    const long startKb = ProcessFigures::residentKb();
    std::atomic<bool> flooding { true };
    std::atomic<quint64> delivered { 0 };
    std::thread pen([&] {
        unsigned char report[7] = { 0xBA, 0xA4, 0xF2, 0, 0, 0, 0 };
        quint32 n = 0;
        while (n < g_reports || link.readCount.load() < g_reads) {
            numberReport(report, n++);
            deliver(report, sizeof report);
        }
        delivered = n;
        flooding = false;
    });
    std::atomic<int> written { 0 };
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) {
            link.transport.writeData(CommandFrames::vibrate());
            ++written;
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(!flooding.load(), 600000);
    pen.join();
    writer.join();
    // What is still in the pen's buffer is read within its 64 polls.
    QTest::qWait(500);
    QTRY_COMPARE_WITH_TIMEOUT(link.decoded.numbers.size(), size_t(link.readCount.load()), 20000);
    const long endKb = ProcessFigures::residentKb();

    std::printf("flood: %llu reports delivered, %d read and decoded, the rest kept out by the pen's full "
                "buffer; resident %ld kB at the start, %ld kB at the end\n",
                static_cast<unsigned long long>(delivered.load()), link.readCount.load(), startKb, endKb);
    QVERIFY(link.readCount.load() >= g_reads);
    const QString fault = link.orderFault();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(written.load(), kWrites);
    QCOMPARE(VirtualPen::frames().size(), kWrites);
#if !defined(__SANITIZE_ADDRESS__)
    QVERIFY2(endKb - startKb < 16 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(endKb - startKb)));
#endif
}

// Never more at once than the pen's buffer holds: every report delivered is read,
// decoded and passed on, in order.
void TestReportFlood::pacedToThePensBufferNoneLost()
{
    const Deliver deliver = penDelivery();
    Link link;
    unsigned char report[7] = { 0xBA, 0xA4, 0xF2, 0, 0, 0, 0 };
    constexpr int kBuffer = 64;
    // The transport has the node open twice: hidapi's handle, which it writes to, and
    // the descriptor it reads.
    constexpr int kOpens = 2;
    for (int n = 0; n < g_paced;) {
        for (int i = 0; i < kBuffer && n < g_paced; ++i) {
            numberReport(report, quint32(n++));
            QCOMPARE(deliver(report, sizeof report), kOpens);
        }
        QTRY_COMPARE_WITH_TIMEOUT(link.readCount.load(), n, 20000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(link.decoded.numbers.size(), size_t(g_paced), 20000);
    const QString fault = link.orderFault();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    std::printf("paced: %d reports delivered, read and decoded\n", g_paced);
}

int main(int argc, char** argv)
{
    QStringList testArgs;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "-reports") == 0 && i + 1 < argc)
            g_reports = qMax(1ull, strtoull(argv[++i], nullptr, 10));
        else if (qstrcmp(argv[i], "-paced") == 0 && i + 1 < argc)
            g_paced = qMax(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "-reads") == 0 && i + 1 < argc)
            g_reads = qMax(1, atoi(argv[++i]));
        else
            testArgs << QString::fromLocal8Bit(argv[i]);
    }
    QCoreApplication app(argc, argv);
    TestReportFlood test;
    return QTest::qExec(&test, testArgs);
}

#include "TestReportFlood.moc"
