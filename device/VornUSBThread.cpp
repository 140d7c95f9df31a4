#include "device/VornUSBThread.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>

#include <hidapi/hidapi.h>

#include "device/CommandFrames.h"
#include "device/WaitClock.h"

namespace {

constexpr unsigned short kReceiverVendorId = 0x2312;
constexpr unsigned short kReceiverProductId = 0x863D;
constexpr int kReceiverInterface = 2;
constexpr unsigned short kBluetoothVendorId = 0x245E;
constexpr unsigned short kBluetoothProductId = 0x8632;

const QString kReceiverKey = QStringLiteral("2.4G");
const QString kBluetoothKey = QStringLiteral("VORN_73420W");

constexpr int kReadSize = 65; // report number plus 64 data bytes
constexpr int kSwitchPauseMs = 500;
// Reopenings in a row after read failures with no report and no device-change
// notification between them: a device that opens but cannot be read is left alone then.
constexpr int kMaxQuickReopenings = 3;
// Reports published that the creating thread has not yet taken in. Beyond this the
// reader lets the node's own buffer fill, as a poll every few milliseconds would, rather
// than queue without limit for a thread that cannot keep up.
constexpr int kMaxInFlight = 1024;

QString wideText(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

// hidraw lists one entry per top-level collection, all with the node's path; the first
// entry of a path is its first collection. Returns the first entry of the first node
// that passes the test.
template <typename Test>
const hid_device_info* firstCollection(const hid_device_info* list, Test passes)
{
    std::set<std::string> seen;
    for (const hid_device_info* entry = list; entry; entry = entry->next) {
        if (!entry->path || !seen.insert(entry->path).second)
            continue;
        if (passes(*entry))
            return entry;
    }
    return nullptr;
}

} // namespace

class VornUSBThreadPrivate
{
public:
    VornUSBThreadPrivate(VornUSBThread* thread, WaitClock* waitClock)
        : clock(waitClock)
        , wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
        , owner(thread)
    {
        if (wakeFd < 0)
            qWarning("VornUSBThread: no wake-up descriptor (%s): the pen is looked at every 5 ms",
                     qPrintable(qt_error_string(errno)));
    }
    ~VornUSBThreadPrivate()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    std::mutex mutex;
    int linkKind = VornUSBThread::LinkReceiver;
    std::map<QString, QString> devices;
    hid_device* handle = nullptr; // hidapi's handle of the open node: every write goes here
    // The open node's own descriptor, non-blocking, which the reading thread sleeps on and
    // reads (-1 when closed). hidapi can neither wait for input nor be woken from a wait
    // without holding the handle that writers need, so reads take their own descriptor.
    int readFd = -1;
    // Changed by every open and close: the reading thread trusts what it woke for only
    // while the link it went to sleep on is still the one open (a descriptor closed under
    // its poll can have been reused meanwhile).
    unsigned link = 0;
    int quickReopenings = 0;
    int inFlight = 0;
    WaitClock* clock;
    const int wakeFd; // eventfd: written by every change the reading thread must see
    VornUSBThread* owner;

