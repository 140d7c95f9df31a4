// The timer manager on a time the test moves by hand: fast paging, window switching,
// the hyperlink's Enter and the talk's countdown with the pen's vibrations, tick by tick.

#include <memory>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "actions/ParsCustomButton.h"
#include "actions/TimerManaged.h"
#include "device/CommandFrames.h"
#include "tests/actions/InjectionLog.h"
#include "tests/actions/ManualTimerSource.h"

namespace {

using StartStop = void (TimerManaged::*)(bool);

// What the timer thread hands out besides input: frames and the minutes shown.
struct Outputs
{
    std::mutex mutex;
    QVector<qint64> vibrations; // when a Vibrate frame was written
    QStringList otherFrames;
    QVector<int> minutes;
    QVector<QThread*> threads; // where sigTimeoutMinute was emitted

    QVector<qint64> takeVibrations()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(vibrations, {});
    }
    QVector<int> takeMinutes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(minutes, {});
    }
};

} // namespace

Q_DECLARE_METATYPE(StartStop)

class TestTimerManaged : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyTimersHeld_data();
    void keyTimersHeld();
    void stopOfAStoppedTimerInjectsNothing_data();
    void stopOfAStoppedTimerInjectsNothing();
    void secondStartKeepsTheSchedule_data();
    void secondStartKeepsTheSchedule();
    void hyperlinkEnterAfterThreeSecondsOnce();
    void hyperlinkCancelled_data();
    void hyperlinkCancelled();
    void ticksRunOnTheTimerThread();

    void countdownTickByTick_data();
    void countdownTickByTick();
    void countdownRefusesTalksItCannotCount_data();
    void countdownRefusesTalksItCannotCount();
    void countdownSecondStartKeepsTheCount();
    void countdownStopThenStartBeginsANewCount();
    void timersStopWhenTheApplicationQuits();

private:
    void advance(qint64 ms) { source->advance(timers.get(), ms); }
    void start(StartStop signal, bool on) { emit(timers.get()->*signal)(on); }

    std::unique_ptr<ManualTimerSource> source;
    std::unique_ptr<Outputs> outputs;
    std::unique_ptr<TimerManaged> timers;
    std::unique_ptr<InjectionLog> log;
};

void TestTimerManaged::init()
{
    source = std::make_unique<ManualTimerSource>();
    outputs = std::make_unique<Outputs>();
    Outputs* out = outputs.get();
    ManualTimerSource* time = source.get();
    timers = std::make_unique<TimerManaged>(*source, [out, time](const QByteArray& frame) {
        std::lock_guard<std::mutex> lock(out->mutex);
        if (frame == CommandFrames::vibrate())
            out->vibrations.append(time->now());
        else
            out->otherFrames.append(QString::fromLatin1(frame.toHex(' ')));
    });
    connect(
        timers.get(), &TimerManaged::sigTimeoutMinute, timers.get(),
        [out](int minutes) {
            std::lock_guard<std::mutex> lock(out->mutex);
            out->minutes.append(minutes);
            out->threads.append(QThread::currentThread());
        },
        Qt::DirectConnection);
    log = std::make_unique<InjectionLog>([time] { return time->now(); });
    ParsCustomButton::hyperlinkPending = false;
}

void TestTimerManaged::cleanup()
{
    log.reset();
    timers.reset();
    QVERIFY(outputs->otherFrames.isEmpty());
    outputs.reset();
    source.reset();
}

void TestTimerManaged::keyTimersHeld_data()
{
    QTest::addColumn<StartStop>("signal");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QStringList>("events"); // "key@ms"

    const StartStop mark = &TimerManaged::sigRunMarkTimer;
    const StartStop erase = &TimerManaged::sigRunEraseTimer;
    const StartStop toggle = &TimerManaged::sigRunToggleWindowTimer;
    // A Page Up tap every 200 ms, at the pace keyboard auto-repeat would give, and the
    // key-up at the release. Each tick's key goes up at once: a key left down would
    // start the X server's own auto-repeat.
    const auto taps = [](const char* key, int untilMs, int everyMs) {
        QStringList events;
        for (int at = everyMs; at <= untilMs; at += everyMs)
            events << QStringLiteral("%1 down@%2").arg(key).arg(at) << QStringLiteral("%1 up@%2").arg(key).arg(at);
        return events;
    };
    QTest::newRow("page up, 1 s") << mark << 1000 << taps("33", 1000, 200) + QStringList { "33 up@1000" };
    QTest::newRow("page up, released before the first tick") << mark << 199 << QStringList { "33 up@199" };
    QTest::newRow("page up, released at once") << mark << 0 << QStringList { "33 up@0" };
    QTest::newRow("page down, 1 s") << erase << 1000 << taps("34", 1000, 200) + QStringList { "34 up@1000" };
    // A Tab tap every 800 ms; the release lets Alt go, which chooses the window reached.
    QTest::newRow("window switch, 2.5 s") << toggle << 2500 << taps("9", 2500, 800) + QStringList { "18 up@2500" };
    QTest::newRow("window switch, released before the first tick") << toggle << 799 << QStringList { "18 up@799" };
}

