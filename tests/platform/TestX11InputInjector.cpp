#include "ServerInputWatcher.h"

#include "platform/VirtualKeyTable.h"
#include "platform/X11InputInjector.h"
#include "tests/testlib/MessageRecorder.h"

#include <QKeyEvent>
#include <QWidget>
#include <QtTest>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <memory>
#include <thread>

using Event = ServerInputWatcher::Event;
using Events = QVector<Event>;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(InputInjector::MouseButton)

namespace {

// Long enough that nothing is given back while a test looks; close() gives it back.
constexpr std::chrono::milliseconds kHoldForever = 24h;

Events pressAndRelease(int code) { return { { Event::KeyDown, code }, { Event::KeyUp, code } }; }

QString hex(unsigned long keysym) { return QStringLiteral("0x%1").arg(keysym, 0, 16); }

bool isLock(unsigned long keysym)
{
    return keysym == XK_Caps_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock;
}

std::unique_ptr<X11InputInjector> makeInjector(std::chrono::milliseconds hold = kHoldForever)
{
    auto injector = std::make_unique<X11InputInjector>();
    injector->setSpareKeycodeHold(hold);
    return injector;
}

// A window that notes the key events it gets.
class KeyWindow : public QWidget
{
public:
    struct Key
    {
        QEvent::Type type;
        quint32 keysym;
    };
    QVector<Key> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append({ event->type(), event->nativeVirtualKey() }); }
    void keyReleaseEvent(QKeyEvent* event) override { keys.append({ event->type(), event->nativeVirtualKey() }); }
};

} // namespace

class TestX11InputInjector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everyCodeArrivesAsItsKeysym_data();
    void everyCodeArrivesAsItsKeysym();
    void missingKeysymHeldOnOneSpareKeycode();
    void twoMissingKeysymsHeldAtOnce();
    void removedMappingInjectedOnSpare();
    void spareGivenBackStraightAfterKeyUp();
    void fullKeymapReusesWaitingSpare();
    void spareGivenBackAfterHold();
    void focusedWindowReadsBorrowedKeysym();
    void closeReleasesHeldKeysAndButtons();
    void codesWithoutKeyInjectNothing_data();
    void codesWithoutKeyInjectNothing();
    void mouseButtons_data();
    void mouseButtons();
    void isKeyDownWhileHeld_data();
    void isKeyDownWhileHeld();
    void threadsKeepEachKeyInOrder();
    void noXServerInjectsNothing_data();
    void noXServerInjectsNothing();

private:
    ServerInputWatcher watcher;
    ServerInputWatcher::Keymap originalKeymap;
    int firstMissingCode = 0; // a table code whose keysym Xvfb's keymap lacks
    int secondMissingCode = 0;
};

void TestX11InputInjector::initTestCase()
{
    QVERIFY2(watcher.error().isEmpty(), qPrintable(watcher.error()));
    originalKeymap = watcher.keymap();
    QVERIFY(originalKeymap.perCode > 0);
    for (auto entry = VirtualKeyTable::begin(); entry != VirtualKeyTable::end(); ++entry) {
        if (originalKeymap.codeCarrying(entry->keysym) != 0)
            continue;
        (firstMissingCode ? secondMissingCode : firstMissingCode) = entry->virtualKey;
        if (secondMissingCode)
            break;
    }
    QVERIFY2(secondMissingCode, "the test needs two table keysyms that the keymap lacks");
}

void TestX11InputInjector::cleanup()
{
    // Every test leaves the keymap as it found it.
    const ServerInputWatcher::Keymap now = watcher.keymap();
    if (now != originalKeymap) {
        for (int code = originalKeymap.minCode; code <= originalKeymap.maxCode; ++code)
            if (now.at(code, 0) != originalKeymap.at(code, 0))
                qWarning("keycode %d: %lx, was %lx", code, now.at(code, 0), originalKeymap.at(code, 0));
        QFAIL("the keymap changed");
    }
    watcher.take(0);
}

void TestX11InputInjector::everyCodeArrivesAsItsKeysym_data()
{
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<unsigned long>("keysym");
    for (auto entry = VirtualKeyTable::begin(); entry != VirtualKeyTable::end(); ++entry)
        QTest::addRow("%d", entry->virtualKey) << entry->virtualKey << entry->keysym;
}