    void scanReceiver();
    void scanBluetooth();
    void scan()
    {
        scanReceiver();
        scanBluetooth();
    }
    void openPreferred();
    bool openPath(const QString& path);
    void closeLink();
    void writeHandle(const QByteArray& frame);
    void sendHostOnline() { writeHandle(CommandFrames::hostOnline()); }
    void sendLeaveBluetooth() { writeHandle(CommandFrames::leaveBluetooth()); }
    void wakeReader();
    void clearWakeup();
    bool readWaiting(short events, std::vector<QByteArray>* reports);
};

// mutex held
void VornUSBThreadPrivate::scanReceiver()
{
    devices.clear();
    hid_device_info* list = hid_enumerate(kReceiverVendorId, kReceiverProductId);
    const hid_device_info* receiver = firstCollection(
        list, [](const hid_device_info& entry) { return entry.interface_number == kReceiverInterface; });
    if (receiver)
        devices[wideText(receiver->product_string)] = QFile::decodeName(receiver->path);
    hid_free_enumeration(list);
}

// mutex held
void VornUSBThreadPrivate::scanBluetooth()
{
    hid_device_info* list = hid_enumerate(kBluetoothVendorId, kBluetoothProductId);
    const hid_device_info* pen =
        firstCollection(list, [](const hid_device_info& entry) { return entry.bus_type == HID_API_BUS_BLUETOOTH; });
    if (pen)
        devices[kBluetoothKey] = QFile::decodeName(pen->path);
    hid_free_enumeration(list);
}

// mutex held: from the last scan, opens the preferred device, or switches to it.
void VornUSBThreadPrivate::openPreferred()
{
    const auto receiver = devices.find(kReceiverKey);
    if (handle) {
        if (linkKind == VornUSBThread::LinkBluetooth && receiver != devices.end()) {
            sendLeaveBluetooth();
            closeLink();
            // The pen needs the pause to let go of the Bluetooth link; readers and writers
            // wait with it.
            clock->sleep(kSwitchPauseMs);
            openPath(receiver->second);
        }
        return;
    }
    QString path;
    if (receiver != devices.end()) {
        linkKind = VornUSBThread::LinkReceiver;
        path = receiver->second;
    } else {
        const auto pen = devices.find(kBluetoothKey);
        if (pen != devices.end()) {
            path = pen->second;
            linkKind = VornUSBThread::LinkBluetooth;
        }
    }
    openPath(path);
}

// mutex held
bool VornUSBThreadPrivate::openPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray node = QFile::encodeName(path);
    handle = hid_open_path(node.constData());
    if (!handle)
        return false;
    readFd = ::open(node.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (readFd < 0) {
        hid_close(handle);
        handle = nullptr;
        linkKind = VornUSBThread::LinkReceiver;
        return false;
    }
    ++link;
    sendHostOnline();
    return true;
}

// mutex held
void VornUSBThreadPrivate::closeLink()
{
    // The reading thread may be polling the descriptor: woken, it lets go of the node at
    // once instead of holding it open until its next wake-up.
    wakeReader();
    hid_close(handle);
    handle = nullptr;
    ::close(readFd);
    readFd = -1;
    ++link;
    linkKind = VornUSBThread::LinkReceiver;
}

// mutex held: the frames the transport sends itself go straight to the handle.
void VornUSBThreadPrivate::writeHandle(const QByteArray& frame)
{
    hid_write(handle, reinterpret_cast<const unsigned char*>(frame.constData()), size_t(frame.size()));
}

// mutex held, so that the reading thread, which clears the wake-up under it before it
// looks at the state, sees every change that comes with one.
void VornUSBThreadPrivate::wakeReader()
{
    if (wakeFd < 0)
        return;
    const uint64_t one = 1;
    while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
}

// mutex held
void VornUSBThreadPrivate::clearWakeup()
{
    uint64_t count;
    if (wakeFd >= 0)
        while (::read(wakeFd, &count, sizeof count) < 0 && errno == EINTR) { }
}

// mutex held: reads every report waiting on the open node. False when the node failed
// (unplugged, link dropped); the reports read before that are kept.
bool VornUSBThreadPrivate::readWaiting(short events, std::vector<QByteArray>* reports)
{
    char buffer[kReadSize];
    for (;;) {
        const ssize_t n = ::read(readFd, buffer, sizeof buffer);
        if (n > 0) {
            reports->emplace_back(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more waiting. A node that is gone fails its reads (0: its descriptor
        // reached the end), or at least hangs up.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !(events & (POLLERR | POLLHUP | POLLNVAL));
    }
}

VornUSBThread::VornUSBThread(QObject* parent, WaitClock* clock)
    : QThread(parent)
    , d(new VornUSBThreadPrivate(this, clock ? clock : WaitClock::system()))
{
    d->clock->threadStarting();
    start();
}

VornUSBThread::~VornUSBThread()
{
    requestInterruption();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->wakeReader();
    }
    wait();
    {
        // Pairs with the loop's last unlock (QThread::wait is invisible to race checkers).
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->handle)
            d->closeLink();
    }
    delete d;
}

// Sleeps in the kernel until the open node has input or fails, or another thread changes
// the link; then reads everything waiting and publishes it outside the lock, so writers
// wait for a read at most, never for the sleep. After a failure it looks for the
// preferred device itself: the device-change notification may have come and gone while
// the failed handle still looked open.
void VornUSBThread::run()
{
    std::vector<QByteArray> reports;
    std::unique_lock<std::mutex> lock(d->mutex);
    while (!isInterruptionRequested()) {
        const int fd = d->inFlight < kMaxInFlight ? d->readFd : -1;
        const unsigned link = d->link;
        lock.unlock();
        const short events = d->clock->waitForInput(fd, d->wakeFd);
        lock.lock();
        d->clearWakeup();
        if (fd < 0 || link != d->link || isInterruptionRequested())
            continue; // closed, or the link changed: look again
        const bool failed = !d->readWaiting(events, &reports);
        const int count = int(reports.size());
        if (count > 0) {
            d->quickReopenings = 0;
            d->inFlight += count;
        }
        if (failed)
            d->closeLink();
        lock.unlock();
        for (const QByteArray& report : reports)
            emit sigReceiveUSBData(report);
        reports.clear();
        if (count > 0) // queued behind the reports' own calls into that thread
            QMetaObject::invokeMethod(this, "reportsTaken", Qt::QueuedConnection, Q_ARG(int, count));
        if (failed)
            emit sigReceiveUSBData(CommandFrames::linkLost());
        lock.lock();
        if (failed && !d->handle && d->quickReopenings < kMaxQuickReopenings && !isInterruptionRequested()) {
            d->scan();
            d->openPreferred();
            if (d->handle)
                ++d->quickReopenings;
        }
    }
    // Under the lock the destructor takes after joining: everything this thread did is
    // ordered before the state and the clock go away.
    d->clock->threadFinished();
}

void VornUSBThread::refreshDevice()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->quickReopenings = 0;
    d->scan();
    d->openPreferred();
    d->wakeReader();
}

void VornUSBThread::reportsTaken(int count)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const bool wasFull = d->inFlight >= kMaxInFlight;
    d->inFlight -= count;
    if (wasFull && d->inFlight < kMaxInFlight)
        d->wakeReader();
}

void VornUSBThread::slotDbt_DevNodes() { refreshDevice(); }

void VornUSBThread::writeData(const QByteArray& frame)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->handle)
        return;
    const int res =
        hid_write(d->handle, reinterpret_cast<const unsigned char*>(frame.constData()), size_t(frame.size()));
    if (res == -1)
        qDebug("Write Res = %d,error:%ls", res, qUtf16Printable(wideText(hid_error(d->handle))));
}
