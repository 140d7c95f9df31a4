#include "platform/UinputInjector.h"

#include "platform/DesktopNotices.h"
#include "platform/DesktopSession.h"
#include "platform/VirtualKeyTable.h"
#include "platform/VirtualKeys.h"

#include <QtTest>

#include <linux/uinput.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

using MouseButton = InputInjector::MouseButton;

namespace {

// One ioctl as the device got it; a setup call keeps the name it carried.
struct Call
{
    unsigned long request;
    unsigned long arg;
    QByteArray name;

    bool operator==(const Call& other) const
    {
        return request == other.request && arg == other.arg && name == other.name;
    }
};

// A stand-in for /dev/uinput: events are written to a regular file, the ioctls recorded
// (a kernel without uinput takes none of them).
struct StandInDevice
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("uinput"));
    std::vector<Call> calls;
    bool oldKernel = false;

    StandInDevice()
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }

    std::unique_ptr<UinputInjector> injector()
    {
        return std::make_unique<UinputInjector>(QFile::encodeName(path),
                                                [this](int, unsigned long request, unsigned long arg) {
                                                    Call call { request, arg, {} };
                                                    if (request == UI_DEV_SETUP) {
                                                        if (oldKernel) {
                                                            errno = EINVAL;
                                                            return -1;
                                                        }
                                                        call.name = reinterpret_cast<const uinput_setup*>(arg)->name;
                                                        call.arg = 0;
                                                    }
                                                    calls.push_back(call);
                                                    return 0;
                                                });
    }

    QByteArray contents() const
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The written events as "type code value" lines (the kernel stamps the time).
    QStringList events(int skip = 0) const
    {
        const QByteArray bytes = contents().mid(skip);
        QStringList lines;
        for (int at = 0; at + int(sizeof(input_event)) <= bytes.size(); at += int(sizeof(input_event))) {
            input_event event;
            std::memcpy(&event, bytes.constData() + at, sizeof event);
            lines << QStringLiteral("%1 %2 %3").arg(event.type).arg(event.code).arg(event.value);
        }
        if (bytes.size() % int(sizeof(input_event)) != 0)
            lines << QStringLiteral("torn event");
        return lines;
    }
};

// A key or button event followed by its report, as written to the device.
QStringList press(int code, int value)
{
    return { QStringLiteral("%1 %2 %3").arg(EV_KEY).arg(code).arg(value),
             QStringLiteral("%1 %2 0").arg(EV_SYN).arg(SYN_REPORT) };
}

QStringList tap(int code) { return press(code, 1) + press(code, 0); }

QStringList warnings;

void noteWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

// One step the pen's actions take: a key down/up (a tap when both), or a button.
struct Step
{
    enum Kind { KeyDown, KeyUp, Tap, ButtonDown, ButtonUp } kind;
    int what;
};

} // namespace

Q_DECLARE_METATYPE(QVector<Step>)
Q_DECLARE_METATYPE(DesktopSession::Kind)

// The uinput backend against a stand-in device file: the setup it does, the event stream
// each of the pen's actions writes, and a device that cannot be opened.
class TestUinputInjector : public QObject
{
    Q_OBJECT

private slots:
    void createsTheDeviceOnce();
    void describesTheDeviceByWriteOnOldKernels();
    void actionStreams_data();
    void actionStreams();
    void keysAndButtonsStillDownAreReleasedAtTheEnd();
    void keyDownStateFromItsOwnPresses();
    void deviceThatCannotBeOpened();
    void quietWhereAnotherBackendServes();
    void sessionDecidesTheBackend_data();
    void sessionDecidesTheBackend();
};

