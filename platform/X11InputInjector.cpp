#include "platform/X11InputInjector.h"

#include "platform/VirtualKeyTable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVariant>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDefaultSpareHold { 1000 };

// The server's keyboard mapping at one moment: for each keycode, its keysyms in the
// core protocol's columns (column 0 is the key pressed alone in the first group).
struct Keymap
{
    int minCode = 0;
    int maxCode = -1;
    int perCode = 0;
    std::vector<KeySym> keysyms;

    KeySym at(int code, int column) const
    {
        return keysyms[std::size_t(code - minCode) * std::size_t(perCode) + std::size_t(column)];
    }

    // The lowest keycode whose key, pressed alone, gives keysym. A keysym found only in
    // a shifted column does not count: pressing that key would give another keysym
    // (KP_0 sits behind KP_Insert until Num Lock is on).
    KeyCode codeCarrying(KeySym keysym) const
    {
        if (perCode < 1)
            return 0;
        for (int code = minCode; code <= maxCode; ++code)
            if (at(code, 0) == keysym)
                return KeyCode(code);
        return 0;
    }

    bool isEmpty(int code) const
    {
        for (int column = 0; column < perCode; ++column)
            if (at(code, column) != NoSymbol)
                return false;
        return true;
    }
};

// A keycode that had no keysym, lent to one that the keymap lacks.
struct SpareKeycode
{
    KeyCode code = 0;
    KeySym keysym = NoSymbol;
    bool held = false;
    SteadyClock::time_point giveBackAt {};
};

// X's button numbers: 1 is the left button, 3 the right one.
constexpr unsigned kButtonNumbers[2] = { 1, 3 };

int buttonIndex(InputInjector::MouseButton button) { return button == InputInjector::MouseButton::Left ? 0 : 1; }

} // namespace

struct X11InputInjectorPrivate
{
    enum class State { Unopened, Open, Off };

    X11InputInjector* owner = nullptr;
    QByteArray displayName;

    // Guards everything below: the connection is used from the GUI thread, the timer
    // thread and the give-back thread.
    std::mutex lock;
    State state = State::Unopened;
    Display* display = nullptr;
    std::chrono::milliseconds spareHold = kDefaultSpareHold;
    // Keys down through this injector, by keysym: the key up goes to the keycode that
    // went down even if the keymap changed meanwhile.
    std::map<KeySym, KeyCode> heldKeys;
    bool heldButtons[2] {};
    std::vector<SpareKeycode> spares;
    Keymap knownKeymap;
    bool keymapCurrent = false;

    std::thread giveBackThread;
    std::condition_variable giveBackWake;
    bool stopping = false;

