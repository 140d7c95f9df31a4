// libudev's monitor and the devices it hands out, answered by the virtual pen. Preloaded,
// these take the place of the real library's: every netlink monitor of the program is
// the pen's, its descriptor becomes readable when the pen plugs or unplugs a node, and
// udev_monitor_receive_device returns that node. Devices the program got elsewhere (an
// enumeration) are the real library's: the device calls pass them on to it.
#include "tools/vornpen/PenUdev.h"

#include <libudev.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace vornpen {

namespace {

constexpr size_t kMonitorQueueLimit = 1024; // a full netlink socket drops what comes next
constexpr const char* kSubsystem = "hidraw";
const char* const kTags[] = { "seat", "uaccess" }; // what the access rule gives a node

struct PenEvent
{
    std::string action;
    std::string devnode; // "/dev/hidraw3"
};

struct PenMonitor
{
    int refs = 1;
    struct udev* context = nullptr;
    int readFd = -1;
    int writeFd = -1;
    bool receiving = false;
    // Filters as libudev keeps them: none means everything passes.
    std::vector<std::pair<std::string, std::string>> subsystems; // subsystem, devtype ("" any)
    std::vector<std::string> tags;
    bool filtersInstalled = false;
    std::deque<PenEvent> queue;
};

struct PenDevice
{
    std::atomic<int> refs { 1 };
    struct udev* context;
    std::string action;
    std::string devnode;
    std::string sysname; // "hidraw3"
    std::string sysnum;  // "3"
    std::string syspath;
    std::string devpath;
    unsigned long long seqnum;
};

// Never destroyed: the program's threads may use monitors while the process exits.
struct Registry
{
    std::mutex lock;
    std::set<PenMonitor*> monitors;
    std::set<PenDevice*> devices;
    unsigned long long seqnum = 0;
};

Registry& registry()
{
    static Registry* const r = new Registry;
    return *r;
}

// The real library's function of that name, when the program has it loaded.
template <typename F>
F realFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

#define VORNPEN_REAL(name) static const auto real = realFunction<decltype(&::name)>(#name)

PenMonitor* penMonitor(udev_monitor* m)
{
    auto* monitor = reinterpret_cast<PenMonitor*>(m);
    std::lock_guard<std::mutex> guard(registry().lock);
    return registry().monitors.count(monitor) ? monitor : nullptr;
}

PenDevice* penDevice(udev_device* d)
{
    auto* device = reinterpret_cast<PenDevice*>(d);
    std::lock_guard<std::mutex> guard(registry().lock);
    return registry().devices.count(device) ? device : nullptr;
}

bool passesLocked(const PenMonitor& m)
{
    if (!m.filtersInstalled)
        return true;
    bool subsystemOk = m.subsystems.empty();
    for (const auto& s : m.subsystems)
        if (s.first == kSubsystem && s.second.empty())
            subsystemOk = true;
    bool tagOk = m.tags.empty();
    for (const std::string& t : m.tags)
        for (const char* own : kTags)
            if (t == own)
                tagOk = true;
    return subsystemOk && tagOk;
}

void destroyMonitorLocked(PenMonitor* m)
{
    registry().monitors.erase(m);
    close(m->readFd);
    close(m->writeFd);
    delete m;
}

} // namespace

void announceNodes(const char* action, const std::vector<std::string>& nodePaths)
{
    std::lock_guard<std::mutex> guard(registry().lock);
    for (PenMonitor* m : registry().monitors) {
        if (!m->receiving || !passesLocked(*m))
            continue;
        for (const std::string& path : nodePaths) {
            if (m->queue.size() >= kMonitorQueueLimit)
                break;
            m->queue.push_back({ action, path });
            const char byte = 1;
            while (write(m->writeFd, &byte, 1) < 0 && errno == EINTR) { }
        }
    }
}

} // namespace vornpen

using namespace vornpen;

extern "C" {

udev_monitor* udev_monitor_new_from_netlink(struct udev* udev, const char* name)
{
    if (!name || (std::strcmp(name, "udev") != 0 && std::strcmp(name, "kernel") != 0)) {
        errno = EINVAL;
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return nullptr;
    auto* m = new PenMonitor;
    m->readFd = fds[0];
    m->writeFd = fds[1];
    if (udev) {
        VORNPEN_REAL(udev_ref);
        m->context = real ? real(udev) : udev;
    }
    std::lock_guard<std::mutex> guard(registry().lock);
    registry().monitors.insert(m);
    return reinterpret_cast<udev_monitor*>(m);
}

udev_monitor* udev_monitor_ref(udev_monitor* monitor)
{
    if (PenMonitor* m = penMonitor(monitor)) {
        std::lock_guard<std::mutex> guard(registry().lock);
        ++m->refs;
    }
    return monitor;
}

udev_monitor* udev_monitor_unref(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m)
        return nullptr;
    struct udev* context = nullptr;
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        if (--m->refs > 0)
            return nullptr;
        context = m->context;
        destroyMonitorLocked(m);
    }
    if (context) {
        VORNPEN_REAL(udev_unref);
        if (real)
            real(context);
    }
    return nullptr;
}

