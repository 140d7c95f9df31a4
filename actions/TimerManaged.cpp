#include "actions/TimerManaged.h"

struct TimerManagedPrivate
{
    TimerManaged* owner = nullptr;
};

TimerManaged* TimerManaged::instance()
{
    static TimerManaged timers;
    return &timers;
}

TimerManaged::TimerManaged()
    : d(new TimerManagedPrivate)
{
    d->owner = this;
}

TimerManaged::~TimerManaged()
{
    delete d;
}
