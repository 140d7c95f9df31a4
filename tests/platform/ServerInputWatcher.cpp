#include "ServerInputWatcher.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

QString ServerInputWatcher::Event::text() const
{
    static const char* const names[] = { "key down", "key up", "button down", "button up" };
    return QStringLiteral("%1 %2").arg(QLatin1String(names[type])).arg(detail);
}

unsigned long ServerInputWatcher::Keymap::at(int code, int column) const
{
    if (code < minCode || code > maxCode || column < 0 || column >= perCode)
        return NoSymbol;
    return keysyms[std::size_t((code - minCode) * perCode + column)];
}

bool ServerInputWatcher::Keymap::isEmpty(int code) const
{
    for (int column = 0; column < perCode; ++column)
        if (at(code, column) != NoSymbol)
            return false;
    return true;
}

int ServerInputWatcher::Keymap::codeCarrying(unsigned long keysym) const
{
    for (int code = minCode; code <= maxCode; ++code)
        if (at(code, 0) == keysym)
            return code;
    return 0;
}

bool ServerInputWatcher::Keymap::operator==(const Keymap& other) const
{
    if (minCode != other.minCode || maxCode != other.maxCode)
        return false;
    // The server may widen its rows after a change; compare keysym by keysym.
    const int columns = std::max(perCode, other.perCode);
    for (int code = minCode; code <= maxCode; ++code)
        for (int column = 0; column < columns; ++column)
            if (at(code, column) != other.at(code, column))
                return false;
    return true;
}

ServerInputWatcher::ServerInputWatcher()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        m_error = QStringLiteral("no X display");
        return;
    }
    int event = 0, error = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)) {
        m_error = QStringLiteral("no XInput extension");
        return;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(m_display, &major, &minor) != Success) {
        m_error = QStringLiteral("XInput 2.2 missing");
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XSync(m_display, False);
}

ServerInputWatcher::~ServerInputWatcher()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void ServerInputWatcher::readPending()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(m_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        switch (cookie->evtype) {
        case XI_RawKeyPress: m_events.append({ Event::KeyDown, raw->detail }); break;
        case XI_RawKeyRelease: m_events.append({ Event::KeyUp, raw->detail }); break;
        case XI_RawButtonPress: m_events.append({ Event::ButtonDown, raw->detail }); break;
        case XI_RawButtonRelease: m_events.append({ Event::ButtonUp, raw->detail }); break;
        default: break;
        }
        XFreeEventData(m_display, cookie);
    }
}

QVector<ServerInputWatcher::Event> ServerInputWatcher::take(int count)
{
    QDeadlineTimer deadline(10000);
    // A round trip first: whatever the server did before it is then in our queue.
    XSync(m_display, False);
    readPending();
    while (m_events.size() < count && !deadline.hasExpired()) {
        pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
        poll(&fd, 1, 50);
        readPending();
    }
    QVector<Event> events;
    events.swap(m_events);
    return events;
}

ServerInputWatcher::Keymap ServerInputWatcher::keymap()
{
    Keymap map;
    XDisplayKeycodes(m_display, &map.minCode, &map.maxCode);
    const int count = map.maxCode - map.minCode + 1;
    KeySym* keysyms = XGetKeyboardMapping(m_display, KeyCode(map.minCode), count, &map.perCode);
    if (keysyms)
        map.keysyms.assign(keysyms, keysyms + std::size_t(count) * std::size_t(map.perCode));
    XFree(keysyms);
    return map;
}

void ServerInputWatcher::setMapping(int code, const std::vector<unsigned long>& keysyms, int perCode)
{
    std::vector<KeySym> row(keysyms.begin(), keysyms.end());
    row.resize(std::size_t(std::max(perCode, 1)), NoSymbol);
    XChangeKeyboardMapping(m_display, code, int(row.size()), row.data(), 1);
    XSync(m_display, False);
}

void ServerInputWatcher::pressByOtherClient(int code, bool down)
{
    XTestFakeKeyEvent(m_display, unsigned(code), down, CurrentTime);
    XSync(m_display, False);
}

QString ServerInputWatcher::describe(const QVector<Event>& events)
{
    QStringList texts;
    for (const Event& event : events)
        texts << event.text();
    return texts.join(QStringLiteral(", "));
}