struct udev* udev_monitor_get_udev(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    return m ? m->context : nullptr;
}

int udev_monitor_enable_receiving(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(registry().lock);
    m->receiving = true;
    m->filtersInstalled = true;
    return 0;
}

int udev_monitor_set_receive_buffer_size(udev_monitor* monitor, int) { return penMonitor(monitor) ? 0 : -EINVAL; }

int udev_monitor_get_fd(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    return m ? m->readFd : -EINVAL;
}

udev_device* udev_monitor_receive_device(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m) {
        errno = EINVAL;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(registry().lock);
    char byte;
    if (m->queue.empty() || read(m->readFd, &byte, 1) != 1) {
        errno = EAGAIN;
        return nullptr;
    }
    const PenEvent event = m->queue.front();
    m->queue.pop_front();
    auto* d = new PenDevice;
    d->context = m->context;
    d->action = event.action;
    d->devnode = event.devnode;
    const size_t slash = event.devnode.rfind('/');
    d->sysname = slash == std::string::npos ? event.devnode : event.devnode.substr(slash + 1);
    d->sysnum = d->sysname.substr(d->sysname.find_first_of("0123456789") == std::string::npos
                                      ? d->sysname.size()
                                      : d->sysname.find_first_of("0123456789"));
    d->devpath = "/devices/virtual/vornpen/hidraw/" + d->sysname;
    d->syspath = "/sys" + d->devpath;
    d->seqnum = ++registry().seqnum;
    registry().devices.insert(d);
    return reinterpret_cast<udev_device*>(d);
}

int udev_monitor_filter_add_match_subsystem_devtype(udev_monitor* monitor, const char* subsystem, const char* devtype)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m || !subsystem)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(registry().lock);
    m->subsystems.emplace_back(subsystem, devtype ? devtype : "");
    return 0;
}

int udev_monitor_filter_add_match_tag(udev_monitor* monitor, const char* tag)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m || !tag)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(registry().lock);
    m->tags.emplace_back(tag);
    return 0;
}

int udev_monitor_filter_update(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(registry().lock);
    m->filtersInstalled = true;
    return 0;
}

int udev_monitor_filter_remove(udev_monitor* monitor)
{
    PenMonitor* m = penMonitor(monitor);
    if (!m)
        return -EINVAL;
    std::lock_guard<std::mutex> guard(registry().lock);
    m->subsystems.clear();
    m->tags.clear();
    return 0;
}

// The device calls: the pen's devices are answered here, everything else goes to the
// real library.

udev_device* udev_device_ref(udev_device* device)
{
    if (PenDevice* d = penDevice(device)) {
        ++d->refs;
        return device;
    }
    VORNPEN_REAL(udev_device_ref);
    return real ? real(device) : nullptr;
}

udev_device* udev_device_unref(udev_device* device)
{
    if (PenDevice* d = penDevice(device)) {
        if (--d->refs == 0) {
            std::lock_guard<std::mutex> guard(registry().lock);
            registry().devices.erase(d);
            delete d;
        }
        return nullptr;
    }
    VORNPEN_REAL(udev_device_unref);
    return real ? real(device) : nullptr;
}

struct udev* udev_device_get_udev(udev_device* device)
{
    if (PenDevice* d = penDevice(device))
        return d->context;
    VORNPEN_REAL(udev_device_get_udev);
    return real ? real(device) : nullptr;
}

#define VORNPEN_STRING_GETTER(name, field)                                                                             \
    const char* name(udev_device* device)                                                                              \
    {                                                                                                                  \
        if (PenDevice* d = penDevice(device)) {                                                                        \
            (void)d;                                                                                                   \
            return field;                                                                                              \
        }                                                                                                              \
        VORNPEN_REAL(name);                                                                                            \
        return real ? real(device) : nullptr;                                                                          \
    }