    bool ensureOpen()
    {
        if (state != State::Unopened)
            return state == State::Open;
        state = State::Off;

        const QCoreApplication* app = QCoreApplication::instance();
        const QString platform = app ? app->property("platformName").toString() : QString();
        if (!platform.isEmpty() && platform != QLatin1String("xcb")) {
            qDebug("Synthetic input is off: the desktop is not X11 (platform %s)", qPrintable(platform));
            return false;
        }
        display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
        if (!display) {
            qDebug("Synthetic input is off: cannot open the X display \"%s\"",
                   displayName.isEmpty() ? qgetenv("DISPLAY").constData() : displayName.constData());
            return false;
        }
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
            qDebug("Synthetic input is off: the X server has no XTest extension");
            XCloseDisplay(display);
            display = nullptr;
            return false;
        }
        state = State::Open;
        return true;
    }

    // Nothing on this connection asks for events, but the server still sends every
    // client the keymap-change notices: each marks the keymap kept here as out of date;
    // all are dropped so they do not pile up. Reads what has arrived, never waits.
    void takeEvents()
    {
        while (XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify)
                keymapCurrent = false;
        }
    }

    // The keymap as last fetched; fetched again (a round trip to the server, which would
    // otherwise wait in front of every key down) once a change has been announced or made
    // here, or when `again`.
    const Keymap& keymap(bool again = false)
    {
        takeEvents();
        if (!keymapCurrent || again) {
            knownKeymap = fetchKeymap();
            keymapCurrent = true;
        }
        return knownKeymap;
    }

    Keymap fetchKeymap()
    {
        Keymap map;
        XDisplayKeycodes(display, &map.minCode, &map.maxCode);
        const int count = map.maxCode - map.minCode + 1;
        if (count <= 0)
            return map;
        KeySym* keysyms = XGetKeyboardMapping(display, KeyCode(map.minCode), count, &map.perCode);
        if (keysyms && map.perCode > 0)
            map.keysyms.assign(keysyms, keysyms + std::size_t(count) * std::size_t(map.perCode));
        else
            map.perCode = 0;
        if (keysyms)
            XFree(keysyms);
        return map;
    }

    SpareKeycode* spareAt(KeyCode code)
    {
        for (SpareKeycode& spare : spares)
            if (spare.code == code)
                return &spare;
        return nullptr;
    }

    void setMapping(KeyCode code, KeySym keysym)
    {
        keymapCurrent = false;
        // Both columns, so Shift or Caps Lock do not turn the key into another one.
        KeySym keysyms[2] = { keysym, keysym };
        XChangeKeyboardMapping(display, code, 2, keysyms, 1);
    }

    // A keycode for a keysym the keymap lacks: an empty keycode (from the top, where no
    // real keyboard has keys), else the borrowed one given back longest ago.
    KeyCode borrowSpare(KeySym keysym, const Keymap& map)
    {
        for (int code = map.maxCode; code >= map.minCode && map.perCode > 0; --code) {
            if (map.isEmpty(code) && !spareAt(KeyCode(code))) {
                setMapping(KeyCode(code), keysym);
                spares.push_back(SpareKeycode { KeyCode(code), keysym, false, {} });
                return KeyCode(code);
            }
        }
        auto oldest = spares.end();
        for (auto it = spares.begin(); it != spares.end(); ++it)
            if (!it->held && (oldest == spares.end() || it->giveBackAt < oldest->giveBackAt))
                oldest = it;
        if (oldest == spares.end())
            return 0;
        setMapping(oldest->code, keysym);
        oldest->keysym = keysym;
        return oldest->code;
    }

    void giveBack(KeyCode code)
    {
        setMapping(code, NoSymbol);
        spares.erase(std::remove_if(spares.begin(), spares.end(),
                                    [code](const SpareKeycode& spare) { return spare.code == code; }),
                     spares.end());
        // Synchronous, so the keymap is whole again when this returns.
        XSync(display, False);
    }

    void keyDown(KeySym keysym)
    {
        KeyCode code = 0;
        const auto held = heldKeys.find(keysym);
        if (held != heldKeys.end()) {
            code = held->second; // pressed again while down: a repeat on the same key
        } else {
            code = keymap().codeCarrying(keysym);
            // Before lending a keycode, the server's keymap as it is now: another client
            // may have just added the keysym or taken the empty keycodes.
            if (!code)
                code = keymap(true).codeCarrying(keysym);
            if (!code)
                code = borrowSpare(keysym, knownKeymap);
            if (!code) {
                qDebug("No spare keycode for keysym 0x%lx: key not injected", keysym);
                return;
            }
            heldKeys[keysym] = code;
        }
        if (SpareKeycode* spare = spareAt(code))
            spare->held = true;
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
    }

    void keyUp(KeySym keysym)
    {
        KeyCode code = 0;
        const auto held = heldKeys.find(keysym);
        if (held != heldKeys.end()) {
            code = held->second;
            heldKeys.erase(held);
        } else {
            // Not pressed through us (perhaps on the keyboard): release it all the same,
            // but borrow no keycode for a key that cannot be down.
            code = keymap().codeCarrying(keysym);
            if (!code)
                return;
        }
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);

        SpareKeycode* spare = spareAt(code);
        if (!spare)
            return;
        spare->held = false;
        if (spareHold.count() <= 0) {
            giveBack(code);
            return;
        }
        spare->giveBackAt = SteadyClock::now() + spareHold;
        if (!giveBackThread.joinable())
            giveBackThread = std::thread([this] { giveBackLoop(); });
        giveBackWake.notify_one();
    }

    void giveBackLoop()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!stopping) {
            bool waiting = false;
            SteadyClock::time_point next = SteadyClock::time_point::max();
            for (const SpareKeycode& spare : spares) {
                if (!spare.held) {
                    waiting = true;
                    next = std::min(next, spare.giveBackAt);
                }
            }
            if (!waiting) {
                giveBackWake.wait(guard);
            } else if (SteadyClock::now() < next) {
                giveBackWake.wait_until(guard, next);
            } else if (state == State::Open) {
                const SteadyClock::time_point now = SteadyClock::now();
                std::vector<KeyCode> due;
                for (const SpareKeycode& spare : spares)
                    if (!spare.held && spare.giveBackAt <= now)
                        due.push_back(spare.code);
                for (KeyCode code : due)
                    giveBack(code);
                takeEvents();
            } else {
                spares.clear();
            }
        }
    }

    void shutDown()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        giveBackWake.notify_all();
        if (giveBackThread.joinable())
            giveBackThread.join();

        std::lock_guard<std::mutex> guard(lock);
        if (state == State::Open) {
            for (const auto& held : heldKeys)
                XTestFakeKeyEvent(display, held.second, False, CurrentTime);
            for (int i = 0; i < 2; ++i)
                if (heldButtons[i])
                    XTestFakeButtonEvent(display, kButtonNumbers[i], False, CurrentTime);
            while (!spares.empty())
                giveBack(spares.front().code);
            XCloseDisplay(display);
            display = nullptr;
        }
        heldKeys.clear();
        spares.clear();
        state = State::Off;
    }
};

