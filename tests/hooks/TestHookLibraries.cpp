// The two hook libraries for real, loaded by WinHook from the build's program directory:
// key presses on the X server (injected with XTest by another client), keymap changes,
// hidraw nodes of the virtual pen coming and going, the keyboard focus leaving this
// process's windows; and the whole application on a virtual pen, re-finding a re-plugged
// receiver and showing the spotlight on the keyboard's Ctrl+Shift+2.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dlfcn.h>
#include <libudev.h>
#include <poll.h>

#include "HookSignalLog.h"
#include "device/CommandFrames.h"
#include "hooks/WinHook.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

namespace {

constexpr const char* kSentinel = "key 120"; // F9: ends what a key test looks at
// The virtual pen's hidraw nodes per device: one device-change report each.
constexpr int kReceiverNodes = 3;
constexpr int kBluetoothNodes = 1;

// Another client of the X server: it presses keys as the user's keyboard would, changes
// the keymap, owns windows and moves the focus.
class OtherClient
{
public:
    OtherClient()
        : display(XOpenDisplay(nullptr))
    { }
    ~OtherClient()
    {
        if (display)
            XCloseDisplay(display);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    Display* const display;

    // The lowest keycode carrying keysym, the key alone first, else in any column.
    int codeFor(KeySym keysym) const
    {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(display, &min, &max);
        KeySym* map = XGetKeyboardMapping(display, KeyCode(min), max - min + 1, &per);
        int found = 0;
        for (int column = 0; column < per && !found; ++column)
            for (int code = min; code <= max && !found; ++code)
                if (map[(code - min) * per + column] == keysym)
                    found = code;
        XFree(map);
        return found;
    }
    // A keycode without any keysym.
    int spareCode() const
    {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(display, &min, &max);
        KeySym* map = XGetKeyboardMapping(display, KeyCode(min), max - min + 1, &per);
        int found = 0;
        for (int code = max; code >= min && !found; --code) {
            bool empty = true;
            for (int column = 0; column < per; ++column)
                empty = empty && map[(code - min) * per + column] == NoSymbol;
            if (empty)
                found = code;
        }
        XFree(map);
        return found;
    }
    void setMapping(int code, KeySym keysym)
    {
        XChangeKeyboardMapping(display, code, 1, &keysym, 1);
        XSync(display, False);
    }
    void key(int code, bool down)
    {
        XTestFakeKeyEvent(display, unsigned(code), down, CurrentTime);
        XSync(display, False);
    }
    void tap(int code)
    {
        key(code, true);
        key(code, false);
    }
    // Each key down in order, then all up in reverse, sent at once: a chord as fast as a
    // hand or `xdotool key --delay 0` plays it.
    void chord(const QList<int>& codes)
    {
        for (int code : codes)
            XTestFakeKeyEvent(display, unsigned(code), True, CurrentTime);
        for (auto code = codes.crbegin(); code != codes.crend(); ++code)
            XTestFakeKeyEvent(display, unsigned(*code), False, CurrentTime);
        XSync(display, False);
    }
    Window createWindow(Window parent)
    {
        const Window w = XCreateSimpleWindow(display, parent, 0, 0, 120, 80, 0, 0, 0);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }
    void focus(Window window)
    {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    bool isMapped(Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
    }
    // Top-level windows of the program named instance (its WM_CLASS) that are on screen
    // and cover all of it: the effects' overlays.
    int fullScreenWindowsOf(const char* instance)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        int found = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes {};
            XClassHint hint {};
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable
                || attributes.width != width || attributes.height != height
                || !XGetClassHint(display, children[i], &hint))
                continue;
            found += hint.res_name && qstrcmp(hint.res_name, instance) == 0;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        XFree(children);
        return found;
    }
};

QString hostOnlineLine() { return QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper()); }

} // namespace

