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
        if (session == DesktopSession::Kind::XWayland)
            DesktopNotices::instance()->report(DesktopNotices::Notice::XWaylandInput);
        if (session == DesktopSession::Kind::Wayland)
            return uinputInjector = keptForLife(new UinputInjector);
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
