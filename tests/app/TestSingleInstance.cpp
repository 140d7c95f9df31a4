// One running instance at a time: the lock on its own, across processes (a live holder,
// a holder killed without cleaning up, a cleaner taking its file), and the real program
// started twice.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>

#include "device/CommandFrames.h"
#include "platform/SingleInstanceLock.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

namespace {

// Child modes of this executable, so that another process can hold a lock.
constexpr const char* kHoldMode = "--hold-lock";        // KEY: hold until stdin closes
constexpr const char* kCrashMode = "--hold-lock-crash"; // KEY: take it, then die by SIGKILL
constexpr int kLostLockExit = 3;
constexpr int kUnusableExit = 4;

using Result = SingleInstanceLock::Result;

int runChildMode(const char* mode, const char* key)
{
    SingleInstanceLock lock(QString::fromLocal8Bit(key));
    const Result result = lock.acquire();
    if (result == Result::Unusable)
        return kUnusableExit;
    if (result != Result::Acquired)
        return kLostLockExit;
    if (qstrcmp(mode, kCrashMode) == 0)
        raise(SIGKILL);
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}

QString runtimeDir() { return qEnvironmentVariable("XDG_RUNTIME_DIR"); }

QString hostOnlineLine() { return QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper()); }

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
    void racingStartsLeaveOneHolder();
    void lockLivesInAPrivateFolder();
    void secondStartExitsWhileFirstRuns_data();
    void secondStartExitsWhileFirstRuns();
    void startAfterKilledInstance();

private:
    QProcess* startChild(const char* mode, const QString& key);
    // vornapp on a virtual pen with the receiver plugged, straight or through `vornpen run`.
    QProcess* startAppOnPen(const QString& socket, bool throughVornpen);

    QList<QProcess*> processes;
};