class TestHookLibraries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keysOfTheDesktop_data();
    void keysOfTheDesktop();
    void fastChordsAreJudgedAsPressed_data();
    void fastChordsAreJudgedAsPressed();
    void keymapChangesAreFollowed();
    void hookedTwiceReportsOnce();
    void unhookedKeyboardReportsNothing();
    void deviceChangesUnderThePen_data();
    void deviceChangesUnderThePen();
    void unhookedDeviceReportsNothing();
    void penNodesReachUdevMonitors_data();
    void penNodesReachUdevMonitors();
    void ownWindowLosingTheFocus_data();
    void ownWindowLosingTheFocus();
    void nodesAloneWithoutTheWindows();
    void appOnThePen();

private:
    bool hook(bool keyboard, bool on);
    // Unplugs the pen's devices and waits for the reports of that.
    void resetPen();
    // The keys' reports up to a sentinel key tapped after them.
    QStringList keyReportsAfterSentinel();
    // The device hook's reports up to a pen node change made after them.
    QStringList deviceReportsAfterSentinel(const QString& sentinelCommand);

    OtherClient other;
    HookSignalLog* log = nullptr;
    Window foreignWindow = 0;
    int spare = 0;
    bool grabbed = false;
};

void TestHookLibraries::initTestCase()
{
    QVERIFY(other.display);
    WinHook::setLibraryDirectory(binDir());
    log = new HookSignalLog(WinHook::instance());
    QVERIFY(hook(true, true));
    QVERIFY(hook(false, true));
    foreignWindow = other.createWindow(DefaultRootWindow(other.display));
    spare = other.spareCode();
    QVERIFY(spare);
}

void TestHookLibraries::init() { resetPen(); }

void TestHookLibraries::resetPen()
{
    int nodes = 0;
    for (const QString& line : VirtualPen::status()) {
        if (line.startsWith(QLatin1String("receiver plugged")))
            nodes += kReceiverNodes;
        else if (line.startsWith(QLatin1String("bluetooth plugged")))
            nodes += kBluetoothNodes;
    }
    log->entries.clear();
    VirtualPen::reset();
    // A device hook left off by a failed test reports nothing: then this only waits long.
    if (!QTest::qWaitFor([&] { return log->entries.count(QStringLiteral("devNodes")) >= nodes; }))
        qWarning("the device hook did not report the pen's reset");
    log->entries.clear();
}

void TestHookLibraries::cleanup()
{
    if (grabbed) {
        XUngrabKeyboard(other.display, CurrentTime);
        XSync(other.display, False);
        grabbed = false;
    }
    other.setMapping(spare, NoSymbol);
}

void TestHookLibraries::cleanupTestCase()
{
    hook(true, false);
    hook(false, false);
}

bool TestHookLibraries::hook(bool keyboard, bool on)
{
    WinHook* hooks = WinHook::instance();
    return keyboard ? hooks->hookKeyBoard(on) : hooks->hookDevice(on);
}

QStringList TestHookLibraries::keyReportsAfterSentinel()
{
    other.tap(other.codeFor(XK_F9));
    QStringList before;
    if (!log->takeUntil(QLatin1String(kSentinel), &before))
        return { QStringLiteral("no sentinel") };
    return before;
}

QStringList TestHookLibraries::deviceReportsAfterSentinel(const QString& sentinelCommand)
{
    // The hook reads its X connection before the pen's nodes: whatever the server told it
    // before the node change comes first.
    if (!VirtualPen::command(sentinelCommand))
        return { QStringLiteral("pen refused ") + sentinelCommand };
    QStringList before;
    if (!log->takeUntil(QStringLiteral("devNodes"), &before))
        return { QStringLiteral("no sentinel") };
    return before;
}

