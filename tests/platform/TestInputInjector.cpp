#include "tests/testlib/RecordingInjector.h"

#include "platform/X11InputInjector.h"
#include "tests/testlib/MessageRecorder.h"

#include <QGuiApplication>
#include <QtTest>

#include <thread>
#include <vector>

using Event = RecordingInjector::Event;

// The process-wide injector and the recording one that other tests install in its place.
// Runs on the offscreen platform, where there is no X desktop to inject into.
class TestInputInjector : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsTheX11Injector();
    void installedInjectorReplacesDefault();
    void recordersRestoreWhatTheyReplaced();
    void recordsEventsInOrder();
    void keyDownState_data();
    void keyDownState();
    void observerSeesEachEvent();
    void threadsRecordEveryEvent();
    void noX11DesktopInjectsNothing();
};

void TestInputInjector::defaultIsTheX11Injector()
{
    InputInjector& injector = InputInjector::instance();
    QVERIFY(dynamic_cast<X11InputInjector*>(&injector));
    QCOMPARE(&InputInjector::instance(), &injector);
}

void TestInputInjector::installedInjectorReplacesDefault()
{
    InputInjector& original = InputInjector::instance();
    RecordingInjector recorder(false);
    QCOMPARE(&InputInjector::instance(), &original);
    InputInjector::setInstance(&recorder);
    QCOMPARE(&InputInjector::instance(), static_cast<InputInjector*>(&recorder));
    InputInjector::instance().tapKey(65);
    QCOMPARE(recorder.texts(), QStringList({ "65 down", "65 up" }));
    InputInjector::setInstance(nullptr);
    QCOMPARE(&InputInjector::instance(), &original);
}

void TestInputInjector::recordersRestoreWhatTheyReplaced()
{
    InputInjector& original = InputInjector::instance();
    {
        RecordingInjector outer;
        QCOMPARE(&InputInjector::instance(), static_cast<InputInjector*>(&outer));
        {
            RecordingInjector inner;
            QCOMPARE(&InputInjector::instance(), static_cast<InputInjector*>(&inner));
            InputInjector::instance().tapKey(9);
        }
        QCOMPARE(&InputInjector::instance(), static_cast<InputInjector*>(&outer));
        QVERIFY(outer.events().isEmpty());
    }
    QCOMPARE(&InputInjector::instance(), &original);
}

void TestInputInjector::recordsEventsInOrder()
{
    RecordingInjector recorder;
    recorder.keyEvent(162, true);
    recorder.tapKey(80);
    recorder.keyEvent(162, false);
    recorder.mouseButton(InputInjector::MouseButton::Left, true);
    recorder.mouseButton(InputInjector::MouseButton::Left, false);
    recorder.mouseButton(InputInjector::MouseButton::Right, true);
    recorder.keyEvent(0, true); // recorded as asked: whether it has a key is the desktop's affair
    const QVector<Event> expected { Event::key(162, true),
                                    Event::key(80, true),
                                    Event::key(80, false),
                                    Event::key(162, false),
                                    Event::button(InputInjector::MouseButton::Left, true),
                                    Event::button(InputInjector::MouseButton::Left, false),
                                    Event::button(InputInjector::MouseButton::Right, true),
                                    Event::key(0, true) };
    QCOMPARE(recorder.events(), expected);
    QCOMPARE(recorder.texts(),
             QStringList({ "162 down", "80 down", "80 up", "162 up", "left down", "left up", "right down", "0 down" }));
    recorder.clear();
    QVERIFY(recorder.events().isEmpty());
}

void TestInputInjector::keyDownState_data()
{
    // Keys pressed (positive) and released (negative) in order, then the code asked.
    QTest::addColumn<QVector<int>>("presses");
    QTest::addColumn<bool>("physical");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("down");
    QTest::newRow("left Ctrl is Ctrl") << QVector<int> { 162 } << false << 17 << true;
    QTest::newRow("right Ctrl is not left Ctrl") << QVector<int> { 163 } << false << 162 << false;
    QTest::newRow("Ctrl goes down as left Ctrl") << QVector<int> { 17 } << false << 162 << true;
    QTest::newRow("Ctrl released as left Ctrl") << QVector<int> { 17, -162 } << false << 17 << false;
    QTest::newRow("one side released, other held") << QVector<int> { 160, 161, -160 } << false << 16 << true;
    QTest::newRow("released") << QVector<int> { 65, -65 } << false << 65 << false;
    QTest::newRow("code without key never down") << QVector<int> { 0 } << false << 0 << false;
    QTest::newRow("keyboard's Shift") << QVector<int> { 161 } << true << 16 << true;
    QTest::newRow("keyboard's Shift released") << QVector<int> { 161, -161 } << true << 16 << false;
}

void TestInputInjector::keyDownState()
{
    QFETCH(QVector<int>, presses);
    QFETCH(bool, physical);
    QFETCH(int, asked);
    QFETCH(bool, down);
    RecordingInjector recorder;
    for (int press : presses) {
        if (physical)
            recorder.pressPhysicalKey(qAbs(press), press >= 0);
        else
            recorder.keyEvent(qAbs(press), press >= 0);
    }
    QCOMPARE(recorder.isKeyDown(asked), down);
    QCOMPARE(recorder.events().size(), physical ? 0 : presses.size());
}

void TestInputInjector::observerSeesEachEvent()
{
    RecordingInjector recorder;
    QStringList seen;
    recorder.setObserver([&](const Event& event) {
        // Already recorded when the observer runs.
        seen << QStringLiteral("%1 of %2").arg(event.text()).arg(recorder.events().size());
    });
    recorder.tapKey(13);
    recorder.mouseButton(InputInjector::MouseButton::Right, true);
    QCOMPARE(seen, QStringList({ "13 down of 1", "13 up of 2", "right down of 3" }));
}

void TestInputInjector::threadsRecordEveryEvent()
{
    RecordingInjector recorder;
    constexpr int taps = 200;
    std::vector<std::thread> threads;
    for (int code : { 33, 34, 9 })
        threads.emplace_back([&recorder, code] {
            for (int i = 0; i < taps; ++i)
                InputInjector::instance().tapKey(code);
        });
    for (std::thread& thread : threads)
        thread.join();

    const QVector<Event> events = recorder.events();
    QCOMPARE(events.size(), 3 * taps * 2);
    for (int code : { 33, 34, 9 }) {
        bool nextDown = true;
        int count = 0;
        for (const Event& event : events) {
            if (event.code != code)
                continue;
            QCOMPARE(event.down, nextDown);
            nextDown = !nextDown;
            ++count;
        }
        QCOMPARE(count, taps * 2);
    }
}

void TestInputInjector::noX11DesktopInjectsNothing()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    MessageRecorder::install();
    MessageRecorder::take();
    {
        X11InputInjector injector;
        injector.tapKey(65);
        injector.mouseButton(InputInjector::MouseButton::Right, true);
        QVERIFY(!injector.isKeyDown(65));
        QVERIFY(!injector.isAvailable());
    }
    const QStringList debugLines = MessageRecorder::take(QtDebugMsg);
    QCOMPARE(debugLines, QStringList { "Synthetic input is off: the desktop is not X11 (platform offscreen)" });
}

QTEST_MAIN(TestInputInjector)
#include "TestInputInjector.moc"
