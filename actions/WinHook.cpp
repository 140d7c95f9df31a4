#include "actions/WinHook.h"

#include "app/NotYetBuilt.h"

struct WinHookPrivate
{
    WinHook* owner = nullptr;
};

WinHook* WinHook::instance()
{
    static WinHook hooks;
    return &hooks;
}

WinHook::WinHook()
    : d(new WinHookPrivate)
{
    d->owner = this;
}

WinHook::~WinHook()
{
    delete d;
}

// Not yet built: the three operations below report the feature as off.
bool WinHook::hookKeyBoard(bool&)
{
    notYetBuilt("WinHook::hookKeyBoard");
    return false;
}

bool WinHook::hookDevice(bool&)
{
    notYetBuilt("WinHook::hookDevice");
    return false;
}

void WinHook::setDpiAwareness()
{
    notYetBuilt("WinHook::setDpiAwareness");
}