void TestUinputInjector::createsTheDeviceOnce()
{
    StandInDevice device;
    {
        auto injector = device.injector();
        QVERIFY(device.calls.empty()); // made on first use
        QVERIFY(injector->isAvailable());
        injector->tapKey(VirtualKey::PageDown);
        injector->mouseButton(MouseButton::Left, true);
        injector->mouseButton(MouseButton::Left, false);

        std::vector<Call> expected { { UI_SET_EVBIT, EV_SYN, {} }, { UI_SET_EVBIT, EV_KEY, {} } };
        for (const VirtualKeyTable::Entry* entry = VirtualKeyTable::begin(); entry != VirtualKeyTable::end(); ++entry)
            expected.push_back({ UI_SET_KEYBIT, entry->evdevCode, {} });
        expected.insert(expected.end(),
                        { { UI_SET_KEYBIT, BTN_LEFT, {} },
                          { UI_SET_KEYBIT, BTN_RIGHT, {} },
                          { UI_SET_EVBIT, EV_REL, {} },
                          { UI_SET_RELBIT, REL_X, {} },
                          { UI_SET_RELBIT, REL_Y, {} },
                          { UI_DEV_SETUP, 0, UinputInjector::kDeviceName },
                          { UI_DEV_CREATE, 0, {} } });
        QVERIFY(device.calls == expected);
        // The keys the pen sends most are among those the device declares.
        for (int key : { KEY_PAGEUP, KEY_PAGEDOWN, KEY_LEFTALT, KEY_F4, KEY_VOLUMEUP, KEY_E })
            QVERIFY(std::find(device.calls.begin(), device.calls.end(), Call { UI_SET_KEYBIT, unsigned(key), {} })
                    != device.calls.end());
        device.calls.clear();
    }
    QVERIFY(device.calls == std::vector<Call>({ { UI_DEV_DESTROY, 0, {} } }));
}

void TestUinputInjector::describesTheDeviceByWriteOnOldKernels()
{
    StandInDevice device;
    device.oldKernel = true;
    auto injector = device.injector();
    injector->tapKey(VirtualKey::Enter);
    QCOMPARE(device.calls.back().request, (unsigned long)UI_DEV_CREATE);
    uinput_user_dev legacy;
    QVERIFY(device.contents().size() >= int(sizeof legacy));
    std::memcpy(&legacy, device.contents().constData(), sizeof legacy);
    QCOMPARE(QByteArray(legacy.name), QByteArray(UinputInjector::kDeviceName));
    QCOMPARE(device.events(sizeof legacy), tap(KEY_ENTER));
}

void TestUinputInjector::actionStreams_data()
{
    QTest::addColumn<QVector<Step>>("steps");
    QTest::addColumn<QStringList>("expected");
    using S = Step;
    QTest::newRow("page down") << QVector<Step> { { S::Tap, VirtualKey::PageDown } } << tap(KEY_PAGEDOWN);
    QTest::newRow("page up") << QVector<Step> { { S::Tap, VirtualKey::PageUp } } << tap(KEY_PAGEUP);
    QTest::newRow("tab, enter") << QVector<Step> { { S::Tap, VirtualKey::Tab }, { S::Tap, VirtualKey::Enter } }
                                << tap(KEY_TAB) + tap(KEY_ENTER);
    QTest::newRow("ctrl+p") << QVector<Step> { { S::KeyDown, 162 }, { S::Tap, VirtualKey::P }, { S::KeyUp, 162 } }
                            << press(KEY_LEFTCTRL, 1) + tap(KEY_P) + press(KEY_LEFTCTRL, 0);
    QTest::newRow("ctrl+a by generic code") << QVector<Step> {
        { S::KeyDown, VirtualKey::Control }, { S::Tap, VirtualKey::A }, { S::KeyUp, VirtualKey::Control }
    } << press(KEY_LEFTCTRL, 1) + tap(KEY_A) + press(KEY_LEFTCTRL, 0);
    QTest::newRow("alt+tab held, tabbed twice, released")
        << QVector<Step> { { S::KeyDown, VirtualKey::Alt },
                           { S::Tap, VirtualKey::Tab },
                           { S::Tap, VirtualKey::Tab },
                           { S::KeyUp, VirtualKey::Alt } }
        << press(KEY_LEFTALT, 1) + tap(KEY_TAB) + tap(KEY_TAB) + press(KEY_LEFTALT, 0);
    QTest::newRow("alt+f4") << QVector<Step> { { S::KeyDown, 164 }, { S::Tap, VirtualKey::F4 }, { S::KeyUp, 164 } }
                            << press(KEY_LEFTALT, 1) + tap(KEY_F4) + press(KEY_LEFTALT, 0);
    QTest::newRow("volume") << QVector<Step> { { S::Tap, VirtualKey::VolumeUp }, { S::Tap, VirtualKey::VolumeDown } }
                            << tap(KEY_VOLUMEUP) + tap(KEY_VOLUMEDOWN);
    QTest::newRow("e") << QVector<Step> { { S::Tap, VirtualKey::E } } << tap(KEY_E);
    QTest::newRow("left click") << QVector<Step> { { S::ButtonDown, 0 }, { S::ButtonUp, 0 } } << tap(BTN_LEFT);
    QTest::newRow("right click") << QVector<Step> { { S::ButtonDown, 1 }, { S::ButtonUp, 1 } } << tap(BTN_RIGHT);
    // Custom key lists: keys whose evdev codes follow the keyboard, not the code order.
    QTest::newRow("custom: shift+f11, 0, 9, keypad 1, down arrow, right ctrl")
        << QVector<Step> { { S::KeyDown, 161 }, { S::Tap, 122 }, { S::KeyUp, 161 }, { S::Tap, 48 },
                           { S::Tap, 57 },      { S::Tap, 97 },  { S::Tap, 40 },    { S::Tap, 163 } }
        << press(KEY_RIGHTSHIFT, 1) + tap(KEY_F11) + press(KEY_RIGHTSHIFT, 0) + tap(KEY_0) + tap(KEY_9) + tap(KEY_KP1)
            + tap(KEY_DOWN) + tap(KEY_RIGHTCTRL);
    QTest::newRow("custom: codes without a key send nothing")
        << QVector<Step> { { S::Tap, 0 }, { S::Tap, 7 }, { S::Tap, 255 }, { S::Tap, -3 }, { S::Tap, VirtualKey::A } }
        << tap(KEY_A);
}

