// Keys and focus on a native Wayland desktop (headless sway, run by with-sway.sh), where no
// hook sees the desktop's keys: the hotkeys bound through a stand-in GlobalShortcuts portal
// on the session's bus and its presses arriving as the X11 hotkeys do, the log line and the
// main window's notice where the desktop's portal has no shortcuts, the key page and the
// pairing page capturing keys the compositor types into them, the lost focus reported when
// another program's window takes it, and the device hook without an X connection.
#include "actions/ParsCustomButton.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "hooks/WinHook.h"
#include "pairing/MatchingUSBActionFrm.h"
#include "platform/DesktopNotices.h"
#include "platform/DesktopSession.h"
#include "settings/ReadConfig.h"
#include "tests/testlib/MessageRecorder.h"
#include "tests/testlib/StandInPortal.h"
#include "tests/ui/KeyPageFixture.h"
#include "ui/StandardKeyFrm.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kOtherWindow = "VORN_OTHER_WINDOW";

// Keys typed through the compositor's virtual keyboard, into the focused window. The
// desktop has no keyboard until wtype brings its own: the toolkit is given a moment to take
// the new keyboard on (the keys sent before would be lost), and the last key time to arrive
// before the keyboard goes again.
bool typeThroughCompositor(const QStringList& keys)
{
    QProcess wtype;
    wtype.start(QStringLiteral("wtype"), QStringList { "-s", "1000" } + keys + QStringList { "-s", "300" });
    // The window's events go on meanwhile: it must see the keyboard come.
    if (!QTest::qWaitFor([&] { return wtype.state() == QProcess::NotRunning; }, 10000))
        return false;
    return wtype.exitStatus() == QProcess::NormalExit && wtype.exitCode() == 0;
}

} // namespace

class TestKeysOnSway : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portalWithoutShortcuts();
    void hotkeysThroughThePortal();
    void desktopWithoutShortcuts();
    void keyPageCapturesTypedKeys_data();
    void keyPageCapturesTypedKeys();
    void pairingPageShowsTypedKeys();
    void focusLostToAnotherProgram();
    void deviceHookOpensNoXConnection();
};

void TestKeysOnSway::initTestCase()
{
    QCOMPARE(DesktopSession::current(), DesktopSession::Kind::Wayland);
    MessageRecorder::install();
    DesktopNotices::instance(); // in the main thread, before the hook's thread reports
}

void TestKeysOnSway::portalWithoutShortcuts()
{
    // A portal without the interface, as Debian 12's: the log line and the main window's
    // notice; the hotkeys bound later take the notice back.
    using Notice = DesktopNotices::Notice;
    qputenv("XDG_CURRENT_DESKTOP", "sway");
    VornMainFrm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* shown = window.record()->noticeLabel;
    {
        StandInPortal portal(QStringLiteral("no-interface"));
        QVERIFY(portal.isReady());
        MessageRecorder::take();
        bool on = true;
        QVERIFY(WinHook::instance()->hookKeyBoard(on));
        QStringList said;
        QTRY_VERIFY(!(said += MessageRecorder::take())
                         .filter(QStringLiteral("global hotkeys Ctrl+Shift+1..4 unavailable on this desktop (no "
                                                "global shortcuts portal: org.freedesktop.DBus.Error.UnknownMethod"))
                         .isEmpty());
        QTRY_VERIFY2(shown->isVisible() && shown->text().contains(DesktopNotices::text(Notice::HotkeysMissing)),
                     qPrintable(shown->text()));
        QVERIFY(shown->text().contains(QStringLiteral("此桌面不能使用快捷键 Ctrl+Shift+1..4")));
        QVERIFY(shown->text().contains(QStringLiteral("笔的双击仍可切换效果")));
        on = false;
        WinHook::instance()->hookKeyBoard(on);
    }
    {
        StandInPortal portal(QStringLiteral("ok"));
        QVERIFY(portal.isReady());
        bool on = true;
        WinHook::instance()->hookKeyBoard(on);
        QTRY_VERIFY(!DesktopNotices::instance()->notices().contains(Notice::HotkeysMissing));
        QTRY_VERIFY(!shown->text().contains(DesktopNotices::text(Notice::HotkeysMissing)));
        on = false;
        WinHook::instance()->hookKeyBoard(on);
        portal.lines(QStringLiteral("close"));
    }
    MessageRecorder::take();
}