void TestX11InputInjector::everyCodeArrivesAsItsKeysym()
{
    QFETCH(int, virtualKey);
    QFETCH(unsigned long, keysym);
    auto injector = makeInjector();

    injector->tapKey(virtualKey);
    const Events events = watcher.take(2);
    QCOMPARE(events.size(), 2);
    const int code = events[0].detail;
    QCOMPARE(ServerInputWatcher::describe(events), ServerInputWatcher::describe(pressAndRelease(code)));
    QCOMPARE(hex(watcher.keymap().at(code, 0)), hex(keysym));
    if (const int existing = originalKeymap.codeCarrying(keysym))
        QCOMPARE(code, existing);
    else
        QVERIFY2(originalKeymap.isEmpty(code), "a missing keysym goes on a keycode that had none");

    if (isLock(keysym)) {
        injector->tapKey(virtualKey); // leave the lock as it was
        QCOMPARE(watcher.take(2).size(), 2);
    }
    injector->close();
}

void TestX11InputInjector::missingKeysymHeldOnOneSpareKeycode()
{
    auto injector = makeInjector(0ms);

    injector->keyEvent(firstMissingCode, true);
    Events events = watcher.take(1);
    QCOMPARE(events.size(), 1);
    const int code = events[0].detail;
    QVERIFY(originalKeymap.isEmpty(code));
    QCOMPARE(hex(watcher.keymap().at(code, 0)), hex(VirtualKeyTable::keysymFor(firstMissingCode)));

    // Held: a repeated key down and the key up stay on the same keycode, which keeps its
    // keysym until the key is up.
    injector->keyEvent(firstMissingCode, true);
    QCOMPARE(hex(watcher.keymap().at(code, 0)), hex(VirtualKeyTable::keysymFor(firstMissingCode)));
    QVERIFY(injector->isKeyDown(firstMissingCode));
    injector->keyEvent(firstMissingCode, false);
    QVERIFY(!injector->isKeyDown(firstMissingCode));
    events = watcher.take(2);
    const Events expected { { Event::KeyDown, code }, { Event::KeyUp, code } };
    QCOMPARE(ServerInputWatcher::describe(events), ServerInputWatcher::describe(expected));
}

void TestX11InputInjector::twoMissingKeysymsHeldAtOnce()
{
    auto injector = makeInjector(0ms);

    injector->keyEvent(firstMissingCode, true);
    injector->keyEvent(secondMissingCode, true);
    injector->keyEvent(secondMissingCode, false);
    injector->keyEvent(firstMissingCode, false);
    const Events events = watcher.take(4);
    QCOMPARE(events.size(), 4);
    const int first = events[0].detail;
    const int second = events[1].detail;
    QVERIFY(first != second);
    const Events expected {
        { Event::KeyDown, first }, { Event::KeyDown, second }, { Event::KeyUp, second }, { Event::KeyUp, first }
    };
    QCOMPARE(ServerInputWatcher::describe(events), ServerInputWatcher::describe(expected));
}

void TestX11InputInjector::removedMappingInjectedOnSpare()
{
    // A desktop whose keymap has no volume key at all.
    const int volumeCode = originalKeymap.codeCarrying(XF86XK_AudioRaiseVolume);
    QVERIFY(volumeCode);
    std::vector<unsigned long> row;
    for (int column = 0; column < originalKeymap.perCode; ++column)
        row.push_back(originalKeymap.at(volumeCode, column));
    watcher.setMapping(volumeCode, {}, originalKeymap.perCode);
    const ServerInputWatcher::Keymap withoutVolume = watcher.keymap();

    auto injector = makeInjector(0ms);
    injector->tapKey(175);
    const Events events = watcher.take(2);
    const ServerInputWatcher::Keymap after = watcher.keymap();
    watcher.setMapping(volumeCode, row, originalKeymap.perCode);

    QCOMPARE(events.size(), 2);
    QVERIFY(withoutVolume.isEmpty(events[0].detail));
    QCOMPARE(ServerInputWatcher::describe(events), ServerInputWatcher::describe(pressAndRelease(events[0].detail)));
    QVERIFY2(after == withoutVolume, "the borrowed keycode is given back");
}