void TestTimerManaged::keyTimersHeld()
{
    QFETCH(StartStop, signal);
    QFETCH(int, holdMs);
    QFETCH(QStringList, events);

    start(signal, true);
    advance(holdMs);
    start(signal, false);
    advance(5000); // nothing follows the release

    QStringList seen;
    for (const InjectionLog::Event& event : log->events())
        seen.append(QStringLiteral("%1@%2").arg(event.text).arg(event.atMs));
    QCOMPARE(seen, events);
}

void TestTimerManaged::stopOfAStoppedTimerInjectsNothing_data()
{
    QTest::addColumn<StartStop>("signal");
    QTest::newRow("mark") << StartStop(&TimerManaged::sigRunMarkTimer);
    QTest::newRow("erase") << StartStop(&TimerManaged::sigRunEraseTimer);
    QTest::newRow("window switch") << StartStop(&TimerManaged::sigRunToggleWindowTimer);
    QTest::newRow("hyperlink") << StartStop(&TimerManaged::sigRunHyperlinkTimer);
}

void TestTimerManaged::stopOfAStoppedTimerInjectsNothing()
{
    QFETCH(StartStop, signal);
    start(signal, false);
    advance(1000);
    // Stopped twice: the second stop finds nothing running either.
    start(signal, true);
    start(signal, false);
    advance(0);
    log->clear();
    start(signal, false);
    advance(5000);
    QCOMPARE(log->texts(), QStringList());
}

void TestTimerManaged::secondStartKeepsTheSchedule_data()
{
    QTest::addColumn<StartStop>("signal");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QString>("firstEvent");
    QTest::newRow("mark") << StartStop(&TimerManaged::sigRunMarkTimer) << 200 << "33 down";
    QTest::newRow("erase") << StartStop(&TimerManaged::sigRunEraseTimer) << 200 << "34 down";
    QTest::newRow("window switch") << StartStop(&TimerManaged::sigRunToggleWindowTimer) << 800 << "9 down";
    QTest::newRow("hyperlink") << StartStop(&TimerManaged::sigRunHyperlinkTimer) << 3000 << "13 down";
}

void TestTimerManaged::secondStartKeepsTheSchedule()
{
    QFETCH(StartStop, signal);
    QFETCH(int, intervalMs);
    QFETCH(QString, firstEvent);

    ParsCustomButton::hyperlinkPending = true;
    start(signal, true);
    advance(intervalMs - 1);
    start(signal, true); // neither restarted nor extended
    advance(1);
    const QVector<InjectionLog::Event> events = log->events();
    QVERIFY(!events.isEmpty());
    QCOMPARE(events.first().text, firstEvent);
    QCOMPARE(events.first().atMs, qint64(intervalMs));
    start(signal, false);
    advance(0);
}

void TestTimerManaged::hyperlinkEnterAfterThreeSecondsOnce()
{
    ParsCustomButton::hyperlinkPending = true;
    start(&TimerManaged::sigRunHyperlinkTimer, true);
    advance(2999);
    QCOMPARE(log->texts(), QStringList());
    QVERIFY(ParsCustomButton::hyperlinkPending);

    advance(1);
    QCOMPARE(log->texts(), (QStringList { "13 down", "13 up" }));
    QVERIFY(!ParsCustomButton::hyperlinkPending);

    // It fires once; a later start is a new hyperlink.
    advance(10000);
    QCOMPARE(log->texts().size(), 2);
    ParsCustomButton::hyperlinkPending = true;
    start(&TimerManaged::sigRunHyperlinkTimer, true);
    advance(3000);
    QCOMPARE(log->texts().size(), 4);
}

void TestTimerManaged::hyperlinkCancelled_data()
{
    QTest::addColumn<bool>("stopSent");
    QTest::addColumn<bool>("flagCleared");
    // The dispatcher's cancel: the flag goes first, then the stop request.
    QTest::newRow("cancelled") << true << true;
    // The Enter falls due between the two: the cleared flag holds it back.
    QTest::newRow("stop still on its way") << false << true;
    // A stop alone (the flag already cleared by someone else is the case above).
    QTest::newRow("stopped") << true << false;
}

void TestTimerManaged::hyperlinkCancelled()
{
    QFETCH(bool, stopSent);
    QFETCH(bool, flagCleared);

    ParsCustomButton::hyperlinkPending = true;
    start(&TimerManaged::sigRunHyperlinkTimer, true);
    advance(1500);
    if (flagCleared)
        ParsCustomButton::hyperlinkPending = false;
    if (stopSent)
        start(&TimerManaged::sigRunHyperlinkTimer, false);
    advance(10000);
    QCOMPARE(log->texts(), QStringList());
}

