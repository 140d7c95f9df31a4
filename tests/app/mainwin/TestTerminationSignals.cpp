// SIGTERM, SIGHUP and SIGINT become a Qt signal in the event loop, not a death.

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <csignal>

#include "platform/TerminationSignals.h"

namespace {

volatile sig_atomic_t customHandlerRuns = 0;
extern "C" void customHandler(int) { customHandlerRuns = customHandlerRuns + 1; }

sighandler_t currentHandler(int signalNumber)
{
    struct sigaction current
    { };
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

void setHandler(int signalNumber, sighandler_t handler)
{
    struct sigaction action
    { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

QList<int> numbers(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& call : spy)
        out.append(call.at(0).toInt());
    return out;
}

} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void handlesTheThreeSignals();
    void deliveredInTheEventLoop_data();
    void deliveredInTheEventLoop();
    void severalSignalsInOrder();
    void handlerKeepsErrno();
    void oneInstanceAtATime();
    void previousHandlersComeBack();
    void ignoredSignalStaysIgnored();
    void receiverMayDeleteTheNotifier();
};

void TestTerminationSignals::handlesTheThreeSignals()
{
    QCOMPARE(TerminationSignals::handledSignals(), (QList<int> { SIGTERM, SIGHUP, SIGINT }));
}

void TestTerminationSignals::deliveredInTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP (session end)") << int(SIGHUP);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

void TestTerminationSignals::deliveredInTheEventLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals termination;
    QVERIFY(termination.isActive());
    QSignalSpy spy(&termination, &TerminationSignals::sigTerminationRequested);

    raise(signalNumber);
    // The handler ran and the process lives; the Qt signal waits for the event loop.
    QCOMPARE(spy.size(), 0);
    QVERIFY(spy.wait());
    QCOMPARE(numbers(spy), QList<int> { signalNumber });
}

void TestTerminationSignals::severalSignalsInOrder()
{
    TerminationSignals termination;
    QSignalSpy spy(&termination, &TerminationSignals::sigTerminationRequested);
    raise(SIGTERM);
    raise(SIGINT);
    raise(SIGHUP);
    raise(SIGTERM);
    QTRY_COMPARE(spy.size(), 4);
    QCOMPARE(numbers(spy), (QList<int> { SIGTERM, SIGINT, SIGHUP, SIGTERM }));
}

void TestTerminationSignals::handlerKeepsErrno()
{
    // The handler interrupts arbitrary code, which may be about to read errno.
    TerminationSignals termination;
    QSignalSpy spy(&termination, &TerminationSignals::sigTerminationRequested);
    errno = EDOM;
    raise(SIGTERM);
    QCOMPARE(errno, EDOM);
    QVERIFY(spy.wait());
}

void TestTerminationSignals::oneInstanceAtATime()
{
    TerminationSignals first;
    QSignalSpy firstSpy(&first, &TerminationSignals::sigTerminationRequested);
    {
        TerminationSignals second;
        QVERIFY(!second.isActive());
        QSignalSpy secondSpy(&second, &TerminationSignals::sigTerminationRequested);
        raise(SIGHUP);
        QVERIFY(firstSpy.wait());
        QCOMPARE(secondSpy.size(), 0);
    }
    // The inactive one's end leaves the holder's handlers in place.
    raise(SIGINT);
    QVERIFY(firstSpy.wait());
    QCOMPARE(numbers(firstSpy), (QList<int> { SIGHUP, SIGINT }));
}

void TestTerminationSignals::previousHandlersComeBack()
{
    const sighandler_t before = currentHandler(SIGTERM);
    setHandler(SIGTERM, customHandler);
    {
        TerminationSignals termination;
        QVERIFY(termination.isActive());
        QVERIFY(currentHandler(SIGTERM) != customHandler);
    }
    QVERIFY(currentHandler(SIGTERM) == customHandler);
    customHandlerRuns = 0;
    raise(SIGTERM);
    QCOMPARE(int(customHandlerRuns), 1);
    setHandler(SIGTERM, before);

    // And a new instance after the first one ended holds them again.
    TerminationSignals again;
    QVERIFY(again.isActive());
    QSignalSpy spy(&again, &TerminationSignals::sigTerminationRequested);
    raise(SIGTERM);
    QVERIFY(spy.wait());
}

void TestTerminationSignals::ignoredSignalStaysIgnored()
{
    // Started under nohup: the user asked for the session's end not to stop the program.
    const sighandler_t before = currentHandler(SIGHUP);
    setHandler(SIGHUP, SIG_IGN);
    {
        TerminationSignals termination;
        QVERIFY(termination.isActive());
        QVERIFY(currentHandler(SIGHUP) == SIG_IGN);
        QSignalSpy spy(&termination, &TerminationSignals::sigTerminationRequested);
        raise(SIGHUP);
        raise(SIGTERM);
        QVERIFY(spy.wait());
        QCOMPARE(numbers(spy), QList<int> { SIGTERM });
    }
    QVERIFY(currentHandler(SIGHUP) == SIG_IGN);
    setHandler(SIGHUP, before);
}

void TestTerminationSignals::receiverMayDeleteTheNotifier()
{
    auto* termination = new TerminationSignals;
    int calls = 0;
    connect(termination, &TerminationSignals::sigTerminationRequested, termination, [&](int) {
        ++calls;
        delete termination;
    });
    raise(SIGTERM);
    raise(SIGTERM);
    QTRY_COMPARE(calls, 1);
    QTest::qWait(0);
    QCOMPARE(calls, 1);
    // Its handlers went with it: a new instance can hold them.
    TerminationSignals next;
    QVERIFY(next.isActive());
}

QTEST_GUILESS_MAIN(TestTerminationSignals)

#include "TestTerminationSignals.moc"
