#include "hooks/HookDevice/HidrawMonitor.h"

#include <libudev.h>

#include <cstdio>
#include <cstring>

namespace vornhook {

namespace {

bool nodeCameOrWent(udev_device* device)
{
    const char* action = udev_device_get_action(device);
    const char* subsystem = udev_device_get_subsystem(device);
    if (!action || !subsystem || std::strcmp(subsystem, "hidraw") != 0)
        return false;
    return std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0;
}

} // namespace

std::unique_ptr<HidrawMonitor> HidrawMonitor::open()
{
    std::unique_ptr<HidrawMonitor> m(new HidrawMonitor);
    m->context = udev_new();
    if (m->context)
        m->monitor = udev_monitor_new_from_netlink(m->context, "udev");
    if (!m->monitor || udev_monitor_filter_add_match_subsystem_devtype(m->monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m->monitor) < 0 || udev_monitor_get_fd(m->monitor) < 0) {
        std::fprintf(stderr, "HookDevice: cannot watch udev: no device changes\n");
        return nullptr;
    }
    return m;
}

HidrawMonitor::~HidrawMonitor()
{
    if (monitor)
        udev_monitor_unref(monitor);
    if (context)
        udev_unref(context);
}

int HidrawMonitor::fd() const { return udev_monitor_get_fd(monitor); }

void HidrawMonitor::drain(const std::function<void()>& onChange, const std::function<bool()>& keepGoing)
{
    // The monitor's socket does not block: receiving ends when nothing is left.
    while (keepGoing()) {
        udev_device* device = udev_monitor_receive_device(monitor);
        if (!device)
            return;
        const bool changed = nodeCameOrWent(device);
        udev_device_unref(device);
        if (changed)
            onChange();
    }
}

} // namespace vornhook
