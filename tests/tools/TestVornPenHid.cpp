// The virtual pen as the program sees it: hidapi calls in this very process.
#include "tests/testlib/VirtualPen.h"

#include <hidapi/hidapi.h>

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

struct HandleCloser
{
    void operator()(hid_device* d) const { hid_close(d); }
};
using Handle = std::unique_ptr<hid_device, HandleCloser>;

const QByteArray kLaserDown = QByteArray::fromHex("BAA4F1000001 00");

Handle openPath(const QString& path) { return Handle(hid_open_path(path.toLatin1().constData())); }

Handle openPen(const QString& device) { return openPath(VirtualPen::penNodePath(device)); }

QByteArray readReport(hid_device* dev, int timeoutMs = 0, size_t length = 65)
{
    QByteArray buffer(int(length), '\0');
    const int n = hid_read_timeout(dev, reinterpret_cast<unsigned char*>(buffer.data()), length, timeoutMs);
    return n < 0 ? QByteArray("error") : buffer.left(n);
}

int writeFrame(hid_device* dev, const QByteArray& frame)
{
    return hid_write(dev, reinterpret_cast<const unsigned char*>(frame.constData()), size_t(frame.size()));
}

QString wide(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }

struct Entry
{
    QString path;
    int interfaceNumber;
    unsigned short usagePage;
    unsigned short vendorId;
    hid_bus_type bus;
    QString product;
};

QList<Entry> enumerate(unsigned short vid, unsigned short pid)
{
    QList<Entry> out;
    hid_device_info* list = hid_enumerate(vid, pid);
    for (hid_device_info* i = list; i; i = i->next)
        out.append({ QString::fromLatin1(i->path), i->interface_number, i->usage_page, i->vendor_id, i->bus_type,
                     wide(i->product_string) });
    hid_free_enumeration(list);
    return out;
}

// A descriptor of the node's own, as a program that polls the node opens it.
struct Descriptor
{
    explicit Descriptor(const QString& path, int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC)
        : fd(::open(path.toLatin1().constData(), flags))
        , error(errno)
    { }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    QByteArray read(size_t length = 65) const
    {
        QByteArray buffer(int(length), '\0');
        const ssize_t n = ::read(fd, buffer.data(), length);
        return n < 0 ? QByteArray(errno == EAGAIN ? "nothing" : "error")
            : n == 0 ? QByteArray("end")
                     : buffer.left(int(n));
    }
    short poll(int timeoutMs = 0) const
    {
        pollfd p { fd, POLLIN, 0 };
        return ::poll(&p, 1, timeoutMs) > 0 ? p.revents : 0;
    }
    const int fd;
    const int error;
};

} // namespace

class TestVornPenHid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void enumerationPerDevice_data();
    void enumerationPerDevice();
    void enumerationFilters();
    void openOnlyPluggedNodes_data();
    void openOnlyPluggedNodes();
    void openByIds();
    void readWithoutReports();
    void reportsReachEveryHandle();
    void shortBufferTakesWholeReport();
    void blockingReadWakesOnReport();
    void queueKeepsAtMost64Reports();
    void reportsGoToNewestOpenPenNode();
    void unplugFailsOpenHandles();
    void nodeDescriptorReadsAsHidraw();
    void nodeDescriptorSleepsUntilReportOrUnplug();
    void nodeDescriptorOnlyForPluggedNodes();
    void replugGivesNewPath();
    void plugStateIsChecked();
    void acknowledgements_data();
    void acknowledgements();
    void framesLog();
    void badWritesAreRefused_data();
    void badWritesAreRefused();
    void nullHandleIsRefused();
    void environmentNoLongerCarriesPen();
};

void TestVornPenHid::init() { VirtualPen::reset(); }