void TestKeysOnSway::hotkeysThroughThePortal()
{
    // First on the bus: the system's own portal is not started for the name.
    StandInPortal portal(QStringLiteral("ok"));
    QVERIFY(portal.isReady());
    WinHook* hooks = WinHook::instance();
    QSignalSpy hotkeys(hooks, &WinHook::sigCtrl_Shift_Key);
    bool on = true;
    QVERIFY(hooks->hookKeyBoard(on));
    QCOMPARE(portal.lines(QStringLiteral("bind no-effect")),
             (QStringList { "ready", "bind laser|数码激光|CTRL+SHIFT+1", "bind spotlight|聚光灯|CTRL+SHIFT+2",
                            "bind magnifier|放大镜|CTRL+SHIFT+3", "bind no-effect|不显示效果|CTRL+SHIFT+4" }));
    QStringList said;
    QTRY_VERIFY(
        (said += MessageRecorder::take())
            .contains(QStringLiteral("global hotkeys through the desktop portal: laser CTRL+SHIFT+1, "
                                     "magnifier CTRL+SHIFT+3, no-effect CTRL+SHIFT+4, spotlight CTRL+SHIFT+2")));
    // Each press is the digit of the Ctrl+Shift hotkey the X11 keyboard hook reports.
    for (const char* id : { "magnifier", "laser", "no-effect", "spotlight" })
        QVERIFY(portal.activate(QLatin1String(id)));
    QTRY_COMPARE(hotkeys.count(), 4);
    QList<int> digits;
    for (const QList<QVariant>& signal : qAsConst(hotkeys))
        digits.append(signal.at(0).toInt());
    QCOMPARE(digits, (QList<int> { 51, 49, 52, 50 }));
    on = false;
    hooks->hookKeyBoard(on);
    QVERIFY(portal.lines(QStringLiteral("close")).filter(QStringLiteral("close /org/freedesktop/portal/")).size() == 1);
}

void TestKeysOnSway::desktopWithoutShortcuts()
{
    // The session's own portal (xdg-desktop-portal with the wlroots backend, started on
    // demand) has no global shortcuts: said once, however often the hook is switched on.
    const QString unavailable = QStringLiteral("global hotkeys Ctrl+Shift+1..4 unavailable on this desktop");
    MessageRecorder::take();
    WinHook* hooks = WinHook::instance();
    bool on = true;
    QVERIFY(hooks->hookKeyBoard(on));
    QStringList said;
    QTRY_VERIFY_WITH_TIMEOUT(!(said += MessageRecorder::take()).filter(unavailable).isEmpty(), 30000);
    const QStringList lines = said.filter(unavailable);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith(QStringLiteral("; the pen's double click still cycles the effects")),
             qPrintable(lines.first()));
    on = false;
    hooks->hookKeyBoard(on);
    on = true;
    hooks->hookKeyBoard(on);
    QTest::qWait(3000);
    QCOMPARE(MessageRecorder::take().filter(unavailable), QStringList());
}

void TestKeysOnSway::keyPageCapturesTypedKeys_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // The rows of TestKeyMappingOnPen, which types them on an X server through the hook.
    QTest::newRow("Ctrl, A, Ctrl again") << QStringList { "-P", "Control_L", "-k", "a",
                                                          "-p", "Control_L", "-k", "Control_L" }
                                         << "Ctrl+A"
                                         << "162,65";
    QTest::newRow("Ctrl and the numeric keypad's +")
        << QStringList { "-P", "Control_R", "-k", "KP_Add", "-p", "Control_R" } << "Ctrl++"
        << "162,107";
}

