// The program's app id given to the desktop portal: registered as the connection's first
// call to the portal, whichever client calls first, once for both; a portal without the
// host's registry (before 1.19, Debian 12's) is no hindrance and no message, a registry that
// refuses the id no hindrance and one message.
#include "platform/GlobalShortcutsPortal.h"
#include "platform/PortalScreenshot.h"

#include <QGuiApplication>
#include <QtTest>

#include <memory>

#include "tests/testlib/FakeScreenshotPortal.h"
#include "tests/testlib/MessageRecorder.h"
#include "tests/testlib/StandInPortal.h"

class TestPortalRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registeredFirst_data();
    void registeredFirst();

private:
    std::unique_ptr<PrivateSessionBus> bus;
};

void TestPortalRegistry::initTestCase()
{
    MessageRecorder::install();
    qRegisterMetaType<PortalScreenshot::Outcome>();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vornapp.VornApp"));
    bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(bus->isRunning(), "no dbus-daemon");
}

void TestPortalRegistry::registeredFirst_data()
{
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("first"); // the client that calls the portal first
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("said");
    const QStringList once { "register org.vornapp.VornApp first" };
    QTest::newRow("shortcuts first") << "ok"
                                     << "shortcuts" << once << QStringList();
    QTest::newRow("screenshot first") << "ok"
                                      << "screenshot" << once << QStringList();
    QTest::newRow("screenshot's probe first") << "ok"
                                              << "probe" << once << QStringList();
    QTest::newRow("portal without the registry, shortcuts first") << "no-registry"
                                                                  << "shortcuts" << QStringList() << QStringList();
    QTest::newRow("portal without the registry, screenshot first") << "no-registry"
                                                                   << "screenshot" << QStringList() << QStringList();
    // Nothing the program does depends on it: the shortcuts are bound all the same.
    QTest::newRow("registry refuses the id")
        << "registry-refuses"
        << "shortcuts" << QStringList()
        << QStringList { "the desktop portal did not register the program as org.vornapp.VornApp: Connection "
                         "already associated with an application ID" };
}

void TestPortalRegistry::registeredFirst()
{
    QFETCH(QString, behaviour);
    QFETCH(QString, first);
    QFETCH(QStringList, registered);
    QFETCH(QStringList, said);
    StandInPortal portal(behaviour, bus->address);
    QVERIFY(portal.isReady());
    MessageRecorder::take();
    // Both clients on one connection of their own, as the program's on the session bus.
    const QDBusConnection connection = bus->connect(QString::fromLatin1(QTest::currentDataTag()));
    PortalScreenshot screenshot(connection, 500);
    GlobalShortcutsPortal shortcuts(connection);
    QSignalSpy bound(&shortcuts, &GlobalShortcutsPortal::sigBound);
    QSignalSpy taken(&screenshot, &PortalScreenshot::sigFinished);
    QSignalSpy probed(&screenshot, &PortalScreenshot::sigProbed);
    const QList<GlobalShortcutsPortal::Shortcut> keys { { QStringLiteral("laser"), QStringLiteral("Laser dot"),
                                                          QStringLiteral("CTRL+SHIFT+1") } };
    if (first == QLatin1String("shortcuts")) {
        shortcuts.bind(keys);
        screenshot.take();
    } else if (first == QLatin1String("probe")) {
        screenshot.probe();
        shortcuts.bind(keys);
    } else {
        screenshot.take();
        shortcuts.bind(keys);
    }
    // The shortcuts are bound either way; the stand-in has no screenshots to give.
    QTRY_COMPARE(bound.count(), 1);
    QTRY_VERIFY(!taken.isEmpty() || !probed.isEmpty());
    QCOMPARE(portal.lines(QStringLiteral("bind laser")).filter(QStringLiteral("register ")), registered);
    // The registry's answer came before the shortcuts' first.
    QCOMPARE(MessageRecorder::take().filter(QStringLiteral("did not register the program")), said);
}

QTEST_GUILESS_MAIN(TestPortalRegistry)

#include "TestPortalRegistry.moc"
