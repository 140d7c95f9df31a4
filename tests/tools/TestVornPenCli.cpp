// The contract of the vornpen command: exit codes, one-line errors, `run`, the reports a
// press makes and the frames output, seen from outside through real processes.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const int kWaitMs = 20000; // a safety net only: nothing here should come near it

QString vornpenPath() { return qEnvironmentVariable("VORN_BIN_DIR") + "/vornpen"; }

QString probePath() { return QStringLiteral(VORNPEN_PROBE); }

struct Result
{
    int code = -1;
    QString out;
    QStringList errLines;
};

QStringList lines(const QByteArray& text) { return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts); }

// A virtual pen with a program on it, ended (and waited for) when it goes out of scope.
class RunningPen
{
public:
    RunningPen(const QProcessEnvironment& env, const QStringList& runArgs)
    {
        process.setProcessEnvironment(env);
        process.start(vornpenPath(), QStringList { "run" } + runArgs);
    }
    ~RunningPen()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kWaitMs))
                process.kill();
            process.waitForFinished(kWaitMs);
        }
    }
    // Waits for a line of the program's output that starts with prefix.
    bool waitForLine(const QString& prefix)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            for (const QString& l : lines(output))
                if (l.startsWith(prefix))
                    return true;
            if (clock.elapsed() > kWaitMs || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
        }
    }
    // Waits until the program has printed count lines of reports ("<ms> HEX").
    QStringList waitForReports(int count)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QStringList reports;
            for (const QString& l : lines(output))
                if (!l.isEmpty() && l[0].isDigit())
                    reports << l;
            if (reports.size() >= count || clock.elapsed() > kWaitMs || process.state() == QProcess::NotRunning)
                return reports;
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
        }
    }
    bool finish()
    {
        const bool done = process.waitForFinished(kWaitMs);
        output += process.readAllStandardOutput();
        return done;
    }
    QProcess process;
    QByteArray output;
};

} // namespace

class TestVornPenCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void badArguments_data();
    void badArguments();
    void noPen_data();
    void noPen();
    void socketPath_data();
    void socketPath();
    void runReturnsExitCode_data();
    void runReturnsExitCode();
    void runForwardsSignals_data();
    void runForwardsSignals();
    void runLeavesEnvironmentClean();
    void runPlugsDevices_data();
    void runPlugsDevices();
    void runChecksSocket();
    void refusalsExit1();
    void pressReports_data();
    void pressReports();
    void framesOutput();
    void framesFollow();

private:
    Result vornpen(const QStringList& args, const QProcessEnvironment& env);
    Result vornpen(const QStringList& args) { return vornpen(args, penEnv); }

    QString socket;
    QProcessEnvironment penEnv;
    int serial = 0;
};

void TestVornPenCli::init()
{
    // A socket of its own for every test function: nothing carries over.
    socket = QString("%1/run/cli%2.sock").arg(qEnvironmentVariable("VORN_TEST_HOME")).arg(++serial);
    penEnv = QProcessEnvironment::systemEnvironment();
    penEnv.insert("VORNPEN_SOCKET", socket);
}

Result TestVornPenCli::vornpen(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(vornpenPath(), args);
    Result r;
    if (!p.waitForFinished(kWaitMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.errLines = QString::fromUtf8(p.readAllStandardError()).split('\n');
    if (!r.errLines.isEmpty() && r.errLines.last().isEmpty())
        r.errLines.removeLast();
    return r;
}

void TestVornPenCli::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("nothing") << QStringList {} << "no command";
    QTest::newRow("unknown command") << QStringList { "explode" } << "unknown command";
    QTest::newRow("hold on a click") << QStringList { "press", "click", "--hold", "5" } << "only for laser";
    QTest::newRow("bad hex") << QStringList { "send", "BA", "GG" } << "'GG'";
    QTest::newRow("run without program") << QStringList { "run" } << "give the program";
    QTest::newRow("run with only --") << QStringList { "run", "--" } << "give the program";
    QTest::newRow("run unknown option") << QStringList { "run", "--usb", "--", "true" } << "'--usb'";
    QTest::newRow("run two device options")
        << QStringList { "run", "--receiver", "--both", "--", "true" } << "at most one";
    QTest::newRow("run missing program") << QStringList { "run", "--", "/nonexistent/vornpen-program" }
                                         << "cannot run /nonexistent/vornpen-program";
}

void TestVornPenCli::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const Result r = vornpen(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.errLines.size(), 1);
    QVERIFY2(r.errLines[0].startsWith("vornpen: ") && r.errLines[0].contains(says), qPrintable(r.errLines[0]));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(socket));
}

