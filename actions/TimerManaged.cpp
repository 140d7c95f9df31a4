#include "actions/TimerManaged.h"

#include <array>
#include <limits>

#include <QCoreApplication>
#include <QThread>

#include "actions/ParsCustomButton.h"
#include "device/CommandFrames.h"
#include "platform/InputInjector.h"
#include "platform/VirtualKeys.h"
#include "support/RepeatingTimer.h"

namespace {

constexpr int kSecondMs = 1000;
constexpr int kFastPagingMs = 200;
constexpr int kWindowSwitchMs = 800;
constexpr int kHyperlinkDelayMs = 3000;
constexpr int kFiveMinutesSeconds = 300;
constexpr int kMinuteSeconds = 60;

void keyEvent(int vk, bool down) { InputInjector::instance().keyEvent(vk, down); }

// The repeated keys go down and up at every tick. A key the X server sees held starts
// its own auto-repeat after the keyboard's delay: a Tab left down would keep stepping the
// window switcher (and typing Tabs after it closes), a held Page Up would page at the
// keyboard's rate instead of the timer's.
void tapKey(int vk)
{
    keyEvent(vk, true);
    keyEvent(vk, false);
}

void startIfStopped(RepeatingTimer* timer, int intervalMs)
{
    if (!timer->isActive())
        timer->start(intervalMs);
}

bool stopIfRunning(RepeatingTimer* timer)
{
    if (!timer->isActive())
        return false;
    timer->stop();
    return true;
}

} // namespace

struct TimerManagedPrivate
{
    RepeatingTimer* presentationTimer = nullptr;
    RepeatingTimer* markTimer = nullptr;
    RepeatingTimer* eraseTimer = nullptr;
    RepeatingTimer* toggleWindowTimer = nullptr;
    RepeatingTimer* hyperlinkTimer = nullptr;
    qint32 totalSeconds = 0;
    qint32 elapsedSeconds = 0;
    TimerManaged* owner = nullptr;

    QThread* thread = nullptr;
    FrameWriter writeFrame;

    std::array<RepeatingTimer*, 5> timers() const
    {
        return { presentationTimer, markTimer, eraseTimer, toggleWindowTimer, hyperlinkTimer };
    }

    void countdownStep();
    void hyperlinkTimeout();
};

void TimerManagedPrivate::countdownStep()
{
    const qint32 remaining = totalSeconds - elapsedSeconds;
    int minutes;
    if (remaining == kFiveMinutesSeconds) {
        writeFrame(CommandFrames::vibrate());
        minutes = 5;
    } else if (totalSeconds <= elapsedSeconds) {
        writeFrame(CommandFrames::vibrate());
        presentationTimer->stop();
        minutes = 0;
    } else if (remaining <= kMinuteSeconds) {
        minutes = 1;
    } else {
        minutes = remaining / kMinuteSeconds + (remaining % kMinuteSeconds != 0 ? 1 : 0); // rounded up
    }
    emit owner->sigTimeoutMinute(minutes);
    ++elapsedSeconds;
}

void TimerManagedPrivate::hyperlinkTimeout()
{
    hyperlinkTimer->stop();
    // Only a hyperlink still waiting gets its Enter: a click that cancelled it an
    // instant ago has cleared the flag, and its stop request may still be on its way.
    if (!ParsCustomButton::hyperlinkPending.exchange(false))
        return;
    InputInjector::instance().tapKey(VirtualKey::Enter);
}

TimerManaged* TimerManaged::instance()
{
    static TimerManaged timers(RepeatingTimerSource::system(), transportFrameWriter());
    return &timers;
}

