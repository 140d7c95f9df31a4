#pragma once

#include <QtGlobal>

// Milliseconds on a clock that never goes back and knows no time of day, so waits measured
// on it are unaffected by midnight or by the user changing the system time.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 nowMs() = 0;
};

// The system's monotonic clock.
MonotonicClock& systemMonotonicClock();
