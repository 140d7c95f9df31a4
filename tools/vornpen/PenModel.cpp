#include "tools/vornpen/PenModel.h"

#include "tools/vornpen/PenUdev.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace vornpen {

namespace {

// hid_error(NULL): the last failure of an open or enumeration on this thread.
thread_local std::wstring globalError;

std::wstring widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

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

Report ackReport(uint8_t code)
{
    return Report{0xBA, 0xA4, code, 0, 0, 0, 0};
}

bool isAcknowledged(const unsigned char* data, size_t length)
{
    return length >= 3 && data[0] == 0xBA && data[1] == 0xA4 && (data[2] == 0xB8 || data[2] == 0xB9);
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
{
}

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
        else if (changed.wait_until(lock, deadline) == std::cv_status::timeout
                 && dev->queue.empty() && dev->node->plugged)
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
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start).count();
    frames.push_back({nextFrameSerial++, dev->node->device, ms, Report(data, data + length)});
    if (frames.size() > kFrameLogLimit)
        frames.pop_front();
    if (ack && isAcknowledged(data, length))
        for (hid_device* h : dev->node->handles)
            queueLocked(h, ackReport(data[2]));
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
    Node* target = nullptr;
    for (const auto& node : nodes)
        if (node->spec->penNode && !node->handles.empty()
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
    for (hid_device* h : target->handles)
        queueLocked(h, report);
    changed.notify_all();
    return int(target->handles.size());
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
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return nextFrameSerial > *nextSerial; });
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
    for (Device device : {Device::Receiver, Device::Bluetooth}) {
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
    return lines;
}

} // namespace vornpen
