#include "device/CommandThread.h"

#include <condition_variable>
#include <mutex>

#include <QList>

#include "device/WaitClock.h"
#include "device/WorkerLoop.h"

namespace {
// While frames are queued the loop looks this often whether the awaited command is gone.
constexpr int kQueuedPollMs = 10;
} // namespace

class CommandThreadPrivate
{
public:
    CommandThreadPrivate(CommandThread* thread, FrameWriter frameWriter, WaitClock* waitClock)
        : writer(std::move(frameWriter))
        , clock(waitClock)
        , owner(thread)
    { }

    QList<QByteArray> queue;
    CommandThread::HasPendingCallback hasPendingCallback;
    CommandThread::AddPendingCallback addPendingCallback;
    std::mutex mutex;
    std::condition_variable wakeup;
    FrameWriter writer;
    WaitClock* clock;
    unsigned wakeups = 0; // changed under mutex by every wake-up of the sending loop
    CommandThread* owner;

    void sendNext();
};

// mutex held
void CommandThreadPrivate::sendNext()
{
    if (hasPendingCallback && hasPendingCallback())
        return;
    // Empty byte arrays are never sent; they stay behind in the queue.
    for (int i = 0; i < queue.size(); ++i) {
        if (queue.at(i).isEmpty())
            continue;
        const QByteArray frame = queue.at(i);
        if (addPendingCallback)
            addPendingCallback(frame);
        writer(frame);
        queue.removeAt(i);
        return;
    }
}

CommandThread::CommandThread(QObject* parent, FrameWriter writer, WaitClock* clock)
    : QThread(parent)
    , d(new CommandThreadPrivate(this, writer ? std::move(writer) : transportFrameWriter(),
                                 clock ? clock : WaitClock::system()))
{
    d->clock->threadStarting();
    start();
}

CommandThread::~CommandThread()
{
    WorkerLoop::stop(*d, *this);
    delete d;
}

void CommandThread::setHasPendingCallback(HasPendingCallback callback)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->hasPendingCallback = std::move(callback);
}

void CommandThread::setAddPendingCallback(AddPendingCallback callback)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->addPendingCallback = std::move(callback);
}

void CommandThread::enqueue(const QByteArray& frame)
{
    bool wasEmpty;
    {
        // Whether the loop needs waking is decided under the lock: a loop that found the
        // queue empty is asleep without limit and only this wake-up gets it going.
        std::lock_guard<std::mutex> lock(d->mutex);
        wasEmpty = d->queue.isEmpty();
        d->queue.append(frame);
        if (wasEmpty)
            ++d->wakeups;
    }
    if (wasEmpty)
        d->clock->wake(d->wakeup);
}

void CommandThread::clearQueue()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queue.clear();
}

void CommandThread::run()
{
    while (!isInterruptionRequested()) {
        std::unique_lock<std::mutex> lock(d->mutex);
        WorkerLoop::waitForWakeup(*d, *this, lock, d->queue.isEmpty() ? -1 : kQueuedPollMs);
        if (isInterruptionRequested())
            break;
        d->sendNext();
    }
    // Under the lock the destructor takes after joining: everything this thread did is
    // ordered before the state and the clock go away.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clock->threadFinished();
}