void TestVornPenHid::enumerationPerDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("bus");
    QTest::addColumn<QString>("product");
    // "interface:usage page" of every entry, in the library's order
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("nodes");

    QTest::newRow("receiver") << "receiver" << 0x2312 << 0x863D << int(HID_API_BUS_USB) << "2.4G"
                              << QStringList { "0:1", "1:1", "2:ff00", "2:c" } << 3;
    QTest::newRow("bluetooth") << "bluetooth" << 0x245E << 0x8632 << int(HID_API_BUS_BLUETOOTH) << QString()
                               << QStringList { "-1:1", "-1:ff00", "-1:c" } << 1;
}

void TestVornPenHid::enumerationPerDevice()
{
    QFETCH(QString, device);
    QFETCH(int, vendorId);
    QFETCH(int, productId);
    QFETCH(int, bus);
    QFETCH(QString, product);
    QFETCH(QStringList, entries);
    QFETCH(int, nodes);

    QVERIFY(enumerate(vendorId, productId).isEmpty());
    QVERIFY(VirtualPen::command("plug " + device));
    const QList<Entry> list = enumerate(vendorId, productId);

    QStringList seen;
    QSet<QString> paths;
    QString vendorPath;
    for (const Entry& e : list) {
        seen << QString::number(e.interfaceNumber) + ":" + QString::number(e.usagePage, 16);
        paths << e.path;
        QVERIFY2(QRegularExpression("^/dev/hidraw[0-9]+$").match(e.path).hasMatch(), qPrintable(e.path));
        QCOMPARE(int(e.bus), bus);
        if (!product.isEmpty())
            QCOMPARE(e.product, product);
        else
            QVERIFY(!e.product.isEmpty());
        if (e.usagePage == 0xFF00)
            vendorPath = e.path;
    }
    QCOMPARE(seen, entries);
    // Collections of one node share its path: deduplicating by path gives the nodes.
    QCOMPARE(paths.size(), nodes);
    QCOMPARE(list.last().path, vendorPath);
    QCOMPARE(VirtualPen::penNodePath(device), vendorPath);
}

void TestVornPenHid::enumerationFilters()
{
    QVERIFY(VirtualPen::command("plug bluetooth"));
    QVERIFY(VirtualPen::command("plug receiver"));
    const QList<Entry> all = enumerate(0, 0);
    QCOMPARE(all.size(), 7);
    QCOMPARE(all.first().vendorId, 0x245E); // plug order
    QCOMPARE(enumerate(0x2312, 0).size(), 4);
    QCOMPARE(enumerate(0, 0x8632).size(), 3);
    QVERIFY(enumerate(0x2312, 0x8632).isEmpty());
}

void TestVornPenHid::openOnlyPluggedNodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("opens");
    QTest::newRow("pen node") << "pen" << true;
    QTest::newRow("other interface") << "first" << true;
    QTest::newRow("unplugged node") << "gone" << false;
    QTest::newRow("never existed") << "/dev/hidraw999" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a device path") << "2.4G" << false;
}

void TestVornPenHid::openOnlyPluggedNodes()
{
    QFETCH(QString, path);
    QFETCH(bool, opens);

    QVERIFY(VirtualPen::command("plug bluetooth"));
    const QString gone = VirtualPen::penNodePath("bluetooth");
    QVERIFY(VirtualPen::command("unplug bluetooth"));
    QVERIFY(VirtualPen::command("plug receiver"));
    if (path == "pen")
        path = VirtualPen::penNodePath("receiver");
    else if (path == "first")
        path = enumerate(0x2312, 0x863D).first().path;
    else if (path == "gone")
        path = gone;

    Handle h = openPath(path);
    QCOMPARE(bool(h), opens);
    if (!opens)
        QVERIFY(wide(hid_error(nullptr)).contains(path));
}

void TestVornPenHid::openByIds()
{
    QVERIFY(!Handle(hid_open(0x2312, 0x863D, nullptr)));
    QVERIFY(!wide(hid_error(nullptr)).isEmpty());
    QVERIFY(VirtualPen::command("plug receiver"));
    QVERIFY(Handle(hid_open(0x2312, 0x863D, nullptr)));
    QVERIFY(!Handle(hid_open(0x2312, 0x863D, L"no such serial")));
    QVERIFY(!Handle(hid_open_path(nullptr)));
}

