#include "tools/vornpen/PenModel.h"

#include "tools/vornpen/PenUdev.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace vornpen {

namespace {

// hid_error(NULL): the last failure of an open or enumeration on this thread.
thread_local std::wstring globalError;

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

char* copyString(const std::string& s)
{
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out)
        std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

wchar_t* copyWide(const wchar_t* s)
{
    const size_t n = std::wcslen(s);
    wchar_t* out = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
    if (out)
        std::wmemcpy(out, s, n + 1);
    return out;
}

hid_device_info* makeInfo(const Node& node, const CollectionSpec& collection)
{
    const DeviceSpec& spec = deviceSpec(node.device);
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (!info)
        return nullptr;
    info->path = copyString(node.path);
    info->vendor_id = spec.vendorId;
    info->product_id = spec.productId;
    info->serial_number = copyWide(spec.serial);
    info->release_number = spec.releaseNumber;
    info->manufacturer_string = copyWide(spec.manufacturer);
    info->product_string = copyWide(spec.product);
    info->usage_page = collection.usagePage;
    info->usage = collection.usage;
    info->interface_number = node.spec->interfaceNumber;
    info->next = nullptr;
    info->bus_type = spec.busType;
    return info;
}

Report ackReport(uint8_t code) { return Report { 0xBA, 0xA4, code, 0, 0, 0, 0 }; }

bool isAcknowledged(const unsigned char* data, size_t length)
{
    return length >= 3 && data[0] == 0xBA && data[1] == 0xA4 && (data[2] == 0xB8 || data[2] == 0xB9);
}

constexpr const char* kNodePrefix = "/dev/hidraw";

// The node number of "/dev/hidrawN", or -1.
long nodeNumber(const char* path)
{
    const size_t prefix = std::strlen(kNodePrefix);
    if (!path || std::strncmp(path, kNodePrefix, prefix) != 0 || !path[prefix])
        return -1;
    long n = 0;
    for (const char* c = path + prefix; *c; ++c) {
        if (*c < '0' || *c > '9' || n > 1000000)
            return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

enum class PacketResult { Taken, Full, ReaderGone };

// One report into a reader's pipe. A pipe whose reader is gone raises SIGPIPE: it is
// held back and taken, so the host program never sees it.
PacketResult writePacket(int fd, const Report& report)
{
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    ssize_t n;
    do
        n = ::write(fd, report.data(), report.size());
    while (n < 0 && errno == EINTR);
    const int error = errno;
    if (n < 0 && error == EPIPE && !sigismember(&old, SIGPIPE)) {
        const timespec now { 0, 0 };
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (n >= 0)
        return PacketResult::Taken;
    return error == EAGAIN ? PacketResult::Full : PacketResult::ReaderGone;
}

} // namespace

void freeDeviceInfo(hid_device_info* list)
{
    while (list) {
        hid_device_info* next = list->next;
        std::free(list->path);
        std::free(list->serial_number);
        std::free(list->manufacturer_string);
        std::free(list->product_string);
        std::free(list);
        list = next;
    }
}

PenModel& PenModel::instance()
{
    static PenModel* model = new PenModel;
    return *model;
}

PenModel::PenModel()
    : start(std::chrono::steady_clock::now())
{ }

bool PenModel::plug(Device device, std::string* why)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& n : nodes)
        if (n->device == device) {
            *why = std::string(deviceName(device)) + " is already plugged";
            return false;
        }
    std::vector<std::string> paths;
    for (const NodeSpec& spec : deviceSpec(device).nodes) {
        auto node = std::make_shared<Node>();
        node->device = device;
        // As the kernel does: every new node gets the next number, so a re-plugged
        // device does not come back under its old path.
        node->path = "/dev/hidraw" + std::to_string(nextNodeNumber++);
        node->spec = &spec;
        nodes.push_back(node);
        paths.push_back(node->path);
    }
    announceNodes("add", paths);
    changed.notify_all();
    return true;
}

bool PenModel::unplug(Device device, std::string* why)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> paths;
    for (auto it = nodes.begin(); it != nodes.end();) {
        if ((*it)->device == device) {
            (*it)->plugged = false; // open handles keep the node, but only to fail
            for (int fd : (*it)->readers)
                ::close(fd); // the program's descriptors hang up
            (*it)->readers.clear();
            paths.push_back((*it)->path);
            it = nodes.erase(it);
        } else {
            ++it;
        }
    }
    if (paths.empty()) {
        *why = std::string(deviceName(device)) + " is not plugged";
        return false;
    }
    announceNodes("remove", paths);
    changed.notify_all(); // wake blocked readers: they now fail
    return true;
}

