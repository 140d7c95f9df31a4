// One running instance at a time: the lock on its own, across processes (a live holder,
// a holder killed without cleaning up), and the real program started twice.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "app/SingleInstanceLock.h"
#include "device/CommandFrames.h"
#include "tests/support/VirtualPen.h"

namespace {

// Child modes of this executable, so that another process can hold a lock.
constexpr const char* kHoldMode = "--hold-lock";         // KEY: hold until stdin closes
constexpr const char* kCrashMode = "--hold-lock-crash";  // KEY: take it, then die by SIGKILL
constexpr int kLostLockExit = 3;

int runChildMode(const char* mode, const char* key)
{
    SingleInstanceLock lock(QString::fromLocal8Bit(key));
    if (!lock.acquire())
        return kLostLockExit;
    if (qstrcmp(mode, kCrashMode) == 0)
        raise(SIGKILL);
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("VORN_BIN_DIR"));
}

QString homeDir()
{
    return QString::fromLocal8Bit(qgetenv("VORN_TEST_HOME"));
}

// The program's lock segment as the kernel sees it, read without attaching (attaching
// and detaching would itself remove a stale segment). The segment is keyed through a
// file (the lock's native key); id -1: no segment.
struct LockSegment
{
    int id = -1;
    int attachments = -1;
};

LockSegment lockSegment(const QString& key = QStringLiteral("VornApp"))
{
    const QString nativeKey = SingleInstanceLock::nativeKey(key);
    const QByteArray keyFile = QFile::encodeName(nativeKey);
    const key_t systemKey = QFile::exists(nativeKey) ? ftok(keyFile.constData(), 'Q') : -1;
    const int id = systemKey == -1 ? -1 : shmget(systemKey, 0, 0);
    shmid_ds info {};
    if (id < 0 || shmctl(id, IPC_STAT, &info) < 0)
        return {};
    return { id, int(info.shm_nattch) };
}

QString hostOnlineLine()
{
    return QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper());
}

// The frames a virtual pen has seen, or nothing while it is not up yet.
QStringList penFrames(const QString& socket)
{
    qputenv("VORNPEN_SOCKET", QFile::encodeName(socket));
    QString reply;
    if (!VirtualPen::command(QStringLiteral("frames"), &reply))
        return {};
    return reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void lockHeldInProcess();
    void lockAcrossProcesses_data();
    void lockAcrossProcesses();
    void secondStartExitsWhileFirstRuns();
    void startAfterKilledInstance();

private:
    QProcess* startChild(const char* mode, const QString& key);
    // vornapp on a virtual pen with the receiver plugged, straight or through `vornpen run`.
    QProcess* startAppOnPen(const QString& socket, bool throughVornpen);
    void stop(QProcess* process);

    QList<QProcess*> processes;
};

void TestSingleInstance::cleanup()
{
    for (QProcess* p : processes)
        stop(p);
    qDeleteAll(processes);
    processes.clear();
    // The programs stopped above die by signal and leave their segment behind; taking
    // and dropping the lock removes it, so no test leaves one in the system (nor a lock
    // for the next test). The kernel may let go of a dead program's memory a little
    // after the program is reaped: wait for that first.
    QTRY_VERIFY(lockSegment().attachments <= 0);
    SingleInstanceLock leftover;
    leftover.acquire();
}

QProcess* TestSingleInstance::startChild(const char* mode, const QString& key)
{
    auto* p = new QProcess;
    processes.append(p);
    p->start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(mode), key });
    return p;
}

QProcess* TestSingleInstance::startAppOnPen(const QString& socket, bool throughVornpen)
{
    auto* p = new QProcess;
    processes.append(p);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
    const QString app = binDir() + QStringLiteral("/vornapp");
    if (throughVornpen) {
        p->setProcessEnvironment(env);
        p->start(binDir() + QStringLiteral("/vornpen"), { "run", "--receiver", "--", app });
    } else {
        env.insert(QStringLiteral("LD_PRELOAD"), binDir() + QStringLiteral("/libvornpen_hid.so"));
        env.insert(QStringLiteral("VORNPEN_DEVICES"), QStringLiteral("receiver"));
        p->setProcessEnvironment(env);
        p->start(app, QStringList());
    }
    return p;
}

void TestSingleInstance::stop(QProcess* process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished();
    }
}

void TestSingleInstance::lockHeldInProcess()
{
    const QString key = QStringLiteral("VornAppTest-in-process");
    {
        SingleInstanceLock first(key);
        QVERIFY(first.acquire());
        SingleInstanceLock second(key);
        QVERIFY(!second.acquire());
        // A refused attempt leaves the holder's segment alone.
        SingleInstanceLock third(key);
        QVERIFY(!third.acquire());
    }
    SingleInstanceLock afterRelease(key);
    QVERIFY(afterRelease.acquire());
}