void TestX11InputInjector::spareGivenBackStraightAfterKeyUp()
{
    auto injector = makeInjector(0ms);
    injector->keyEvent(firstMissingCode, true);
    QCOMPARE(watcher.take(1).size(), 1); // the keymap changed before the key went down
    QVERIFY(watcher.keymap() != originalKeymap);
    injector->keyEvent(firstMissingCode, false);
    QVERIFY(watcher.keymap() == originalKeymap);
    QCOMPARE(watcher.take(1).size(), 1);

    // A key up of a missing keysym that is not down borrows nothing and sends nothing.
    injector->keyEvent(secondMissingCode, false);
    QVERIFY(watcher.keymap() == originalKeymap);
    injector->tapKey(65); // a marker: whatever was sent before it has arrived with it
    QCOMPARE(ServerInputWatcher::describe(watcher.take(2)),
             ServerInputWatcher::describe(pressAndRelease(originalKeymap.codeCarrying(XK_a))));
}

void TestX11InputInjector::fullKeymapReusesWaitingSpare()
{
    auto injector = makeInjector();
    injector->tapKey(firstMissingCode);
    const int borrowed = watcher.take(2).value(0).detail;
    QVERIFY(originalKeymap.isEmpty(borrowed));

    // Every other empty keycode taken (by another client, say).
    std::vector<int> filled;
    for (int code = originalKeymap.minCode; code <= originalKeymap.maxCode; ++code) {
        if (code != borrowed && originalKeymap.isEmpty(code)) {
            watcher.setMapping(code, { XK_F20 }, originalKeymap.perCode);
            filled.push_back(code);
        }
    }
    const auto unfill = qScopeGuard([&] {
        for (int code : filled)
            watcher.setMapping(code, {}, originalKeymap.perCode);
    });

    // The borrowed keycode is waiting to be given back: the next missing keysym takes it.
    injector->keyEvent(secondMissingCode, true);
    QCOMPARE(ServerInputWatcher::describe(watcher.take(1)),
             ServerInputWatcher::describe(Events { { Event::KeyDown, borrowed } }));
    QCOMPARE(hex(watcher.keymap().at(borrowed, 0)), hex(VirtualKeyTable::keysymFor(secondMissingCode)));

    // While it is held nothing can be taken: the third missing keysym is not injected.
    const auto lastMissing = std::find_if(VirtualKeyTable::begin(), VirtualKeyTable::end(), [&](const auto& entry) {
        return entry.virtualKey != firstMissingCode && entry.virtualKey != secondMissingCode
            && originalKeymap.codeCarrying(entry.keysym) == 0;
    });
    QVERIFY(lastMissing != VirtualKeyTable::end());
    QTest::ignoreMessage(
        QtDebugMsg,
        qPrintable(QStringLiteral("No spare keycode for keysym %1: key not injected").arg(hex(lastMissing->keysym))));
    injector->tapKey(lastMissing->virtualKey);
    injector->keyEvent(secondMissingCode, false);
    QCOMPARE(ServerInputWatcher::describe(watcher.take(1)),
             ServerInputWatcher::describe(Events { { Event::KeyUp, borrowed } }));
    injector->close();
}

void TestX11InputInjector::spareGivenBackAfterHold()
{
    auto injector = makeInjector(1ms);
    injector->tapKey(firstMissingCode);
    QCOMPARE(watcher.take(2).size(), 2);
    // Given back by the injector's own thread once the hold is over.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.keymap() == originalKeymap, 10000);

    // And borrowed again for the next key.
    injector->tapKey(firstMissingCode);
    const Events events = watcher.take(2);
    QCOMPARE(events.size(), 2);
    QVERIFY(originalKeymap.isEmpty(events[0].detail));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.keymap() == originalKeymap, 10000);
}

void TestX11InputInjector::focusedWindowReadsBorrowedKeysym()
{
    KeyWindow window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto injector = makeInjector();
    injector->tapKey(65);
    injector->tapKey(firstMissingCode);
    QTRY_COMPARE_WITH_TIMEOUT(window.keys.size(), 4, 10000);
    const quint32 missing = quint32(VirtualKeyTable::keysymFor(firstMissingCode));
    const QVector<QEvent::Type> types { QEvent::KeyPress, QEvent::KeyRelease, QEvent::KeyPress, QEvent::KeyRelease };
    const QVector<quint32> keysyms { XK_a, XK_a, missing, missing };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window.keys[i].type, types[i]);
        QCOMPARE(hex(window.keys[i].keysym), hex(keysyms[i]));
    }
    injector->close();
}