TimerManaged::TimerManaged(RepeatingTimerSource& timers, FrameWriter writeFrame)
    : d(new TimerManagedPrivate)
{
    d->owner = this;
    d->writeFrame = std::move(writeFrame);
    d->presentationTimer = timers.createTimer();
    d->markTimer = timers.createTimer();
    d->eraseTimer = timers.createTimer();
    d->toggleWindowTimer = timers.createTimer();
    d->hyperlinkTimer = timers.createTimer();

    d->thread = new QThread;
    d->thread->setObjectName(QStringLiteral("TimerManaged"));
    for (RepeatingTimer* timer : d->timers())
        timer->moveToThread(d->thread);

    connect(this, &TimerManaged::sigRunMarkTimer, this, &TimerManaged::slotRunMarkTimer);
    connect(this, &TimerManaged::sigRunEraseTimer, this, &TimerManaged::slotRunEraseTimer);
    connect(this, &TimerManaged::sigRunToggleWindowTimer, this, &TimerManaged::slotRunToggleWindowTimer);
    connect(this, &TimerManaged::sigRunHyperlinkTimer, this, &TimerManaged::slotRunHyperlinkTimer);
    connect(this, &TimerManaged::sigRuntimer, this, &TimerManaged::slotRuntimer);
    TimerManagedPrivate* p = d;
    d->presentationTimer->setTickHandler([p] { p->countdownStep(); });
    d->markTimer->setTickHandler([] { tapKey(VirtualKey::PageUp); });
    d->eraseTimer->setTickHandler([] { tapKey(VirtualKey::PageDown); });
    d->toggleWindowTimer->setTickHandler([] { tapKey(VirtualKey::Tab); });
    d->hyperlinkTimer->setTickHandler([p] { p->hyperlinkTimeout(); });
    // Timers are stopped on their own thread, as its event loop ends.
    connect(
        d->thread, &QThread::finished, d->thread,
        [p] {
            for (RepeatingTimer* timer : p->timers())
                timer->stop();
        },
        Qt::DirectConnection);
    // And no tick may come once the application's event loop is over: the ticks reach the
    // pen through the application's objects, which go before this thread does.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(
            application, &QCoreApplication::aboutToQuit, this,
            [p] {
                for (RepeatingTimer* timer : p->timers())
                    timer->stop();
            },
            Qt::BlockingQueuedConnection);
    }

    moveToThread(d->thread);
    d->thread->start(QThread::InheritPriority);
}

TimerManaged::~TimerManaged()
{
    d->thread->requestInterruption();
    d->thread->quit();
    d->thread->wait();
    for (RepeatingTimer* timer : d->timers())
        delete timer;
    delete d->thread;
    delete d;
}

void TimerManaged::slotRunMarkTimer(bool start)
{
    if (start)
        startIfStopped(d->markTimer, kFastPagingMs);
    else if (stopIfRunning(d->markTimer))
        keyEvent(VirtualKey::PageUp, false);
}

void TimerManaged::slotRunEraseTimer(bool start)
{
    if (start)
        startIfStopped(d->eraseTimer, kFastPagingMs);
    else if (stopIfRunning(d->eraseTimer))
        keyEvent(VirtualKey::PageDown, false);
}

void TimerManaged::slotRunToggleWindowTimer(bool start)
{
    if (start)
        startIfStopped(d->toggleWindowTimer, kWindowSwitchMs);
    else if (stopIfRunning(d->toggleWindowTimer))
        keyEvent(VirtualKey::Alt, false);
}

void TimerManaged::slotRunHyperlinkTimer(bool start)
{
    if (start)
        startIfStopped(d->hyperlinkTimer, kHyperlinkDelayMs);
    else
        stopIfRunning(d->hyperlinkTimer);
}

void TimerManaged::slotRuntimer(bool start, int msec)
{
    const int minutes = msec;
    if (!start) {
        stopIfRunning(d->presentationTimer); // the counters stay as they are
        return;
    }
    // A talk of no minutes, of negative minutes or of more seconds than the counter
    // holds is not started.
    if (minutes <= 0 || minutes > std::numeric_limits<qint32>::max() / kMinuteSeconds)
        return;
    if (d->presentationTimer->isActive())
        return;
    d->elapsedSeconds = 1;
    d->totalSeconds = minutes * kMinuteSeconds;
    d->presentationTimer->start(kSecondMs);
}
