// What the effects learn from the X server and keep from it: whether a compositing manager
// runs, followed as one starts and stops, and a key kept from the focused window.

#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/CompositorWatch.h"
#include "platform/KeyGrab.h"
#include "tests/testlib/EndProcess.h"

namespace {

constexpr int kEscape = 27;

class KeyWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// Taps each key once through the X server.
void tap(Display* display, const QList<unsigned long>& keysyms)
{
    for (unsigned long keysym : keysyms) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XSync(display, False);
}

} // namespace

class TestDesktopWatch : public QObject
{
    Q_OBJECT

private slots:
    void compositorIsFollowed();
    void keyGrab_data();
    void keyGrab();
};

void TestDesktopWatch::compositorIsFollowed()
{
    CompositorWatch* watch = CompositorWatch::instance();
    QSignalSpy changes(watch, &CompositorWatch::sigCompositorChanged);
    QVERIFY(!watch->isRunning());
    // Twice round: a compositing manager that comes back is seen again.
    for (int round = 0; round < 2; ++round) {
        QProcess compositor;
        compositor.setProcessChannelMode(QProcess::ForwardedChannels);
        compositor.start(QStringLiteral("xcompmgr"), QStringList());
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY(watch->isRunning());
        endProcess(compositor);
        QTRY_VERIFY(!watch->isRunning());
    }
    QCOMPARE(changes.size(), 4);
    for (int i = 0; i < changes.size(); ++i)
        QCOMPARE(changes.at(i).at(0).toBool(), i % 2 == 0);
}

void TestDesktopWatch::keyGrab_data()
{
    QTest::addColumn<unsigned>("othersModifiers"); // what another client grabbed Escape with
    QTest::addColumn<bool>("othersGrab");
    QTest::addColumn<bool>("held");
    QTest::newRow("free") << 0u << false << true;
    // As openbox binds Alt+Escape: the key alone is still ours.
    QTest::newRow("Alt+Escape taken") << unsigned(Mod1Mask) << true << true;
    // Nothing to be had, and no Xlib error ending the process either.
    QTest::newRow("Escape taken") << 0u << true << false;
}

void TestDesktopWatch::keyGrab()
{
    QFETCH(unsigned, othersModifiers);
    QFETCH(bool, othersGrab);
    QFETCH(bool, held);
    Display* other = XOpenDisplay(nullptr);
    QVERIFY(other);
    const Window root = DefaultRootWindow(other);
    const KeyCode escape = XKeysymToKeycode(other, XK_Escape);
    if (othersGrab)
        XGrabKey(other, escape, othersModifiers, root, False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    KeyWindow window;
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    XSetInputFocus(other, window.winId(), RevertToParent, CurrentTime);
    XSync(other, False);

    {
        KeyGrab grab(kEscape);
        QCOMPARE(grab.setActive(true), held);
        QCOMPARE(grab.isActive(), held);
        // The letter after it comes in order: Escape would have come before it.
        tap(other, { XK_Escape, XK_a });
        QTRY_VERIFY(window.keys.contains(Qt::Key_A));
        const QList<int> expected =
            held || othersGrab ? QList<int> { Qt::Key_A } : QList<int> { Qt::Key_Escape, Qt::Key_A };
        QCOMPARE(window.keys, expected);
        QVERIFY(!grab.setActive(false));
    }
    if (othersGrab)
        XUngrabKey(other, escape, othersModifiers, root);
    // Let go (and gone): the key reaches the window again.
    window.keys.clear();
    tap(other, { XK_Escape, XK_a });
    QTRY_VERIFY(window.keys.contains(Qt::Key_A));
    QCOMPARE(window.keys, (QList<int> { Qt::Key_Escape, Qt::Key_A }));
    XCloseDisplay(other);
}

QTEST_MAIN(TestDesktopWatch)
#include "TestDesktopWatch.moc"