void TestHookLibraries::keysOfTheDesktop_data()
{
    QTest::addColumn<QList<unsigned long>>("keys"); // keysyms, pressed in order and held
    QTest::addColumn<QStringList>("reports");
    using Keys = QList<unsigned long>;
    QTest::newRow("Ctrl+Shift+3") << Keys { XK_Control_L, XK_Shift_L, XK_3 }
                                  << QStringList { "key 162", "key 160", "ctrlShift 51", "key 51" };
    QTest::newRow("Ctrl+Shift+2") << Keys { XK_Control_L, XK_Shift_L, XK_2 }
                                  << QStringList { "key 162", "key 160", "ctrlShift 50", "key 50" };
    QTest::newRow("right Ctrl, right Shift, 1")
        << Keys { XK_Control_R, XK_Shift_R, XK_1 } << QStringList { "key 163", "key 161", "ctrlShift 49", "key 49" };
    QTest::newRow("Ctrl+3 without Shift") << Keys { XK_Control_L, XK_3 } << QStringList { "key 162", "key 51" };
    QTest::newRow("plain letter") << Keys { XK_a } << QStringList { "key 65" };
    QTest::newRow("Alt+Page Down") << Keys { XK_Alt_L, XK_Next } << QStringList { "key 164", "pageKey 34", "key 34" };
    QTest::newRow("Page Up") << Keys { XK_Prior } << QStringList { "pageKey 33", "key 33" };
    QTest::newRow("F12") << Keys { XK_F12 } << QStringList { "key 123" };
    // KP_7 sits behind KP_Home on its key.
    QTest::newRow("keypad 7") << Keys { XK_KP_7 } << QStringList { "key 103" };
    QTest::newRow("a key without a code") << Keys { XK_minus } << QStringList();
}

void TestHookLibraries::keysOfTheDesktop()
{
    QFETCH(QList<unsigned long>, keys);
    QFETCH(QStringList, reports);
    QList<int> codes;
    for (unsigned long keysym : keys) {
        codes.prepend(other.codeFor(keysym));
        QVERIFY2(codes.first(), qPrintable(QStringLiteral("no key for keysym 0x%1").arg(keysym, 0, 16)));
        other.key(codes.first(), true);
    }
    // Held until the hook has seen them all: the Ctrl and Shift state is asked for when
    // the digit is reported.
    const QStringList seen = keyReportsAfterSentinel();
    for (int code : codes)
        other.key(code, false);
    QCOMPARE(seen, reports);
    // Releases report nothing.
    QCOMPARE(keyReportsAfterSentinel(), QStringList());
}

void TestHookLibraries::fastChordsAreJudgedAsPressed_data()
{
    QTest::addColumn<QList<unsigned long>>("keys");
    QTest::addColumn<QStringList>("reports");
    using Keys = QList<unsigned long>;
    QTest::newRow("Ctrl+Shift+2") << Keys { XK_Control_L, XK_Shift_L, XK_2 }
                                  << QStringList { "key 162", "key 160", "ctrlShift 50", "key 50" };
    QTest::newRow("right Shift, right Ctrl, 4")
        << Keys { XK_Shift_R, XK_Control_R, XK_4 } << QStringList { "key 161", "key 163", "ctrlShift 52", "key 52" };
    QTest::newRow("Ctrl+3 without Shift") << Keys { XK_Control_L, XK_3 } << QStringList { "key 162", "key 51" };
}

// The chord is let go before the hook has read its first key: the modifiers count as
// they were when the digit went down, every time.
void TestHookLibraries::fastChordsAreJudgedAsPressed()
{
    QFETCH(QList<unsigned long>, keys);
    QFETCH(QStringList, reports);
    QList<int> codes;
    for (unsigned long keysym : keys) {
        codes.append(other.codeFor(keysym));
        QVERIFY(codes.last());
    }
    for (int round = 0; round < 10; ++round) {
        other.chord(codes);
        QCOMPARE(keyReportsAfterSentinel(), reports);
    }
    // And a digit after the chord is a digit alone.
    other.tap(other.codeFor(XK_2));
    QCOMPARE(keyReportsAfterSentinel(), QStringList { "key 50" });
}

void TestHookLibraries::keymapChangesAreFollowed()
{
    // A keysym put on a spare keycode after the hook started, as the injector does.
    other.setMapping(spare, XF86XK_AudioMute);
    other.tap(spare);
    QCOMPARE(keyReportsAfterSentinel(), QStringList { "key 173" });
    other.setMapping(spare, XK_F10);
    other.tap(spare);
    QCOMPARE(keyReportsAfterSentinel(), QStringList { "key 121" });
    other.setMapping(spare, NoSymbol);
    other.tap(spare);
    QCOMPARE(keyReportsAfterSentinel(), QStringList());
}