void TestVornPenHid::readWithoutReports()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    Handle h = openPen("receiver");
    QVERIFY(h);
    QCOMPARE(hid_set_nonblocking(h.get(), 1), 0);
    unsigned char buffer[65];
    QCOMPARE(hid_read(h.get(), buffer, sizeof buffer), 0);
    QCOMPARE(hid_read_timeout(h.get(), buffer, sizeof buffer, 0), 0);
    QCOMPARE(hid_read_timeout(h.get(), buffer, sizeof buffer, 10), 0);
}

void TestVornPenHid::reportsReachEveryHandle()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    QString why;
    QVERIFY(!VirtualPen::command("send BA A4 F8 00 00 00 00", &why));
    QVERIFY2(why.contains("dropped"), qPrintable(why));

    Handle a = openPen("receiver");
    Handle b = openPen("receiver");
    QVERIFY(a && b);
    QVERIFY(VirtualPen::send(kLaserDown));
    QVERIFY(VirtualPen::command("press pagedown"));
    for (hid_device* h : { a.get(), b.get() }) {
        QCOMPARE(readReport(h), kLaserDown);
        QCOMPARE(readReport(h), QByteArray::fromHex("BAA4F800000000"));
        QCOMPARE(readReport(h), QByteArray());
    }
}

void TestVornPenHid::shortBufferTakesWholeReport()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    Handle h = openPen("receiver");
    QVERIFY(VirtualPen::send(kLaserDown));
    QVERIFY(VirtualPen::command("press pageup"));
    QCOMPARE(readReport(h.get(), 0, 3), kLaserDown.left(3));
    // The rest of the first report is gone, as with a hidraw read.
    QCOMPARE(readReport(h.get()), QByteArray::fromHex("BAA4F700000000"));
}

void TestVornPenHid::blockingReadWakesOnReport()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    Handle h = openPen("receiver");
    QCOMPARE(hid_set_nonblocking(h.get(), 0), 0);
    int n = -2;
    unsigned char buffer[65] = {};
    std::thread reader([&] { n = hid_read(h.get(), buffer, sizeof buffer); });
    QVERIFY(VirtualPen::command("battery 87"));
    reader.join();
    QCOMPARE(n, 7);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), n), QByteArray::fromHex("BAA4B1000057 00"));
}

void TestVornPenHid::queueKeepsAtMost64Reports()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    Handle h = openPen("receiver");
    for (int i = 0; i < 70; ++i)
        QVERIFY(VirtualPen::command(QString("battery %1").arg(i)));
    for (int i = 0; i < 64; ++i)
        QCOMPARE(quint8(readReport(h.get()).at(5)), quint8(i));
    QCOMPARE(readReport(h.get()), QByteArray());
}

void TestVornPenHid::reportsGoToNewestOpenPenNode()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    QVERIFY(VirtualPen::command("plug bluetooth"));
    Handle keyboard = openPath(enumerate(0x2312, 0x863D).first().path);
    QVERIFY(keyboard);
    QVERIFY2(!VirtualPen::send(kLaserDown), "a keyboard interface does not carry the pen's reports");

    Handle bt = openPen("bluetooth");
    Handle rx = openPen("receiver");
    QVERIFY(VirtualPen::status().contains("target receiver"));
    QVERIFY(VirtualPen::command("press click"));
    QCOMPARE(readReport(rx.get()), QByteArray::fromHex("BAA4F500000000"));
    QCOMPARE(readReport(bt.get()), QByteArray());
    QCOMPARE(readReport(keyboard.get()), QByteArray());

    rx.reset();
    QVERIFY(VirtualPen::command("press blank"));
    QCOMPARE(readReport(bt.get()), QByteArray::fromHex("BAA4B700000000"));
}