void TestKeysOnSway::keyPageCapturesTypedKeys()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    ReadConfig::instance()->markKey() = KeyConfig();
    StandardKeyFrm page;
    page.resize(620, 353);
    page.show();
    // The compositor gives the focus to the window it maps.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QRadioButton* custom = keypages::button(&page, QStringLiteral("1:自定义"));
    QVERIFY(custom);
    custom->click();
    QCOMPARE(custom->text(), QStringLiteral("输入按键"));
    QVERIFY(typeThroughCompositor(typed));
    QTRY_COMPARE(custom->text(), shown);
    page.storeSettings();
    QCOMPARE(ReadConfig::instance()->markKey().singleClick, 5);
    QCOMPARE(ReadConfig::instance()->markKey().singleInput, stored);
}

// The code-matching page's box: the pen's page keys, as uinput would type them, through the
// compositor into the page's window.
void TestKeysOnSway::pairingPageShowsTypedKeys()
{
    MatchingUSBActionFrm page;
    page.resize(620, 353);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* box = page.findChild<QTextEdit*>(QStringLiteral("MatchingTextEdit"));
    QVERIFY(box);
    QVERIFY(typeThroughCompositor({ "-k", "Next", "-k", "Prior" }));
    QTRY_COMPARE(box->toPlainText(), QStringLiteral("PgDn\nPgUp"));
}

void TestKeysOnSway::focusLostToAnotherProgram()
{
    WinHook* hooks = WinHook::instance();
    QSignalSpy lost(hooks, &WinHook::sigWindowDeactivate);
    bool on = true;
    hooks->hookDevice(on);
    QWidget first;
    first.setWindowTitle(QStringLiteral("first"));
    first.resize(300, 200);
    first.show();
    QTRY_VERIFY(first.isActiveWindow());
    // Moving between the program's own windows keeps the focus in the program.
    QWidget second;
    second.setWindowTitle(QStringLiteral("second"));
    second.resize(300, 200);
    second.show();
    QTRY_VERIFY(second.isActiveWindow());
    QTest::qWait(500);
    QCOMPARE(lost.count(), 0);
    // Another program's window takes it.
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kOtherWindow), QStringLiteral("1"));
    other.setProcessEnvironment(environment);
    other.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(other.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
    QVERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
    other.kill();
    other.waitForFinished();
    on = false;
    hooks->hookDevice(on);
}

// The device hook as the program loads it, with DISPLAY naming an X server of the test's
// own (a listening socket where libxcb looks first, which hangs up on every connection so
// that a hook trying one goes on): on native Wayland the hook must not connect to it, since
// on GNOME a connection may start XWayland just for it.
void TestKeysOnSway::deviceHookOpensNoXConnection()
{
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    int display = 0;
    for (display = 700 + getpid() % 200; display < 1000; ++display) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The abstract name libxcb tries before the socket file.
        const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(display);
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), socklen_t(sizeof(sa_family_t) + 1 + name.size()))
            == 0)
            break;
    }
    QVERIFY(display < 1000);
    QCOMPARE(listen(listener, 4), 0);
    std::atomic<int> connections { 0 };
    std::atomic<bool> stop { false };
    std::thread server([&] {
        while (!stop) {
            pollfd watched { listener, POLLIN, 0 };
            if (poll(&watched, 1, 50) == 1) {
                const int connection = accept(listener, nullptr, nullptr);
                if (connection >= 0) {
                    ++connections;
                    close(connection);
                }
            }
        }
    });
    const QByteArray displayBefore = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    WinHook::setLibraryDirectory(QStringLiteral(VORN_HOOKS_DIR));
    WinHook* hooks = WinHook::instance();
    bool on = true;
    const bool hooked = hooks->hookDevice(on);
    QTest::qWait(1000);
    on = false;
    hooks->hookDevice(on);
    stop = true;
    server.join();
    close(listener);
    if (displayBefore.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", displayBefore);
    QVERIFY(hooked);
    QCOMPARE(connections.load(), 0);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kOtherWindow)) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("another program"));
        window.resize(300, 200);
        window.show();
        return app.exec();
    }
    TestKeysOnSway test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestKeysOnSway.moc"