hid_device_info* PenModel::enumerate(unsigned short vendorId, unsigned short productId)
{
    std::lock_guard<std::mutex> lock(mutex);
    hid_device_info* first = nullptr;
    hid_device_info** tail = &first;
    for (const auto& node : nodes) {
        const DeviceSpec& spec = deviceSpec(node->device);
        if ((vendorId && vendorId != spec.vendorId) || (productId && productId != spec.productId))
            continue;
        for (const CollectionSpec& c : node->spec->collections) {
            hid_device_info* info = makeInfo(*node, c);
            if (!info)
                return first;
            *tail = info;
            tail = &info->next;
        }
    }
    globalError = first ? L"Success" : L"No HID devices with requested VID/PID found in the system.";
    return first;
}

hid_device* PenModel::open(const char* path)
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::string wanted = path ? path : "";
    for (const auto& node : nodes) {
        if (node->path != wanted)
            continue;
        auto* dev = new hid_device_;
        dev->node = node;
        dev->info = makeInfo(*node, node->spec->collections.front());
        node->handles.push_back(dev);
        node->lastOpened = ++openSequence;
        handles.push_back(dev);
        globalError = L"Success";
        return dev;
    }
    globalError = L"Failed to open a device with path '" + widen(wanted) + L"': No such file or directory";
    return nullptr;
}

hid_device* PenModel::openFirst(unsigned short vendorId, unsigned short productId, const wchar_t* serial)
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& node : nodes) {
            const DeviceSpec& spec = deviceSpec(node->device);
            if (spec.vendorId == vendorId && spec.productId == productId
                && (!serial || std::wcscmp(serial, spec.serial) == 0)) {
                path = node->path;
                break;
            }
        }
        if (path.empty()) {
            globalError = L"hid_open: no device with the requested VID/PID/serial";
            return nullptr;
        }
    }
    return open(path.c_str());
}

bool PenModel::openNode(const char* path, int flags, int* fd)
{
    const long number = nodeNumber(path);
    if (number < 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    if (number >= nextNodeNumber)
        return false; // never one of the pen's: the system's own, if it has one
    *fd = -1;
    for (const auto& node : nodes) {
        if (node->path != path)
            continue;
        // A packet pipe: one report per write and per read, a longer report cut to the
        // reader's buffer, and one slot per report, so that a full pipe holds exactly
        // what hidraw's buffer holds.
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_DIRECT | O_NONBLOCK) != 0)
            return true;
        const long page = sysconf(_SC_PAGESIZE);
        // F_SETFL sets every status flag at once: O_DIRECT must stay.
        if (fcntl(ends[1], F_SETPIPE_SZ, int(kQueueLimit * size_t(page))) < 0
            || (!(flags & O_NONBLOCK) && fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) & ~O_NONBLOCK) < 0)
            || (!(flags & O_CLOEXEC) && fcntl(ends[0], F_SETFD, 0) < 0)) {
            const int error = errno;
            ::close(ends[0]);
            ::close(ends[1]);
            errno = error;
            return true;
        }
        node->readers.push_back(ends[1]);
        node->lastOpened = ++openSequence;
        *fd = ends[0];
        return true;
    }
    errno = ENOENT; // unplugged
    return true;
}

