#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// The time source of the device link's worker threads. Every wait and every wake-up of
// those threads goes through one of these, so a test can replace real time by a clock
// it moves by hand and can tell when the threads have gone back to sleep.
class WaitClock
{
public:
    virtual ~WaitClock();

    // A thread that waits on this clock is about to start (called by its creator before
    // QThread::start) or has left its loop (called from the thread's last line).
    virtual void threadStarting() { }
    virtual void threadFinished() { }

    // Waits on wakeup, with lock held, until woken() is true or ms milliseconds have
    // passed; ms < 0 waits without limit. woken() is evaluated with lock held. The lock is
    // released while waiting, as with std::condition_variable. Returns woken().
    virtual bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, int ms,
                      const std::function<bool()>& woken) = 0;

    // Wakes one thread waiting on wakeup. Callers change the state that woken() reads
    // under the waiter's mutex first.
    virtual void wake(std::condition_variable& wakeup) = 0;

    // Blocks the calling thread for ms milliseconds.
    virtual void sleep(int ms) = 0;

    // Sleeps in the kernel, holding no lock, until wakeFd is readable or, when fd >= 0, fd
    // has input or is hung up; returns fd's poll events. Readiness is level-triggered:
    // the caller clears wakeFd and reads fd. The real clock polls; a clock that holds its
    // threads holds this one too.
    virtual short waitForInput(int fd, int wakeFd);

    // The real clock, used when a constructor is given none.
    static WaitClock* system();
};
