#pragma once

#include <QObject>

struct TimerManagedPrivate;

// Owns the action engine's timers (presentation timer, fast paging, window switching,
// hyperlink). One instance per process, created on first use.
//
// Not yet built: no timer exists yet and nothing emits the signal; the thread of its own
// comes with the timers.
class TimerManaged : public QObject
{
    Q_OBJECT

public:
    static TimerManaged* instance();
    ~TimerManaged() override;

signals:
    // Minutes left of the running talk.
    void sigTimeoutMinute(int minutes);
    void sigRuntimer(bool start, int msec); // msec carries minutes: start or stop the talk's timer

private:
    TimerManaged();
    TimerManagedPrivate* d;
};
