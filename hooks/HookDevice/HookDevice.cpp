// The exports of libHookDevice.so: one watch at a time, on a thread of its own, calling
// the registered callback with the message records the application expects.
#include "hooks/HookDevice/HookDevice.h"

#include "hooks/HookDevice/HidrawMonitor.h"
#include "hooks/HookDevice/OwnWindowFocus.h"
#include "hooks/common/HookLibrary.h"
#include "hooks/common/HookThread.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

using vornhook::HidrawMonitor;
using vornhook::HookThread;
using vornhook::OwnWindowFocus;

struct DeviceSession
{
    std::unique_ptr<HidrawMonitor> nodes;
    std::unique_ptr<OwnWindowFocus> focus;
    HookThread thread;
};

using Library = vornhook::HookLibrary<DeviceSession, DeviceHookProc>;

Library& library() { return Library::instance(); }

void post(uint32_t message, int32_t wParam, uintptr_t window)
{
    const DeviceHookProc proc = library().callback.load();
    if (!proc)
        return;
    HookMessageRecord record {};
    record.lParam = 0;
    record.wParam = wParam;
    record.message = message;
    record.window = window;
    proc(0, &record);
}

void nodesChanged() { post(HookMsgDeviceChange, HookDevNodesChanged, 0); }

void windowDeactivated(xcb_window_t window) { post(HookMsgNcActivate, HookNcDeactivated, window); }

void unhook() { library().unhook(); }

// When the library goes (the process ends without UnHookDevice), the thread must not
// outlive the code it runs.
__attribute__((destructor)) void stopAtUnload() { unhook(); }

// Starts the watch unless one runs; the windows only when asked for.
void hook(bool windows)
{
    std::lock_guard<std::mutex> guard(library().lock);
    if (library().session)
        return;
    auto session = std::make_shared<DeviceSession>();
    session->nodes = HidrawMonitor::open();
    if (windows)
        session->focus = OwnWindowFocus::open();
    if (!session->nodes && !session->focus)
        return;
    // Entry 0 the udev monitor, entry 1 the X connection; a part that is missing is -1,
    // which poll passes over.
    const std::vector<int> fds { session->nodes ? session->nodes->fd() : -1,
                                 session->focus ? session->focus->fd() : -1 };
    // The step holds the session: a callback that unhooks leaves it alive until the
    // thread is done with it.
    DeviceSession* const s = session.get();
    const bool started = s->thread.start(fds, [session](std::vector<pollfd>& watched) {
        const auto keepGoing = [&] { return !session->thread.stopping(); };
        // The windows first: what the X server reported before a node change is
        // reported before it too.
        if (session->focus && watched[1].fd >= 0) {
            session->focus->drain(windowDeactivated, keepGoing);
            if (session->focus->broken())
                watched[1].fd = -1;
        }
        if (session->nodes)
            session->nodes->drain(nodesChanged, keepGoing);
    });
    if (started)
        library().session = std::move(session);
}

} // namespace

extern "C" {

void DeviceCallBack(DeviceHookProc proc) { library().callback.store(proc); }

void HookDevice(void) { hook(true); }

void HookDeviceNodes(void) { hook(false); }

void UnHookDevice(void) { unhook(); }

} // extern "C"
