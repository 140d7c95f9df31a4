#include "device/CommandTimerOutThread.h"

#include <condition_variable>
#include <mutex>

#include <QList>

#include "device/PendingCommand.h"
#include "device/WaitClock.h"
#include "device/WorkerLoop.h"

namespace {
constexpr int kTickMs = 1000;
constexpr int kMaxResends = 2; // three transmissions in all
} // namespace

class CommandTimerOutThreadPrivate
{
public:
    CommandTimerOutThreadPrivate(CommandTimerOutThread* thread, FrameWriter frameWriter, WaitClock* waitClock)
        : writer(std::move(frameWriter))
        , clock(waitClock)
        , owner(thread)
    { }

    QList<PendingCommand> pending;
    std::mutex mutex;
    std::condition_variable wakeup;
    FrameWriter writer;
    WaitClock* clock;
    unsigned wakeups = 0; // changed under mutex by every wake-up of the ticking loop
    CommandTimerOutThread* owner;

    void tick();
    void waitForWakeup(std::unique_lock<std::mutex>& lock, int ms);
};

// mutex held
void CommandTimerOutThreadPrivate::tick()
{
    for (int i = 0; i < pending.size(); ++i) {
        PendingCommand& command = pending[i];
        if (++command.ticks <= command.limit)
            continue;
        command.ticks = 0;
        if (++command.resends > kMaxResends) {
            pending.removeAt(i);
            return;
        }
        writer(command.frame);
    }
}

void CommandTimerOutThreadPrivate::waitForWakeup(std::unique_lock<std::mutex>& lock, int ms)
{
    WorkerLoop::waitForWakeup(*this, *owner, lock, ms);
}

CommandTimerOutThread::CommandTimerOutThread(QObject* parent, FrameWriter writer, WaitClock* clock)
    : QThread(parent)
    , d(new CommandTimerOutThreadPrivate(this, writer ? std::move(writer) : transportFrameWriter(),
                                         clock ? clock : WaitClock::system()))
{
    d->clock->threadStarting();
    start();
}

CommandTimerOutThread::~CommandTimerOutThread()
{
    WorkerLoop::stop(*d, *this);
    delete d;
}

bool CommandTimerOutThread::hasPending()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return !d->pending.isEmpty();
}

void CommandTimerOutThread::addPending(QByteArray frame)
{
    bool wasEmpty;
    {
        // Decided under the lock: a loop that found the list empty sleeps without limit.
        std::lock_guard<std::mutex> lock(d->mutex);
        wasEmpty = d->pending.isEmpty();
        PendingCommand command;
        command.frame = std::move(frame);
        d->pending.append(command);
        if (wasEmpty)
            ++d->wakeups;
    }
    if (wasEmpty)
        d->clock->wake(d->wakeup);
}

void CommandTimerOutThread::clearPending()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pending.clear();
}

void CommandTimerOutThread::run()
{
    while (!isInterruptionRequested()) {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (d->pending.isEmpty())
            d->waitForWakeup(lock, -1);
        if (isInterruptionRequested())
            break;
        // Always a full tick's wait, also right after the first wake-up.
        d->waitForWakeup(lock, kTickMs);
        if (isInterruptionRequested())
            break;
        d->tick();
    }
    // Under the lock the destructor takes after joining: everything this thread did is
    // ordered before the state and the clock go away.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clock->threadFinished();
}
