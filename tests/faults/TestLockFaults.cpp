// The single-instance lock is one per user and nobody else's to take: another user's
// running instance blocks nobody but that user, other programs' shared memory and
// semaphores block nothing, a folder others could have made or changed is refused out
// loud, and a holder's children do not keep its lock once it is gone.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/CommandFrames.h"
#include "platform/SingleInstanceLock.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/TestPaths.h"

namespace {

using Result = SingleInstanceLock::Result;

constexpr const char* kHoldMode = "--hold-as-other-user";
constexpr const char* kRunAsOtherMode = "--run-as-other-user"; // PROGRAM ARGS...
constexpr const char* kDieMode = "--hold-then-die";            // a child outlives the holder
constexpr uid_t kOtherUser = 65534;
constexpr int kRefused = 3;

bool becomeOtherUser()
{
    (void)::setgid(kOtherUser); // may be unmapped in a container; the user is what counts
    return ::setuid(kOtherUser) == 0;
}

// Becomes the other user for good, takes the lock and holds it until stdin closes.
int holdAsOtherUser()
{
    if (!becomeOtherUser())
        return 2;
    SingleInstanceLock lock;
    if (lock.acquire() != Result::Acquired)
        return kRefused;
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}

// Becomes the other user and runs the program given, with the virtual pen preloaded
// into it alone.
int runAsOtherUser(char** program)
{
    if (!becomeOtherUser())
        return 2;
    const char* pen = ::getenv("VORN_PRELOAD_PEN");
    ::setenv("LD_PRELOAD", pen ? pen : "", 1);
    ::execv(program[0], program);
    return 127;
}

// Takes the lock, starts a program that outlives it (as the program starts the updater
// or a document viewer), tells its pid, and dies.
int holdThenDie()
{
    SingleInstanceLock lock;
    if (lock.acquire() != Result::Acquired)
        return kRefused;
    // Until the child runs its program it shares the lock (a fork does): the pipe's end
    // goes with the exec, and then it is on its own.
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return 2;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char byte = 0;
    while (::read(started[0], &byte, 1) > 0) { }
    std::cout << child << std::endl;
    ::raise(SIGKILL);
    return 0;
}

QString home() { return qEnvironmentVariable("VORN_TEST_HOME"); }

QByteArray path8(const QString& path) { return QFile::encodeName(path); }

QString hostName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
}

} // namespace

class TestLockFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void otherUsersInstanceBlocksOnlyThatUser();
    void foreignSharedMemoryBlocksNothing();
    void childOfADeadHolderKeepsNoLock();
    void fallbackFolderWithoutRuntimeFolder();
    void unsafeFolderIsRefused_data();
    void unsafeFolderIsRefused();
    void programSaysWhyItRefuses_data();
    void programSaysWhyItRefuses();

private:
    QProcess* startOther();
    QString sharedTmp;
    QString otherRuntime;
    QList<QProcess*> others;
};

void TestLockFaults::initTestCase()
{
    if (::geteuid() != 0)
        return; // the other user's tests skip themselves
    // One temporary folder for both users, as /tmp is.
    sharedTmp = home() + QStringLiteral("/shared-tmp");
    QVERIFY(QDir().mkpath(sharedTmp));
    QVERIFY(::chmod(path8(sharedTmp).constData(), 01777) == 0);
    qputenv("TMPDIR", path8(sharedTmp));
    // The other user's own runtime folder.
    otherRuntime = home() + QStringLiteral("/other-run");
    QVERIFY(QDir().mkpath(otherRuntime));
    QVERIFY(::chown(path8(otherRuntime).constData(), kOtherUser, kOtherUser) == 0
            || ::chown(path8(otherRuntime).constData(), kOtherUser, gid_t(-1)) == 0);
    QVERIFY(::chmod(path8(otherRuntime).constData(), 0700) == 0);
}

void TestLockFaults::init()
{
    qputenv("XDG_RUNTIME_DIR", path8(home() + QStringLiteral("/run")));
    qunsetenv("XDG_CACHE_HOME");
}

void TestLockFaults::cleanup()
{
    for (QProcess* p : qAsConst(others)) {
        p->closeWriteChannel();
        endProcess(*p);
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
    p->start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kHoldMode) });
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
    QCOMPARE(ours.acquire(), Result::Acquired);
    SingleInstanceLock secondOfOurs;
    QCOMPARE(secondOfOurs.acquire(), Result::HeldByAnother);

    // And the other user's lock still holds against that user's next start.
    QProcess* otherAgain = startOther();
    QVERIFY(otherAgain->waitForFinished(20000));
    QCOMPARE(otherAgain->exitCode(), kRefused);
    QCOMPARE(other->state(), QProcess::Running);
}

