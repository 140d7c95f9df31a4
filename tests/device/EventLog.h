#pragma once

#include <condition_variable>
#include <mutex>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Frames and signals of the device threads as text, recorded from any thread. Frames are
// written as "BA A4 B0 00 00 11 00".
class EventLog
{
public:
    void add(const QString& entry);
    QStringList entries() const;
    int count() const;
    void clear();

    // Waits for at least n entries. For tests that run on real time (the virtual pen);
    // the guard only turns a hang into a failure.
    bool waitForCount(int n) const;

    static QString hex(const QByteArray& bytes);
    static QByteArray bytes(const QString& hexText);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_added;
    QStringList m_entries;
};
