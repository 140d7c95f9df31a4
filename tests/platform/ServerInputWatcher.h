#pragma once

#include <QString>
#include <QVector>

#include <vector>

typedef struct _XDisplay Display;

// What the X server delivered, seen on an X connection of the test's own: XInput2 raw
// key and button events on the root window from the master devices (each key once,
// whichever client or device produced it), and the server's keymap.
class ServerInputWatcher
{
public:
    struct Event
    {
        enum Type { KeyDown, KeyUp, ButtonDown, ButtonUp };
        Type type;
        int detail; // keycode or button number

        bool operator==(const Event& other) const { return type == other.type && detail == other.detail; }
        QString text() const;
    };

    // The core keymap: for each keycode its keysyms, column 0 being the key alone.
    struct Keymap
    {
        int minCode = 0;
        int maxCode = -1;
        int perCode = 0;
        std::vector<unsigned long> keysyms;

        unsigned long at(int code, int column) const;
        bool isEmpty(int code) const;
        int codeCarrying(unsigned long keysym) const; // lowest code with keysym in column 0
        bool operator==(const Keymap& other) const;
        bool operator!=(const Keymap& other) const { return !(*this == other); }
    };

    ServerInputWatcher();
    ~ServerInputWatcher();
    ServerInputWatcher(const ServerInputWatcher&) = delete;
    ServerInputWatcher& operator=(const ServerInputWatcher&) = delete;

    // Empty when watching works, else why not.
    QString error() const { return m_error; }

    // Waits until at least count events arrived since the last take (or 10 s passed) and
    // returns all of them.
    QVector<Event> take(int count);

    Keymap keymap();
    // Sets the keysyms of one keycode (an empty list removes them).
    void setMapping(int code, const std::vector<unsigned long>& keysyms, int perCode);

    // A key pressed or released by another client, as the user's keyboard would.
    void pressByOtherClient(int code, bool down);

    static QString describe(const QVector<Event>& events);

private:
    void readPending();

    Display* m_display = nullptr;
    int m_xiOpcode = 0;
    QVector<Event> m_events;
    QString m_error;
};