void TestHookLibraries::hookedTwiceReportsOnce()
{
    QVERIFY(hook(true, true)); // already on
    other.tap(other.codeFor(XK_b));
    QCOMPARE(keyReportsAfterSentinel(), QStringList { "key 66" });
}

void TestHookLibraries::unhookedKeyboardReportsNothing()
{
    QVERIFY(hook(true, false));
    QVERIFY(hook(true, false)); // already off
    other.tap(other.codeFor(XK_b));
    QVERIFY(hook(true, true));
    QCOMPARE(keyReportsAfterSentinel(), QStringList());
}

void TestHookLibraries::deviceChangesUnderThePen_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("nodes"); // the device's hidraw nodes: one report each
    QTest::newRow("receiver plugged") << QStringList() << "plug receiver" << kReceiverNodes;
    QTest::newRow("receiver unplugged") << QStringList { "plug receiver" } << "unplug receiver" << kReceiverNodes;
    QTest::newRow("Bluetooth pen comes") << QStringList() << "plug bluetooth" << kBluetoothNodes;
    QTest::newRow("Bluetooth pen goes") << QStringList { "plug bluetooth" } << "unplug bluetooth" << kBluetoothNodes;
    QTest::newRow("receiver re-plugged") << QStringList { "plug receiver", "unplug receiver" } << "plug receiver"
                                         << kReceiverNodes;
    QTest::newRow("both at once") << QStringList { "plug bluetooth" } << "plug receiver" << kReceiverNodes;
}

void TestHookLibraries::deviceChangesUnderThePen()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, command);
    QFETCH(int, nodes);
    int setupNodes = 0;
    for (const QString& step : setup) {
        QVERIFY(VirtualPen::command(step));
        setupNodes += step.endsWith(QLatin1String("receiver")) ? kReceiverNodes : kBluetoothNodes;
    }
    QTRY_COMPARE(log->entries.count(QStringLiteral("devNodes")), setupNodes);
    log->entries.clear();
    QVERIFY(VirtualPen::command(command));
    QTRY_COMPARE(log->entries.count(QStringLiteral("devNodes")), nodes);
    QCOMPARE(log->entries.size(), nodes);
}

void TestHookLibraries::unhookedDeviceReportsNothing()
{
    QVERIFY(hook(false, false));
    QVERIFY(VirtualPen::command(QStringLiteral("plug receiver")));
    QVERIFY(hook(false, true));
    // One report, the Bluetooth pen's: the receiver came while nothing watched.
    QCOMPARE(deviceReportsAfterSentinel(QStringLiteral("plug bluetooth")), QStringList());
    QCOMPARE(log->entries, QStringList());
}

void TestHookLibraries::penNodesReachUdevMonitors_data()
{
    QTest::addColumn<QString>("subsystem"); // the monitor's filter; empty: none
    QTest::addColumn<bool>("receiving");
    QTest::addColumn<bool>("announced");
    QTest::newRow("hidraw monitor") << "hidraw" << true << true;
    QTest::newRow("monitor without a filter") << "" << true << true;
    QTest::newRow("input monitor") << "input" << true << false;
    QTest::newRow("monitor not receiving yet") << "hidraw" << false << false;
}