X11InputInjector::X11InputInjector(const QByteArray& displayName)
    : d(new X11InputInjectorPrivate)
{
    d->owner = this;
    d->displayName = displayName;
}

X11InputInjector::~X11InputInjector()
{
    d->shutDown();
    delete d;
}

void X11InputInjector::keyEvent(int virtualKey, bool down)
{
    const KeySym keysym = VirtualKeyTable::keysymFor(virtualKey);
    if (keysym == NoSymbol)
        return;
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->ensureOpen())
        return;
    if (down)
        d->keyDown(keysym);
    else
        d->keyUp(keysym);
    d->takeEvents();
}

void X11InputInjector::mouseButton(MouseButton button, bool down)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->ensureOpen())
        return;
    const int index = buttonIndex(button);
    XTestFakeButtonEvent(d->display, kButtonNumbers[index], down, CurrentTime);
    XFlush(d->display);
    d->heldButtons[index] = down;
}

bool X11InputInjector::isKeyDown(int virtualKey)
{
    if (VirtualKeyTable::keysymFor(virtualKey) == NoSymbol)
        return false;
    std::lock_guard<std::mutex> guard(d->lock);
    if (!d->ensureOpen())
        return false;
    char keys[32] = {};
    XQueryKeymap(d->display, keys);
    bool down = false;
    if (std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; })) {
        const Keymap& map = d->keymap();
        for (int code = map.minCode; code <= map.maxCode && map.perCode > 0 && !down; ++code)
            if (keys[code / 8] & (1 << (code % 8)))
                down = VirtualKeyTable::isHeldBy(virtualKey, map.at(code, 0));
    }
    d->takeEvents();
    return down;
}

bool X11InputInjector::isAvailable()
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->ensureOpen();
}

void X11InputInjector::setSpareKeycodeHold(std::chrono::milliseconds hold)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->spareHold = hold;
}

void X11InputInjector::close() { d->shutDown(); }
