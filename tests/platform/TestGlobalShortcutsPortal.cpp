// The portal client against the stand-in portal on a bus of the test's own: the shortcuts
// it binds, the presses it reports, and every way a portal can fail it, each ending in one
// sigUnavailable without a wait.
#include "platform/GlobalShortcutsPortal.h"

#include <QtTest>

#include <memory>

#include "tests/testlib/FakeScreenshotPortal.h"
#include "tests/testlib/StandInPortal.h"

class TestGlobalShortcutsPortal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outcomes_data();
    void outcomes();
    void pressesReachTheSession();

private:
    std::unique_ptr<PrivateSessionBus> bus;
};

namespace {

const QList<GlobalShortcutsPortal::Shortcut> kShortcuts {
    { QStringLiteral("laser"), QStringLiteral("Laser dot"), QStringLiteral("CTRL+SHIFT+1") },
    { QStringLiteral("spotlight"), QStringLiteral("Spotlight"), QStringLiteral("CTRL+SHIFT+2") },
};

} // namespace

void TestGlobalShortcutsPortal::initTestCase()
{
    bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(bus->isRunning(), "no dbus-daemon");
}

void TestGlobalShortcutsPortal::outcomes_data()
{
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<QString>("unavailable"); // the reason's start; empty: bound
    QTest::addColumn<bool>("sessionClosed");
    QTest::newRow("bound, session handle a string") << "ok" << QString() << false;
    QTest::newRow("bound, session handle a path") << "path-session" << QString() << false;
    QTest::newRow("no portal on the bus") << ""
                                          << "org.freedesktop.DBus.Error.ServiceUnknown" << false;
    QTest::newRow("portal without the interface") << "no-interface"
                                                  << "org.freedesktop.DBus.Error.UnknownMethod" << false;
    QTest::newRow("session refused") << "refuse-session"
                                     << "the request failed" << false;
    QTest::newRow("binding cancelled") << "cancel-bind"
                                       << "the request was cancelled" << true;
    QTest::newRow("session call never answered") << "silent"
                                                 << "the portal did not answer" << false;
    QTest::newRow("session request never answered") << "no-response"
                                                    << "the portal did not answer" << false;
}

void TestGlobalShortcutsPortal::outcomes()
{
    QFETCH(QString, behaviour);
    QFETCH(QString, unavailable);
    QFETCH(bool, sessionClosed);
    std::unique_ptr<StandInPortal> portal;
    if (!behaviour.isEmpty()) {
        portal = std::make_unique<StandInPortal>(behaviour, bus->address);
        QVERIFY(portal->isReady());
    }
    GlobalShortcutsPortal client(bus->connect(QStringLiteral("client")));
    client.setReplyTimeout(500);
    QSignalSpy bound(&client, &GlobalShortcutsPortal::sigBound);
    QSignalSpy failed(&client, &GlobalShortcutsPortal::sigUnavailable);
    client.bind(kShortcuts);
    QTRY_VERIFY_WITH_TIMEOUT(!bound.isEmpty() || !failed.isEmpty(), 3000);
    if (unavailable.isEmpty()) {
        QCOMPARE(failed.count(), 0);
        using Triggers = QMap<QString, QString>;
        const Triggers expected { { "laser", "CTRL+SHIFT+1" }, { "spotlight", "CTRL+SHIFT+2" } };
        QCOMPARE(bound.takeFirst().at(0).value<Triggers>(), expected);
        QCOMPARE(
            portal->lines(QStringLiteral("bind spotlight")),
            (QStringList { "ready", "bind laser|Laser dot|CTRL+SHIFT+1", "bind spotlight|Spotlight|CTRL+SHIFT+2" }));
        return;
    }
    QCOMPARE(failed.count(), 1);
    const QString reason = failed.takeFirst().at(0).toString();
    QVERIFY2(reason.startsWith(unavailable), qPrintable(reason));
    QCOMPARE(bound.count(), 0);
    // Said once: a late answer (the time-out's call still under way) adds nothing.
    QTest::qWait(700);
    QCOMPARE(failed.count(), 0);
    if (portal) {
        const QStringList lines = portal->lines(sessionClosed ? QStringLiteral("close") : QString());
        QCOMPARE(lines.filter(QRegularExpression("^close /org/freedesktop/portal/desktop/session/")).size(),
                 sessionClosed ? 1 : 0);
    }
}

void TestGlobalShortcutsPortal::pressesReachTheSession()
{
    StandInPortal portal(QStringLiteral("ok"), bus->address);
    QVERIFY(portal.isReady());
    {
        GlobalShortcutsPortal client(bus->connect(QStringLiteral("client")));
        QSignalSpy bound(&client, &GlobalShortcutsPortal::sigBound);
        QSignalSpy pressed(&client, &GlobalShortcutsPortal::sigActivated);
        client.bind(kShortcuts);
        QVERIFY(bound.wait(3000));
        // A press in another session (another program's) is not ours.
        QVERIFY(portal.activate(QStringLiteral("laser"), true));
        QVERIFY(portal.activate(QStringLiteral("spotlight")));
        QVERIFY(pressed.wait(3000));
        QTest::qWait(100);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), QStringLiteral("spotlight"));
        // Binding again does nothing.
        client.bind(kShortcuts);
        QTest::qWait(100);
        QCOMPARE(portal.lines().filter(QStringLiteral("bind ")).size(), kShortcuts.size());
    }
    // The client's end closes its session.
    QCOMPARE(portal.lines(QStringLiteral("close"))
                 .filter(QRegularExpression("^close /org/freedesktop/portal/desktop/session/.+/vornapp$"))
                 .size(),
             1);
}

QTEST_GUILESS_MAIN(TestGlobalShortcutsPortal)
#include "TestGlobalShortcutsPortal.moc"
