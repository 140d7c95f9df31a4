// The running copy's socket: what each kind of client gets (the request, junk, a request
// cut short, a client that says nothing), a socket file left behind, and a second start
// that comes before the running copy listens.

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>

#include "platform/InstanceChannel.h"

namespace {

QString socketPath(const QString& name) { return qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name; }

} // namespace

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private slots:
    void clients_data();
    void clients();
    void ownerOnlyAndStaleFileReplaced();
    void secondStartBeforeTheServerListens();
    void nobodyListening();
};

void TestInstanceChannel::clients_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("closeAfterSending");
    QTest::addColumn<int>("shows");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("the request") << QByteArray("show\n") << false << 1 << QByteArray("ok\n");
    QTest::newRow("one request per connection") << QByteArray("show\nshow\n") << false << 1 << QByteArray("ok\n");
    QTest::newRow("junk") << QByteArray("hide\n") << false << 0 << QByteArray();
    QTest::newRow("request without its line end") << QByteArray("show") << true << 0 << QByteArray();
    QTest::newRow("a long line without an end") << QByteArray(200, 'x') << false << 0 << QByteArray();
    QTest::newRow("binary") << QByteArray("\0\xff\n", 3) << false << 0 << QByteArray();
    // Dropped after a while, not kept for ever.
    QTest::newRow("nothing said") << QByteArray() << false << 0 << QByteArray();
}

void TestInstanceChannel::clients()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, closeAfterSending);
    QFETCH(int, shows);
    QFETCH(QByteArray, answer);
    InstanceChannel channel;
    QSignalSpy showRequests(&channel, &InstanceChannel::sigShowRequested);
    const QString path = socketPath(QStringLiteral("clients"));
    QVERIFY(channel.listen(path));

    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected());
    client.write(sent);
    QVERIFY(client.waitForBytesWritten() || sent.isEmpty());
    if (closeAfterSending)
        client.disconnectFromServer();
    else
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 20000);
    QByteArray received = client.readAll();
    QCOMPARE(received, answer);
    // Everything the server was going to do is done once the connection is gone.
    QTest::qWait(0);
    QCOMPARE(showRequests.count(), shows);
}

void TestInstanceChannel::ownerOnlyAndStaleFileReplaced()
{
    const QString path = socketPath(QStringLiteral("stale"));
    {
        // A copy killed while it listened leaves its socket file; this one's is plainer.
        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
    }
    InstanceChannel channel;
    QVERIFY(channel.listen(path));
    struct stat info
    { };
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0077, mode_t(0));
}

void TestInstanceChannel::secondStartBeforeTheServerListens()
{
    const QString path = socketPath(QStringLiteral("late"));
    InstanceChannel channel;
    QSignalSpy showRequests(&channel, &InstanceChannel::sigShowRequested);
    std::atomic<int> answered { -1 };
    std::thread second([&] { answered = InstanceChannel::askToShow(path, 20000) ? 1 : 0; });
    // The second start is already asking, in vain, when the running copy begins to listen.
    QTest::qWait(200);
    QCOMPARE(answered.load(), -1);
    QVERIFY(channel.listen(path));
    QTRY_COMPARE_WITH_TIMEOUT(answered.load(), 1, 20000);
    second.join();
    QCOMPARE(showRequests.count(), 1);
}

void TestInstanceChannel::nobodyListening()
{
    QVERIFY(!InstanceChannel::askToShow(socketPath(QStringLiteral("nobody")), 300));
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "TestInstanceChannel.moc"
