#include "ManualClock.h"

#include <chrono>

namespace {
// Far beyond any settle of these tests; only a deadlock reaches it.
constexpr auto HangGuard = std::chrono::seconds(30);
} // namespace

ManualClock::ManualClock() = default;
ManualClock::~ManualClock() = default;

bool ManualClock::runnable(const Waiter& waiter) const { return waiter.expired || (waiter.signalled && !m_holding); }

bool ManualClock::settledLocked() const
{
    if (int(m_waiters.size()) < m_threads)
        return false;
    for (const auto& waiter : m_waiters) {
        if (runnable(*waiter))
            return false;
    }
    return true;
}

bool ManualClock::settleLocked(std::unique_lock<std::mutex>& lock)
{
    return m_changed.wait_for(lock, HangGuard, [this] { return settledLocked(); });
}

bool ManualClock::settle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return settleLocked(lock);
}

bool ManualClock::advance(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const qint64 target = m_now + ms;
    for (;;) {
        if (!settleLocked(lock))
            return false;
        qint64 next = -1;
        for (const auto& waiter : m_waiters) {
            if (waiter->deadline >= 0 && waiter->deadline <= target && (next < 0 || waiter->deadline < next))
                next = waiter->deadline;
        }
        if (next < 0)
            break;
        m_now = next;
        for (const auto& waiter : m_waiters) {
            if (waiter->deadline >= 0 && waiter->deadline <= m_now)
                waiter->expired = true;
        }
        m_changed.notify_all();
    }
    m_now = target;
    return true;
}

void ManualClock::holdWakeups()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
}

void ManualClock::releaseWakeups()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
}

qint64 ManualClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

QList<int> ManualClock::sleeps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleeps;
}

void ManualClock::threadStarting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_threads;
}

void ManualClock::threadFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_threads;
    m_changed.notify_all();
}

bool ManualClock::wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, int ms,
                       const std::function<bool()>& woken)
{
    if (woken())
        return true;
    auto waiter = std::make_shared<Waiter>();
    waiter->wakeup = &wakeup;
    {
        // Registered before the caller's lock is let go: a wake-up that follows a change
        // made under that lock always finds this waiter.
        std::unique_lock<std::mutex> clockLock(m_mutex);
        waiter->deadline = ms < 0 ? -1 : m_now + ms;
        m_waiters.push_back(waiter);
        m_changed.notify_all();
        lock.unlock();
        m_changed.wait(clockLock, [this, &waiter] { return runnable(*waiter); });
        m_waiters.remove(waiter);
        m_changed.notify_all();
    }
    lock.lock();
    return woken();
}

void ManualClock::wake(std::condition_variable& wakeup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& waiter : m_waiters) {
        if (waiter->wakeup == &wakeup && !waiter->signalled) {
            waiter->signalled = true;
            m_changed.notify_all();
            return;
        }
    }
}

void ManualClock::sleep(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sleeps.append(ms);
}

short ManualClock::waitForInput(int fd, int wakeFd)
{
    auto waiter = std::make_shared<Waiter>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiters.push_back(waiter);
        m_changed.notify_all();
    }
    const short events = WaitClock::waitForInput(fd, wakeFd);
    std::unique_lock<std::mutex> lock(m_mutex);
    waiter->signalled = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this, &waiter] { return runnable(*waiter); });
    m_waiters.remove(waiter);
    m_changed.notify_all();
    return events;
}