void TestVornPenCli::noPen_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("status") << QStringList { "status" };
    QTest::newRow("press") << QStringList { "press", "laser", "--hold", "10" };
    QTest::newRow("frames --follow") << QStringList { "frames", "--follow" };
    QTest::newRow("plug") << QStringList { "plug", "bluetooth" };
}

void TestVornPenCli::noPen()
{
    QFETCH(QStringList, args);
    const Result r = vornpen(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.errLines.size(), 1);
    QVERIFY2(r.errLines[0].startsWith("vornpen: no virtual pen answers at " + socket), qPrintable(r.errLines[0]));
}

void TestVornPenCli::socketPath_data()
{
    QTest::addColumn<QString>("vornpenSocket");
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QString>("expected");
    const QString home = qEnvironmentVariable("VORN_TEST_HOME");
    QTest::newRow("VORNPEN_SOCKET first") << home + "/given.sock" << home + "/run" << home + "/given.sock";
    QTest::newRow("runtime directory") << "" << home + "/run" << home + "/run/vornpen.sock";
    QTest::newRow("fallback") << ""
                              << "" << QString("/tmp/vornpen-%1.sock").arg(getuid());
}

void TestVornPenCli::socketPath()
{
    QFETCH(QString, vornpenSocket);
    QFETCH(QString, runtimeDir);
    QFETCH(QString, expected);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VORNPEN_SOCKET");
    env.remove("XDG_RUNTIME_DIR");
    if (!vornpenSocket.isEmpty())
        env.insert("VORNPEN_SOCKET", vornpenSocket);
    if (!runtimeDir.isEmpty())
        env.insert("XDG_RUNTIME_DIR", runtimeDir);

    const Result r = vornpen({ "status" }, env);
    if (r.code == 0 && vornpenSocket.isEmpty() && runtimeDir.isEmpty())
        QSKIP("a virtual pen of this user is running at the shared fallback path");
    QCOMPARE(r.code, 2);
    QVERIFY2(r.errLines.value(0).contains("answers at " + expected + " "), qPrintable(r.errLines.value(0)));

    // And `run` listens where the commands look.
    RunningPen pen(env, { "--", probePath(), "idle" });
    QVERIFY(pen.waitForLine("idle"));
    QVERIFY(QFileInfo(expected).exists());
    QCOMPARE(vornpen({ "status" }, env).code, 0);
}

void TestVornPenCli::runReturnsExitCode_data()
{
    QTest::addColumn<QStringList>("probe");
    QTest::addColumn<int>("code");
    QTest::newRow("success") << QStringList { "exit", "0" } << 0;
    QTest::newRow("failure") << QStringList { "exit", "3" } << 3;
    QTest::newRow("255") << QStringList { "exit", "255" } << 255;
    QTest::newRow("terminated") << QStringList { "kill", QString::number(SIGTERM) } << 128 + SIGTERM;
    QTest::newRow("killed") << QStringList { "kill", QString::number(SIGKILL) } << 128 + SIGKILL;
    QTest::newRow("aborted") << QStringList { "kill", QString::number(SIGSEGV) } << 128 + SIGSEGV;
}

void TestVornPenCli::runReturnsExitCode()
{
    QFETCH(QStringList, probe);
    QFETCH(int, code);
    const Result r = vornpen(QStringList { "run", "--", probePath() } + probe);
    QCOMPARE(r.code, code);
    QVERIFY(!QFile::exists(socket));
}

