#include "tests/actions/ManualTimerSource.h"

#include <algorithm>

#include <QMetaObject>
#include <QObject>
#include <QThread>

class ManualTimerSource::Timer : public RepeatingTimer
{
public:
    explicit Timer(ManualTimerSource* source)
        : m_source(source)
    { }
    ~Timer() override
    {
        auto& timers = m_source->m_timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    void start(int intervalMs) override
    {
        m_active = true;
        m_interval = qMax(1, intervalMs);
        m_due = m_source->now() + m_interval;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void moveToThread(QThread*) override { }

    bool m_active = false;
    qint64 m_interval = 0;
    qint64 m_due = 0;

    void fire()
    {
        m_due += m_interval;
        tick();
    }

private:
    ManualTimerSource* m_source;
};

ManualTimerSource::ManualTimerSource() = default;
ManualTimerSource::~ManualTimerSource() = default;

RepeatingTimer* ManualTimerSource::createTimer()
{
    auto* timer = new Timer(this);
    m_timers.push_back(timer);
    return timer;
}

void ManualTimerSource::advance(QObject* owner, qint64 ms)
{
    if (owner->thread() == QThread::currentThread()) {
        run(ms);
        return;
    }
    QMetaObject::invokeMethod(
        owner, [this, ms] { run(ms); }, Qt::BlockingQueuedConnection);
}

void ManualTimerSource::run(qint64 ms)
{
    const qint64 target = now() + ms;
    for (;;) {
        Timer* next = nullptr;
        for (Timer* timer : m_timers) {
            if (timer->m_active && timer->m_due <= target && (!next || timer->m_due < next->m_due))
                next = timer;
        }
        if (!next)
            break;
        m_now.store(next->m_due);
        next->fire();
    }
    m_now.store(target);
}
