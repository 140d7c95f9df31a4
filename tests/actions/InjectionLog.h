#pragma once

#include <functional>
#include <mutex>

#include <QStringList>
#include <QVector>

#include "tests/testlib/RecordingInjector.h"

// What the action engine injects, from any thread, each event stamped with the test's
// own time at the moment it was injected. While it lives, its recording injector is the
// process's injector.
class InjectionLog
{
public:
    struct Event
    {
        QString text; // as RecordingInjector writes it: "18 down", "9 up", "left down"
        qint64 atMs = 0;
    };

    // now gives the stamp, in ms; without it every stamp is 0.
    explicit InjectionLog(std::function<qint64()> now = {});

    QVector<Event> events() const;
    QStringList texts() const;
    // The events recorded so far are forgotten.
    void clear();

    static QString keyText(int virtualKey, bool down) { return RecordingInjector::Event::key(virtualKey, down).text(); }

private:
    RecordingInjector m_injector;
    std::function<qint64()> m_now;
    mutable std::mutex m_mutex;
    QVector<Event> m_events;
};
