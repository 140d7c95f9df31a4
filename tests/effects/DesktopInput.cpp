#include "tests/effects/DesktopInput.h"

#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

struct Connection
{
    Display* display = XOpenDisplay(nullptr);
    ~Connection()
    {
        if (display) {
            XSync(display, False);
            XCloseDisplay(display);
        }
    }
};

// One WINDOW-typed property of the window, as a list.
QList<quintptr> windowsOf(Display* display, Window window, const char* property)
{
    QList<quintptr> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data)
            == Success
        && data) {
        if (type == XA_WINDOW && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                windows.append(reinterpret_cast<const unsigned long*>(data)[i]);
        XFree(data);
    }
    return windows;
}

// A client message of the given type about window, its first datum `first`, the time
// now, sent to `to` with the event mask given.
bool sendClientMessage(Display* display, Window to, quintptr window, const char* type, long first, long mask)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, type, False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = first;
    message.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, to, False, mask, &message) != 0;
}

} // namespace

bool movePointer(const QPoint& global)
{
    Connection x;
    if (!x.display)
        return false;
    XTestFakeMotionEvent(x.display, -1, global.x(), global.y(), CurrentTime);
    return true;
}

bool clickAt(const QPoint& global, int button)
{
    Connection x;
    if (!x.display)
        return false;
    XTestFakeMotionEvent(x.display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(x.display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(x.display, static_cast<unsigned>(button), False, CurrentTime);
    return true;
}

bool tapKeys(const QList<unsigned long>& keysyms)
{
    Connection x;
    if (!x.display)
        return false;
    QList<unsigned> codes;
    for (unsigned long keysym : keysyms) {
        const KeyCode code = XKeysymToKeycode(x.display, keysym);
        if (code == 0)
            return false;
        codes.append(code);
    }
    for (unsigned code : codes)
        XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    for (int i = codes.size() - 1; i >= 0; --i)
        XTestFakeKeyEvent(x.display, codes.at(i), False, CurrentTime);
    return true;
}

bool requestClose(quintptr window)
{
    Connection x;
    if (!x.display)
        return false;
    const auto deleteWindow = static_cast<long>(XInternAtom(x.display, "WM_DELETE_WINDOW", False));
    return sendClientMessage(x.display, window, window, "WM_PROTOCOLS", deleteWindow, NoEventMask);
}

bool giveFocus(quintptr window)
{
    Connection x;
    if (!x.display)
        return false;
    XSetInputFocus(x.display, window, RevertToParent, CurrentTime);
    return true;
}

bool windowManagerRuns()
{
    Connection x;
    return x.display && !windowsOf(x.display, DefaultRootWindow(x.display), "_NET_SUPPORTING_WM_CHECK").isEmpty();
}

bool activate(quintptr window)
{
    if (!windowManagerRuns())
        return giveFocus(window);
    Connection x;
    if (!x.display)
        return false;
    // Source 2, a pager: the window manager does not second-guess it.
    return sendClientMessage(x.display, DefaultRootWindow(x.display), window, "_NET_ACTIVE_WINDOW", 2,
                             SubstructureRedirectMask | SubstructureNotifyMask);
}

quintptr focusedWindow()
{
    Connection x;
    if (!x.display)
        return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x.display, &focus, &revert);
    return focus == PointerRoot || focus == DefaultRootWindow(x.display) ? 0 : focus;
}

QList<quintptr> managedWindows()
{
    Connection x;
    return x.display ? windowsOf(x.display, DefaultRootWindow(x.display), "_NET_CLIENT_LIST") : QList<quintptr>();
}

QList<quintptr> unmanagedWindows(int minWidth, int minHeight)
{
    Connection x;
    QList<quintptr> found;
    if (!x.display)
        return found;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.display, DefaultRootWindow(x.display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x.display, children[i], &a) && a.override_redirect && a.map_state == IsViewable
            && a.width >= minWidth && a.height >= minHeight)
            found.append(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

bool drag(const QList<QPoint>& points)
{
    Connection c;
    if (!c.display || points.isEmpty())
        return false;
    auto moveTo = [&c](const QPoint& p) {
        XTestFakeMotionEvent(c.display, -1, p.x(), p.y(), CurrentTime);
        XSync(c.display, False);
    };
    moveTo(points.first());
    XTestFakeButtonEvent(c.display, 1, True, CurrentTime);
    XSync(c.display, False);
    QTest::qWait(20);
    for (const QPoint& p : points.mid(1)) {
        moveTo(p);
        QTest::qWait(20);
    }
    XTestFakeButtonEvent(c.display, 1, False, CurrentTime);
    return true;
}
