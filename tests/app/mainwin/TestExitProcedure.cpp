// The exit procedure across processes: the real program on a virtual pen told to stop
// by the desktop (SIGTERM, SIGHUP) or by Ctrl+C (SIGINT), and the application object of
// this executable, started as a child, leaving for the updater or on a signal after a
// setting changed. The pen's frames are followed while the program runs, since the pen
// ends with it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "device/CommandFrames.h"
#include "settings/ReadConfig.h"
#include "tests/testlib/SettingsFileText.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"
#include "ui/HomeInterfaceFrm.h"

namespace {

constexpr const char* kChildMode = "--exit-child";
// What the child does once told to go (a line on its standard input).
constexpr const char* kBySignal = "signal";
constexpr const char* kByUpdater = "updater";

// An address as an update server might send it: shell syntax must reach the updater
// untouched, as one argument.
const QString kUpdateUrl = QStringLiteral("https://example.invalid/VornApp%201.0.7.0;touch&pwned$(id)'x'.zip");

const QString kHostOnline = QStringLiteral("BA A4 B0 00 00 11 00");
const QString kHostOffline = QStringLiteral("BA A4 B0 00 00 FF 00");
const QString kMouseSpeed8 = QStringLiteral("BA A4 B8 00 00 08 00");
const QString kDefaultKeyMapping = QStringLiteral("BA A4 B9 01 01 01 01");

const QStringList kSavedGroups { "RUNNING",       "ANTI_LOST",  "MARK_KEY",         "ERAS_KEY",
                                 "DIGITAL_LASER", "SPOT_LIGHT", "MAGNIFYING_GLASS", "MOUSE_SPEED" };

QString confPath() { return homeDir() + QStringLiteral("/.config/VornApp/VornApp.conf"); }

// The store's file, group by group, as the next start will read it.
SettingsGroups readConf() { return readSettingsGroups(confPath()); }

void writeScript(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    script.write("#!/bin/sh\n" + body);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The child: the application as the entry function builds it; on "go" it changes a
// setting in memory and leaves the way its mode says.
int runChild(int argc, char** argv)
{
    const QByteArray mode = argv[2];
    addApplicationPluginPath();
    prepareToolkit();
    VornApp app(argc, argv);
    QSocketNotifier go(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&go, &QSocketNotifier::activated, &app, [&] {
        go.setEnabled(false);
        ReadConfig::instance()->mouseSpeed() = 3;
        if (mode == kBySignal)
            raise(SIGTERM);
        else
            emit mainFrm()->record()->homeInterfaceFrm->sigRunUpDateApp(kUpdateUrl);
    });
    return app.exec();
}

} // namespace

class TestExitProcedure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programStoppedBySignal_data();
    void programStoppedBySignal();
    void applicationLeaves_data();
    void applicationLeaves();

private:
    // Once the started program has opened the receiver of its pen at socketPath: follows
    // the pen's frames until the pen ends.
    bool followPen(const QString& socketPath);
    // The frames the follower saw, once the program and its pen have ended.
    QStringList framesAtEnd();

    QProcess program;
    QProcess follower;
    QString socket;
};

void TestExitProcedure::init()
{
    socket = homeDir() + QStringLiteral("/run/%1.sock").arg(QString::number(qHash(QTest::currentDataTag())));
    QFile::remove(confPath());
}

void TestExitProcedure::cleanup()
{
    for (QProcess* p : { &program, &follower }) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->kill();
        p->waitForFinished();
    }
}

bool TestExitProcedure::followPen(const QString& socketPath)
{
    qputenv("VORNPEN_SOCKET", QFile::encodeName(socketPath));
    const auto opened = [] {
        QString reply;
        return VirtualPen::command(QStringLiteral("frames"), &reply) && reply.contains(kHostOnline);
    };
    if (!QTest::qWaitFor(opened, 30000))
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORNPEN_SOCKET"), socketPath);
    follower.setProcessEnvironment(env);
    follower.start(binDir() + QStringLiteral("/vornpen"), { "frames", "--follow" });
    // Its first line is the host-online frame already logged: it follows from now on.
    return follower.waitForReadyRead(10000);
}