void TestSingleInstance::cleanup()
{
    for (QProcess* p : processes)
        endProcess(*p);
    qDeleteAll(processes);
    processes.clear();
    // Whatever way they ended, nothing of theirs holds the next test's lock.
    SingleInstanceLock leftover;
    QCOMPARE(leftover.acquire(), Result::Acquired);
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

void TestSingleInstance::lockHeldInProcess()
{
    const QString key = QStringLiteral("VornAppTest-in-process");
    {
        SingleInstanceLock first(key);
        QCOMPARE(first.acquire(), Result::Acquired);
        SingleInstanceLock second(key);
        QCOMPARE(second.acquire(), Result::HeldByAnother);
        // A refused attempt leaves the holder's lock alone.
        SingleInstanceLock third(key);
        QCOMPARE(third.acquire(), Result::HeldByAnother);
    }
    SingleInstanceLock afterRelease(key);
    QCOMPARE(afterRelease.acquire(), Result::Acquired);
}

void TestSingleInstance::lockAcrossProcesses_data()
{
    QTest::addColumn<bool>("holderCrashes");
    QTest::addColumn<bool>("lockFileCleaned");
    QTest::newRow("live holder keeps it") << false << false;
    // A temporary-file cleaner took the lock file from under the running holder.
    QTest::newRow("live holder, lock file cleaned away") << false << true;
    QTest::newRow("holder killed: free at once") << true << false;
    QTest::newRow("holder killed, lock file cleaned away") << true << true;
}

void TestSingleInstance::lockAcrossProcesses()
{
    QFETCH(bool, holderCrashes);
    QFETCH(bool, lockFileCleaned);
    const QString key =
        QStringLiteral("VornAppTest-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString lockFile = runtimeDir() + QLatin1Char('/') + key + QStringLiteral("/lock");
    QProcess* holder = startChild(holderCrashes ? kCrashMode : kHoldMode, key);
    if (holderCrashes) {
        QVERIFY(holder->waitForFinished());
        QCOMPARE(holder->exitStatus(), QProcess::CrashExit);
    } else {
        QVERIFY(holder->waitForReadyRead());
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
    }
    if (lockFileCleaned)
        QVERIFY(QFile::remove(lockFile));
    {
        SingleInstanceLock next(key);
        QCOMPARE(next.acquire(), holderCrashes ? Result::Acquired : Result::HeldByAnother);
    }
    if (holderCrashes)
        return;
    holder->closeWriteChannel();
    QVERIFY(holder->waitForFinished());
    QCOMPARE(holder->exitCode(), 0);
    SingleInstanceLock next(key);
    QCOMPARE(next.acquire(), Result::Acquired);
}

// Starts at the same moment, the folder not made yet: exactly one takes the lock, the
// others are refused, none finds the place unusable.
void TestSingleInstance::racingStartsLeaveOneHolder()
{
    const QString key = QStringLiteral("VornAppTest-race");
    constexpr int kStarts = 8;
    for (int round = 0; round < 3; ++round) {
        QDir(runtimeDir() + QLatin1Char('/') + key).removeRecursively();
        QList<QProcess*> starts;
        for (int i = 0; i < kStarts; ++i)
            starts << startChild(kHoldMode, key);
        // The holder stays until its input closes; each refused one leaves at once.
        auto ended = [&] {
            return int(std::count_if(starts.begin(), starts.end(),
                                     [](QProcess* p) { return p->state() == QProcess::NotRunning; }));
        };
        QTRY_COMPARE(ended(), kStarts - 1);
        const int refused = int(std::count_if(starts.begin(), starts.end(), [](QProcess* p) {
            return p->state() == QProcess::NotRunning && p->exitCode() == kLostLockExit;
        }));
        QCOMPARE(refused, kStarts - 1);
        for (QProcess* p : starts)
            p->closeWriteChannel();
        QTRY_COMPARE(ended(), kStarts);
    }
}

// In the user's own runtime folder, in a folder of its own made for the owner alone, the
// lock file the owner's alone, with the sticky bit that keeps periodic cleaners away.
void TestSingleInstance::lockLivesInAPrivateFolder()
{
    SingleInstanceLock lock(QStringLiteral("VornAppTest-private"));
    QCOMPARE(lock.acquire(), Result::Acquired);
    const QString folder = runtimeDir() + QStringLiteral("/VornAppTest-private");
    QCOMPARE(lock.folder(), folder);
    struct stat info
    { };
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 07777, mode_t(0700));
    QCOMPARE(::lstat(QFile::encodeName(folder + QStringLiteral("/lock")).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_mode & 07777, mode_t(01600));
}

void TestSingleInstance::secondStartExitsWhileFirstRuns_data()
{
    QTest::addColumn<bool>("cleaned");
    QTest::newRow("first runs") << false;
    // A cleaner of temporary files went through the runtime folder meanwhile.
    QTest::newRow("its plain files cleaned away") << true;
}

void TestSingleInstance::secondStartExitsWhileFirstRuns()
{
    QFETCH(bool, cleaned);
    const QString socket = homeDir() + QStringLiteral("/run/first.sock");
    QProcess* first = startAppOnPen(socket, true);
    QTRY_COMPARE_WITH_TIMEOUT(penFrames(socket), QStringList { hostOnlineLine() }, 20000);
    {
        SingleInstanceLock held;
        QCOMPARE(held.acquire(), Result::HeldByAnother);
    }
    if (cleaned) {
        QDirIterator files(runtimeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY(QFile::remove(files.next()));
    }

    // The second start, on a pen of its own if it got that far: it leaves at once,
    // successfully, and touches neither the first, nor its lock, nor its pen.
    const QString secondSocket = homeDir() + QStringLiteral("/run/second.sock");
    QProcess* second = startAppOnPen(secondSocket, false);
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(penFrames(secondSocket), QStringList());

    QCOMPARE(first->state(), QProcess::Running);
    SingleInstanceLock stillHeld;
    QCOMPARE(stillHeld.acquire(), Result::HeldByAnother);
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

    // Nothing to wait for, nothing to clean: the next start runs.
    const QString socket = homeDir() + QStringLiteral("/run/after.sock");
    QProcess* after = startAppOnPen(socket, false);
    QTRY_COMPARE_WITH_TIMEOUT(penFrames(socket), QStringList { hostOnlineLine() }, 20000);
    QCOMPARE(after->state(), QProcess::Running);

    // And the lock it took holds against the next start.
    QProcess* next = startAppOnPen(homeDir() + QStringLiteral("/run/next.sock"), false);
    QVERIFY(next->waitForFinished(20000));
    QCOMPARE(next->exitStatus(), QProcess::NormalExit);
    QCOMPARE(next->exitCode(), 0);
    QCOMPARE(after->state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    if (argc == 3 && (qstrcmp(argv[1], kHoldMode) == 0 || qstrcmp(argv[1], kCrashMode) == 0))
        return runChildMode(argv[1], argv[2]);

    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSingleInstance.moc"
