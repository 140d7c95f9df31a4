#pragma once

#include <QObject>

#include "device/FrameWriter.h"

class RepeatingTimerSource;
struct TimerManagedPrivate;

// Owns the action engine's five timers and runs them on a thread of its own: the
// presentation timer that counts a talk down and makes the pen vibrate, fast page up,
// fast page down, window switching and the hyperlink's delayed Enter. Other objects
// start and stop the timers only through the signals, which reach the slots on the
// timer thread as queued calls; the ticks inject their keys from that thread.
class TimerManaged : public QObject
{
    Q_OBJECT

public:
    // The process's timers, on real time and writing to the pen; created on first use.
    static TimerManaged* instance();

    // Timers from timers, frames through writeFrame (called on the timer thread). The
    // thread starts at once. Tests build their own this way to move time by hand. The
    // timers stop when the application's event loop ends.
    TimerManaged(RepeatingTimerSource& timers, FrameWriter writeFrame);
    // Stops the timers and ends the thread.
    ~TimerManaged() override;

signals:
    // Minutes left of the running talk.
    void sigTimeoutMinute(int minutes);
    void sigRuntimer(bool start, int msec); // msec carries minutes: start or stop the talk's timer
    void sigRunMarkTimer(bool start);
    void sigRunEraseTimer(bool start);
    void sigRunToggleWindowTimer(bool start);
    void sigRunHyperlinkTimer(bool start);

public slots:
    // A start starts a timer that is not running (a running one is neither restarted nor
    // extended); a stop acts only on a running timer.
    void slotRunMarkTimer(bool start);         // stop: one Page Up key-up
    void slotRunEraseTimer(bool start);        // stop: one Page Down key-up
    void slotRunToggleWindowTimer(bool start); // stop: Alt goes up, choosing the window reached
    void slotRunHyperlinkTimer(bool start);
    void slotRuntimer(bool start, int msec); // msec carries minutes; 0 starts nothing

private:
    TimerManagedPrivate* d;
};
