#pragma once

#include <QThread>

#include <mutex>

#include "device/WaitClock.h"

// The wake-up protocol the device link's worker loops share. Each loop's state has a
// `mutex`, a `wakeup` condition, a `wakeups` counter that every wake-up changes under the
// mutex (so a wake-up is never mistaken for a time-out, nor lost), and the `clock`.
namespace WorkerLoop {

// Sleeps until the next wake-up, an interruption request, or ms milliseconds (< 0: no
// limit). The lock is held on entry and on return.
template <typename State>
void waitForWakeup(State& state, const QThread& thread, std::unique_lock<std::mutex>& lock, int ms)
{
    const unsigned seen = state.wakeups;
    state.clock->wait(lock, state.wakeup, ms,
                      [&state, &thread, seen] { return state.wakeups != seen || thread.isInterruptionRequested(); });
}

// Asks the loop to end, wakes it and waits until it has left run().
template <typename State>
void stop(State& state, QThread& thread)
{
    thread.requestInterruption();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        ++state.wakeups;
    }
    state.clock->wake(state.wakeup);
    thread.wait();
    // Pairs with the loop's last unlock (QThread::wait is invisible to race checkers).
    std::lock_guard<std::mutex> lock(state.mutex);
}

} // namespace WorkerLoop