void TestSingleInstance::lockAcrossProcesses_data()
{
    QTest::addColumn<bool>("holderCrashes");
    QTest::addColumn<bool>("keyFileCleaned");
    QTest::newRow("live holder keeps it") << false << false;
    QTest::newRow("holder killed: stale segment removed") << true << false;
    // A temporary-file cleaner took the toolkit's key file from under the stale segment:
    // the new key file may well map onto the old segment again.
    QTest::newRow("holder killed, key file cleaned away") << true << true;
}

void TestSingleInstance::lockAcrossProcesses()
{
    QFETCH(bool, holderCrashes);
    QFETCH(bool, keyFileCleaned);
    const QString key = QStringLiteral("VornAppTest-%1").arg(QTest::currentDataTag());
    QProcess* holder = startChild(holderCrashes ? kCrashMode : kHoldMode, key);
    if (holderCrashes) {
        QVERIFY(holder->waitForFinished());
        QCOMPARE(holder->exitStatus(), QProcess::CrashExit);
        // Once the kernel has let go of the dead holder's memory, its segment is stale.
        QTRY_COMPARE(lockSegment(key).attachments, 0);
        if (keyFileCleaned) {
            QVERIFY(QFile::remove(SingleInstanceLock::nativeKey(key)));
        }
        SingleInstanceLock next(key);
        QVERIFY(next.acquire());
        return;
    }
    QVERIFY(holder->waitForReadyRead());
    QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
    const int held = lockSegment(key).id;
    QVERIFY(held >= 0);
    {
        SingleInstanceLock refused(key);
        QVERIFY(!refused.acquire());
    }
    QCOMPARE(lockSegment(key).id, held);
    holder->closeWriteChannel();
    QVERIFY(holder->waitForFinished());
    QCOMPARE(holder->exitCode(), 0);
    QTRY_COMPARE(lockSegment(key).id, -1);
    SingleInstanceLock next(key);
    QVERIFY(next.acquire());
}

void TestSingleInstance::secondStartExitsWhileFirstRuns()
{
    const QString socket = homeDir() + QStringLiteral("/run/first.sock");
    QProcess* first = startAppOnPen(socket, true);
    QTRY_COMPARE_WITH_TIMEOUT(penFrames(socket), QStringList { hostOnlineLine() }, 20000);
    const LockSegment held = lockSegment();
    QVERIFY(held.id >= 0);
    QVERIFY(held.attachments >= 1);

    // The second start, on a pen of its own if it got that far: it leaves at once,
    // successfully, and touches neither the first, nor its lock, nor its pen.
    const QString secondSocket = homeDir() + QStringLiteral("/run/second.sock");
    QProcess* second = startAppOnPen(secondSocket, false);
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(penFrames(secondSocket), QStringList());

    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(lockSegment().id, held.id);
    QCOMPARE(penFrames(socket), QStringList { hostOnlineLine() });
}

void TestSingleInstance::startAfterKilledInstance()
{
    const QString killedSocket = homeDir() + QStringLiteral("/run/killed.sock");
    QProcess* killed = startAppOnPen(killedSocket, false);
    QTRY_COMPARE_WITH_TIMEOUT(penFrames(killedSocket), QStringList { hostOnlineLine() }, 20000);
    killed->kill();
    QVERIFY(killed->waitForFinished());
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    // What the killed program leaves, once the kernel has let go of its memory: its
    // segment, attached by nobody.
    QTRY_COMPARE(lockSegment().attachments, 0);
    const int stale = lockSegment().id;
    QVERIFY(stale >= 0);

    const QString socket = homeDir() + QStringLiteral("/run/after.sock");
    QProcess* after = startAppOnPen(socket, false);
    QTRY_COMPARE_WITH_TIMEOUT(penFrames(socket), QStringList { hostOnlineLine() }, 20000);
    const LockSegment held = lockSegment();
    QVERIFY(held.id >= 0 && held.id != stale);
    QVERIFY(held.attachments >= 1);
    QCOMPARE(after->state(), QProcess::Running);

    // And the lock it took holds against the next start.
    QProcess* next = startAppOnPen(homeDir() + QStringLiteral("/run/next.sock"), false);
    QVERIFY(next->waitForFinished(20000));
    QCOMPARE(next->exitStatus(), QProcess::NormalExit);
    QCOMPARE(next->exitCode(), 0);
    QCOMPARE(after->state(), QProcess::Running);
    QCOMPARE(lockSegment().id, held.id);
}

int main(int argc, char** argv)
{
    if (argc == 3 && (qstrcmp(argv[1], kHoldMode) == 0 || qstrcmp(argv[1], kCrashMode) == 0))
        return runChildMode(argv[1], argv[2]);

    // Locks live in the temporary folder's name space: give this test its own, so that
    // programs of tests running alongside never meet ours.
    const QByteArray tmp = qgetenv("VORN_TEST_HOME") + "/tmp";
    QDir().mkpath(QString::fromLocal8Bit(tmp));
    qputenv("TMPDIR", tmp);

    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSingleInstance.moc"