void TestX11InputInjector::closeReleasesHeldKeysAndButtons()
{
    auto injector = makeInjector();
    injector->keyEvent(162, true);
    injector->keyEvent(firstMissingCode, true);
    injector->mouseButton(InputInjector::MouseButton::Left, true);
    const Events downs = watcher.take(3);
    QCOMPARE(downs.size(), 3);

    injector->close();
    QVERIFY2(watcher.keymap() == originalKeymap, "the held spare keycode is given back");
    QSet<QString> ups;
    for (const Event& event : watcher.take(3))
        ups << event.text();
    const QSet<QString> expected { Event { Event::KeyUp, downs[0].detail }.text(),
                                   Event { Event::KeyUp, downs[1].detail }.text(),
                                   Event { Event::ButtonUp, 1 }.text() };
    QCOMPARE(ups, expected);

    // Closed for good: later events are dropped.
    injector->tapKey(65);
    injector->mouseButton(InputInjector::MouseButton::Right, true);
    QVERIFY(!injector->isKeyDown(65));
    QVERIFY(!injector->isAvailable());
    watcher.pressByOtherClient(originalKeymap.codeCarrying(XK_b), true);
    watcher.pressByOtherClient(originalKeymap.codeCarrying(XK_b), false);
    QCOMPARE(ServerInputWatcher::describe(watcher.take(2)),
             ServerInputWatcher::describe(pressAndRelease(originalKeymap.codeCarrying(XK_b))));
}

void TestX11InputInjector::codesWithoutKeyInjectNothing_data()
{
    QTest::addColumn<int>("virtualKey");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("below the table") << 7;
    QTest::newRow("gap in the table") << 58;
    QTest::newRow("unlisted code") << 12;
    QTest::newRow("just above the table") << 176;
    QTest::newRow("beyond a byte") << 256 + 65;
    QTest::newRow("huge") << std::numeric_limits<int>::max();
}

void TestX11InputInjector::codesWithoutKeyInjectNothing()
{
    QFETCH(int, virtualKey);
    auto injector = makeInjector(0ms);
    injector->keyEvent(virtualKey, true);
    QVERIFY(!injector->isKeyDown(virtualKey));
    injector->keyEvent(virtualKey, false);
    injector->tapKey(65); // the marker
    QCOMPARE(ServerInputWatcher::describe(watcher.take(2)),
             ServerInputWatcher::describe(pressAndRelease(originalKeymap.codeCarrying(XK_a))));
}

void TestX11InputInjector::mouseButtons_data()
{
    QTest::addColumn<InputInjector::MouseButton>("button");
    QTest::addColumn<int>("number");
    QTest::newRow("left") << InputInjector::MouseButton::Left << 1;
    QTest::newRow("right") << InputInjector::MouseButton::Right << 3;
}

void TestX11InputInjector::mouseButtons()
{
    QFETCH(InputInjector::MouseButton, button);
    QFETCH(int, number);
    auto injector = makeInjector();
    injector->mouseButton(button, true);
    injector->mouseButton(button, false);
    const Events expected { { Event::ButtonDown, number }, { Event::ButtonUp, number } };
    QCOMPARE(ServerInputWatcher::describe(watcher.take(2)), ServerInputWatcher::describe(expected));
}

void TestX11InputInjector::isKeyDownWhileHeld_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("byOtherClient"); // the user's keyboard rather than this injector
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("down");

    QTest::newRow("left Ctrl is Ctrl") << 162 << false << 17 << true;
    QTest::newRow("left Ctrl is left Ctrl") << 162 << false << 162 << true;
    QTest::newRow("left Ctrl is not right Ctrl") << 162 << false << 163 << false;
    QTest::newRow("right Ctrl is Ctrl") << 163 << false << 17 << true;
    QTest::newRow("right Ctrl is not left Ctrl") << 163 << false << 162 << false;
    QTest::newRow("Ctrl goes down as left Ctrl") << 17 << false << 162 << true;
    QTest::newRow("right Shift is Shift") << 161 << false << 16 << true;
    QTest::newRow("left Shift is not right Shift") << 160 << false << 161 << false;
    QTest::newRow("right Alt is Alt") << 165 << false << 18 << true;
    QTest::newRow("Ctrl is not Shift") << 162 << false << 16 << false;
    QTest::newRow("letter") << 65 << false << 65 << true;
    QTest::newRow("other letter") << 65 << false << 66 << false;
    QTest::newRow("code without key") << 162 << false << 0 << false;
    QTest::newRow("keyboard's right Ctrl is Ctrl") << 163 << true << 17 << true;
    QTest::newRow("keyboard's left Shift is Shift") << 160 << true << 16 << true;
    QTest::newRow("keyboard's Shift is not Ctrl") << 160 << true << 17 << false;
}