VORNPEN_STRING_GETTER(udev_device_get_action, d->action.c_str())
VORNPEN_STRING_GETTER(udev_device_get_devnode, d->devnode.c_str())
VORNPEN_STRING_GETTER(udev_device_get_subsystem, kSubsystem)
VORNPEN_STRING_GETTER(udev_device_get_devtype, static_cast<const char*>(nullptr))
VORNPEN_STRING_GETTER(udev_device_get_syspath, d->syspath.c_str())
VORNPEN_STRING_GETTER(udev_device_get_sysname, d->sysname.c_str())
VORNPEN_STRING_GETTER(udev_device_get_sysnum, d->sysnum.c_str())
VORNPEN_STRING_GETTER(udev_device_get_devpath, d->devpath.c_str())
VORNPEN_STRING_GETTER(udev_device_get_driver, static_cast<const char*>(nullptr))

const char* udev_device_get_property_value(udev_device* device, const char* key)
{
    if (PenDevice* d = penDevice(device)) {
        if (!key)
            return nullptr;
        if (std::strcmp(key, "ACTION") == 0)
            return d->action.c_str();
        if (std::strcmp(key, "DEVNAME") == 0)
            return d->devnode.c_str();
        if (std::strcmp(key, "SUBSYSTEM") == 0)
            return kSubsystem;
        if (std::strcmp(key, "DEVPATH") == 0)
            return d->devpath.c_str();
        return nullptr;
    }
    VORNPEN_REAL(udev_device_get_property_value);
    return real ? real(device, key) : nullptr;
}

const char* udev_device_get_sysattr_value(udev_device* device, const char* sysattr)
{
    if (penDevice(device))
        return nullptr;
    VORNPEN_REAL(udev_device_get_sysattr_value);
    return real ? real(device, sysattr) : nullptr;
}

udev_device* udev_device_get_parent(udev_device* device)
{
    if (penDevice(device))
        return nullptr;
    VORNPEN_REAL(udev_device_get_parent);
    return real ? real(device) : nullptr;
}

udev_device* udev_device_get_parent_with_subsystem_devtype(udev_device* device, const char* subsystem,
                                                           const char* devtype)
{
    if (penDevice(device))
        return nullptr;
    VORNPEN_REAL(udev_device_get_parent_with_subsystem_devtype);
    return real ? real(device, subsystem, devtype) : nullptr;
}

int udev_device_get_is_initialized(udev_device* device)
{
    if (penDevice(device))
        return 1;
    VORNPEN_REAL(udev_device_get_is_initialized);
    return real ? real(device) : 0;
}

dev_t udev_device_get_devnum(udev_device* device)
{
    if (PenDevice* d = penDevice(device))
        return makedev(0, unsigned(std::strtoul(d->sysnum.c_str(), nullptr, 10)));
    VORNPEN_REAL(udev_device_get_devnum);
    return real ? real(device) : makedev(0, 0);
}

unsigned long long int udev_device_get_seqnum(udev_device* device)
{
    if (PenDevice* d = penDevice(device))
        return d->seqnum;
    VORNPEN_REAL(udev_device_get_seqnum);
    return real ? real(device) : 0;
}

unsigned long long int udev_device_get_usec_since_initialized(udev_device* device)
{
    if (penDevice(device))
        return 0;
    VORNPEN_REAL(udev_device_get_usec_since_initialized);
    return real ? real(device) : 0;
}

#define VORNPEN_LIST_GETTER(name)                                                                                      \
    udev_list_entry* name(udev_device* device)                                                                         \
    {                                                                                                                  \
        if (penDevice(device))                                                                                         \
            return nullptr;                                                                                            \
        VORNPEN_REAL(name);                                                                                            \
        return real ? real(device) : nullptr;                                                                          \
    }

VORNPEN_LIST_GETTER(udev_device_get_devlinks_list_entry)
VORNPEN_LIST_GETTER(udev_device_get_properties_list_entry)
VORNPEN_LIST_GETTER(udev_device_get_tags_list_entry)
VORNPEN_LIST_GETTER(udev_device_get_current_tags_list_entry)
VORNPEN_LIST_GETTER(udev_device_get_sysattr_list_entry)

int udev_device_has_tag(udev_device* device, const char* tag)
{
    if (penDevice(device)) {
        for (const char* own : kTags)
            if (tag && std::strcmp(tag, own) == 0)
                return 1;
        return 0;
    }
    VORNPEN_REAL(udev_device_has_tag);
    return real ? real(device, tag) : 0;
}

int udev_device_has_current_tag(udev_device* device, const char* tag)
{
    if (penDevice(device))
        return udev_device_has_tag(device, tag);
    VORNPEN_REAL(udev_device_has_current_tag);
    return real ? real(device, tag) : 0;
}

} // extern "C"