void PenModel::queueReadersLocked(Node& node, const Report& report, int* got)
{
    for (auto it = node.readers.begin(); it != node.readers.end();) {
        if (writePacket(*it, report) == PacketResult::ReaderGone) {
            ::close(*it);
            it = node.readers.erase(it);
            continue;
        }
        ++*got; // a full pipe drops it, as a full hidraw buffer does
        ++it;
    }
}

bool PenModel::validLocked(hid_device* dev) const
{
    return dev && std::find(handles.begin(), handles.end(), dev) != handles.end();
}

void PenModel::close(hid_device* dev)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!validLocked(dev))
        return;
    handles.erase(std::find(handles.begin(), handles.end(), dev));
    auto& own = dev->node->handles;
    own.erase(std::remove(own.begin(), own.end(), dev), own.end());
    freeDeviceInfo(dev->info);
    delete dev;
}

int PenModel::setNonblocking(hid_device* dev, int nonblock)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!validLocked(dev))
        return -1;
    dev->nonblocking = nonblock != 0;
    return 0;
}

int PenModel::read(hid_device* dev, unsigned char* data, size_t length, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!validLocked(dev)) {
        globalError = L"hid_read: invalid device handle";
        return -1;
    }
    if (!data && length > 0) {
        dev->error = L"hid_read: no buffer";
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (!dev->node->plugged) {
            dev->error = L"hid_read_timeout: unexpected poll error (device disconnected)";
            return -1;
        }
        if (!dev->queue.empty()) {
            if (length == 0)
                return 0;
            // Like a hidraw read: the whole report is consumed, at most length bytes copied.
            const Report report = std::move(dev->queue.front());
            dev->queue.pop_front();
            const size_t n = std::min(length, report.size());
            std::memcpy(data, report.data(), n);
            dev->error.clear();
            return int(n);
        }
        if (timeoutMs == 0)
            return 0;
        if (timeoutMs < 0)
            changed.wait(lock);
        else if (changed.wait_until(lock, deadline) == std::cv_status::timeout && dev->queue.empty()
                 && dev->node->plugged)
            return 0;
    }
}

int PenModel::readByMode(hid_device* dev, unsigned char* data, size_t length)
{
    bool nonblocking = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (validLocked(dev))
            nonblocking = dev->nonblocking;
    }
    return read(dev, data, length, nonblocking ? 0 : -1);
}

void PenModel::queueLocked(hid_device* dev, const Report& report)
{
    // A full queue drops the newest report, as the kernel's ring buffer does.
    if (dev->queue.size() < kQueueLimit)
        dev->queue.push_back(report);
}

int PenModel::write(hid_device* dev, const unsigned char* data, size_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!validLocked(dev)) {
        globalError = L"hid_write: invalid device handle";
        return -1;
    }
    if (!dev->node->plugged) {
        dev->error = L"hid_write: device disconnected";
        return -1;
    }
    if (!data || length == 0) {
        dev->error = L"hid_write: nothing to write";
        return -1;
    }
    if (length > kMaxWriteLength) {
        dev->error = L"hid_write: report longer than 65 bytes";
        return -1;
    }
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    frames.push_back({ nextFrameSerial++, dev->node->device, ms, Report(data, data + length) });
    if (frames.size() > kFrameLogLimit)
        frames.pop_front();
    if (ack && isAcknowledged(data, length)) {
        const Report reply = ackReport(data[2]);
        for (hid_device* h : dev->node->handles)
            queueLocked(h, reply);
        int got = 0;
        queueReadersLocked(*dev->node, reply, &got);
    }
    dev->error.clear();
    changed.notify_all();
    return int(length);
}

const wchar_t* PenModel::error(hid_device* dev)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!dev)
        return globalError.empty() ? L"Success" : globalError.c_str();
    if (!validLocked(dev))
        return L"invalid device handle";
    return dev->error.empty() ? L"Success" : dev->error.c_str();
}