QStringList TestExitProcedure::framesAtEnd()
{
    if (!follower.waitForFinished(20000))
        return { QStringLiteral("the pen did not end") };
    return QString::fromLatin1(follower.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestExitProcedure::programStoppedBySignal_data()
{
    QTest::addColumn<QList<int>>("signalNumbers");
    QTest::addColumn<bool>("annotating");
    QTest::newRow("SIGTERM") << QList<int> { SIGTERM } << false;
    QTest::newRow("SIGHUP (session end)") << QList<int> { SIGHUP } << false;
    QTest::newRow("SIGINT (Ctrl+C)") << QList<int> { SIGINT } << false;
    QTest::newRow("SIGTERM, then SIGINT while exiting") << QList<int> { SIGTERM, SIGINT } << false;
    // A full-screen layer still up must neither keep the program alive nor the screen covered.
    QTest::newRow("SIGTERM while the annotation layer covers the screen") << QList<int> { SIGTERM } << true;
}

void TestExitProcedure::programStoppedBySignal()
{
    QFETCH(QList<int>, signalNumbers);
    QFETCH(bool, annotating);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
    program.setProcessEnvironment(env);
    program.start(binDir() + QStringLiteral("/vornpen"), { "run", "--", binDir() + QStringLiteral("/vornapp") });
    QVERIFY(followPen(socket));

    // The pen comes on line: its speed, then, once acknowledged, its key mapping.
    QVERIFY(VirtualPen::command(QStringLiteral("online 2")));
    QTRY_COMPARE_WITH_TIMEOUT(VirtualPen::frames(), (QStringList { kHostOnline, kMouseSpeed8, kDefaultKeyMapping }),
                              20000);
    QVERIFY(readConf().value(QStringLiteral("MOUSE_SPEED")).isEmpty());
    QStringList expected { kHostOnline, kMouseSpeed8, kDefaultKeyMapping };
    if (annotating) {
        // The mark key held: its default long press opens the annotation layer and tells the pen.
        const QString annotationOn = QString::fromLatin1(CommandFrames::annotationOn().toHex(' ').toUpper());
        QVERIFY(VirtualPen::command(QStringLiteral("send BA A4 F2 00 00 01 02")));
        expected << annotationOn;
        QTRY_COMPARE_WITH_TIMEOUT(VirtualPen::frames(), expected, 20000);
    }
    expected << kHostOffline;

    // Passed on to the program by `vornpen run`.
    for (int signalNumber : signalNumbers)
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);

    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(framesAtEnd(), expected);
    const auto conf = readConf();
    for (const QString& group : kSavedGroups)
        QVERIFY2(conf.contains(group), qPrintable(group));
    QCOMPARE(conf.value(QStringLiteral("MOUSE_SPEED")).value(QStringLiteral("Speed")), QStringLiteral("8"));
}

void TestExitProcedure::applicationLeaves_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("devices");
    QTest::newRow("SIGTERM after a change") << QByteArray(kBySignal) << QStringLiteral("receiver");
    QTest::newRow("updater started") << QByteArray(kByUpdater) << QStringLiteral("receiver");
    // The off-line frame has nowhere to go; the rest of the procedure runs.
    QTest::newRow("no device open") << QByteArray(kBySignal) << QStringLiteral("none");
}

void TestExitProcedure::applicationLeaves()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, devices);
    // The child runs from a directory of its own, next to an updater that notes its
    // arguments. A program of the same name in its working directory is a decoy.
    const QString appDir = homeDir() + QStringLiteral("/app");
    const QString workDir = homeDir() + QStringLiteral("/work");
    const QString childPath = appDir + QStringLiteral("/TestExitProcedure");
    const QString argsFile = homeDir() + QStringLiteral("/updater-args");
    const QString decoyFile = homeDir() + QStringLiteral("/decoy-ran");
    QDir().mkpath(appDir);
    QDir().mkpath(workDir);
    QFile::remove(childPath);
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(childPath).constData())
        != 0)
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), childPath));
    writeScript(appDir + QStringLiteral("/VornDownLoadUpDate"),
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(argsFile)
                    + ".tmp\"\n"
                      "mv \""
                    + QFile::encodeName(argsFile) + ".tmp\" \"" + QFile::encodeName(argsFile) + "\"\n");
    writeScript(workDir + QStringLiteral("/VornDownLoadUpDate"), "touch \"" + QFile::encodeName(decoyFile) + "\"\n");
    QFile::remove(argsFile);
    QFile::remove(decoyFile);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), binDir() + QStringLiteral("/libvornpen_hid.so"));
    env.insert(QStringLiteral("VORNPEN_DEVICES"), devices);
    env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
    env.insert(QStringLiteral("PATH"), workDir + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setWorkingDirectory(workDir);
    program.start(childPath, { QString::fromLatin1(kChildMode), QString::fromLatin1(mode) });
    const bool withDevice = devices != QLatin1String("none");
    if (withDevice)
        QVERIFY(followPen(socket));

    program.write("go\n");

    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    if (withDevice)
        QCOMPARE(framesAtEnd(), (QStringList { kHostOnline, kHostOffline }));
    const auto conf = readConf();
    for (const QString& group : kSavedGroups)
        QVERIFY2(conf.contains(group), qPrintable(group));
    // The change made since the window last hid is kept.
    QCOMPARE(conf.value(QStringLiteral("MOUSE_SPEED")).value(QStringLiteral("Speed")), QStringLiteral("3"));

    if (mode == kByUpdater) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argsFile), 20000);
        QCOMPARE(readAll(argsFile), kUpdateUrl + QLatin1Char('\n'));
        QVERIFY(!QFile::exists(decoyFile));
        QVERIFY(QDir(workDir).entryList({ QStringLiteral("pwned*") }, QDir::Files).isEmpty());
    }
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kChildMode) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestExitProcedure test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestExitProcedure.moc"
