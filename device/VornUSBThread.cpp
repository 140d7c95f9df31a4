#include "device/VornUSBThread.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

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
constexpr int kPollMs = 5;
constexpr int kSwitchPauseMs = 500;

QString wideText(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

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
    explicit VornUSBThreadPrivate(VornUSBThread* thread, WaitClock* waitClock)
        : clock(waitClock), owner(thread)
    {
    }

    std::mutex mutex;
    std::condition_variable wakeup;
    int linkKind = VornUSBThread::LinkReceiver;
    std::map<QString, QString> devices;
    hid_device* handle = nullptr;
    WaitClock* clock;
    unsigned wakeups = 0; // changed under mutex by every wake-up of the reading loop
    VornUSBThread* owner;

    void scanReceiver();
    void scanBluetooth();
    bool openPath(const QString& path);
    void closeHandle();
    void writeHandle(const QByteArray& frame);
    void sendHostOnline() { writeHandle(CommandFrames::hostOnline()); }
    void sendLeaveBluetooth() { writeHandle(CommandFrames::leaveBluetooth()); }
    void wakeReader(std::unique_lock<std::mutex>& lock);
    void waitForWakeup(std::unique_lock<std::mutex>& lock, int ms);
};

void VornUSBThreadPrivate::scanReceiver()
{
    std::lock_guard<std::mutex> lock(mutex);
    devices.clear();
    hid_device_info* list = hid_enumerate(kReceiverVendorId, kReceiverProductId);
    const hid_device_info* receiver = firstCollection(list, [](const hid_device_info& entry) {
        return entry.interface_number == kReceiverInterface;
    });
    if (receiver)
        devices[wideText(receiver->product_string)] = QFile::decodeName(receiver->path);
    hid_free_enumeration(list);
}

void VornUSBThreadPrivate::scanBluetooth()
{
    std::lock_guard<std::mutex> lock(mutex);
    hid_device_info* list = hid_enumerate(kBluetoothVendorId, kBluetoothProductId);
    const hid_device_info* pen = firstCollection(list, [](const hid_device_info& entry) {
        return entry.bus_type == HID_API_BUS_BLUETOOTH;
    });
    if (pen)
        devices[kBluetoothKey] = QFile::decodeName(pen->path);
    hid_free_enumeration(list);
}

// mutex held
bool VornUSBThreadPrivate::openPath(const QString& path)
{
    if (!path.isEmpty())
        handle = hid_open_path(QFile::encodeName(path).constData());
    if (handle) {
        hid_set_nonblocking(handle, 1);
        sendHostOnline();
    }
    return handle != nullptr;
}

// mutex held
void VornUSBThreadPrivate::closeHandle()
{
    hid_close(handle);
    handle = nullptr;
    linkKind = VornUSBThread::LinkReceiver;
}

// mutex held: the frames the transport sends itself go straight to the handle.
void VornUSBThreadPrivate::writeHandle(const QByteArray& frame)
{
    hid_write(handle, reinterpret_cast<const unsigned char*>(frame.constData()), size_t(frame.size()));
}

void VornUSBThreadPrivate::wakeReader(std::unique_lock<std::mutex>& lock)
{
    ++wakeups;
    lock.unlock();
    clock->wake(wakeup);
}

void VornUSBThreadPrivate::waitForWakeup(std::unique_lock<std::mutex>& lock, int ms)
{
    const unsigned seen = wakeups;
    clock->wait(lock, wakeup, ms, [this, seen] { return wakeups != seen || owner->isInterruptionRequested(); });
}

VornUSBThread::VornUSBThread(QObject* parent, WaitClock* clock)
    : QThread(parent), d(new VornUSBThreadPrivate(this, clock ? clock : WaitClock::system()))
{
    d->clock->threadStarting();
    start();
}

VornUSBThread::~VornUSBThread()
{
    requestInterruption();
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        d->wakeReader(lock);
    }
    wait();
    {
        // Pairs with the loop's last unlock (QThread::wait is invisible to race checkers).
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->handle)
            d->closeHandle();
    }
    delete d;
}

void VornUSBThread::run()
{
    unsigned char buffer[kReadSize];
    while (!isInterruptionRequested()) {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (!d->handle) {
            d->waitForWakeup(lock, -1);
            continue;
        }
        std::fill(std::begin(buffer), std::end(buffer), 0);
        const int n = hid_read(d->handle, buffer, kReadSize);
        if (n > 0) {
            emit sigReceiveUSBData(QByteArray(reinterpret_cast<const char*>(buffer), n));
        } else if (n < 0) {
            d->closeHandle();
            emit sigReceiveUSBData(CommandFrames::linkLost());
        }
        d->waitForWakeup(lock, kPollMs);
    }
    // Under the lock the destructor takes after joining: everything this thread did is
    // ordered before the state and the clock go away.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clock->threadFinished();
}

void VornUSBThread::refreshDevice()
{
    d->scanReceiver();
    d->scanBluetooth();

    std::unique_lock<std::mutex> lock(d->mutex);
    const auto receiver = d->devices.find(kReceiverKey);
    if (d->handle) {
        if (d->linkKind == LinkBluetooth && receiver != d->devices.end()) {
            d->sendLeaveBluetooth();
            d->closeHandle();
            // The pen needs the pause to let go of the Bluetooth link; readers and writers
            // wait with it.
            d->clock->sleep(kSwitchPauseMs);
            d->openPath(receiver->second);
        }
    } else if (!d->devices.empty()) {
        QString path;
        if (receiver != d->devices.end()) {
            d->linkKind = LinkReceiver;
            path = receiver->second;
        } else {
            const auto pen = d->devices.find(kBluetoothKey);
            if (pen != d->devices.end()) {
                path = pen->second;
                d->linkKind = LinkBluetooth;
            }
        }
        d->openPath(path);
    }
    d->wakeReader(lock);
}

void VornUSBThread::slotDbt_DevNodes()
{
    refreshDevice();
}

void VornUSBThread::writeData(const QByteArray& frame)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->handle)
        return;
    const int res = hid_write(d->handle, reinterpret_cast<const unsigned char*>(frame.constData()),
                              size_t(frame.size()));
    if (res == -1)
        qDebug("Write Res = %d,error:%ls", res, qUtf16Printable(wideText(hid_error(d->handle))));
}
