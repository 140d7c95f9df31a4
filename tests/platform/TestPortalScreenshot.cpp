// The desktop portal's screenshot client against a stand-in portal on a session bus of the
// test's own: every way the portal can answer (or not) gives one defined outcome, in time,
// and a refusal is not asked again.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "platform/PortalScreenshot.h"
#include "tests/testlib/FakeScreenshotPortal.h"

Q_DECLARE_METATYPE(FakeScreenshotPortal::Mode)
Q_DECLARE_METATYPE(PortalScreenshot::Outcome)

namespace {

constexpr int kTimeoutMs = 400;

// The one answer of a take(), waited for well beyond the client's time limit.
PortalScreenshot::Outcome outcomeOf(QSignalSpy& spy, QImage* image = nullptr)
{
    if (spy.isEmpty() && !spy.wait(kTimeoutMs * 5))
        return PortalScreenshot::Outcome(-1);
    const QList<QVariant> answer = spy.takeFirst();
    if (image)
        *image = answer.at(1).value<QImage>();
    return answer.at(0).value<PortalScreenshot::Outcome>();
}

} // namespace

class TestPortalScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void picture();
    void refusalIsKept();
    void noPortal();
    void cancelled();
    void oneRequestAtATime();
    void probe();

private:
    PrivateSessionBus* bus = nullptr;
    PortalRun* run = nullptr;
    FakeScreenshotPortal* portal = nullptr;
    PortalScreenshot* client = nullptr;
};

void TestPortalScreenshot::initTestCase()
{
    qRegisterMetaType<PortalScreenshot::Outcome>();
    bus = new PrivateSessionBus;
    QVERIFY2(bus->isRunning(), "no dbus-daemon");
}

void TestPortalScreenshot::cleanupTestCase() { delete bus; }

void TestPortalScreenshot::init()
{
    run = new PortalRun(*bus);
    portal = run->portal;
    QVERIFY(portal->isRegistered());
    client = new PortalScreenshot(run->clientBus(), kTimeoutMs);
}

void TestPortalScreenshot::cleanup()
{
    delete client;
    client = nullptr;
    QDBusConnection::disconnectFromBus(run->clientName);
    delete run;
    run = nullptr;
    portal = nullptr;
}

void TestPortalScreenshot::answers_data()
{
    using Mode = FakeScreenshotPortal::Mode;
    using Outcome = PortalScreenshot::Outcome;
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<bool>("closed"); // whether the client closes the portal's request
    QTest::newRow("picture") << Mode::Picture << Outcome::Taken << false;
    QTest::newRow("old portal, own request path") << Mode::OwnPath << Outcome::Taken << false;
    QTest::newRow("user cancelled") << Mode::Cancelled << Outcome::Refused << false;
    QTest::newRow("ended otherwise") << Mode::Ended << Outcome::Refused << false;
    QTest::newRow("access denied") << Mode::AccessDenied << Outcome::Refused << false;
    QTest::newRow("unknown response") << Mode::UnknownCode << Outcome::Failed << false;
    QTest::newRow("call fails") << Mode::CallError << Outcome::Failed << false;
    QTest::newRow("no uri") << Mode::NoUri << Outcome::BadFile << false;
    QTest::newRow("missing file") << Mode::MissingFile << Outcome::BadFile << false;
    QTest::newRow("not a picture") << Mode::NotAPicture << Outcome::BadFile << false;
    QTest::newRow("not a local file") << Mode::NotLocal << Outcome::BadFile << false;
    QTest::newRow("named pipe") << Mode::Fifo << Outcome::BadFile << false;
    QTest::newRow("response never comes") << Mode::Silent << Outcome::TimedOut << true;
    QTest::newRow("call never answered") << Mode::NoReply << Outcome::TimedOut << true;
}

// One answer for each take(), never a second one, within the time limit.
void TestPortalScreenshot::answers()
{
    QFETCH(FakeScreenshotPortal::Mode, mode);
    QFETCH(PortalScreenshot::Outcome, expected);
    QFETCH(bool, closed);
    portal->mode = mode;
    QSignalSpy finished(client, &PortalScreenshot::sigFinished);
    client->take();
    QVERIFY(client->isTaking());
    QVERIFY(finished.isEmpty()); // never from inside take()
    QImage image;
    QCOMPARE(outcomeOf(finished, &image), expected);
    QCOMPARE(image.isNull(), expected != PortalScreenshot::Outcome::Taken);
    QVERIFY(!client->isTaking());
    QCOMPARE(portal->calls, 1);
    QCOMPARE(portal->lastOptions.value(QStringLiteral("interactive")), QVariant(false));
    QVERIFY(portal->lastOptions.value(QStringLiteral("handle_token")).toString().startsWith(QLatin1String("vornapp")));
    QTRY_COMPARE(portal->closed.size(), closed ? 1 : 0);
    QTest::qWait(kTimeoutMs + 200);
    QCOMPARE(finished.count(), 0);
}

