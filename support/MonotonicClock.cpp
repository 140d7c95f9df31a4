#include "support/MonotonicClock.h"

#include <QElapsedTimer>

namespace {

class SystemMonotonicClock final : public MonotonicClock
{
public:
    SystemMonotonicClock() { timer.start(); }
    qint64 nowMs() override { return timer.elapsed(); }

private:
    QElapsedTimer timer;  // CLOCK_MONOTONIC on Linux
};

} // namespace

MonotonicClock& systemMonotonicClock()
{
    static SystemMonotonicClock clock;
    return clock;
}
