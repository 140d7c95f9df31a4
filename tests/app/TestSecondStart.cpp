// The real program started a second time while it runs, on a desktop of two screens with
// a window manager (openbox), with and without a tray host: the second start brings the
// running copy's main window to the front, active, on the screen the pointer is on, and
// leaves with 0; the login entry's start ("-autorun") asks nothing; a copy killed before
// leaves a socket the next one replaces.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "device/CommandFrames.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/TrayHost.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

const char* const kTitle = "沃恩数码翻页笔";
const QRect kFirstScreen(0, 0, 800, 600);
const QRect kSecondScreen(800, 0, 640, 480);
const QByteArray kAsked = QByteArrayLiteral("a second start asks for the main window");

// The desktop as another client sees it: the program's main window, whether it is on
// screen, and which window the window manager has made active.
class Desktop
{
public:
    Desktop()
        : display(XOpenDisplay(nullptr))
    { }
    ~Desktop()
    {
        if (display)
            XCloseDisplay(display);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Display* const display;

    // The top-level window of instance "vornapp" titled kTitle, wherever the window
    // manager put it; 0 when there is none.
    Window mainWindow() { return find(DefaultRootWindow(display)); }

    bool isViewable(Window window)
    {
        XWindowAttributes attributes {};
        return window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    Window activeWindow()
    {
        const QByteArray value = property(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return value.size() >= int(sizeof(long)) ? Window(*reinterpret_cast<const long*>(value.constData())) : 0;
    }

    bool hasWindowManager()
    {
        return !property(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
    }

    QRect geometry(Window window)
    {
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        Window child = 0;
        if (!window || !XGetWindowAttributes(display, window, &attributes)
            || !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
            return {};
        return QRect(x, y, attributes.width, attributes.height);
    }

    // In front for the user: on screen, and the window the keyboard goes to.
    bool isShownAndActive(Window window) { return window && isViewable(window) && activeWindow() == window; }

private:
    QByteArray property(Window window, const char* name, Atom type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        QByteArray value;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                               &format, &items, &after, &data)
                == Success
            && data) {
            const int unit = format == 32 ? int(sizeof(long)) : format / 8;
            value = QByteArray(reinterpret_cast<const char*>(data), int(items) * unit);
        }
        if (data)
            XFree(data);
        return value;
    }

    Window find(Window window)
    {
        XClassHint hint {};
        if (XGetClassHint(display, window, &hint)) {
            const bool ours = hint.res_name && qstrcmp(hint.res_name, "vornapp") == 0;
            XFree(hint.res_name);
            XFree(hint.res_class);
            if (ours && property(window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)) == kTitle)
                return window;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i)
                found = find(children[i]);
            XFree(children);
        }
        return found;
    }
};

} // namespace

class TestSecondStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void secondStartShowsTheWindow_data();
    void secondStartShowsTheWindow();
    void killedCopysSocketIsReplaced();
    void shownOnThePointersScreen();

private:
    // vornapp on a virtual pen of its own (the receiver plugged); its error output is kept.
    QProcess* startApp(const QString& name, const QStringList& arguments = {});
    // A second start: true when it left with 0.
    bool startAgain(const QStringList& arguments = {});
    // Another window takes the focus: the main window steps aside.
    bool turnToAnotherWindow();

    Desktop desktop;
    QProcess windowManager;
    TrayHost trayHost;
    QWidget other; // the user's presentation, say
    QList<QProcess*> apps;
};

void TestSecondStart::initTestCase()
{
    QVERIFY(desktop.display);
    markTourSeen();
    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start(QStringLiteral("openbox"), { "--sm-disable" });
    QVERIFY2(windowManager.waitForStarted(), qPrintable(windowManager.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(desktop.hasWindowManager(), 20000);
    other.setWindowTitle(QStringLiteral("presentation"));
    other.resize(400, 300);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
}

void TestSecondStart::cleanupTestCase()
{
    windowManager.terminate();
    windowManager.waitForFinished();
}

void TestSecondStart::cleanup()
{
    for (QProcess* app : qAsConst(apps))
        endProcess(*app);
    qDeleteAll(apps);
    apps.clear();
}

QProcess* TestSecondStart::startApp(const QString& name, const QStringList& arguments)
{
    auto* app = new QProcess;
    apps.append(app);
    const QString socket = homeDir() + QStringLiteral("/run/%1-pen.sock").arg(name);
    QFile::remove(socket);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), binDir() + QStringLiteral("/libvornpen_hid.so"));
    env.insert(QStringLiteral("VORNPEN_DEVICES"), QStringLiteral("receiver"));
    env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
    app->setProcessEnvironment(env);
    app->start(binDir() + QStringLiteral("/vornapp"), arguments);
    // Up once it has told the pen so.
    const QString online = QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper());
    const bool up = QTest::qWaitFor(
        [&] {
            qputenv("VORNPEN_SOCKET", QFile::encodeName(socket));
            QString frames;
            return VirtualPen::command(QStringLiteral("frames"), &frames) && frames.contains(online);
        },
        20000);
    if (!up)
        qWarning("%s did not come up: %s", qPrintable(name), app->readAllStandardError().constData());
    return app;
}

