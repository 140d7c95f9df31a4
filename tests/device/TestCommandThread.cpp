#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "EventLog.h"
#include "ManualClock.h"
#include "device/CommandFrames.h"
#include "device/CommandThread.h"

namespace {

// A one-shot latch between two threads.
class Latch
{
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace

class TestCommandThread : public QObject
{
    Q_OBJECT

private slots:
    void enqueueWakesALoopThatJustEmptiedTheQueue();
    void pendingCommandHoldsTheQueue();
};

// A frame enqueued while the sending loop is busy sending the last queued one: the loop
// empties the queue and goes to sleep without limit, so only the enqueue's wake-up can
// get the new frame out. Deciding the wake-up on a look at the queue taken before the
// lock loses it (the frame would stay unsent until another came).
void TestCommandThread::enqueueWakesALoopThatJustEmptiedTheQueue()
{
    const QByteArray first = CommandFrames::mouseSpeed(1);
    const QByteArray second = CommandFrames::mouseSpeed(2);
    for (int round = 0; round < 20; ++round) {
        ManualClock clock;
        EventLog writes;
        Latch sending, release, producing;
        CommandThread thread(
            nullptr,
            [&](const QByteArray& frame) {
                writes.add(EventLog::hex(frame));
                if (frame == first) {
                    sending.open();
                    release.wait();
                }
            },
            &clock);
        QVERIFY(clock.settle());
        // No pending-command callbacks: every frame goes out as soon as the loop looks.
        thread.enqueue(first);
        sending.wait(); // the loop is inside the write, lock held, the frame still queued

        std::thread producer([&] {
            producing.open();
            thread.enqueue(second);
        });
        producing.wait();
        // Gives the producer time to look at the queue and block on the loop's lock; the
        // outcome is checked without any timing.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        release.open();
        producer.join();

        QVERIFY(clock.settle());
        QVERIFY(clock.advance(10)); // a loop that still saw a frame queued looks again
        QCOMPARE(writes.entries(), (QStringList { EventLog::hex(first), EventLog::hex(second) }));
    }
}

// While a command awaits acknowledgement nothing else is sent; once it is gone the
// oldest queued frame goes out, becomes the awaited one and leaves the queue.
void TestCommandThread::pendingCommandHoldsTheQueue()
{
    ManualClock clock;
    EventLog writes;
    std::mutex pendingMutex;
    QList<QByteArray> pending;
    CommandThread thread(
        nullptr, [&](const QByteArray& frame) { writes.add(EventLog::hex(frame)); }, &clock);
    thread.setHasPendingCallback([&] {
        std::lock_guard<std::mutex> lock(pendingMutex);
        return !pending.isEmpty();
    });
    thread.setAddPendingCallback([&](const QByteArray& frame) {
        std::lock_guard<std::mutex> lock(pendingMutex);
        pending.append(frame);
    });

    QVERIFY(clock.settle());
    const QByteArray a = CommandFrames::mouseSpeed(1), b = CommandFrames::mouseSpeed(2);
    thread.enqueue(a);
    thread.enqueue(b);
    QVERIFY(clock.advance(1000));
    QCOMPARE(writes.entries(), QStringList { EventLog::hex(a) });
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        QCOMPARE(pending, QList<QByteArray> { a });
        pending.clear();
    }
    QVERIFY(clock.advance(10));
    QCOMPARE(writes.entries(), (QStringList { EventLog::hex(a), EventLog::hex(b) }));
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        QCOMPARE(pending, QList<QByteArray> { b });
        pending.clear();
    }
    // The queue is empty now: nothing more, however long.
    QVERIFY(clock.advance(60000));
    QCOMPARE(writes.count(), 2);
}

QTEST_GUILESS_MAIN(TestCommandThread)
#include "TestCommandThread.moc"
