#include "platform/InputInjector.h"

#include "platform/X11InputInjector.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<InputInjector*> installed { nullptr };

X11InputInjector* defaultInjector()
{
    // Never deleted: worker threads may still inject while the process exits. At exit
    // it only gives its borrowed keycodes back, releases its keys and drops later events.
    static X11InputInjector* const injector = [] {
        auto* created = new X11InputInjector;
        std::atexit([] { defaultInjector()->close(); });
        return created;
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

void InputInjector::setInstance(InputInjector* injector)
{
    installed.store(injector);
}
