#pragma once

#include "platform/InputInjector.h"

#include <QByteArray>

#include <functional>

struct UinputInjectorPrivate;

// Synthetic input through a virtual keyboard and mouse of the kernel's uinput module, the
// one path that reaches every client on every Wayland compositor. The device is created on
// first use (or by isAvailable()) and destroyed with the injector; keys go by evdev code,
// so the compositor's keyboard layout decides the symbol (the table's codes are a US
// layout's keys). Safe to call from any thread.
//
// isKeyDown() knows only the keys pressed through this injector: a Wayland client cannot
// read the keyboard's state outside its own windows.
class UinputInjector : public InputInjector
{
public:
    // The device's ioctl; tests give a stand-in, as a regular file takes no uinput calls.
    using DeviceControl = std::function<int(int fd, unsigned long request, unsigned long arg)>;

    static constexpr const char* kDefaultDevicePath = "/dev/uinput";
    // The name the virtual device has in the compositor's input list.
    static constexpr const char* kDeviceName = "VornApp virtual keyboard and mouse";

    explicit UinputInjector(const QByteArray& devicePath = kDefaultDevicePath, DeviceControl control = {});
    ~UinputInjector() override;
    UinputInjector(const UinputInjector&) = delete;
    UinputInjector& operator=(const UinputInjector&) = delete;

    void keyEvent(int virtualKey, bool down) override;
    void mouseButton(MouseButton button, bool down) override;
    bool isKeyDown(int virtualKey) override;

    // Whether input can be injected (creates the device if need be). A device that cannot
    // be opened is reported once, with the fix, and nothing is injected after that.
    bool isAvailable();
    // The same where another backend can serve instead (XTest under XWayland): a device
    // that cannot be opened is neither logged nor reported; one that refuses the virtual
    // device still is.
    bool opensQuietly();

    // Releases every key and button this injector holds down and destroys the device.
    // Later events are dropped. The destructor does the same.
    void close();

private:
    UinputInjectorPrivate* d;
};