void TestX11InputInjector::isKeyDownWhileHeld()
{
    QFETCH(int, held);
    QFETCH(bool, byOtherClient);
    QFETCH(int, asked);
    QFETCH(bool, down);
    auto injector = makeInjector();
    const int code = originalKeymap.codeCarrying(VirtualKeyTable::keysymFor(held));
    QVERIFY(code);

    QVERIFY(!injector->isKeyDown(asked));
    if (byOtherClient)
        watcher.pressByOtherClient(code, true);
    else
        injector->keyEvent(held, true);
    QCOMPARE(injector->isKeyDown(asked), down);
    if (byOtherClient)
        watcher.pressByOtherClient(code, false);
    else
        injector->keyEvent(held, false);
    QVERIFY(!injector->isKeyDown(asked));
    QCOMPARE(watcher.take(2).size(), 2);
}

void TestX11InputInjector::threadsKeepEachKeyInOrder()
{
    // The timer thread and the GUI thread inject at the same time: each one's keys reach
    // the server whole and in order.
    auto injector = makeInjector();
    const int letters[] = { 65, 66, 67, 68 };
    constexpr int taps = 25;
    std::vector<std::thread> threads;
    for (int letter : letters)
        threads.emplace_back([&injector, letter] {
            for (int i = 0; i < taps; ++i)
                injector->tapKey(letter);
        });
    for (std::thread& thread : threads)
        thread.join();

    const Events events = watcher.take(int(std::size(letters)) * taps * 2);
    QCOMPARE(events.size(), int(std::size(letters)) * taps * 2);
    for (int letter : letters) {
        const int code = originalKeymap.codeCarrying(VirtualKeyTable::keysymFor(letter));
        Events own;
        for (const Event& event : events)
            if (event.detail == code)
                own.append(event);
        Events expected;
        for (int i = 0; i < taps; ++i)
            expected << pressAndRelease(code);
        QCOMPARE(ServerInputWatcher::describe(own), ServerInputWatcher::describe(expected));
    }
}

void TestX11InputInjector::noXServerInjectsNothing_data()
{
    QTest::addColumn<QByteArray>("displayName");
    QTest::addColumn<bool>("unsetDisplay");
    QTest::newRow("no such display") << QByteArray(":65000") << false;
    QTest::newRow("no DISPLAY") << QByteArray() << true;
}

void TestX11InputInjector::noXServerInjectsNothing()
{
    QFETCH(QByteArray, displayName);
    QFETCH(bool, unsetDisplay);
    const QByteArray display = qgetenv("DISPLAY");
    if (unsetDisplay)
        qunsetenv("DISPLAY");
    MessageRecorder::install();
    MessageRecorder::take();
    {
        X11InputInjector injector(displayName);
        injector.tapKey(65);
        injector.keyEvent(162, true);
        injector.mouseButton(InputInjector::MouseButton::Left, true);
        QVERIFY(!injector.isKeyDown(162));
        QVERIFY(!injector.isAvailable());
    }
    const QStringList debugLines = MessageRecorder::take(QtDebugMsg);
    qputenv("DISPLAY", display);
    QCOMPARE(debugLines.size(), 1);
    QVERIFY2(debugLines[0].startsWith(QLatin1String("Synthetic input is off")), qPrintable(debugLines[0]));

    // Nothing reached the server before the marker.
    watcher.pressByOtherClient(originalKeymap.codeCarrying(XK_b), true);
    watcher.pressByOtherClient(originalKeymap.codeCarrying(XK_b), false);
    QCOMPARE(ServerInputWatcher::describe(watcher.take(2)),
             ServerInputWatcher::describe(pressAndRelease(originalKeymap.codeCarrying(XK_b))));
}

QTEST_MAIN(TestX11InputInjector)
#include "TestX11InputInjector.moc"
