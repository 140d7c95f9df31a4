#include "hooks/WinHook.h"

#include <QLibrary>
#include <QThread>
#include <QtDebug>

#include <functional>
#include <mutex>

#include "hooks/HookRecords.h"
#include "platform/LibraryDirectory.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr int kLastHotkeyDigit = VirtualKey::Digit1 + 3; // Ctrl+Shift+1 to 4
constexpr int kSystemKeyBit = 4;                         // 0x104, the key-down with Alt held, folds onto 0x100

using SetKeyBoardCallBack = void (*)(KeyBoardHookProc);
using SetDeviceCallBack = void (*)(DeviceHookProc);
using HookCall = void (*)();

// What one hook library is called by.
struct HookLibrary
{
    const char* fileName;
    const char* loadError;
    const char* setCallback;
    const char* setCallbackError;
    const char* hook;
    const char* hookError;
    const char* unhook;
    const char* unhookError;
};

const HookLibrary kKeyBoardLibrary {
    "libKeyBoardHook.so", "load error KeyBoard!",     "KeyBoardCallBack", "load KeyBoardCallBack error!",
    "HookKeyBoard",       "load HookKeyBoard error!", "UnHookKeyBoard",   "load UnHookKeyBoardFunc error!",
};

const HookLibrary kDeviceLibrary {
    "libHookDevice.so", "load error HookDevice!",     "DeviceCallBack", "load DeviceCallBack error!",
    "HookDevice",       "load HookDeviceFunc error!", "UnHookDevice",   "load UnHookDeviceFunc error!",
};

// The callbacks run on the libraries' threads and may still come while the process
// exits: they reach the instance only while it is alive. Never destroyed, so that a late
// callback finds the lock intact.
struct Liveness
{
    std::mutex lock;
    WinHook* hooks = nullptr;
};

Liveness& liveness()
{
    static Liveness* const alive = new Liveness;
    return *alive;
}

LibraryDirectory& hookDirectory()
{
    static LibraryDirectory directory;
    return directory;
}

int onKeyBoardHook(int message, void* record);
void onDeviceHook(int unused, void* record);

} // namespace

struct WinHookPrivate
{
    WinHook* owner = nullptr;
    QThread* thread = nullptr;

    // Loads the library (it stays loaded for the life of the process) and switches its
    // hook; registerCallback hands the application's callback to the library's setter.
    // Each export is looked up by name every time it is needed.
    bool switchHook(const HookLibrary& library, bool on,
                    const std::function<void(QFunctionPointer setter)>& registerCallback);
};

bool WinHookPrivate::switchHook(const HookLibrary& library, bool on,
                                const std::function<void(QFunctionPointer setter)>& registerCallback)
{
    QLibrary lib(hookDirectory().filePath(library.fileName));
    if (!lib.load()) {
        qDebug("%s", library.loadError);
        return false;
    }
    if (on) {
        const QFunctionPointer setter = lib.resolve(library.setCallback);
        if (!setter) {
            qDebug("%s", library.setCallbackError);
            return false;
        }
        registerCallback(setter);
        const auto hook = reinterpret_cast<HookCall>(lib.resolve(library.hook));
        if (!hook) {
            qDebug("%s", library.hookError);
            return false;
        }
        hook();
    } else {
        const auto unhook = reinterpret_cast<HookCall>(lib.resolve(library.unhook));
        if (!unhook) {
            qDebug("%s", library.unhookError);
            return false;
        }
        unhook();
    }
    return true;
}

namespace {

int onKeyBoardHook(int message, void* record)
{
    if ((message & ~kSystemKeyBit) != HookMsgKeyDown || !record)
        return 0;
    const int vk = *static_cast<const unsigned char*>(record);
    // The modifiers as the digit went down: asked now, a quick chord would already be up.
    const uint32_t held = static_cast<const HookKeyRecord*>(record)->flags;
    std::lock_guard<std::mutex> guard(liveness().lock);
    WinHook* hooks = liveness().hooks;
    if (!hooks)
        return 0;
    if (vk == VirtualKey::PageUp || vk == VirtualKey::PageDown) {
        emit hooks->sigKeyBoardCode_33_34(vk);
    } else if (vk >= VirtualKey::Digit1 && vk <= kLastHotkeyDigit) {
        if ((held & HookKeyCtrlHeld) && (held & HookKeyShiftHeld))
            emit hooks->sigCtrl_Shift_Key(vk);
    }
    emit hooks->sigKeyBoardCode(vk);
    return 0;
}

void onDeviceHook(int, void* record)
{
    if (!record)
        return;
    const auto* msg = static_cast<const HookMessageRecord*>(record);
    std::lock_guard<std::mutex> guard(liveness().lock);
    WinHook* hooks = liveness().hooks;
    if (!hooks)
        return;
    if (msg->message == HookMsgDeviceChange && msg->wParam == HookDevNodesChanged)
        emit hooks->sigDbt_DevNodes();
    else if (msg->message == HookMsgNcActivate && msg->wParam == HookNcDeactivated)
        emit hooks->sigWindowDeactivate();
}

} // namespace

WinHook* WinHook::instance()
{
    static WinHook hooks;
    return &hooks;
}

WinHook::WinHook()
    : d(new WinHookPrivate)
{
    d->owner = this;
    // The thread only runs an event loop: the object's home, never its worker.
    d->thread = new QThread;
    d->thread->setObjectName(QStringLiteral("WinHook"));
    moveToThread(d->thread);
    d->thread->start(QThread::InheritPriority);
    std::lock_guard<std::mutex> guard(liveness().lock);
    liveness().hooks = this;
}

WinHook::~WinHook()
{
    {
        std::lock_guard<std::mutex> guard(liveness().lock);
        liveness().hooks = nullptr;
    }
    d->thread->requestInterruption();
    d->thread->quit();
    d->thread->wait();
    delete d->thread;
    delete d;
}

bool WinHook::hookKeyBoard(bool& on)
{
    return d->switchHook(kKeyBoardLibrary, on, [](QFunctionPointer setter) {
        reinterpret_cast<SetKeyBoardCallBack>(setter)(onKeyBoardHook);
    });
}

bool WinHook::hookDevice(bool& on)
{
    return d->switchHook(kDeviceLibrary, on,
                         [](QFunctionPointer setter) { reinterpret_cast<SetDeviceCallBack>(setter)(onDeviceHook); });
}

void WinHook::setDpiAwareness()
{
    // Nothing to do on Linux: the toolkit's high-DPI scaling covers it and the system has
    // no per-process awareness to declare.
}

void WinHook::setLibraryDirectory(const QString& directory) { hookDirectory().set(directory); }

QString WinHook::libraryDirectory() { return hookDirectory().directory(); }