void TestVornPenHid::unplugFailsOpenHandles()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    Handle h = openPen("receiver");
    QVERIFY(VirtualPen::send(kLaserDown)); // queued, but never read: the node goes first
    Handle waiting = openPen("receiver");

    std::atomic<bool> started { false };
    int blocked = -2;
    std::thread reader([&] {
        unsigned char buffer[65];
        started = true;
        blocked = hid_read_timeout(waiting.get(), buffer, sizeof buffer, -1);
    });
    QTRY_VERIFY(started);
    QTest::qWait(20); // most likely asleep in the read by now; either way it must return
    QVERIFY(VirtualPen::command("unplug receiver"));
    reader.join();
    QCOMPARE(blocked, -1);

    unsigned char buffer[65];
    QCOMPARE(hid_read(h.get(), buffer, sizeof buffer), -1);
    QVERIFY(wide(hid_error(h.get())).contains("disconnected"));
    QCOMPARE(writeFrame(h.get(), QByteArray::fromHex("BAA4B0000011 00")), -1);
    QVERIFY(wide(hid_error(h.get())).contains("disconnected"));
    QVERIFY(VirtualPen::frames().isEmpty());
    QVERIFY(!VirtualPen::send(kLaserDown));
}

// One report per read, cut to the buffer; readable while reports wait; a report reaches
// the descriptor and hidapi's handles alike; 64 wait at most, as in hidraw's buffer.
void TestVornPenHid::nodeDescriptorReadsAsHidraw()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    Descriptor node(VirtualPen::penNodePath("receiver"));
    QVERIFY2(node.fd >= 0, strerror(node.error));
    Handle h = openPen("receiver");
    QCOMPARE(node.poll(), short(0));
    QCOMPARE(node.read(), QByteArray("nothing"));

    QVERIFY(VirtualPen::send(kLaserDown));
    QVERIFY(VirtualPen::command("press pageup"));
    QCOMPARE(node.poll(), short(POLLIN));
    QCOMPARE(node.read(3), kLaserDown.left(3));
    QCOMPARE(node.read(), QByteArray::fromHex("BAA4F700000000"));
    QCOMPARE(node.read(), QByteArray("nothing"));
    QCOMPARE(readReport(h.get()), kLaserDown);

    for (int i = 0; i < 70; ++i)
        QVERIFY(VirtualPen::command(QString("battery %1").arg(i)));
    for (int i = 0; i < 64; ++i)
        QCOMPARE(quint8(node.read().at(5)), quint8(i));
    QCOMPARE(node.read(), QByteArray("nothing"));
}

// A blocking read and a poll without limit sleep until a report comes; unplugging hangs
// the descriptor up: what waited is still read, then the end.
void TestVornPenHid::nodeDescriptorSleepsUntilReportOrUnplug()
{
    QVERIFY(VirtualPen::command("plug bluetooth"));
    Descriptor blocking(VirtualPen::penNodePath("bluetooth"), O_RDONLY);
    Descriptor polled(VirtualPen::penNodePath("bluetooth"));
    QByteArray got;
    std::thread reader([&] { got = blocking.read(); });
    QVERIFY(VirtualPen::command("battery 87"));
    reader.join();
    QCOMPARE(got, QByteArray::fromHex("BAA4B1000057 00"));

    QCOMPARE(polled.read(), QByteArray::fromHex("BAA4B1000057 00"));
    short events = 0;
    std::thread poller([&] { events = polled.poll(-1); });
    QVERIFY(VirtualPen::command("press click"));
    poller.join();
    QCOMPARE(events, short(POLLIN));

    QVERIFY(VirtualPen::command("unplug bluetooth"));
    QVERIFY(polled.poll() & POLLHUP);
    QCOMPARE(polled.read(), QByteArray::fromHex("BAA4F500000000"));
    QCOMPARE(polled.read(), QByteArray("end"));
    QVERIFY(!VirtualPen::send(kLaserDown));
}