void TestUinputInjector::actionStreams()
{
    QFETCH(QVector<Step>, steps);
    QFETCH(QStringList, expected);
    StandInDevice device;
    auto injector = device.injector();
    for (const Step& step : steps) {
        const MouseButton button = step.what == 0 ? MouseButton::Left : MouseButton::Right;
        switch (step.kind) {
        case Step::KeyDown: injector->keyEvent(step.what, true); break;
        case Step::KeyUp: injector->keyEvent(step.what, false); break;
        case Step::Tap: injector->tapKey(step.what); break;
        case Step::ButtonDown: injector->mouseButton(button, true); break;
        case Step::ButtonUp: injector->mouseButton(button, false); break;
        }
    }
    QCOMPARE(device.events(), expected);
    injector.reset();
    QCOMPARE(device.events(), expected); // nothing was left down
}

void TestUinputInjector::keysAndButtonsStillDownAreReleasedAtTheEnd()
{
    StandInDevice device;
    auto injector = device.injector();
    injector->keyEvent(VirtualKey::Alt, true);
    injector->keyEvent(VirtualKey::Shift, true);
    injector->mouseButton(MouseButton::Left, true);
    injector->close();
    const QStringList afterClose = device.events();
    QCOMPARE(afterClose.mid(6), press(KEY_LEFTSHIFT, 0) + press(KEY_LEFTALT, 0) + press(BTN_LEFT, 0));
    QCOMPARE(device.calls.back().request, (unsigned long)UI_DEV_DESTROY);
    injector->tapKey(VirtualKey::PageDown); // after the end: dropped
    injector.reset();
    QCOMPARE(device.events(), afterClose);
}

void TestUinputInjector::keyDownStateFromItsOwnPresses()
{
    StandInDevice device;
    auto injector = device.injector();
    QVERIFY(!injector->isKeyDown(VirtualKey::Control));
    injector->keyEvent(163, true); // right Ctrl
    QVERIFY(injector->isKeyDown(163));
    QVERIFY(injector->isKeyDown(VirtualKey::Control));
    QVERIFY(!injector->isKeyDown(162));
    QVERIFY(!injector->isKeyDown(VirtualKey::Shift));
    injector->keyEvent(163, false);
    QVERIFY(!injector->isKeyDown(VirtualKey::Control));
    injector->keyEvent(VirtualKey::Shift, true);
    QVERIFY(injector->isKeyDown(160));
    QVERIFY(injector->isKeyDown(VirtualKey::Shift));
    QVERIFY(!injector->isKeyDown(0));
}

