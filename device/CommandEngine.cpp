#include "device/CommandEngine.h"

#include "device/CommandFrames.h"
#include "device/CommandThread.h"
#include "device/CommandTimerOutThread.h"

class CommandEnginePrivate
{
public:
    CommandThread* commandThread = nullptr;
    CommandTimerOutThread* timerOutThread = nullptr;
    CommandEngine* owner = nullptr;
};

CommandEngine::CommandEngine(QObject* parent, FrameWriter writer, WaitClock* clock)
    : QObject(parent)
    , d(new CommandEnginePrivate)
{
    d->owner = this;
    if (!writer)
        writer = transportFrameWriter();
    d->commandThread = new CommandThread(nullptr, writer, clock);
    d->timerOutThread = new CommandTimerOutThread(nullptr, writer, clock);
    CommandTimerOutThread* timerOut = d->timerOutThread;
    d->commandThread->setHasPendingCallback([timerOut] { return timerOut->hasPending(); });
    d->commandThread->setAddPendingCallback([timerOut](const QByteArray& frame) { timerOut->addPending(frame); });
}

CommandEngine::~CommandEngine()
{
    // The sending loop calls into the time-out thread: it stops first.
    delete d->commandThread;
    delete d->timerOutThread;
    delete d;
}

void CommandEngine::slotWriteDataToDevice(const QByteArray& data)
{
    if (CommandFrames::isClearQueueMarker(data)) {
        d->commandThread->clearQueue();
        d->timerOutThread->clearPending();
        return;
    }
    d->commandThread->enqueue(data);
}

void CommandEngine::slotConfirmMapping(int) { d->timerOutThread->clearPending(); }

void CommandEngine::cancelTimeout(int) { d->timerOutThread->clearPending(); }