void TestTimerManaged::ticksRunOnTheTimerThread()
{
    QVERIFY(timers->thread() != QThread::currentThread());
    QVERIFY(timers->thread()->isRunning());
    emit timers->sigRuntimer(true, 1);
    advance(1000);
    std::lock_guard<std::mutex> lock(outputs->mutex);
    QCOMPARE(outputs->threads, QVector<QThread*> { timers->thread() });
}

void TestTimerManaged::countdownTickByTick_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QVector<int>>("vibrationTicks");
    QTest::newRow("10 minutes") << 10 << QVector<int> { 300, 600 };
    QTest::newRow("6 minutes") << 6 << QVector<int> { 60, 360 };
    // A talk of exactly five minutes never has 300 s left after a tick.
    QTest::newRow("5 minutes") << 5 << QVector<int> { 300 };
    QTest::newRow("1 minute") << 1 << QVector<int> { 60 };
}

void TestTimerManaged::countdownTickByTick()
{
    QFETCH(int, minutes);
    QFETCH(QVector<int>, vibrationTicks);

    const int ticks = minutes * 60;
    emit timers->sigRuntimer(true, minutes);
    for (int tick = 1; tick <= ticks; ++tick) {
        advance(999);
        QVERIFY2(outputs->takeMinutes().isEmpty(), "a tick came early");
        advance(1);
        // The minutes still to go, rounded up, with the last minute shown as 1 until the
        // end, where 0 is shown.
        const int expected = tick == ticks ? 0 : minutes - tick / 60;
        QCOMPARE(outputs->takeMinutes(), QVector<int> { expected });
        const QVector<qint64> vibrations = outputs->takeVibrations();
        if (vibrationTicks.contains(tick))
            QCOMPARE(vibrations, QVector<qint64> { qint64(tick) * 1000 });
        else
            QVERIFY2(vibrations.isEmpty(), qPrintable(QStringLiteral("vibration at tick %1").arg(tick)));
    }
    // Stopped at the end.
    advance(60 * 1000);
    QCOMPARE(outputs->takeMinutes(), QVector<int>());
    QCOMPARE(outputs->takeVibrations(), QVector<qint64>());
    QCOMPARE(log->texts(), QStringList());
}

void TestTimerManaged::countdownRefusesTalksItCannotCount_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -3;
    QTest::newRow("more seconds than the counter holds") << 35791395;
}

void TestTimerManaged::countdownRefusesTalksItCannotCount()
{
    QFETCH(int, minutes);
    emit timers->sigRuntimer(true, minutes);
    advance(10 * 1000);
    QCOMPARE(outputs->takeMinutes(), QVector<int>());
    QCOMPARE(outputs->takeVibrations(), QVector<qint64>());
    // The largest talk that fits is counted.
    emit timers->sigRuntimer(true, 35791394);
    advance(1000);
    QCOMPARE(outputs->takeMinutes(), QVector<int> { 35791394 });
}

void TestTimerManaged::countdownSecondStartKeepsTheCount()
{
    emit timers->sigRuntimer(true, 10);
    advance(120 * 1000);
    outputs->takeMinutes();
    emit timers->sigRuntimer(true, 2); // ignored: the 10-minute talk runs on
    advance(1000);
    QCOMPARE(outputs->takeMinutes(), QVector<int> { 8 });
}

void TestTimerManaged::countdownStopThenStartBeginsANewCount()
{
    emit timers->sigRuntimer(true, 10);
    advance(300 * 1000);
    QCOMPARE(outputs->takeVibrations().size(), 1);
    emit timers->sigRuntimer(false, 0);
    advance(5000);
    QCOMPARE(outputs->takeMinutes().size(), 300);

    emit timers->sigRuntimer(true, 2);
    advance(1000);
    QCOMPARE(outputs->takeMinutes(), QVector<int> { 2 });
    advance(119 * 1000);
    QCOMPARE(outputs->takeMinutes().last(), 0);
    QCOMPARE(outputs->takeVibrations(), QVector<qint64> { 425 * 1000 });
}

void TestTimerManaged::timersStopWhenTheApplicationQuits()
{
    emit timers->sigRuntimer(true, 10);
    emit timers->sigRunMarkTimer(true);
    advance(1000);
    QCOMPARE(outputs->takeMinutes().size(), 1);
    log->clear();

    // The event loop ends as on exit; the application's objects go next, so no tick may
    // write to the pen or inject any more.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
    advance(600 * 1000);
    QCOMPARE(outputs->takeMinutes(), QVector<int>());
    QCOMPARE(outputs->takeVibrations(), QVector<qint64>());
    QCOMPARE(log->texts(), QStringList());
}

QTEST_GUILESS_MAIN(TestTimerManaged)
#include "TestTimerManaged.moc"
