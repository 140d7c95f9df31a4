// The whole way from the pen to the desktop on a real X server: reports from the virtual
// pen reach the running application's dispatcher, which injects through the X11 backend;
// a connection of the test's own sees what the server delivered (XInput2 raw events).
// The timers move on the test's time, so a held key gives an exact number of repeats.

#include <memory>

#include <QDeadlineTimer>
#include <QTest>

#include <X11/Xlib.h>

#include "actions/ParsCustomButton.h"
#include "actions/ParsCustomButtonPrivate.h"
#include "actions/TimerManaged.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "device/FrameWriter.h"
#include "settings/ReadConfig.h"
#include "tests/actions/ManualTimerSource.h"
#include "tests/actions/StepClock.h"
#include "tests/platform/ServerInputWatcher.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/VirtualPen.h"

namespace {

// A customisable key's report: BA A4 F2 00 00 key state.
QByteArray customKeyReport(int key, int state)
{
    QByteArray report = QByteArray::fromHex("BAA4F20000");
    report.append(char(key));
    report.append(char(state));
    return report;
}

} // namespace

class TestActionsOnServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pageKeysReachTheServer_data();
    void pageKeysReachTheServer();
    void customKeysReachTheServer_data();
    void customKeysReachTheServer();

private:
    // What the server delivered, as keysym names ("Next down") and buttons ("button up 3").
    QStringList serverEvents(int count);

    std::unique_ptr<ServerInputWatcher> watcher;
    StepClock clock;
    ManualTimerSource timerSource;
    std::unique_ptr<TimerManaged> timers;
    ParsCustomButtonPrivate* dispatcher = nullptr;
};

void TestActionsOnServer::initTestCase()
{
    watcher = std::make_unique<ServerInputWatcher>();
    QVERIFY2(watcher->error().isEmpty(), qPrintable(watcher->error()));
    timers = std::make_unique<TimerManaged>(timerSource, transportFrameWriter());
    dispatcher = ParsCustomButton::instance()->record();
    dispatcher->timers = timers.get();
    dispatcher->clock = &clock;
}

void TestActionsOnServer::cleanupTestCase()
{
    dispatcher->timers = TimerManaged::instance();
    dispatcher->clock = &systemMonotonicClock();
}

void TestActionsOnServer::init()
{
    ReadConfig::instance()->markKey() = KeyConfig();
    ReadConfig::instance()->eraseKey() = KeyConfig();
    watcher->take(0);
}

QStringList TestActionsOnServer::serverEvents(int count)
{
    // The application's share of the way runs in this thread's event loop: keep it going
    // while the server's events come in.
    QVector<ServerInputWatcher::Event> events = watcher->take(0);
    QDeadlineTimer deadline(10000);
    while (events.size() < count && !deadline.hasExpired()) {
        QTest::qWait(1);
        events += watcher->take(0);
    }
    const ServerInputWatcher::Keymap keymap = watcher->keymap();
    QStringList texts;
    for (const ServerInputWatcher::Event& event : events) {
        switch (event.type) {
        case ServerInputWatcher::Event::KeyDown:
        case ServerInputWatcher::Event::KeyUp: {
            const char* name = XKeysymToString(keymap.at(event.detail, 0));
            texts << QStringLiteral("%1 %2").arg(QLatin1String(name ? name : "?"),
                                                 event.type == ServerInputWatcher::Event::KeyDown ? "down" : "up");
            break;
        }
        default: texts << event.text();
        }
    }
    return texts;
}

void TestActionsOnServer::pageKeysReachTheServer_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("page down") << QByteArray::fromHex("BAA4F800000000") << QStringList { "Next down", "Next up" };
    QTest::newRow("page up") << QByteArray::fromHex("BAA4F700000000") << QStringList { "Prior down", "Prior up" };
}

void TestActionsOnServer::pageKeysReachTheServer()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, events);
    QVERIFY(VirtualPen::send(report));
    QCOMPARE(serverEvents(events.size()), events);
}

void TestActionsOnServer::customKeysReachTheServer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("state"); // 1 click, 2 long press
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("keyList");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("mark click Tab") << 1 << 1 << 2 << "" << 0 << QStringList { "Tab down", "Tab up" };
    QTest::newRow("mark click volume up")
        << 1 << 1 << 3 << "" << 0 << QStringList { "XF86AudioRaiseVolume down", "XF86AudioRaiseVolume up" };
    QTest::newRow("erase click right button")
        << 2 << 1 << 1 << "" << 0 << QStringList { "button down 3", "button up 3" };
    QTest::newRow("erase click custom Ctrl+A")
        << 2 << 1 << 4 << "162,65" << 0 << QStringList { "Control_L down", "a down", "a up", "Control_L up" };
    QTest::newRow("mark held: close window")
        << 1 << 2 << 2 << "" << 0 << QStringList { "Alt_L down", "F4 down", "F4 up", "Alt_L up" };
    // Five taps, none left down for the server to repeat, and the release's key-up.
    QStringList fastPaging;
    for (int i = 0; i < 5; ++i)
        fastPaging << "Prior down"
                   << "Prior up";
    fastPaging << "Prior up";
    QTest::newRow("mark held 1 s: fast page up") << 1 << 2 << 3 << "" << 1000 << fastPaging;
    QTest::newRow("erase held 1 s: window switch")
        << 2 << 2 << 0 << "" << 1000
        << QStringList { "Alt_L down", "Tab down", "Tab up", "Tab down", "Tab up", "Alt_L up" };
    QTest::newRow("mark held 1 s: window switch")
        << 1 << 2 << 1 << "" << 1000
        << QStringList { "Alt_L down", "Tab down", "Tab up", "Tab down", "Tab up", "Alt_L up" };
}

void TestActionsOnServer::customKeysReachTheServer()
{
    QFETCH(int, key);
    QFETCH(int, state);
    QFETCH(int, action);
    QFETCH(QString, keyList);
    QFETCH(int, holdMs);
    QFETCH(QStringList, events);
    KeyConfig& config = key == 1 ? ReadConfig::instance()->markKey() : ReadConfig::instance()->eraseKey();
    (state == 1 ? config.singleClick : config.longPress) = action;
    (state == 1 ? config.singleInput : config.longInput) = keyList;
    const int& keyState = key == 1 ? dispatcher->markState : dispatcher->eraseState;

    QVERIFY(VirtualPen::send(customKeyReport(key, state)));
    QTRY_COMPARE(keyState, state);
    timerSource.advance(timers.get(), holdMs);
    QVERIFY(VirtualPen::send(customKeyReport(key, 0)));
    QTRY_COMPARE(keyState, 0);
    timerSource.advance(timers.get(), 0);
    QCOMPARE(serverEvents(events.size()), events);
}

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv, [] { return static_cast<QObject*>(new TestActionsOnServer); });
}

#include "TestActionsOnServer.moc"
