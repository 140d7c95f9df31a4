#include "support/MonotonicClock.h"

#include <QElapsedTimer>

namespace {

class SystemMonotonicClock final : public MonotonicClock
{
public:
    SystemMonotonicClock() { timer.start(); }
    qint64 nowNs() override { return timer.nsecsElapsed(); }

private:
    QElapsedTimer timer; // CLOCK_MONOTONIC on Linux
};

} // namespace

MonotonicClock& systemMonotonicClock()
{
    static SystemMonotonicClock clock;
    return clock;
}
