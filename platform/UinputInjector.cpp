#include "platform/UinputInjector.h"

#include "platform/DesktopNotices.h"

#include "platform/VirtualKeyTable.h"

#include <QDebug>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace {

int realControl(int fd, unsigned long request, unsigned long arg) { return ::ioctl(fd, request, arg); }

unsigned short buttonCode(InputInjector::MouseButton button)
{
    return button == InputInjector::MouseButton::Left ? BTN_LEFT : BTN_RIGHT;
}

} // namespace

struct UinputInjectorPrivate
{
    enum class State { Unopened, Open, Off };

    UinputInjector* owner = nullptr;
    QByteArray devicePath;
    UinputInjector::DeviceControl control;

    // Guards everything below: events come from the GUI thread and the timer thread.
    std::mutex lock;
    State state = State::Unopened;
    int fd = -1;
    // A device that cannot be opened is no fault where another backend serves instead.
    bool quiet = false;
    // Keys and buttons down through this injector, by evdev code.
    std::set<unsigned short> held;

    bool call(unsigned long request, unsigned long arg) { return control(fd, request, arg) == 0; }

    bool writeAll(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = ::write(fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            size -= std::size_t(written);
        }
        return true;
    }

    // Kernels before 4.5 lack UI_DEV_SETUP and take the device's identity as a write.
    bool describeDevice()
    {
        uinput_setup setup {};
        setup.id.bustype = BUS_VIRTUAL;
        std::strncpy(setup.name, UinputInjector::kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
        if (call(UI_DEV_SETUP, reinterpret_cast<unsigned long>(&setup)))
            return true;
        if (errno != EINVAL && errno != ENOTTY)
            return false;
        uinput_user_dev legacy {};
        legacy.id = setup.id;
        std::strncpy(legacy.name, UinputInjector::kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
        return writeAll(&legacy, sizeof legacy);
    }

    bool createDevice()
    {
        bool ok = call(UI_SET_EVBIT, EV_SYN) && call(UI_SET_EVBIT, EV_KEY);
        for (const VirtualKeyTable::Entry* entry = VirtualKeyTable::begin(); ok && entry != VirtualKeyTable::end();
             ++entry)
            ok = call(UI_SET_KEYBIT, entry->evdevCode);
        ok = ok && call(UI_SET_KEYBIT, BTN_LEFT) && call(UI_SET_KEYBIT, BTN_RIGHT);
        // Relative axes, never moved: without them the compositor's input library takes the
        // device for a keyboard alone and ignores its buttons.
        ok = ok && call(UI_SET_EVBIT, EV_REL) && call(UI_SET_RELBIT, REL_X) && call(UI_SET_RELBIT, REL_Y);
        return ok && describeDevice() && call(UI_DEV_CREATE, 0);
    }

    bool ensureOpen()
    {
        if (state != State::Unopened)
            return state == State::Open;
        state = State::Off;
        fd = ::open(devicePath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (quiet)
                return false;
            const char* fix = error == ENOENT
                ? "load the module with \"sudo modprobe uinput\""
                : "install the package's udev rule (70-vornapp.rules), then run "
                  "\"sudo udevadm control --reload && sudo udevadm trigger\" and log in again";
            qWarning("Keys and clicks cannot be sent on this Wayland desktop: cannot open %s (%s). To fix it, %s.",
                     devicePath.constData(), std::strerror(error), fix);
            DesktopNotices::instance()->report(error == ENOENT ? DesktopNotices::Notice::UinputMissing
                                                               : DesktopNotices::Notice::UinputDenied);
            return false;
        }
        if (!createDevice()) {
            qWarning("Keys and clicks cannot be sent on this Wayland desktop: %s refused the virtual device (%s)",
                     devicePath.constData(), std::strerror(errno));
            DesktopNotices::instance()->report(DesktopNotices::Notice::UinputRefused);
            ::close(fd);
            fd = -1;
            return false;
        }
        state = State::Open;
        return true;
    }

    void send(unsigned short code, bool down)
    {
        input_event events[2] {};
        events[0].type = EV_KEY;
        events[0].code = code;
        events[0].value = down ? 1 : 0;
        events[1].type = EV_SYN;
        events[1].code = SYN_REPORT;
        if (!writeAll(events, sizeof events))
            qDebug("uinput event not sent: %s", std::strerror(errno));
        if (down)
            held.insert(code);
        else
            held.erase(code);
    }

    void shutDown()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state == State::Open) {
            const std::set<unsigned short> stillDown = held;
            for (unsigned short code : stillDown)
                send(code, false);
            call(UI_DEV_DESTROY, 0);
            ::close(fd);
            fd = -1;
        }
        held.clear();
        state = State::Off;
    }
};

UinputInjector::UinputInjector(const QByteArray& devicePath, DeviceControl control)
    : d(new UinputInjectorPrivate)
{
    d->owner = this;
    d->devicePath = devicePath;
    d->control = control ? std::move(control) : DeviceControl(realControl);
}

UinputInjector::~UinputInjector()
{
    d->shutDown();
    delete d;
}

void UinputInjector::keyEvent(int virtualKey, bool down)
{
    const unsigned short code = VirtualKeyTable::evdevCodeFor(virtualKey);
    if (code == 0)
        return;
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->ensureOpen())
        return;
    // A key up for a key we never pressed is sent all the same, as the X11 backend does:
    // it may be down on the keyboard, and the compositor ignores a stray release.
    d->send(code, down);
}

void UinputInjector::mouseButton(MouseButton button, bool down)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (d->ensureOpen())
        d->send(buttonCode(button), down);
}

bool UinputInjector::isKeyDown(int virtualKey)
{
    const unsigned short code = VirtualKeyTable::evdevCodeFor(virtualKey);
    if (code == 0)
        return false;
    std::lock_guard<std::mutex> guard(d->lock);
    if (d->held.count(code))
        return true;
    // A generic modifier is also down while its right-hand key is.
    for (const VirtualKeyTable::Entry* entry = VirtualKeyTable::begin(); entry != VirtualKeyTable::end(); ++entry)
        if (entry->virtualKey == virtualKey && entry->otherSide != 0)
            return d->held.count(VirtualKeyTable::evdevCodeFor(VirtualKeyTable::virtualKeyFor(entry->otherSide))) > 0;
    return false;
}

bool UinputInjector::isAvailable()
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->ensureOpen();
}

bool UinputInjector::opensQuietly()
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->quiet = true;
    const bool open = d->ensureOpen();
    d->quiet = false;
    return open;
}

void UinputInjector::close() { d->shutDown(); }