// Another user's program (root's, here) left a segment and a semaphore under the key of
// every file of this user's program (a crashed Qt program's shared memory, say), where
// the program's own run, killed, had left its own: the program starts all the same, and
// its second start still leaves.
void TestLockFaults::foreignSharedMemoryBlocksNothing()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to run the program as another user");
    const QString otherHome = home() + QStringLiteral("/other-home");
    QVERIFY(QDir().mkpath(otherHome));
    QVERIFY(::chown(path8(otherHome).constData(), kOtherUser, gid_t(-1)) == 0);
    const QString penSocket = otherRuntime + QStringLiteral("/pen.sock");
    auto startApp = [&](QProcess& app) {
        QFile::remove(penSocket);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), otherHome);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
        env.insert(QStringLiteral("TMPDIR"), sharedTmp);
        env.insert(QStringLiteral("VORN_PRELOAD_PEN"), binDir() + QStringLiteral("/libvornpen_hid.so"));
        env.insert(QStringLiteral("VORNPEN_DEVICES"), QStringLiteral("receiver"));
        env.insert(QStringLiteral("VORNPEN_SOCKET"), penSocket);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QCoreApplication::applicationFilePath(),
                  { QString::fromLatin1(kRunAsOtherMode), binDir() + QStringLiteral("/vornapp") });
    };
    // The pen answers its own user only: asked as that user.
    auto online = [&] {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNPEN_SOCKET"), penSocket);
        tool.setProcessEnvironment(env);
        tool.start(QCoreApplication::applicationFilePath(),
                   { QString::fromLatin1(kRunAsOtherMode), binDir() + QStringLiteral("/vornpen"), "frames" });
        tool.waitForFinished();
        return tool.readAllStandardOutput().contains(CommandFrames::hostOnline().toHex(' ').toUpper());
    };
    // A first run, killed, leaves the program's files where they stay.
    {
        QProcess first;
        startApp(first);
        QTRY_VERIFY_WITH_TIMEOUT(online(), 20000);
        first.kill();
        QVERIFY(first.waitForFinished());
    }
    // The key every Qt program derives from a file: ftok(file, 'Q').
    QList<QPair<int, int>> made;
    for (const QString& folder : { otherRuntime, sharedTmp }) {
        QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths { folder };
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths) {
            const key_t key = ::ftok(path8(path).constData(), 'Q');
            if (key == -1)
                continue;
            // What the killed run left under the key gives way to root's.
            ::shmctl(::shmget(key, 0, 0), IPC_RMID, nullptr);
            ::semctl(::semget(key, 0, 0), 0, IPC_RMID);
            made.append({ ::shmget(key, 1, IPC_CREAT | 0600), ::semget(key, 1, IPC_CREAT | 0600) });
        }
    }
    QVERIFY(made.size() > 2);

    QProcess app;
    startApp(app);
    const bool up = QTest::qWaitFor(online, 20000);
    QProcess second;
    if (up) {
        startApp(second);
        QVERIFY(second.waitForFinished(20000));
    }
    const bool running = app.state() == QProcess::Running;
    endProcess(app);
    for (const auto& ids : made) {
        ::shmctl(ids.first, IPC_RMID, nullptr);
        ::semctl(ids.second, 0, IPC_RMID);
    }
    QVERIFY2(up, "the program did not start");
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(running);
}

// The program starts the updater and ends; the updater, or any other program it started,
// must not keep the next start out.
void TestLockFaults::childOfADeadHolderKeepsNoLock()
{
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kDieMode) });
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
    const pid_t child = pid_t(holder.readAllStandardOutput().trimmed().toInt());
    QVERIFY(child > 0);

    SingleInstanceLock next;
    const Result taken = next.acquire();
    ::kill(child, SIGKILL);
    QCOMPARE(taken, Result::Acquired);
    SingleInstanceLock another;
    QCOMPARE(another.acquire(), Result::HeldByAnother); // and it holds as any lock does
}

