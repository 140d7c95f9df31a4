#include "platform/KeyGrab.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include "platform/VirtualKeyTable.h"

namespace {

// Xlib's default handler ends the process on any error; a key another client holds
// gives BadAccess, which only means that grab is not ours.
int grabError = 0;
int onGrabError(Display*, XErrorEvent* event)
{
    grabError = event->error_code;
    return 0;
}

// The key alone, whatever the Caps and Num Lock states (Mod2 is Num Lock on every common
// keymap). Combinations with Alt, Ctrl or Shift stay free: window managers bind some of
// them (Alt+Escape), and AnyModifier would then fail as a whole.
constexpr unsigned kLockStates[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

} // namespace

struct KeyGrabPrivate
{
    Display* display = nullptr;
    KeyCode code = 0;
    bool active = false;

    // The key's own events come to this connection while it is held; nothing reads them.
    void drain()
    {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
};

KeyGrab::KeyGrab(int virtualKey)
    : d(new KeyGrabPrivate)
{
    const unsigned long keysym = VirtualKeyTable::keysymFor(virtualKey);
    if (keysym == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    d->display = XOpenDisplay(nullptr);
    if (d->display)
        d->code = XKeysymToKeycode(d->display, keysym);
}

KeyGrab::~KeyGrab()
{
    setActive(false);
    if (d->display)
        XCloseDisplay(d->display);
    delete d;
}

bool KeyGrab::setActive(bool on)
{
    if (!d->display || d->code == 0 || on == d->active)
        return d->active;
    const Window root = DefaultRootWindow(d->display);
    if (on) {
        XSync(d->display, False);
        grabError = 0;
        XErrorHandler previous = XSetErrorHandler(onGrabError);
        for (unsigned modifiers : kLockStates)
            XGrabKey(d->display, d->code, modifiers, root, False, GrabModeAsync, GrabModeAsync);
        XSync(d->display, False);
        XSetErrorHandler(previous);
        d->active = grabError == 0;
        if (!d->active)
            qInfo("key %d is grabbed by another program: the focused window gets it too", int(d->code));
    } else {
        for (unsigned modifiers : kLockStates)
            XUngrabKey(d->display, d->code, modifiers, root);
        XSync(d->display, False);
        d->active = false;
    }
    d->drain();
    return d->active;
}

bool KeyGrab::isActive() const { return d->active; }
