#pragma once

#include "platform/InputInjector.h"

#include <QByteArray>

#include <chrono>

struct X11InputInjectorPrivate;

// Synthetic input through the X server's XTest extension, on an X connection of its own
// (opened on first use), so it never competes with the toolkit's connection. Keys are
// injected by keysym: the key is looked up in the server's current keymap, so it works
// whatever the keycodes are. A keysym the keymap lacks is put on a spare keycode for as
// long as it is needed (see setSpareKeycodeHold).
//
// Every event is flushed at once, so events reach the server in the order injected.
// Safe to call from any thread. Without an X server (none at all, or the toolkit running
// on another platform) nothing is injected and one debug line says why.
class X11InputInjector : public InputInjector
{
public:
    // displayName empty: the display in DISPLAY, which is where the toolkit's windows are.
    explicit X11InputInjector(const QByteArray& displayName = QByteArray());
    ~X11InputInjector() override;
    X11InputInjector(const X11InputInjector&) = delete;
    X11InputInjector& operator=(const X11InputInjector&) = delete;

    void keyEvent(int virtualKey, bool down) override;
    void mouseButton(MouseButton button, bool down) override;
    bool isKeyDown(int virtualKey) override;

    // Whether input can be injected (opens the connection if need be).
    bool isAvailable();

    // How long a borrowed spare keycode keeps its keysym after its key went up before it
    // is given back. Clients read a changed keymap only when they get round to the
    // change notice, after the key event is already queued: giving the code back at once
    // would leave them reading an empty key. 0 gives it back straight after the key up.
    void setSpareKeycodeHold(std::chrono::milliseconds hold);

    // Releases every key this injector holds down, gives every borrowed keycode back and
    // closes the connection. Later events are dropped. The destructor does the same.
    void close();

private:
    X11InputInjectorPrivate* d;
};