bool TestSecondStart::startAgain(const QStringList& arguments)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(binDir() + QStringLiteral("/vornapp"), arguments);
    return second.waitForFinished(20000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

bool TestSecondStart::turnToAnotherWindow()
{
    // As a task bar does it: the window manager is asked to activate the window.
    return QProcess::execute(QStringLiteral("xdotool"), { "windowactivate", "--sync", QString::number(other.winId()) })
        == 0;
}

void TestSecondStart::secondStartShowsTheWindow_data()
{
    QTest::addColumn<bool>("tray");
    // In this order: a tray host, once there, stays.
    QTest::newRow("no tray host: minimised") << false;
    QTest::newRow("tray host: hidden behind the icon") << true;
}

void TestSecondStart::secondStartShowsTheWindow()
{
    QFETCH(bool, tray);
    QString error;
    if (tray)
        QVERIFY2(trayHost.start(&error), qPrintable(error));
    QProcess* app = startApp(QStringLiteral("running"));
    // Without a tray host the window opens at start; it steps aside when the user turns
    // to another window. With one it starts hidden.
    if (!tray) {
        QTRY_VERIFY_WITH_TIMEOUT(desktop.isViewable(desktop.mainWindow()), 20000);
        QVERIFY(turnToAnotherWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.isViewable(desktop.mainWindow()), 20000);
    }
    QVERIFY(!desktop.isViewable(desktop.mainWindow()));

    for (int round = 1; round <= 2; ++round) {
        QVERIFY(startAgain());
        QTRY_VERIFY_WITH_TIMEOUT(desktop.isShownAndActive(desktop.mainWindow()), 20000);
        QVERIFY(turnToAnotherWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.isViewable(desktop.mainWindow()), 20000);
    }
    // The login entry's start leaves without a word to the running copy.
    QVERIFY(startAgain({ QStringLiteral("-autorun") }));
    QVERIFY(startAgain());
    QTRY_VERIFY_WITH_TIMEOUT(desktop.isShownAndActive(desktop.mainWindow()), 20000);
    QCOMPARE(app->state(), QProcess::Running);
    endProcess(*app);
    QCOMPARE(app->readAllStandardError().count(kAsked), 3);
}

void TestSecondStart::killedCopysSocketIsReplaced()
{
    QProcess* killed = startApp(QStringLiteral("killed"));
    // Killed once it listens: it leaves its socket, nobody listening.
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/VornApp/sock");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket).exists(), 20000);
    killed->kill();
    QVERIFY(killed->waitForFinished());
    QVERIFY(QFileInfo(socket).exists());

    QProcess* app = startApp(QStringLiteral("after")); // hidden behind the tray icon
    QVERIFY(!desktop.isViewable(desktop.mainWindow()));
    QVERIFY(startAgain());
    QTRY_VERIFY_WITH_TIMEOUT(desktop.isShownAndActive(desktop.mainWindow()), 20000);
    QCOMPARE(app->state(), QProcess::Running);
}

void TestSecondStart::shownOnThePointersScreen()
{
    QProcess* app = startApp(QStringLiteral("screens")); // hidden behind the tray icon
    for (const QRect& screen : { kSecondScreen, kFirstScreen, kSecondScreen }) {
        QCOMPARE(QProcess::execute(
                     QStringLiteral("xdotool"),
                     { "mousemove", QString::number(screen.center().x()), QString::number(screen.center().y()) }),
                 0);
        QVERIFY(startAgain());
        QTRY_VERIFY_WITH_TIMEOUT(desktop.isShownAndActive(desktop.mainWindow()), 20000);
        QVERIFY2(screen.contains(desktop.geometry(desktop.mainWindow())),
                 qPrintable(QStringLiteral("shown at %1,%2")
                                .arg(desktop.geometry(desktop.mainWindow()).x())
                                .arg(desktop.geometry(desktop.mainWindow()).y())));
        QVERIFY(turnToAnotherWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.isViewable(desktop.mainWindow()), 20000);
    }
    QCOMPARE(app->state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestSecondStart); }, NestedScreens::twoScreens());
}

#include "TestSecondStart.moc"
