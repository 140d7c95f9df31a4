#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

#include <QList>

#include "device/WaitClock.h"

// A WaitClock whose time moves only when the test says so. The device threads given this
// clock sleep until a wake-up or until advance() carries the time past their deadline;
// settle() and advance() return once every thread is asleep again with nothing left to
// wake it, so a test observes a quiet system without sleeping or timing anything.
class ManualClock : public WaitClock
{
public:
    ManualClock();
    ~ManualClock() override;

    // Moves the time forward by ms, deadline by deadline: the waiters due at each step
    // run and settle before time moves on. Returns false if the threads did not settle.
    bool advance(int ms);

    // Waits until every thread of this clock is waiting with nothing to wake it. The
    // guard only turns a hang into a failure; false means the threads never settled.
    bool settle();

    // While held, wake-ups are noted but their threads stay asleep, so that a test can
    // stack up work before a thread looks at it.
    void holdWakeups();
    void releaseWakeups();

    qint64 now() const;
    QList<int> sleeps() const; // every sleep() asked for, in ms; sleep() returns at once

    void threadStarting() override;
    void threadFinished() override;
    bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, int ms,
              const std::function<bool()>& woken) override;
    void wake(std::condition_variable& wakeup) override;
    void sleep(int ms) override;
    // The kernel's wait, counted as asleep: settle() cannot see input arrive on a
    // descriptor, so wait for what the thread makes of it (a report, a frame) before
    // settling. Once awake it is held like any other wake-up.
    short waitForInput(int fd, int wakeFd) override;

private:
    struct Waiter
    {
        std::condition_variable* wakeup = nullptr;
        qint64 deadline = -1; // -1: no limit
        bool signalled = false;
        bool expired = false;
    };

    bool runnable(const Waiter& waiter) const;
    bool settledLocked() const;
    bool settleLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<std::shared_ptr<Waiter>> m_waiters;
    int m_threads = 0;
    qint64 m_now = 0;
    bool m_holding = false;
    QList<int> m_sleeps;
};
