// The real program on a virtual pen on a bare desktop: no tray host, no compositing
// manager, no sound server; and the program killed at any moment, then started again:
// the next start is not locked out and reads the settings saved before.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include "device/CommandFrames.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

namespace {

QString hex(const QByteArray& frame) { return QString::fromLatin1(frame.toHex(' ').toUpper()); }

const QString kHostOnline = hex(CommandFrames::hostOnline());
const QString kHostOffline = hex(CommandFrames::hostOffline());
const QString kSpeed6 = hex(CommandFrames::mouseSpeed(6));
const QString kDefaultMapping = hex(CommandFrames::keyMapping(0, 0, 0, 0));

QString confPath() { return homeDir() + QStringLiteral("/.config/VornApp/VornApp.conf"); }

// Settings of an earlier run: the tour already seen (it would cover the screen), a mouse
// speed that is not the default (within the settings page's 1 to 10), the anti-loss alarm on.
void writeEarlierSettings()
{
    QDir().mkpath(QFileInfo(confPath()).absolutePath());
    QFile::remove(confPath());
    QSettings conf(confPath(), QSettings::IniFormat);
    conf.setValue(QStringLiteral("TUTORIALS/Count"), 1);
    conf.setValue(QStringLiteral("MOUSE_SPEED/Speed"), 6);
    conf.setValue(QStringLiteral("ANTI_LOST/Run"), 1);
}

// The program's own virtual pen (preloaded into it alone), the receiver plugged.
struct App
{
    explicit App(const QString& name)
        : socket(homeDir() + QStringLiteral("/run/%1.sock").arg(name))
    {
        QFile::remove(socket);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), binDir() + QStringLiteral("/libvornpen_hid.so"));
        env.insert(QStringLiteral("VORNPEN_DEVICES"), QStringLiteral("receiver"));
        env.insert(QStringLiteral("VORNPEN_SOCKET"), socket);
        process.setProcessEnvironment(env);
        process.start(binDir() + QStringLiteral("/vornapp"), QStringList());
    }
    ~App()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool pen(const QString& line)
    {
        qputenv("VORNPEN_SOCKET", QFile::encodeName(socket));
        return VirtualPen::command(line);
    }
    // The frames the program wrote; empty while its pen is not up.
    QStringList frames()
    {
        qputenv("VORNPEN_SOCKET", QFile::encodeName(socket));
        QString reply;
        if (!VirtualPen::command(QStringLiteral("frames"), &reply))
            return {};
        return reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits for the host-online frame, the greeting of every start; false with the
    // reason when the program left or never greeted the pen.
    bool greeted(QString* why)
    {
        QElapsedTimer guard; // turns a hang into a failure, nothing more
        guard.start();
        while (guard.elapsed() < 30000) {
            const QStringList seen = frames();
            if (seen == QStringList { kHostOnline })
                return true;
            if (!seen.isEmpty()) {
                *why = QStringLiteral("the pen got %1").arg(seen.join(QLatin1String(", ")));
                return false;
            }
            if (process.state() == QProcess::NotRunning) {
                *why = QStringLiteral("the program left with %1").arg(process.exitCode());
                return false;
            }
            QTest::qWait(20);
        }
        *why = QStringLiteral("no greeting");
        return false;
    }
    // Sends the signal and waits for the end.
    bool stop(int signalNumber)
    {
        return ::kill(pid_t(process.processId()), signalNumber) == 0 && process.waitForFinished(20000);
    }

    QString socket;
    QProcess process;
};

} // namespace

class TestAppFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bareDesktop();
    void killedAtAnyMomentThenStartedAgain_data();
    void killedAtAnyMomentThenStartedAgain();
};

void TestAppFaults::init() { writeEarlierSettings(); }

