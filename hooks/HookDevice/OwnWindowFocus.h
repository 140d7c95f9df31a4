// The keyboard focus leaving this process's own top-level windows, seen from an X client
// of its own. The windows are the ones that name this process in _NET_WM_PID (and this
// host in WM_CLIENT_MACHINE), found on the root window and, under a window manager,
// inside its frames; each is watched for its focus-out. Needs no window manager.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vornhook {

class OwnWindowFocus
{
public:
    // Connects to the display in DISPLAY. Null without one.
    static std::unique_ptr<OwnWindowFocus> open();
    ~OwnWindowFocus();
    OwnWindowFocus(const OwnWindowFocus&) = delete;
    OwnWindowFocus& operator=(const OwnWindowFocus&) = delete;

    int fd() const;
    bool broken() const;

    // Handles everything that arrived; onDeactivated gets each own window that lost the
    // focus to a window outside it. keepGoing is asked before each one. A window found
    // here is watched by the server when this returns.
    void drain(const std::function<void(xcb_window_t)>& onDeactivated, const std::function<bool()>& keepGoing);

private:
    OwnWindowFocus() = default;
    void scan(xcb_window_t window, int depth);
    bool isOwn(xcb_window_t window);
    void watch(xcb_window_t window);
    void settle();
    void handle(const xcb_generic_event_t* event, const std::function<void(xcb_window_t)>& onDeactivated);

    xcb_connection_t* connection = nullptr;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    uint32_t pid = 0;
    std::string host;
    std::set<xcb_window_t> roots;
    std::set<xcb_window_t> watched;
    bool newlyWatched = false;
};

} // namespace vornhook
