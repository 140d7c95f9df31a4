#include "platform/InputInjector.h"

#include "platform/DesktopNotices.h"
#include "platform/DesktopSession.h"
#include "platform/UinputInjector.h"
#include "platform/X11InputInjector.h"

#include <QDebug>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<InputInjector*> installed { nullptr };

// Never deleted: worker threads may still inject while the process exits. At exit it
// only releases its keys (and gives borrowed keycodes back) and drops later events.
template <typename Backend>
Backend* keptForLife(Backend* backend)
{
    static Backend* const kept = backend;
    std::atexit([] { kept->close(); });
    return kept;
}

UinputInjector* uinputInjector = nullptr;

InputInjector* defaultInjector()
{
    static InputInjector* const injector = []() -> InputInjector* {
        const DesktopSession::Kind session = DesktopSession::current();
        qInfo("%s", qPrintable(DesktopSession::describe(session)));
        if (session == DesktopSession::Kind::Wayland)
            return uinputInjector = keptForLife(new UinputInjector);
        if (session == DesktopSession::Kind::XWayland) {
            // XTest through XWayland reaches X clients only; the uinput device, where it
            // opens, reaches every window through the compositor.
            auto* uinput = new UinputInjector;
            if (uinput->opensQuietly()) {
                qInfo("under XWayland: keys and clicks through uinput, to every window");
                return uinputInjector = keptForLife(uinput);
            }
            delete uinput;
            qWarning("under XWayland: keys and clicks through XTest, which reach only X clients, not native Wayland "
                     "windows: %s cannot be opened (\"sudo modprobe uinput\", and the package's udev rule)",
                     UinputInjector::kDefaultDevicePath);
            DesktopNotices::instance()->report(DesktopNotices::Notice::XWaylandInput);
        }
        return keptForLife(new X11InputInjector);
    }();
    return injector;
}

} // namespace

InputInjector::~InputInjector() = default;

InputInjector& InputInjector::instance()
{
    if (InputInjector* injector = installed.load())
        return *injector;
    return *defaultInjector();
}

void InputInjector::startSessionBackend()
{
    defaultInjector();
    if (uinputInjector)
        uinputInjector->isAvailable();
}

void InputInjector::setInstance(InputInjector* injector) { installed.store(injector); }