void TestVornPenHid::nodeDescriptorOnlyForPluggedNodes()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    const QString gone = VirtualPen::penNodePath("receiver");
    QVERIFY(VirtualPen::command("unplug receiver"));
    for (const QString& path : { gone, QString("/dev/hidraw999"), QString("/dev/hidraw") }) {
        Descriptor node(path);
        QCOMPARE(node.fd, -1);
        QCOMPARE(node.error, ENOENT);
    }
    Descriptor other("/dev/null"); // every other path is the system's
    QVERIFY(other.fd >= 0);
    QCOMPARE(other.read(), QByteArray("end"));
}

void TestVornPenHid::replugGivesNewPath()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    const QString before = VirtualPen::penNodePath("receiver");
    Handle old = openPath(before);
    QVERIFY(VirtualPen::command("unplug receiver"));
    QVERIFY(VirtualPen::command("plug receiver"));
    const QString after = VirtualPen::penNodePath("receiver");
    QVERIFY(!after.isEmpty());
    QVERIFY(after != before);
    QVERIFY(!openPath(before));
    Handle fresh = openPath(after);
    QVERIFY(fresh);
    QVERIFY(VirtualPen::send(kLaserDown));
    QCOMPARE(readReport(fresh.get()), kLaserDown);
    QCOMPARE(readReport(old.get()), QByteArray("error"));
}

void TestVornPenHid::plugStateIsChecked()
{
    QString why;
    QVERIFY(!VirtualPen::command("unplug receiver", &why));
    QVERIFY2(why.contains("not plugged"), qPrintable(why));
    QVERIFY(VirtualPen::command("plug receiver"));
    QVERIFY(!VirtualPen::command("plug receiver", &why));
    QVERIFY2(why.contains("already plugged"), qPrintable(why));
    QVERIFY(!VirtualPen::command("plug usb", &why));
    QVERIFY2(why.contains("receiver or bluetooth"), qPrintable(why));
}

void TestVornPenHid::acknowledgements_data()
{
    QTest::addColumn<QString>("ack");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray none;
    QTest::newRow("mouse speed") << "on" << QByteArray::fromHex("BAA4B8000003 00")
                                 << QByteArray::fromHex("BAA4B800000000");
    QTest::newRow("key mapping") << "on" << QByteArray::fromHex("BAA4B9010203 04")
                                 << QByteArray::fromHex("BAA4B900000000");
    QTest::newRow("short key mapping") << "on" << QByteArray::fromHex("BAA4B9")
                                       << QByteArray::fromHex("BAA4B900000000");
    QTest::newRow("host online") << "on" << QByteArray::fromHex("BAA4B0000011 00") << none;
    QTest::newRow("other header") << "on" << QByteArray::fromHex("BBA4B8000003 00") << none;
    QTest::newRow("off: mouse speed") << "off" << QByteArray::fromHex("BAA4B8000003 00") << none;
    QTest::newRow("off: key mapping") << "off" << QByteArray::fromHex("BAA4B9010203 04") << none;
}

void TestVornPenHid::acknowledgements()
{
    QFETCH(QString, ack);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);

    QVERIFY(VirtualPen::command("plug receiver"));
    QVERIFY(VirtualPen::command("ack " + ack));
    Handle writer = openPen("receiver");
    Handle other = openPen("receiver");
    QCOMPARE(writeFrame(writer.get(), frame), frame.size());
    for (hid_device* h : { writer.get(), other.get() }) {
        QCOMPARE(readReport(h), answer);
        QCOMPARE(readReport(h), QByteArray());
    }
    QCOMPARE(VirtualPen::frames(), QStringList { QString::fromLatin1(frame.toHex(' ').toUpper()) });
}

