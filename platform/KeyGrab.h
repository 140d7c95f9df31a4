#pragma once

struct KeyGrabPrivate;

// Keeps one key away from the focused window while active: on X11 a passive grab of the
// key alone (any Caps and Num Lock state) on the root window, on a connection of its own. The
// keyboard hook still sees the key: it reads raw events, which no grab holds back.
// Elsewhere, or when another client holds the key, it stays inactive.
class KeyGrab
{
public:
    // The key by its virtual-key code (platform/VirtualKeyTable.h).
    explicit KeyGrab(int virtualKey);
    ~KeyGrab();
    KeyGrab(const KeyGrab&) = delete;
    KeyGrab& operator=(const KeyGrab&) = delete;

    // Grabs or lets go; returns whether the key is held now.
    bool setActive(bool on);
    bool isActive() const;

private:
    KeyGrabPrivate* d;
};
