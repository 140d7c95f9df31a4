#include "tests/effects/DesktopInput.h"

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

} // namespace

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
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(x.display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    return XSendEvent(x.display, window, False, NoEventMask, &message) != 0;
}

bool giveFocus(quintptr window)
{
    Connection x;
    if (!x.display)
        return false;
    XSetInputFocus(x.display, window, RevertToParent, CurrentTime);
    return true;
}
