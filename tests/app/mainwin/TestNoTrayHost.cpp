// The main window on a desktop without a tray host, in process on a display that has
// none at first; once the cases without one are done the test starts one (trayer), the
// way a desktop gains one when its user enables a tray extension. What start-up shows is seen
// in children of this executable, each built as the entry function builds the program.

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

#include "actions/ParsCustomButton.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "effects/OverlayShown.h"
#include "hooks/WinHook.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/MessageRecorder.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/TrayHost.h"
#include "tests/testlib/VirtualPen.h"

namespace {

constexpr const char* kStartupChild = "--startup-child";
const QLatin1String kNoTrayLine("no system tray on this desktop");

// The child: the application as the entry function builds it. It reports what start-up
// left on the screen, then leaves by the exit procedure.
int runStartupChild(int argc, char** argv)
{
    MessageRecorder::install();
    addApplicationPluginPath();
    prepareToolkit();
    VornApp app(argc, argv);
    const QStringList messages = MessageRecorder::take();
    std::printf("shown=%d minimised=%d tray=%d logged=%d\n", int(mainFrm()->isVisible()), int(mainFrm()->isMinimized()),
                int(QSystemTrayIcon::isSystemTrayAvailable()), int(messages.filter(kNoTrayLine).size()));
    std::fflush(stdout);
    QTimer::singleShot(0, mainFrm(), &VornMainFrm::slotExitAppAction);
    return app.exec();
}

// The display has no window manager, and only a window manager tells the toolkit that a
// minimised window is back (WM_STATE NormalState): without that word the toolkit takes
// the window for minimised still and says so again at its next map. This plays that part
// for a window brought back. The server has the property when this returns, so the
// toolkit hears of it before anything the test does next.
bool settleNormalState(QWidget* window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const char name[] = "WM_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom) {
        xcb_disconnect(connection);
        return false;
    }
    const uint32_t normalState[] = { 1, 0 }; // NormalState, no icon window
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32, 2,
                        normalState);
    free(atom);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // a round trip
    xcb_disconnect(connection);
    return true;
}

// How the window is asked to go away.
enum How { CloseCall, WindowSystemClose, CloseEvent, TurnedAway, EffectOn };

} // namespace

class TestNoTrayHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void desktopEntryId();
    // The tray host appears once, after the cases without one: the toolkit follows a tray
    // host coming, but may miss one going (its watch on a vanished tray window fails).
    void startUpWithoutTrayHost();
    void goingAwayWithoutTrayHost_data() { goingAwayRows(false); }
    void goingAwayWithoutTrayHost() { goingAway(); }
    void startUpWithTrayHost();
    void goingAwayWithTrayHost_data() { goingAwayRows(true); }
    void goingAwayWithTrayHost() { goingAway(); }
    void minimisedComesBackFromTheTray_data();
    void minimisedComesBackFromTheTray();

private:
    // The line a child of this executable reports about its start-up.
    QString startUpReport();
    void goingAwayRows(bool trayHost);
    void goingAway();

    TrayHost tray;
};

void TestNoTrayHost::initTestCase()
{
    // This process started without a tray host too: its window is up, for a look.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(mainFrm()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(mainFrm()));
    QTest::qWait(200); // painted, for the picture only
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(homeDir() + QStringLiteral("/startup-no-tray.png")));
}

void TestNoTrayHost::init()
{
    // Every case starts from the window shown normally, in front.
    VornMainFrm* window = mainFrm();
    window->setWindowState(Qt::WindowNoState);
    QVERIFY(settleNormalState(window));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isMinimized());
}

void TestNoTrayHost::desktopEntryId()
{
    // The id the task bar looks up must be the installed entry's file name.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vornapp.VornApp"));
    QFile entry(QStringLiteral(VORN_SOURCE_DIR "/packaging/") + QGuiApplication::desktopFileName()
                + QStringLiteral(".desktop"));
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
    QVERIFY(entry.readAll().contains("\nExec=vornapp"));
}

void TestNoTrayHost::startUpWithoutTrayHost()
{
    // The window opens, normally, and the log says why, once.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QCOMPARE(startUpReport(), QStringLiteral("shown=1 minimised=0 tray=0 logged=1"));
}

