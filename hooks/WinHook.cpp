#include "hooks/WinHook.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QLibrary>
#include <QThread>
#include <QtDebug>

#include <functional>
#include <mutex>

#include "hooks/HookRecords.h"
#include "platform/DesktopNotices.h"
#include "platform/DesktopSession.h"
#include "platform/GlobalShortcutsPortal.h"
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

// The device hook without the X server's windows, for native Wayland: an X connection there
// is of no use and may start XWayland just for it.
const HookLibrary kDeviceNodesLibrary {
    "libHookDevice.so", "load error HookDevice!",          "DeviceCallBack", "load DeviceCallBack error!",
    "HookDeviceNodes",  "load HookDeviceNodesFunc error!", "UnHookDevice",   "load UnHookDeviceFunc error!",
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

// The hotkeys as the desktop portal binds them on native Wayland, in digit order:
// Ctrl+Shift+1 is the first.
QList<GlobalShortcutsPortal::Shortcut> portalHotkeys()
{
    const char* const ids[] = { "laser", "spotlight", "magnifier", "no-effect" };
    const QString descriptions[] = {
        QCoreApplication::translate("WinHook", "数码激光"),
        QCoreApplication::translate("WinHook", "聚光灯"),
        QCoreApplication::translate("WinHook", "放大镜"),
        QCoreApplication::translate("WinHook", "不显示效果"),
    };
    QList<GlobalShortcutsPortal::Shortcut> shortcuts;
    for (int digit = 1; digit <= kLastHotkeyDigit - VirtualKey::Digit1 + 1; ++digit)
        shortcuts.append(
            { QLatin1String(ids[digit - 1]), descriptions[digit - 1], QStringLiteral("CTRL+SHIFT+%1").arg(digit) });
    return shortcuts;
}

} // namespace

struct WinHookPrivate
{
    WinHook* owner = nullptr;
    QThread* thread = nullptr;
    // Native Wayland has no global key hook: the hotkeys come from the desktop portal and
    // the lost focus from the toolkit's application state.
    const bool nativeWayland = DesktopSession::current() == DesktopSession::Kind::Wayland;
    GlobalShortcutsPortal* portal = nullptr; // on the object's thread
    QMetaObject::Connection applicationState;

    // Loads the library (it stays loaded for the life of the process) and switches its
    // hook; registerCallback hands the application's callback to the library's setter.
    // Each export is looked up by name every time it is needed.
    bool switchHook(const HookLibrary& library, bool on,
                    const std::function<void(QFunctionPointer setter)>& registerCallback);
    // The hotkeys through the portal, switched on the object's thread, where the portal's
    // answers arrive.
    void switchPortalHotkeys(bool on);
    void startPortal();
    // The application losing the focus to another program, as the toolkit sees it.
    void switchApplicationState(bool on);
};

void WinHookPrivate::switchPortalHotkeys(bool on)
{
    QMetaObject::invokeMethod(owner, [this, on] {
        if (on)
            startPortal();
        else {
            delete portal;
            portal = nullptr;
        }
    });
}

void WinHookPrivate::startPortal()
{
    if (portal)
        return;
    portal = new GlobalShortcutsPortal(QDBusConnection::sessionBus());
    const QList<GlobalShortcutsPortal::Shortcut> hotkeys = portalHotkeys();
    QObject::connect(portal, &GlobalShortcutsPortal::sigActivated, owner, [this, hotkeys](const QString& id) {
        for (int i = 0; i < hotkeys.size(); ++i)
            if (hotkeys.at(i).id == id)
                emit owner->sigCtrl_Shift_Key(VirtualKey::Digit1 + i);
    });
    QObject::connect(portal, &GlobalShortcutsPortal::sigBound, owner, [](const QMap<QString, QString>& triggers) {
        DesktopNotices::instance()->withdraw(DesktopNotices::Notice::HotkeysMissing);
        QStringList bound;
        for (auto trigger = triggers.cbegin(); trigger != triggers.cend(); ++trigger)
            bound.append(trigger.key() + QLatin1Char(' ') + trigger.value());
        qInfo("global hotkeys through the desktop portal: %s", qPrintable(bound.join(QStringLiteral(", "))));
    });
    QObject::connect(portal, &GlobalShortcutsPortal::sigUnavailable, owner, [](const QString& reason) {
        // Once until the hotkeys are bound after all: switching the hook off and on asks the
        // portal again, silently.
        DesktopNotices* notices = DesktopNotices::instance();
        if (notices->notices().contains(DesktopNotices::Notice::HotkeysMissing))
            return;
        notices->report(DesktopNotices::Notice::HotkeysMissing);
        qInfo("global hotkeys Ctrl+Shift+1..4 unavailable on this desktop (no global shortcuts portal: %s); "
              "the pen's double click still cycles the effects",
              qPrintable(reason));
    });
    portal->bind(hotkeys);
}

void WinHookPrivate::switchApplicationState(bool on)
{
    QObject::disconnect(applicationState);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    qRegisterMetaType<Qt::ApplicationState>();
    if (!on || !app)
        return;
    // Inactive when the focus went to another program; moving between the program's own
    // windows leaves it active.
    applicationState =
        QObject::connect(app, &QGuiApplication::applicationStateChanged, owner, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                emit owner->sigWindowDeactivate();
        });
}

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
    if (d->nativeWayland) {
        d->switchPortalHotkeys(on);
        return true;
    }
    return d->switchHook(kKeyBoardLibrary, on, [](QFunctionPointer setter) {
        reinterpret_cast<SetKeyBoardCallBack>(setter)(onKeyBoardHook);
    });
}

bool WinHook::hookDevice(bool& on)
{
    if (d->nativeWayland)
        d->switchApplicationState(on);
    return d->switchHook(d->nativeWayland ? kDeviceNodesLibrary : kDeviceLibrary, on,
                         [](QFunctionPointer setter) { reinterpret_cast<SetDeviceCallBack>(setter)(onDeviceHook); });
}

void WinHook::setDpiAwareness()
{
    // Nothing to do on Linux: the toolkit's high-DPI scaling covers it and the system has
    // no per-process awareness to declare.
}

void WinHook::setLibraryDirectory(const QString& directory) { hookDirectory().set(directory); }

QString WinHook::libraryDirectory() { return hookDirectory().directory(); }