void TestVornPenCli::runForwardsSignals_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestVornPenCli::runForwardsSignals()
{
    QFETCH(int, sig);
    RunningPen pen(penEnv, { "--", probePath(), "idle" });
    QVERIFY(pen.waitForLine("idle"));
    QVERIFY(QFile::exists(socket));
    ::kill(pid_t(pen.process.processId()), sig);
    QVERIFY(pen.finish());
    QCOMPARE(pen.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(pen.process.exitCode(), 128 + sig);
    QVERIFY(!QFile::exists(socket));
}

void TestVornPenCli::runLeavesEnvironmentClean()
{
    QProcessEnvironment env = penEnv;
    env.insert("LD_PRELOAD", "libm.so.6"); // someone else's preload stays
    env.insert("VORNPEN_LISTEN_FD", "99");
    const Result r = vornpen({ "run", "--both", "--", probePath(), "env" }, env);
    QCOMPARE(r.code, 0);
    const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(out,
             (QStringList { "LD_PRELOAD=libm.so.6", "VORNPEN_DEVICES=(unset)", "VORNPEN_LISTEN_FD=(unset)",
                            "VORNPEN_SOCKET=" + socket, "sockets-cloexec=yes" }));
}

void TestVornPenCli::runPlugsDevices_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("devices");
    QTest::newRow("default") << QStringList {} << "receiver\n";
    QTest::newRow("--receiver") << QStringList { "--receiver" } << "receiver\n";
    QTest::newRow("--bluetooth") << QStringList { "--bluetooth" } << "bluetooth\n";
    QTest::newRow("--both") << QStringList { "--both" } << "receiver\nbluetooth\n";
    QTest::newRow("--none") << QStringList { "--none" } << "";
    QTest::newRow("no --") << QStringList { "--both" } << "receiver\nbluetooth\n";
}

void TestVornPenCli::runPlugsDevices()
{
    QFETCH(QStringList, options);
    QFETCH(QString, devices);
    const bool separator = QString(QTest::currentDataTag()) != "no --";
    const Result r = vornpen(QStringList { "run" } + options + (separator ? QStringList { "--" } : QStringList {})
                             + QStringList { probePath(), "list" });
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, devices);
}

void TestVornPenCli::runChecksSocket()
{
    {
        RunningPen pen(penEnv, { "--", probePath(), "idle" });
        QVERIFY(pen.waitForLine("idle"));
        const Result second = vornpen({ "run", "--", probePath(), "exit", "0" });
        QCOMPARE(second.code, 2);
        QCOMPARE(second.errLines.size(), 1);
        QVERIFY2(second.errLines[0].contains("already answers"), qPrintable(second.errLines[0]));
        QCOMPARE(vornpen({ "status" }).code, 0); // the first pen is unharmed
    }
    QVERIFY(!QFile::exists(socket));

    // A pen that died without cleaning up leaves a socket nobody answers on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(socket).constData(), sizeof addr.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    QVERIFY(QFile::exists(socket));
    QCOMPARE(vornpen({ "run", "--", probePath(), "exit", "0" }).code, 0);
    QVERIFY(!QFile::exists(socket));

    // Whatever else is at that path is never removed.
    QFile other(socket);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    const Result refused = vornpen({ "run", "--", probePath(), "exit", "0" });
    QCOMPARE(refused.code, 2);
    QCOMPARE(refused.errLines.size(), 1);
    QVERIFY2(refused.errLines[0].contains("not a socket"), qPrintable(refused.errLines[0]));
    QVERIFY(QFile::exists(socket));
    QFile::remove(socket);
}

void TestVornPenCli::refusalsExit1()
{
    RunningPen pen(penEnv, { "--", probePath(), "idle" }); // receiver plugged, nothing open
    QVERIFY(pen.waitForLine("idle"));

    struct Case
    {
        QStringList args;
        QString says;
    };
    const QList<Case> cases { { { "press", "laser", "--hold", "5000" }, "dropped" },
                              { { "plug", "receiver" }, "already plugged" },
                              { { "unplug", "bluetooth" }, "not plugged" } };
    for (const Case& c : cases) {
        const Result r = vornpen(c.args);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.errLines.size(), 1);
        QVERIFY2(r.errLines[0].startsWith("vornpen: ") && r.errLines[0].contains(c.says), qPrintable(r.errLines[0]));
    }
    const Result status = vornpen({ "status" });
    QCOMPARE(status.code, 0);
    QVERIFY2(QRegularExpression("^receiver plugged /dev/hidraw\\d+ open 0\nbluetooth unplugged\ntarget none\n")
                 .match(status.out)
                 .hasMatch(),
             qPrintable(status.out));
}

