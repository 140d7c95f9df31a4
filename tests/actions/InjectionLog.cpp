#include "tests/actions/InjectionLog.h"

InjectionLog::InjectionLog(std::function<qint64()> now)
    : m_now(std::move(now))
{
    m_injector.setObserver([this](const RecordingInjector::Event& event) {
        const qint64 at = m_now ? m_now() : 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.append({ event.text(), at });
    });
}

QVector<InjectionLog::Event> InjectionLog::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

QStringList InjectionLog::texts() const
{
    QStringList texts;
    for (const Event& event : events())
        texts.append(event.text);
    return texts;
}

void InjectionLog::clear()
{
    m_injector.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}
