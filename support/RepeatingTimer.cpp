#include "support/RepeatingTimer.h"

#include <QThread>
#include <QTimer>

namespace {

class ToolkitTimer : public RepeatingTimer
{
public:
    ToolkitTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    }

    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    void moveToThread(QThread* thread) override { m_timer.moveToThread(thread); }

private:
    QTimer m_timer;
};

class ToolkitTimerSource : public RepeatingTimerSource
{
public:
    RepeatingTimer* createTimer() override { return new ToolkitTimer; }
};

} // namespace

RepeatingTimer::~RepeatingTimer() = default;
RepeatingTimerSource::~RepeatingTimerSource() = default;

RepeatingTimerSource& RepeatingTimerSource::system()
{
    static ToolkitTimerSource source;
    return source;
}
