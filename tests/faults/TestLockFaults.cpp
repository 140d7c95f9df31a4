// The single-instance lock is one per user: another user's running instance, in the
// same shared temporary folder, blocks nobody but that user. And a holder that died is
// no holder, even while the system still counts its memory as attached.
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/SingleInstanceLock.h"

namespace {

constexpr const char* kHoldMode = "--hold-as-other-user";
constexpr const char* kDieMode = "--hold-then-die"; // the attachment outlives the holder
constexpr uid_t kOtherUser = 65534;
constexpr int kRefused = 3;

// Becomes the other user for good, takes the lock and holds it until stdin closes.
int holdAsOtherUser()
{
    (void)::setgid(kOtherUser); // may be unmapped in a container; the user is what counts
    if (::setuid(kOtherUser) != 0)
        return 2;
    SingleInstanceLock lock;
    if (!lock.acquire())
        return kRefused;
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// Takes the lock, leaves a child of its own attached to the segment (as the kernel
// keeps a killed holder's memory for a moment), tells its pid, and dies.
int holdThenDie()
{
    SingleInstanceLock lock;
    if (!lock.acquire())
        return kRefused;
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    std::cout << child << std::endl;
    ::raise(SIGKILL);
    return 0;
}

QString home()
{
    return qEnvironmentVariable("VORN_TEST_HOME");
}

} // namespace

class TestLockFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherUsersInstanceBlocksOnlyThatUser();
    void deadHolderStillAttached();

private:
    QProcess* startOther();
    QString sharedTmp;
    QString otherRuntime;
    QList<QProcess*> others;

private slots:
    void cleanup();
};

void TestLockFaults::initTestCase()
{
    if (::geteuid() != 0)
        return; // the other user's test skips itself
    // One temporary folder for both users, as /tmp is.
    sharedTmp = home() + QStringLiteral("/shared-tmp");
    QVERIFY(QDir().mkpath(sharedTmp));
    QVERIFY(::chmod(QFile::encodeName(sharedTmp).constData(), 01777) == 0);
    qputenv("TMPDIR", QFile::encodeName(sharedTmp));
    // The other user's own runtime folder.
    otherRuntime = home() + QStringLiteral("/other-run");
    QVERIFY(QDir().mkpath(otherRuntime));
    QVERIFY(::chown(QFile::encodeName(otherRuntime).constData(), kOtherUser, kOtherUser) == 0
            || ::chown(QFile::encodeName(otherRuntime).constData(), kOtherUser, gid_t(-1)) == 0);
    QVERIFY(::chmod(QFile::encodeName(otherRuntime).constData(), 0700) == 0);
}

void TestLockFaults::cleanup()
{
    for (QProcess* p : qAsConst(others)) {
        p->closeWriteChannel();
        if (!p->waitForFinished(10000))
            p->kill();
        p->waitForFinished();
    }
    qDeleteAll(others);
    others.clear();
}

QProcess* TestLockFaults::startOther()
{
    auto* p = new QProcess;
    others.append(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    env.insert(QStringLiteral("TMPDIR"), sharedTmp);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldMode)});
    return p;
}

void TestLockFaults::otherUsersInstanceBlocksOnlyThatUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to start a program as another user");
    QProcess* other = startOther();
    QVERIFY2(other->waitForReadyRead(20000),
             qPrintable(QStringLiteral("the other user's instance: %1, exit code %2")
                            .arg(other->errorString())
                            .arg(other->state() == QProcess::NotRunning ? other->exitCode() : -1)));
    QCOMPARE(other->readLine().trimmed(), QByteArray("held"));

    SingleInstanceLock ours;
    QVERIFY(ours.acquire());
    SingleInstanceLock secondOfOurs;
    QVERIFY(!secondOfOurs.acquire());

    // And the other user's lock still holds against that user's next start.
    QProcess* otherAgain = startOther();
    QVERIFY(otherAgain->waitForFinished(20000));
    QCOMPARE(otherAgain->exitCode(), kRefused);
    QCOMPARE(other->state(), QProcess::Running);
}

void TestLockFaults::deadHolderStillAttached()
{
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kDieMode)});
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
    const pid_t attached = pid_t(holder.readAllStandardOutput().trimmed().toInt());
    QVERIFY(attached > 0);

    SingleInstanceLock next;
    const bool taken = next.acquire();
    ::kill(attached, SIGKILL);
    QVERIFY(taken);
    SingleInstanceLock another;
    QVERIFY(!another.acquire()); // and it holds as any lock does
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], kDieMode) == 0)
        return holdThenDie();
    if (argc == 2 && qstrcmp(argv[1], kHoldMode) == 0)
        return holdAsOtherUser();
    QCoreApplication app(argc, argv);
    TestLockFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestLockFaults.moc"