// Without a tray host, a compositing manager or a sound server the program greets the
// pen, configures it, shows an effect, sounds the alarm into nothing and leaves on the
// desktop's request as it always does.
void TestAppFaults::bareDesktop()
{
    QVERIFY(!qEnvironmentVariableIsSet("PULSE_SERVER"));
    App app(QStringLiteral("bare"));
    QString why;
    QVERIFY2(app.greeted(&why), qPrintable(why));

    QVERIFY(app.pen(QStringLiteral("online 2")));
    const QStringList configured { kHostOnline, kSpeed6, kDefaultMapping };
    QTRY_COMPARE_WITH_TIMEOUT(app.frames(), configured, 20000);
    QVERIFY(app.pen(QStringLiteral("press laser --hold 300")));
    QVERIFY(app.pen(QStringLiteral("press pagedown")));
    // Off line with the alarm on: the sound goes nowhere; back on line, configured again.
    QVERIFY(app.pen(QStringLiteral("offline 2")));
    QVERIFY(app.pen(QStringLiteral("online 2")));
    QTRY_COMPARE_WITH_TIMEOUT(app.frames(), (configured + QStringList { kSpeed6, kDefaultMapping }), 20000);
    QCOMPARE(app.process.state(), QProcess::Running);

    QVERIFY(app.stop(SIGTERM));
    QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process.exitCode(), 0);
    QSettings conf(confPath(), QSettings::IniFormat);
    QCOMPARE(conf.value(QStringLiteral("MOUSE_SPEED/Speed")).toInt(), 6);
}

void TestAppFaults::killedAtAnyMomentThenStartedAgain_data()
{
    // When the program dies by SIGKILL: ms after its start, or at a moment of its own
    // ("greeted": the pen has its host-online frame; "configured": the pen came on line and
    // got both commands; "effect": while the laser key holds an effect on the screen;
    // "exiting": just after the desktop asked it to leave, in the middle of its saves;
    // "in a save's lock": there, between the save's lock file made and its owner written
    // into it, which leaves the file empty; the window is a few microseconds wide (2 of
    // 1000 kills in the saves land in it), so the test leaves the file as such a kill does).
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<QString>("moment");
    for (int ms : { 0, 30, 120, 400 })
        QTest::addRow("%d ms after the start", ms) << ms << QString();
    for (const char* moment : { "greeted", "configured", "effect", "exiting", "in a save's lock" })
        QTest::newRow(moment) << 0 << QString::fromLatin1(moment);
}

void TestAppFaults::killedAtAnyMomentThenStartedAgain()
{
    QFETCH(int, afterMs);
    QFETCH(QString, moment);
    QProcess holder; // a held key outlives the command that holds it
    {
        App killed(QStringLiteral("killed"));
        QVERIFY(killed.process.waitForStarted());
        if (afterMs > 0)
            QTest::qWait(afterMs); // where the kill lands, not an assertion
        QString why;
        if (!moment.isEmpty())
            QVERIFY2(killed.greeted(&why), qPrintable(why));
        const bool exiting = moment == "exiting" || moment == "in a save's lock";
        if (moment == "configured" || moment == "effect" || exiting) {
            QVERIFY(killed.pen(QStringLiteral("online 2")));
            QTRY_COMPARE_WITH_TIMEOUT(killed.frames().size(), 3, 20000);
        }
        if (moment == "effect") {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VORNPEN_SOCKET"), killed.socket);
            holder.setProcessEnvironment(env);
            holder.start(binDir() + QStringLiteral("/vornpen"), { "press", "laser", "--hold", "5000" });
            QTRY_VERIFY_WITH_TIMEOUT(holder.state() == QProcess::Running, 5000);
            QTest::qWait(300);
        }
        if (exiting)
            QCOMPARE(::kill(pid_t(killed.process.processId()), SIGTERM), 0);
        QVERIFY(killed.stop(SIGKILL));
        QCOMPARE(killed.process.exitStatus(), QProcess::CrashExit);
    }
    if (moment == "in a save's lock") {
        QFile lock(confPath() + QStringLiteral(".lock")); // the toolkit's, for every save
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    holder.waitForFinished();

    // The next start takes the lock the dead one left, reads the earlier settings and
    // configures the pen with them.
    App next(QStringLiteral("next"));
    QString why;
    QVERIFY2(next.greeted(&why), qPrintable(why));
    QVERIFY(next.pen(QStringLiteral("online 2")));
    QTRY_COMPARE_WITH_TIMEOUT(next.frames(), (QStringList { kHostOnline, kSpeed6, kDefaultMapping }), 20000);
    QVERIFY(next.stop(SIGTERM));
    QCOMPARE(next.process.exitCode(), 0);
    QSettings conf(confPath(), QSettings::IniFormat);
    QCOMPARE(conf.status(), QSettings::NoError);
    QCOMPARE(conf.value(QStringLiteral("MOUSE_SPEED/Speed")).toInt(), 6);
    QCOMPARE(conf.value(QStringLiteral("TUTORIALS/Count")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestAppFaults)

#include "TestAppFaults.moc"
