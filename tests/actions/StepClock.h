#pragma once

#include <atomic>

#include "support/MonotonicClock.h"

// A monotonic clock that moves on by one step each time it is read, so that a wait on it
// ends after a known number of looks, whatever the real time. peekMs() reads it without
// moving it.
class StepClock : public MonotonicClock
{
public:
    explicit StepClock(qint64 stepMs = 5)
        : m_stepNs(stepMs * 1000 * 1000)
    { }

    qint64 nowNs() override { return m_ns.fetch_add(m_stepNs) + m_stepNs; }
    qint64 peekMs() const { return m_ns.load() / (1000 * 1000); }
    qint64 stepMs() const { return m_stepNs / (1000 * 1000); }

private:
    const qint64 m_stepNs;
    std::atomic<qint64> m_ns { 0 };
};