// The picture's pixels arrive, and its file, made for this request alone, is gone.
void TestPortalScreenshot::picture()
{
    portal->colour = QColor(10, 120, 230);
    portal->size = QSize(640, 400);
    QSignalSpy finished(client, &PortalScreenshot::sigFinished);
    client->take();
    QImage image;
    QCOMPARE(outcomeOf(finished, &image), PortalScreenshot::Outcome::Taken);
    QCOMPARE(image.size(), QSize(640, 400));
    QCOMPARE(QColor(image.pixel(320, 200)), portal->colour);
    QVERIFY(!portal->lastFile.isEmpty());
    QVERIFY(!QFile::exists(portal->lastFile));
}

// Refused once, the portal is not asked again in this run: the answer is the refusal.
void TestPortalScreenshot::refusalIsKept()
{
    portal->mode = FakeScreenshotPortal::Mode::Cancelled;
    QSignalSpy finished(client, &PortalScreenshot::sigFinished);
    client->take();
    QCOMPARE(outcomeOf(finished), PortalScreenshot::Outcome::Refused);
    portal->mode = FakeScreenshotPortal::Mode::Picture;
    for (int i = 0; i < 3; ++i) {
        client->take();
        QVERIFY(finished.isEmpty());
        QCOMPARE(outcomeOf(finished), PortalScreenshot::Outcome::Refused);
    }
    QCOMPARE(portal->calls, 1);
}

// Nobody on the bus offers the interface, or there is no bus: an answer at once.
void TestPortalScreenshot::noPortal()
{
    PrivateSessionBus empty;
    QVERIFY(empty.isRunning());
    {
        PortalScreenshot alone(empty.connect(QStringLiteral("alone")), kTimeoutMs);
        QSignalSpy finished(&alone, &PortalScreenshot::sigFinished);
        alone.take();
        QCOMPARE(outcomeOf(finished), PortalScreenshot::Outcome::NoPortal);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("alone"));

    PortalScreenshot unconnected(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")),
        kTimeoutMs);
    QSignalSpy nowhere(&unconnected, &PortalScreenshot::sigFinished);
    unconnected.take();
    QVERIFY(nowhere.isEmpty());
    QCOMPARE(outcomeOf(nowhere), PortalScreenshot::Outcome::NoPortal);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

// A picture no longer wanted: no answer for it, the portal's request closed, and the next
// take() gets its own.
void TestPortalScreenshot::cancelled()
{
    portal->mode = FakeScreenshotPortal::Mode::Held;
    QSignalSpy finished(client, &PortalScreenshot::sigFinished);
    client->take();
    QTRY_COMPARE(portal->calls, 1);
    client->cancel();
    QVERIFY(!client->isTaking());
    QTRY_COMPARE(portal->closed.size(), 1);
    portal->release();
    QTest::qWait(kTimeoutMs + 200);
    QCOMPARE(finished.count(), 0);

    portal->mode = FakeScreenshotPortal::Mode::Picture;
    client->take();
    QCOMPARE(outcomeOf(finished), PortalScreenshot::Outcome::Taken);
    QCOMPARE(portal->calls, 2);
}

// A take() while one is awaited asks nothing more: the awaited answer serves both.
void TestPortalScreenshot::oneRequestAtATime()
{
    portal->mode = FakeScreenshotPortal::Mode::Held;
    QSignalSpy finished(client, &PortalScreenshot::sigFinished);
    client->take();
    client->take();
    QTRY_COMPARE(portal->calls, 1);
    portal->release();
    QCOMPARE(outcomeOf(finished), PortalScreenshot::Outcome::Taken);
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(portal->calls, 1);
}

// Whether the portal serves, known without a screenshot.
void TestPortalScreenshot::probe()
{
    QSignalSpy probed(client, &PortalScreenshot::sigProbed);
    client->probe();
    QVERIFY(probed.wait(kTimeoutMs * 5));
    QCOMPARE(probed.takeFirst().at(0).toBool(), true);
    QCOMPARE(portal->calls, 0);

    PrivateSessionBus empty;
    QVERIFY(empty.isRunning());
    {
        PortalScreenshot alone(empty.connect(QStringLiteral("alone")), kTimeoutMs);
        QSignalSpy none(&alone, &PortalScreenshot::sigProbed);
        alone.probe();
        QVERIFY(none.wait(kTimeoutMs * 5));
        QCOMPARE(none.takeFirst().at(0).toBool(), false);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("alone"));
}

QTEST_GUILESS_MAIN(TestPortalScreenshot)
#include "TestPortalScreenshot.moc"
