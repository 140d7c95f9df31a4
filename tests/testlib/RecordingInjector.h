#pragma once

#include "platform/InputInjector.h"

#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <mutex>

// An injector for tests: keeps every key and button event in the order injected
// instead of sending it to the desktop. While it exists it is InputInjector::instance()
// (unless constructed with install = false); its destructor puts the previous one back.
// Safe to inject from several threads, as the timer thread does.
class RecordingInjector : public InputInjector
{
public:
    struct Event
    {
        enum class Kind { Key, Button };
        Kind kind;
        int code; // virtual-key code, or 0 left and 1 right for a button
        bool down;

        static Event key(int virtualKey, bool down) { return { Kind::Key, virtualKey, down }; }
        static Event button(MouseButton button, bool down)
        {
            return { Kind::Button, button == MouseButton::Left ? 0 : 1, down };
        }
        bool operator==(const Event& other) const
        {
            return kind == other.kind && code == other.code && down == other.down;
        }
        // "162 down", "65 up", "left down", "right up".
        QString text() const;
    };

    explicit RecordingInjector(bool install = true);
    ~RecordingInjector() override;

    void keyEvent(int virtualKey, bool down) override;
    void mouseButton(MouseButton button, bool down) override;
    // Like the desktop's: a key is down from its key down to its key up, whether injected
    // or pressed with pressPhysicalKey, and a generic modifier code is down when either
    // side is.
    bool isKeyDown(int virtualKey) override;

    // A key the user holds on the keyboard: changes isKeyDown, records nothing.
    void pressPhysicalKey(int virtualKey, bool down);

    QVector<Event> events() const;
    // The events as text, for readable comparisons: {"162 down", "65 down", ...}.
    QStringList texts() const;
    void clear();

    // Called on the injecting thread for every event, after it is recorded (a test can
    // look at the state of the system at the moment of the event).
    void setObserver(std::function<void(const Event&)> observer);

private:
    void record(const Event& event);

    mutable std::mutex m_lock;
    QVector<Event> m_events;
    QSet<unsigned long> m_injectedDown; // keysyms of the keys down
    QSet<unsigned long> m_physicalDown;
    std::function<void(const Event&)> m_observer;
    InputInjector* m_previous = nullptr;
    bool m_installed = false;
};
