// hidraw nodes coming and going, as udev announces them once it has set them up (the
// "udev" source: the node exists and has its access rights by then).
#pragma once

#include <functional>
#include <memory>

struct udev;
struct udev_monitor;

namespace vornhook {

class HidrawMonitor
{
public:
    // Null when udev cannot be reached.
    static std::unique_ptr<HidrawMonitor> open();
    ~HidrawMonitor();
    HidrawMonitor(const HidrawMonitor&) = delete;
    HidrawMonitor& operator=(const HidrawMonitor&) = delete;

    int fd() const;

    // Reads what arrived; onChange once for every node added or removed. keepGoing is
    // asked before each one.
    void drain(const std::function<void()>& onChange, const std::function<bool()>& keepGoing);

private:
    HidrawMonitor() = default;

    struct udev* context = nullptr;
    struct udev_monitor* monitor = nullptr;
};

} // namespace vornhook