void TestNoTrayHost::startUpWithTrayHost()
{
    QString error;
    QVERIFY2(tray.start(&error), qPrintable(error));
    QCOMPARE(startUpReport(), QStringLiteral("shown=0 minimised=0 tray=1 logged=0"));
}

QString TestNoTrayHost::startUpReport()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A pen of its own: the child's receiver and frames are none of this process's.
    env.insert(QStringLiteral("VORNPEN_SOCKET"),
               homeDir() + QStringLiteral("/run/child-%1.sock").arg(int(QSystemTrayIcon::isSystemTrayAvailable())));
    env.insert(QStringLiteral("VORNPEN_DEVICES"), QStringLiteral("none"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kStartupChild) });
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("the child failed: ") + child.errorString();
    const QStringList lines = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    return lines.filter(QStringLiteral("shown=")).join(QLatin1Char('|'));
}

void TestNoTrayHost::goingAwayRows(bool trayHost)
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("minimised");
    const struct
    {
        const char* name;
        How how;
    } ways[] = { { "close()", CloseCall },
                 { "window manager's close", WindowSystemClose },
                 { "close event", CloseEvent },
                 { "turned to another window", TurnedAway },
                 { "an effect switched on", EffectOn } };
    for (const auto& way : ways) {
        // No tray host: it stays on the task bar, minimised, whichever way. A tray host:
        // closing is refused as ever; turning away and an effect hide it behind the icon.
        const bool refused = way.how == CloseCall || way.how == WindowSystemClose || way.how == CloseEvent;
        QTest::newRow(way.name) << int(way.how) << (!trayHost || refused) << !trayHost;
    }
}

void TestNoTrayHost::goingAway()
{
    QFETCH(int, how);
    QFETCH(bool, visible);
    QFETCH(bool, minimised);
    const bool trayHost = QSystemTrayIcon::isSystemTrayAvailable();
    VornMainFrm* window = mainFrm();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    switch (How(how)) {
    case CloseCall: QVERIFY(!window->close()); break;
    case WindowSystemClose: QVERIFY(!window->windowHandle()->close()); break;
    case CloseEvent: {
        QCloseEvent event;
        QCoreApplication::sendEvent(window, &event);
        QVERIFY(!event.isAccepted());
        break;
    }
    case TurnedAway:
        // As the desktop reports it, through the hook wrapper's signal.
        emit WinHook::instance()->sigWindowDeactivate();
        break;
    case EffectOn:
        // The laser key held and released: the dot comes and goes over the desktop.
        ParsCustomButton::instance()->slotDotKeyHoldDown();
        QVERIFY(isDigitallaserShown());
        ParsCustomButton::instance()->slotLightKeyRelease();
        QVERIFY(!isDigitallaserShown());
        break;
    }
    QCoreApplication::processEvents();

    QCOMPARE(window->isVisible(), visible);
    QCOMPARE(window->isMinimized(), minimised);
    QCOMPARE(lastClosed.size(), 0);
    QVERIFY(window->record()->trayIcon);
    if (trayHost) {
        // The icon made before the host existed was embedded when it appeared.
        QTRY_VERIFY_WITH_TIMEOUT(!window->record()->trayIcon->geometry().isEmpty(), 20000);
    }
}

void TestNoTrayHost::minimisedComesBackFromTheTray_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("icon clicked") << false;
    QTest::newRow("menu's restore") << true;
}

void TestNoTrayHost::minimisedComesBackFromTheTray()
{
    // Minimised while the desktop had no tray host, or by the user since.
    QFETCH(bool, byMenu);
    VornMainFrm* window = mainFrm();
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    window->showMinimized();
    QVERIFY(window->isMinimized());
    VornMainFrmPrivate* r = window->record();

    if (byMenu)
        r->restoreAction->trigger();
    else
        emit r->trayIcon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMinimized());
    QVERIFY(settleNormalState(window));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isMinimized());

    // From then on the icon toggles it as ever.
    emit r->trayIcon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!window->isVisible());
    emit r->trayIcon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isMinimized());
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kStartupChild) == 0)
        return runStartupChild(argc, argv);

    return runWithApplication(
        argc, argv, [] { return static_cast<QObject*>(new TestNoTrayHost); },
        [] {
            addApplicationPluginPath();
            markTourSeen();
        });
}

#include "TestNoTrayHost.moc"