hid_device_info* PenModel::deviceInfo(hid_device* dev)
{
    std::lock_guard<std::mutex> lock(mutex);
    return validLocked(dev) ? dev->info : nullptr;
}

int PenModel::deviceString(hid_device* dev, int which, wchar_t* out, size_t maxlen)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!validLocked(dev) || !out || maxlen == 0)
        return -1;
    const DeviceSpec& spec = deviceSpec(dev->node->device);
    const wchar_t* s = which == 0 ? spec.manufacturer : which == 1 ? spec.product : spec.serial;
    std::wcsncpy(out, s, maxlen);
    out[maxlen - 1] = L'\0';
    return 0;
}

int PenModel::unsupported(hid_device* dev, const char* what)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!validLocked(dev))
        return -1;
    dev->error = widen(what) + L": not supported by this device";
    return -1;
}

Node* PenModel::targetNodeLocked()
{
    // Forget the descriptors the program has closed, so they do not count as open.
    for (const auto& node : nodes) {
        for (auto it = node->readers.begin(); it != node->readers.end();) {
            pollfd p { *it, POLLOUT, 0 };
            if (poll(&p, 1, 0) > 0 && (p.revents & POLLERR)) {
                ::close(*it);
                it = node->readers.erase(it);
            } else {
                ++it;
            }
        }
    }
    Node* target = nullptr;
    for (const auto& node : nodes)
        if (node->spec->penNode && (!node->handles.empty() || !node->readers.empty())
            && (!target || node->lastOpened > target->lastOpened))
            target = node.get();
    return target;
}

int PenModel::deliver(const Report& report)
{
    std::lock_guard<std::mutex> lock(mutex);
    Node* target = targetNodeLocked();
    if (!target)
        return 0;
    lastReport = std::chrono::steady_clock::now(); // before a reader can see it
    for (hid_device* h : target->handles)
        queueLocked(h, report);
    int got = int(target->handles.size());
    queueReadersLocked(*target, report, &got);
    changed.notify_all();
    return got;
}

void PenModel::setAck(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    ack = on;
}

std::string PenModel::frameLineLocked(const Frame& f, bool verbose) const
{
    const std::string hex = hexLine(f.bytes);
    if (!verbose)
        return hex;
    return std::string(deviceName(f.device)) + " " + std::to_string(f.ms) + " " + hex;
}

std::vector<std::string> PenModel::frameLines(bool verbose, bool clear, uint64_t* nextSerial)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> lines;
    for (const Frame& f : frames)
        lines.push_back(frameLineLocked(f, verbose));
    if (clear)
        frames.clear();
    *nextSerial = nextFrameSerial;
    return lines;
}

std::vector<std::string> PenModel::waitFrameLines(bool verbose, int timeoutMs, uint64_t* nextSerial)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return nextFrameSerial > *nextSerial; });
    std::vector<std::string> lines;
    for (const Frame& f : frames)
        if (f.serial >= *nextSerial)
            lines.push_back(frameLineLocked(f, verbose));
    *nextSerial = nextFrameSerial;
    return lines;
}

std::vector<std::string> PenModel::statusLines()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> lines;
    for (Device device : { Device::Receiver, Device::Bluetooth }) {
        std::string line = deviceName(device);
        std::string penNode;
        size_t open = 0;
        for (const auto& node : nodes)
            if (node->device == device && node->spec->penNode) {
                penNode = node->path;
                open = node->handles.size();
            }
        if (penNode.empty())
            line += " unplugged";
        else
            line += " plugged " + penNode + " open " + std::to_string(open);
        lines.push_back(line);
    }
    Node* target = targetNodeLocked();
    lines.push_back(std::string("target ") + (target ? deviceName(target->device) : "none"));
    lines.push_back(std::string("ack ") + (ack ? "on" : "off"));
    lines.push_back("frames " + std::to_string(frames.size()));
    // On the system's monotonic clock, so that another program can time the report.
    lines.push_back(
        "last report "
        + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(lastReport.time_since_epoch()).count()));
    return lines;
}

} // namespace vornpen