void TestVornPenCli::pressReports_data()
{
    QTest::addColumn<QStringList>("press");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("heldMs");
    QTest::newRow("laser held") << QStringList { "laser", "--hold", "60" }
                                << QStringList { "BA A4 F1 00 00 01 00", "BA A4 F1 00 00 00 00" } << 60;
    QTest::newRow("mark click") << QStringList { "mark" }
                                << QStringList { "BA A4 F2 00 00 01 01", "BA A4 F2 00 00 01 00" } << 100;
    QTest::newRow("erase held") << QStringList { "erase", "--hold", "30" }
                                << QStringList { "BA A4 F2 00 00 02 02", "BA A4 F2 00 00 02 00" } << 30;
    QTest::newRow("double") << QStringList { "double" } << QStringList { "BA A4 F3 00 00 01 00" } << 0;
}

void TestVornPenCli::pressReports()
{
    QFETCH(QStringList, press);
    QFETCH(QStringList, reports);
    QFETCH(int, heldMs);
    RunningPen pen(penEnv, { "--", probePath(), "read" });
    QVERIFY(pen.waitForLine("open receiver"));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(vornpen(QStringList { "press" } + press).code, 0);
    QVERIFY2(clock.elapsed() >= heldMs, "the command returns when the button is released");

    QStringList got;
    for (const QString& l : pen.waitForReports(reports.size()))
        got << l.section(' ', 1);
    QCOMPARE(got, reports);
    QCOMPARE(vornpen({ "unplug", "receiver" }).code, 0);
    QVERIFY(pen.waitForLine("gone"));
}

void TestVornPenCli::framesOutput()
{
    RunningPen pen(penEnv, { "--", probePath(), "read", "--write", "BA", "A4", "B0", "0", "0", "11", "0" });
    QVERIFY(pen.waitForLine("open receiver")); // written before it says so

    QCOMPARE(vornpen({ "frames" }).out, QString("BA A4 B0 00 00 11 00\n"));
    const Result verbose = vornpen({ "frames", "--verbose" });
    QVERIFY2(QRegularExpression("^receiver \\d+ BA A4 B0 00 00 11 00\n$").match(verbose.out).hasMatch(),
             qPrintable(verbose.out));
    const Result cleared = vornpen({ "frames", "--clear" });
    QCOMPARE(cleared.code, 0);
    QCOMPARE(cleared.out, QString("BA A4 B0 00 00 11 00\n"));
    const Result empty = vornpen({ "frames" });
    QCOMPARE(empty.code, 0);
    QCOMPARE(empty.out, QString());

    QCOMPARE(vornpen({ "unplug", "receiver" }).code, 0);
    QVERIFY(pen.waitForLine("gone"));
}

void TestVornPenCli::framesFollow()
{
    RunningPen pen(penEnv, { "--", probePath(), "read", "--echo" });
    QVERIFY(pen.waitForLine("open receiver"));
    QProcess follow;
    follow.setProcessEnvironment(penEnv);
    follow.start(vornpenPath(), { "frames", "--follow" });
    QVERIFY(follow.waitForStarted());

    QCOMPARE(vornpen({ "send", "BA", "A4", "1" }).code, 0);
    QCOMPARE(vornpen({ "send", "BA", "A4", "2", "FF" }).code, 0);
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (lines(out).size() < 2 && clock.elapsed() < kWaitMs) {
        follow.waitForReadyRead(100);
        out += follow.readAllStandardOutput();
    }
    QCOMPARE(QString::fromUtf8(out), QString("BA A4 01\nBA A4 02 FF\n"));
    QCOMPARE(follow.state(), QProcess::Running); // still following
    follow.terminate();
    QVERIFY(follow.waitForFinished(kWaitMs));
    QCOMPARE(vornpen({ "unplug", "receiver" }).code, 0);
    QVERIFY(pen.waitForLine("gone"));
}

QTEST_GUILESS_MAIN(TestVornPenCli)
#include "TestVornPenCli.moc"
