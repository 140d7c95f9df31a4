#include "EventLog.h"

#include <chrono>

void EventLog::add(const QString& entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.append(entry);
    m_added.notify_all();
}

QStringList EventLog::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

int EventLog::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void EventLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

bool EventLog::waitForCount(int n) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_added.wait_for(lock, std::chrono::seconds(30), [this, n] { return m_entries.size() >= n; });
}

QString EventLog::hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

QByteArray EventLog::bytes(const QString& hexText) { return QByteArray::fromHex(hexText.toLatin1()); }
