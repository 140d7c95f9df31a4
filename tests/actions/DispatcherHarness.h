#pragma once

#include <memory>

#include <QByteArray>

#include "tests/actions/InjectionLog.h"
#include "tests/actions/ManualTimerSource.h"
#include "tests/actions/StepClock.h"
#include "tests/testlib/AppTestMain.h" // the tests of the dispatcher run with it

class ParsCustomButton;
class QObject;
class TimerManaged;

// The dispatcher of a running application (real overlays, main window, transport on the
// virtual pen) with the test's own injector, timers and clock: every injected event is
// recorded with its moment, timers move only on advance(), and the waits of custom key
// lists and of the effect preview pass without real time.
class DispatcherHarness
{
public:
    DispatcherHarness();
    ~DispatcherHarness();

    // Every overlay off, the main window hidden, default key and effect settings, both
    // keys released, no hyperlink pending, timers stopped, logs and pen frames cleared.
    void reset();

    // Lets the start and stop requests already sent reach the timers.
    void settle() { advance(0); }
    void advance(qint64 ms);

    // How many times the pen has received frame since the last reset.
    static int framesWritten(const QByteArray& frame);

    ParsCustomButton* const dispatcher;
    StepClock clock;
    ManualTimerSource timerSource;
    std::unique_ptr<TimerManaged> timers;
    InjectionLog log;
};