void TestVornPenHid::framesLog()
{
    QVERIFY(VirtualPen::command("plug receiver"));
    QVERIFY(VirtualPen::command("plug bluetooth"));
    Handle rx = openPen("receiver");
    Handle bt = openPen("bluetooth");
    const QByteArray online = QByteArray::fromHex("BAA4B0000011 00");
    const QByteArray leave = QByteArray::fromHex("BAA4BB000000 00");
    QByteArray longest(65, '\x5a');
    longest[0] = char(0xBA);
    QCOMPARE(writeFrame(bt.get(), online), 7);
    QCOMPARE(writeFrame(bt.get(), leave), 7);
    QCOMPARE(writeFrame(rx.get(), longest), 65);
    QVERIFY(VirtualPen::waitForFrames(3, 1000));

    const QStringList plain = VirtualPen::frames();
    QCOMPARE(plain.size(), 3);
    QCOMPARE(plain[0], QString("BA A4 B0 00 00 11 00"));
    QCOMPARE(plain[1], QString("BA A4 BB 00 00 00 00"));
    QCOMPARE(plain[2], "BA" + QString(" 5A").repeated(64));

    const QList<VirtualPen::Frame> detailed = VirtualPen::framesWithDevices();
    QCOMPARE(detailed.size(), 3);
    QCOMPARE(detailed[0].device, QString("bluetooth"));
    QCOMPARE(detailed[0].bytes, online);
    QCOMPARE(detailed[2].device, QString("receiver"));
    QCOMPARE(detailed[2].bytes, longest);
    QVERIFY(detailed[0].ms >= 0);
    QVERIFY(detailed[0].ms <= detailed[1].ms && detailed[1].ms <= detailed[2].ms);

    VirtualPen::clearFrames();
    QVERIFY(VirtualPen::frames().isEmpty());
    QVERIFY(!VirtualPen::waitForFrames(1, 0));
}

void TestVornPenHid::badWritesAreRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("nullData");
    QTest::newRow("nothing") << 0 << false;
    QTest::newRow("no buffer") << 7 << true;
    QTest::newRow("longer than a report") << 66 << false;
}

void TestVornPenHid::badWritesAreRefused()
{
    QFETCH(int, length);
    QFETCH(bool, nullData);
    QVERIFY(VirtualPen::command("plug receiver"));
    Handle h = openPen("receiver");
    const QByteArray data(qMax(length, 1), '\xBA');
    QCOMPARE(hid_write(h.get(), nullData ? nullptr : reinterpret_cast<const unsigned char*>(data.constData()),
                       size_t(length)),
             -1);
    QVERIFY(wide(hid_error(h.get())) != "Success");
    QVERIFY(VirtualPen::frames().isEmpty());
}

void TestVornPenHid::nullHandleIsRefused()
{
    unsigned char buffer[8] = {};
    QCOMPARE(hid_read(nullptr, buffer, sizeof buffer), -1);
    QCOMPARE(hid_read_timeout(nullptr, buffer, sizeof buffer, -1), -1);
    QCOMPARE(hid_write(nullptr, buffer, sizeof buffer), -1);
    QCOMPARE(hid_set_nonblocking(nullptr, 1), -1);
    QVERIFY(!hid_get_device_info(nullptr));
    hid_close(nullptr);
    QVERIFY(hid_error(nullptr));
}

void TestVornPenHid::environmentNoLongerCarriesPen()
{
    QVERIFY(!qEnvironmentVariable("LD_PRELOAD").contains("libvornpen_hid"));
    QVERIFY(!qEnvironmentVariableIsSet("VORNPEN_DEVICES"));
    QVERIFY(!qEnvironmentVariableIsSet("VORNPEN_LISTEN_FD"));
    QVERIFY(qEnvironmentVariableIsSet("VORNPEN_SOCKET"));
    QCOMPARE(hid_init(), 0);
}

QTEST_GUILESS_MAIN(TestVornPenHid)
#include "TestVornPenHid.moc"