void TestUinputInjector::deviceThatCannotBeOpened()
{
    QTemporaryDir dir;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(noteWarning);
    {
        UinputInjector missing(QFile::encodeName(dir.filePath(QStringLiteral("none/uinput"))));
        QVERIFY(!missing.isAvailable());
        missing.tapKey(VirtualKey::PageDown);
        missing.mouseButton(MouseButton::Left, true);
        QVERIFY(!missing.isKeyDown(VirtualKey::PageDown));
    }
    const QString unreadable = dir.filePath(QStringLiteral("locked"));
    QFile(unreadable).open(QIODevice::WriteOnly);
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    const bool root = ::geteuid() == 0; // root opens it all the same
    if (!root) {
        UinputInjector locked(QFile::encodeName(unreadable));
        locked.tapKey(VirtualKey::PageDown);
        locked.tapKey(VirtualKey::PageDown);
    }
    qInstallMessageHandler(previous);
    QCOMPARE(warnings.size(), root ? 1 : 2); // once per device, not per key
    QVERIFY2(warnings.first().contains(QLatin1String("sudo modprobe uinput")), qPrintable(warnings.first()));
    if (!root)
        QVERIFY2(warnings.last().contains(QLatin1String("sudo udevadm trigger")), qPrintable(warnings.last()));
    // The user is told too, in the main window: each with its fix.
    const QList<DesktopNotices::Notice> notices = DesktopNotices::instance()->notices();
    QVERIFY(notices.contains(DesktopNotices::Notice::UinputMissing));
    QCOMPARE(notices.contains(DesktopNotices::Notice::UinputDenied), !root);
}

// Under XWayland the device is tried first and XTest serves without it: a missing device
// is no fault then (neither warned of nor shown: the XWayland notice says it instead),
// and one that opens takes the keys as on native Wayland.
void TestUinputInjector::quietWhereAnotherBackendServes()
{
    const QList<DesktopNotices::Notice> noticesBefore = DesktopNotices::instance()->notices();
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(noteWarning);
    QTemporaryDir dir;
    UinputInjector missing(QFile::encodeName(dir.filePath(QStringLiteral("none/uinput"))));
    const bool missingOpens = missing.opensQuietly();
    StandInDevice device;
    auto present = device.injector();
    const bool presentOpens = present->opensQuietly();
    present->tapKey(VirtualKey::PageDown);
    qInstallMessageHandler(previous);
    QVERIFY(!missingOpens);
    QVERIFY(presentOpens);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(DesktopNotices::instance()->notices(), noticesBefore);
    QCOMPARE(device.events(), tap(VirtualKeyTable::evdevCodeFor(VirtualKey::PageDown)));
}

void TestUinputInjector::sessionDecidesTheBackend_data()
{
    using DesktopSession::Kind;
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<Kind>("expected");
    QTest::newRow("x11") << "xcb" << QByteArray() << Kind::X11;
    QTest::newRow("xwayland") << "xcb" << QByteArray("wayland-1") << Kind::XWayland;
    QTest::newRow("wayland") << "wayland" << QByteArray("wayland-1") << Kind::Wayland;
    QTest::newRow("wayland-egl") << "wayland-egl" << QByteArray("wayland-0") << Kind::Wayland;
    QTest::newRow("wayland platform without a display") << "wayland" << QByteArray() << Kind::Other;
    QTest::newRow("offscreen in a wayland session") << "offscreen" << QByteArray("wayland-1") << Kind::Other;
}

void TestUinputInjector::sessionDecidesTheBackend()
{
    QFETCH(QString, platform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(DesktopSession::Kind, expected);
    QCOMPARE(DesktopSession::detect(platform, waylandDisplay), expected);
    QVERIFY(!DesktopSession::describe(expected).isEmpty());
}

QTEST_GUILESS_MAIN(TestUinputInjector)
#include "TestUinputInjector.moc"