// What the device hook relies on, seen through libudev's own calls: a node the pen plugs
// or unplugs comes to a monitor as udev announces a real one.
void TestHookLibraries::penNodesReachUdevMonitors()
{
    QFETCH(QString, subsystem);
    QFETCH(bool, receiving);
    QFETCH(bool, announced);
    udev* context = udev_new();
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    QVERIFY(monitor);
    if (!subsystem.isEmpty())
        QCOMPARE(udev_monitor_filter_add_match_subsystem_devtype(monitor, subsystem.toLatin1().constData(), nullptr),
                 0);
    if (receiving)
        QCOMPARE(udev_monitor_enable_receiving(monitor), 0);

    QVERIFY(VirtualPen::command(QStringLiteral("plug bluetooth")));
    const QString node = VirtualPen::penNodePath(QStringLiteral("bluetooth"));
    QVERIFY(VirtualPen::command(QStringLiteral("unplug bluetooth")));
    // The pen announces before it answers: everything is there now.
    pollfd readable { udev_monitor_get_fd(monitor), POLLIN, 0 };
    QCOMPARE(poll(&readable, 1, 0), announced ? 1 : 0);
    QStringList seen;
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
        seen << QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(udev_device_get_action(device)), QLatin1String(udev_device_get_devnode(device)),
                         QLatin1String(udev_device_get_subsystem(device)));
        udev_device_unref(device);
    }
    udev_monitor_unref(monitor);
    udev_unref(context);
    const QStringList expected { "add " + node + " hidraw", "remove " + node + " hidraw" };
    QCOMPARE(seen, announced ? expected : QStringList());
    // The device hook's own monitor saw both too.
    QTRY_COMPARE(log->entries.count(QStringLiteral("devNodes")), 2 * kBluetoothNodes);
}

void TestHookLibraries::ownWindowLosingTheFocus_data()
{
    QTest::addColumn<bool>("shownBeforeHook"); // found at hook time, or when it appears later
    QTest::addColumn<QString>("move");
    QTest::addColumn<QStringList>("reports");
    const QStringList lost { "deactivate" };
    for (bool before : { true, false }) {
        const char* when = before ? "shown before the hook" : "shown after the hook";
        QTest::addRow("%s: focus to another client's window", when) << before << "other client" << lost;
        QTest::addRow("%s: focus to a window inside ours", when) << before << "inside" << QStringList();
        QTest::addRow("%s: another client grabs the keyboard", when) << before << "grab" << QStringList();
    }
    QTest::newRow("focus to another window of ours") << true << "own window" << lost;
    QTest::newRow("hidden while it has the focus") << true << "hide" << lost;
    // Only our window's loss counts, not the focus passing on between other clients.
    QTest::newRow("focus passes on between other clients") << true << "between others" << lost;
    QTest::newRow("focus away while unhooked") << true << "unhooked" << QStringList();
}

