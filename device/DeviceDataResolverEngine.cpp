#include "device/DeviceDataResolverEngine.h"

#include <condition_variable>
#include <mutex>

#include <QList>

#include "device/CommandFrames.h"
#include "device/ReportCode.h"
#include "device/WaitClock.h"
#include "device/WorkerLoop.h"
#include "platform/VirtualKeys.h"

class DeviceDataResolverEnginePrivate
{
public:
    DeviceDataResolverEnginePrivate(DeviceDataResolverEngine* engine, WaitClock* waitClock)
        : clock(waitClock)
        , owner(engine)
    { }

    QList<QByteArray> queue;
    std::mutex mutex;
    std::condition_variable wakeup;
    WaitClock* clock;
    unsigned wakeups = 0; // changed under mutex by every wake-up of the decoding loop
    DeviceDataResolverEngine* owner;

    void decode(const QByteArray& report);
};

void DeviceDataResolverEnginePrivate::decode(const QByteArray& report)
{
    // Bytes 0 to 6 carry the header, the code and the four arguments. A shorter report is
    // dropped rather than read with missing bytes as zero: "BA A4 F1" must not become a
    // laser-key release.
    if (report.size() < CommandFrames::FrameLength)
        return;
    const auto byte = [&report](int offset) { return int(quint8(report.at(offset))); };
    if (byte(0) != CommandFrames::ReportNumber || byte(1) != CommandFrames::FrameMarker)
        return;

    switch (ReportCode(byte(2))) {
    case ReportCode::CustomButton: emit owner->sigCustomButton(byte(5), byte(6)); break;
    case ReportCode::ApertureAdjustment: emit owner->sigApertureAdjustment(byte(5)); break;
    case ReportCode::LaserDoubleClick:
        if (byte(5) == 1)
            emit owner->sigDoubleClickOfLight();
        break;
    case ReportCode::LaserKey:
        if (byte(5) == 1)
            emit owner->sigDotKeyHoldDown();
        else if (byte(5) == 0)
            emit owner->sigLightKeyRelease();
        break;
    case ReportCode::LaserClick: emit owner->sigClickOfLight(); break;
    case ReportCode::VibrationReply:
        if (byte(5) == 1)
            emit owner->sigVibrationReply();
        break;
    case ReportCode::BatteryLevel: emit owner->sigBatteryLevel(byte(5)); break;
    case ReportCode::PenState:
        if (byte(5) == CommandFrames::StateOnline)
            emit owner->sigPenPower(true, byte(3));
        else if (byte(5) == CommandFrames::StateOffline)
            emit owner->sigPenPower(false, byte(4));
        break;
    case ReportCode::PairingReply: emit owner->sigMatchingTheReply(byte(4), byte(5)); break;
    case ReportCode::Fullscreen: emit owner->sigFullscreen(byte(5)); break;
    case ReportCode::BlankScreen: emit owner->sigBlankScreen(); break;
    case ReportCode::MouseSpeedReply:
    case ReportCode::KeyMappingReply: emit owner->sigCancelTimeout(byte(2)); break;
    case ReportCode::PageUp: emit owner->sigKeyBoardCode_33_34(VirtualKey::PageUp); break;
    case ReportCode::PageDown: emit owner->sigKeyBoardCode_33_34(VirtualKey::PageDown); break;
    default: break;
    }
}

DeviceDataResolverEngine::DeviceDataResolverEngine(QObject* parent, WaitClock* clock)
    : QThread(parent)
    , d(new DeviceDataResolverEnginePrivate(this, clock ? clock : WaitClock::system()))
{
    d->clock->threadStarting();
    start();
}

DeviceDataResolverEngine::~DeviceDataResolverEngine()
{
    WorkerLoop::stop(*d, *this);
    delete d;
}

void DeviceDataResolverEngine::slotRecievedData(const QByteArray& Data)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->queue.append(Data);
        ++d->wakeups;
    }
    d->clock->wake(d->wakeup);
}

void DeviceDataResolverEngine::run()
{
    while (!isInterruptionRequested()) {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (d->queue.isEmpty()) {
            WorkerLoop::waitForWakeup(*d, *this, lock, -1);
            continue;
        }
        // Signals go out with the lock held: their receivers live in the main thread and
        // get them queued, in decoding order.
        while (!d->queue.isEmpty())
            d->decode(d->queue.takeFirst());
    }
    // Under the lock the destructor takes after joining: everything this thread did is
    // ordered before the state and the clock go away.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clock->threadFinished();
}
