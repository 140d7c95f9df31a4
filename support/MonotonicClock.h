#pragma once

#include <QtGlobal>

// Nanoseconds on a clock that never goes back and knows no time of day, so waits measured
// on it are unaffected by midnight or by the user changing the system time. (Whole
// milliseconds would let a wait end up to one millisecond early.)
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 nowNs() = 0;
};

// The system's monotonic clock.
MonotonicClock& systemMonotonicClock();
