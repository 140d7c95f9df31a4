#include "hooks/HookDevice/OwnWindowFocus.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vornhook {

namespace {

// Client windows sit at most this deep below a child of the root: frame, and perhaps a
// decoration or container window of the window manager.
constexpr int kMaxFrameDepth = 3;

template <typename Reply>
struct Owned
{
    explicit Owned(Reply* owned)
        : reply(owned)
    { }
    ~Owned() { std::free(reply); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Reply* reply;
};

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

// Focus leaving the window itself or a window inside it for somewhere outside it. Focus
// moving within the window (Inferior), notices about the pointer's window and the
// pseudo-changes of a keyboard grab are no loss of activation.
bool losesActivation(const xcb_focus_out_event_t* event)
{
    if (event->mode != XCB_NOTIFY_MODE_NORMAL && event->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
        return false;
    switch (event->detail) {
    case XCB_NOTIFY_DETAIL_ANCESTOR:
    case XCB_NOTIFY_DETAIL_VIRTUAL:
    case XCB_NOTIFY_DETAIL_NONLINEAR:
    case XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL: return true;
    default: return false;
    }
}

} // namespace

std::unique_ptr<OwnWindowFocus> OwnWindowFocus::open()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        std::fprintf(stderr, "HookDevice: cannot open the X display: no window deactivations\n");
        return nullptr;
    }
    std::unique_ptr<OwnWindowFocus> f(new OwnWindowFocus);
    f->connection = connection;
    f->pid = uint32_t(getpid());
    f->host = hostName();
    static const char kPid[] = "_NET_WM_PID";
    Owned<xcb_intern_atom_reply_t> atom { xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kPid - 1, kPid), nullptr) };
    if (atom.reply)
        f->pidAtom = atom.reply->atom;

    // New windows show up as maps below the roots; the windows there now are scanned.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        f->roots.insert(it.data->root);
        xcb_change_window_attributes(connection, it.data->root, XCB_CW_EVENT_MASK, &mask);
    }
    for (xcb_window_t root : f->roots) {
        Owned<xcb_query_tree_reply_t> tree { xcb_query_tree_reply(connection, xcb_query_tree(connection, root),
                                                                  nullptr) };
        if (!tree.reply)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.reply);
        for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i)
            f->scan(children[i], 0);
    }
    f->settle();
    return f;
}

OwnWindowFocus::~OwnWindowFocus() { xcb_disconnect(connection); }

int OwnWindowFocus::fd() const { return xcb_get_file_descriptor(connection); }

bool OwnWindowFocus::broken() const { return xcb_connection_has_error(connection) != 0; }

bool OwnWindowFocus::isOwn(xcb_window_t window)
{
    if (pidAtom == XCB_ATOM_NONE)
        return false;
    const xcb_get_property_cookie_t pidCookie =
        xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    const xcb_get_property_cookie_t hostCookie =
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 64);
    Owned<xcb_get_property_reply_t> pidReply { xcb_get_property_reply(connection, pidCookie, nullptr) };
    Owned<xcb_get_property_reply_t> hostReply { xcb_get_property_reply(connection, hostCookie, nullptr) };
    if (!pidReply.reply || pidReply.reply->format != 32 || xcb_get_property_value_length(pidReply.reply) != 4)
        return false;
    uint32_t windowPid = 0;
    std::memcpy(&windowPid, xcb_get_property_value(pidReply.reply), sizeof windowPid);
    if (windowPid != pid)
        return false;
    // A pid means this process only on this host; a window that names no host is taken
    // at its pid's word.
    if (!hostReply.reply || hostReply.reply->format != 8 || xcb_get_property_value_length(hostReply.reply) == 0)
        return true;
    const char* value = static_cast<const char*>(xcb_get_property_value(hostReply.reply));
    std::string windowHost(value, size_t(xcb_get_property_value_length(hostReply.reply)));
    windowHost = windowHost.c_str(); // the property may carry its terminating NUL
    return windowHost == host;
}

void OwnWindowFocus::settle()
{
    // A round trip: the server has taken every selection made so far once it answers,
    // so no focus change after this point goes unseen.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    newlyWatched = false;
}

void OwnWindowFocus::watch(xcb_window_t window)
{
    if (!watched.insert(window).second)
        return;
    newlyWatched = true;
    // Our own selection on the window: the application's selection is not touched.
    const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

void OwnWindowFocus::scan(xcb_window_t window, int depth)
{
    if (isOwn(window)) {
        watch(window);
        return;
    }
    if (depth >= kMaxFrameDepth)
        return;
    Owned<xcb_query_tree_reply_t> tree { xcb_query_tree_reply(connection, xcb_query_tree(connection, window),
                                                              nullptr) };
    if (!tree.reply) // gone meanwhile
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i)
        scan(children[i], depth + 1);
}

void OwnWindowFocus::handle(const xcb_generic_event_t* event, const std::function<void(xcb_window_t)>& onDeactivated)
{
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // A window (or a window manager's frame) shown on the desktop: one of ours may be
        // in it. A map reported by one of our windows themselves is the window's own.
        if (roots.count(map->event))
            scan(map->window, 0);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        watched.erase(destroyed->window);
        break;
    }
    case XCB_FOCUS_OUT: {
        const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
        if (watched.count(focus->event) && losesActivation(focus))
            onDeactivated(focus->event);
        break;
    }
    default: // errors about windows gone meanwhile, and everything else
        break;
    }
}

void OwnWindowFocus::drain(const std::function<void(xcb_window_t)>& onDeactivated,
                           const std::function<bool()>& keepGoing)
{
    while (keepGoing()) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event)
            break;
        handle(event, onDeactivated);
        std::free(event);
    }
    if (newlyWatched)
        settle();
    xcb_flush(connection);
}

} // namespace vornhook