void TestHookLibraries::ownWindowLosingTheFocus()
{
    QFETCH(bool, shownBeforeHook);
    QFETCH(QString, move);
    QFETCH(QStringList, reports);

    if (shownBeforeHook)
        QVERIFY(hook(false, false));
    QWidget window;
    window.setWindowTitle(QStringLiteral("own"));
    window.resize(200, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget second;
    if (move == QLatin1String("own window")) {
        second.resize(100, 100);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
    }
    if (shownBeforeHook)
        QVERIFY(hook(false, true));
    const Window own = Window(window.winId());
    other.focus(own);
    QTRY_VERIFY(window.isActiveWindow());
    // Everything before this point is in: a window shown after the hook is watched by now.
    deviceReportsAfterSentinel(QStringLiteral("plug bluetooth"));
    log->entries.clear();

    if (move == QLatin1String("other client")) {
        other.focus(foreignWindow);
    } else if (move == QLatin1String("inside")) {
        other.focus(other.createWindow(own));
    } else if (move == QLatin1String("grab")) {
        QCOMPARE(XGrabKeyboard(other.display, foreignWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                 GrabSuccess);
        XSync(other.display, False);
        grabbed = true;
    } else if (move == QLatin1String("own window")) {
        other.focus(Window(second.winId()));
    } else if (move == QLatin1String("hide")) {
        window.hide();
        QTRY_VERIFY(!other.isMapped(own));
    } else if (move == QLatin1String("between others")) {
        other.focus(foreignWindow);
        other.focus(other.createWindow(DefaultRootWindow(other.display)));
        other.focus(foreignWindow);
    } else if (move == QLatin1String("unhooked")) {
        QVERIFY(hook(false, false));
        other.focus(foreignWindow);
        QVERIFY(hook(false, true));
    }
    QCOMPARE(deviceReportsAfterSentinel(QStringLiteral("unplug bluetooth")), reports);
}

// The device hook as native Wayland starts it (HookDeviceNodes): the pen's nodes reported,
// no X connection, so none of the windows' focus changes.
void TestHookLibraries::nodesAloneWithoutTheWindows()
{
    QVERIFY(hook(false, false));
    void* library =
        dlopen(QFile::encodeName(binDir() + QStringLiteral("/libHookDevice.so")).constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(library);
    const auto nodesAlone = reinterpret_cast<void (*)()>(dlsym(library, "HookDeviceNodes"));
    const auto unhook = reinterpret_cast<void (*)()>(dlsym(library, "UnHookDevice"));
    QVERIFY(nodesAlone && unhook);
    nodesAlone(); // the callback WinHook gave stays
    QWidget window;
    window.setWindowTitle(QStringLiteral("own"));
    window.resize(200, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other.focus(Window(window.winId()));
    QTRY_VERIFY(window.isActiveWindow());
    // A hook that watched the windows would watch this one by now.
    const QStringList shown = deviceReportsAfterSentinel(QStringLiteral("plug bluetooth"));
    log->entries.clear();
    other.focus(foreignWindow);
    QTRY_VERIFY(!window.isActiveWindow());
    const QStringList lost = deviceReportsAfterSentinel(QStringLiteral("unplug bluetooth"));
    unhook();
    dlclose(library); // only the reference taken above
    QVERIFY(hook(false, true));
    QCOMPARE(shown, QStringList());
    QCOMPARE(lost, QStringList());
}

void TestHookLibraries::appOnThePen()
{
    const QString socket =
        QDir(QString::fromLocal8Bit(qgetenv("VORN_TEST_HOME"))).filePath(QStringLiteral("run/app-pen.sock"));
    auto pen = [&](const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
        tool.setProcessEnvironment(env);
        tool.start(binDir() + QStringLiteral("/vornpen"), arguments);
        tool.waitForFinished(10000);
        return QString::fromLatin1(tool.readAllStandardOutput());
    };

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(binDir() + QStringLiteral("/vornpen"),
              { "run", "--receiver", "--", binDir() + QStringLiteral("/vornapp") });
    QVERIFY(app.waitForStarted());
    const QString online = hostOnlineLine();
    QTRY_VERIFY_WITH_TIMEOUT(pen({ "frames" }).contains(online), 20000);

    pen({ "frames", "--clear" });
    pen({ "unplug", "receiver" });
    QVERIFY(pen({ "status" }).contains(QStringLiteral("receiver unplugged")));
    pen({ "plug", "receiver" });
    // Nothing else is done: the device hook reports the new nodes and the app opens one.
    QTRY_VERIFY_WITH_TIMEOUT(pen({ "frames" }).contains(online), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        pen({ "status" }).contains(QRegularExpression(QStringLiteral("receiver plugged \\S+ open 1"))), 10000);

    // The keyboard's Ctrl+Shift+2 shows the spotlight at once, over the whole screen.
    QCOMPARE(other.fullScreenWindowsOf("vornapp"), 0);
    const QList<int> hotkey { other.codeFor(XK_Control_L), other.codeFor(XK_Shift_L), other.codeFor(XK_2) };
    for (int code : hotkey)
        other.key(code, true);
    QTRY_COMPARE_WITH_TIMEOUT(other.fullScreenWindowsOf("vornapp"), 1, 10000);
    for (int code : hotkey)
        other.key(code, false);
    pen({ "press", "click" }); // the laser key's click puts it away
    QTRY_COMPARE_WITH_TIMEOUT(other.fullScreenWindowsOf("vornapp"), 0, 10000);
    // A chord let go at once shows it just the same.
    other.chord(hotkey);
    QTRY_COMPARE_WITH_TIMEOUT(other.fullScreenWindowsOf("vornapp"), 1, 10000);
    pen({ "press", "click" });
    QTRY_COMPARE_WITH_TIMEOUT(other.fullScreenWindowsOf("vornapp"), 0, 10000);

    app.terminate();
    QVERIFY(app.waitForFinished(20000));
}

QTEST_MAIN(TestHookLibraries)
#include "TestHookLibraries.moc"