// No runtime folder: a folder of the user's own in the home's cache folder, which nobody
// else can make first; whatever another user put in the shared temporary folder is of
// no account.
void TestLockFaults::fallbackFolderWithoutRuntimeFolder()
{
    qunsetenv("XDG_RUNTIME_DIR");
    if (::geteuid() == 0) {
        // Another user without a runtime folder either, its lock in the shared folder.
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), sharedTmp);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), sharedTmp + QStringLiteral("/others-cache"));
        env.insert(QStringLiteral("TMPDIR"), sharedTmp);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kHoldMode) });
        QVERIFY(other.waitForReadyRead(20000));
        SingleInstanceLock ours;
        QCOMPARE(ours.acquire(), Result::Acquired);
        QVERIFY(ours.folder().startsWith(home() + QStringLiteral("/.cache/")));
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished());
    }
    SingleInstanceLock lock;
    QCOMPARE(lock.acquire(), Result::Acquired);
    const QString folder = home() + QStringLiteral("/.cache/VornApp/run-") + hostName();
    QCOMPARE(lock.folder(), folder);
    struct stat info
    { };
    QCOMPARE(::lstat(path8(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    SingleInstanceLock second;
    QCOMPARE(second.acquire(), Result::HeldByAnother);

    // A runtime folder others can reach is no runtime folder: the same fallback.
    const QString open = home() + QStringLiteral("/open-run");
    QVERIFY(QDir().mkpath(open));
    QVERIFY(::chmod(path8(open).constData(), 0755) == 0);
    qputenv("XDG_RUNTIME_DIR", path8(open));
    SingleInstanceLock third;
    QCOMPARE(third.acquire(), Result::HeldByAnother);
    QCOMPARE(third.folder(), folder);
}

void TestLockFaults::unsafeFolderIsRefused_data()
{
    QTest::addColumn<QString>("setup"); // shell commands in the cache folder's parent
    QTest::addColumn<QString>("reason");
    const QString run = QStringLiteral("cache/VornApp/run-") + hostName();
    QTest::newRow("cache folder writable by all") << "mkdir -m 777 cache"
                                                  << "其他用户可以写入";
    QTest::newRow("own folder a link") << "mkdir -p cache elsewhere && ln -s ../elsewhere cache/VornApp"
                                       << "不是文件夹，或是一个链接";
    QTest::newRow("run folder open to others") << "mkdir -p -m 755 " + run << "其他用户可以访问";
    QTest::newRow("lock file a link") << "mkdir -p -m 700 " + run + " && ln -s /etc/passwd " + run + "/lock"
                                      << "是一个链接";
    QTest::newRow("lock file a folder") << "mkdir -p -m 700 " + run + " && mkdir " + run + "/lock"
                                        << "不是本用户的普通文件";
    if (::geteuid() == 0)
        QTest::newRow("own folder another user's") << "mkdir -p -m 700 " + run + " && chown 65534 cache/VornApp"
                                                   << "属于其他用户";
}

void TestLockFaults::unsafeFolderIsRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    static int round = 0;
    const QString base = home() + QStringLiteral("/unsafe-%1").arg(++round);
    QVERIFY(QDir().mkpath(base));
    QProcess shell;
    shell.setWorkingDirectory(base);
    shell.start(QStringLiteral("sh"), { "-ec", setup });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", path8(base + QStringLiteral("/cache")));

    SingleInstanceLock lock;
    QCOMPARE(lock.acquire(), Result::Unusable);
    QVERIFY2(lock.error().contains(reason), qPrintable(lock.error()));
}

void TestLockFaults::programSaysWhyItRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("Chinese") << QStringList() << "沃恩数码翻页笔" << QStringList { "无法启动", "其他用户可以写入" };
    QTest::newRow("English") << QStringList { "--lang", "en" } << "Vorn Digital Presenter"
                             << QStringList { "cannot start", "other users can write to" };
}

// The program itself says so, in the user's language, on its error output and on the
// screen, and does not run.
void TestLockFaults::programSaysWhyItRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    QFETCH(QStringList, said);
    const QString cache = home() + QStringLiteral("/refusing-cache");
    QVERIFY(QDir().mkpath(cache));
    QVERIFY(::chmod(path8(cache).constData(), 0777) == 0);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    app.setProcessEnvironment(env);
    app.start(binDir() + QStringLiteral("/vornapp"), arguments);
    QVERIFY(app.waitForStarted());
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(app.readAllStandardError())).contains(said.first()), 20000);
    for (const QString& words : said + QStringList { cache })
        QVERIFY2(output.contains(words), qPrintable(output));
    // The message box stays until the user closes it.
    const QStringList search { "search", "--onlyvisible", "--name", title };
    auto shownBoxes = [&] {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), search);
        xdotool.waitForFinished();
        return xdotool.readAllStandardOutput().split('\n').count() - 1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownBoxes(), 1, 20000);
    QCOMPARE(app.state(), QProcess::Running);
    // Closed as the user would: the box has the keyboard, Return presses its button.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), search + QStringList { "windowfocus", "--sync" }), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), { "key", "Return" }), 0);
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], kDieMode) == 0)
        return holdThenDie();
    if (argc == 2 && qstrcmp(argv[1], kHoldMode) == 0)
        return holdAsOtherUser();
    if (argc >= 3 && qstrcmp(argv[1], kRunAsOtherMode) == 0)
        return runAsOtherUser(argv + 2);
    QCoreApplication app(argc, argv);
    TestLockFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestLockFaults.moc"
