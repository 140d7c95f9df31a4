#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QtGlobal>

#include "support/RepeatingTimer.h"

class QObject;

// Timers on a time that moves only when the test says so. The timer manager built on
// this source runs its thread as usual; advance() moves the time on that thread, so
// every start, stop and tick happens where it would with real timers, and a ten-minute
// talk takes no longer than its ticks.
class ManualTimerSource : public RepeatingTimerSource
{
public:
    ManualTimerSource();
    ~ManualTimerSource() override;

    RepeatingTimer* createTimer() override;

    // Moves the time forward by ms on owner's thread (the timer manager's), after the
    // start and stop requests already queued there; each tick that falls due runs at its
    // own moment, in time order (timers created first go first at equal times). Returns
    // when done; advance(owner, 0) only lets the queued requests run. An owner on the
    // calling thread (a window's timer) has its ticks run right here.
    void advance(QObject* owner, qint64 ms);

    // The time in ms since the source was made. Any thread.
    qint64 now() const { return m_now.load(); }

private:
    class Timer;
    friend class Timer;

    void run(qint64 ms);

    std::vector<Timer*> m_timers; // in creation order; used on the timer thread only
    std::atomic<qint64> m_now { 0 };
};
