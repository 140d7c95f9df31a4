// Opening the Bluetooth settings: which tool starts, with which arguments, and that it
// is started directly. Fake tools on PATH record their argument vector.
#include "platform/BluetoothSettingsLauncher.h"
#include "support/SystemUtilities.h"
#include "tests/settings/TestHomeGuard.h"

#include <QDir>
#include <QtTest>

namespace {

// Writes its own path and arguments, one a line, to $VORN_LAUNCH_LOG/<its name>. The
// file appears whole (renamed into place) so the test never reads half of it.
const char kFakeTool[] = "#!/bin/sh\n"
                         "log=\"$VORN_LAUNCH_LOG/${0##*/}\"\n"
                         "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$log.part\"\n"
                         "/bin/mv \"$log.part\" \"$log\"\n";

const QStringList kTools { QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
                           QStringLiteral("blueman-manager") };

void writeTool(const QString& path, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kFakeTool);
    file.close();
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        mode |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(mode));
}

QStringList readLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

} // namespace

class TestBluetoothSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsTheFirstToolThatExists_data();
    void startsTheFirstToolThatExists();
    void noToolStartsNothing_data();
    void noToolStartsNothing();

private:
    // Shell-hostile on purpose: a path handed to a shell unquoted would come apart.
    QString toolDir() const { return home + QStringLiteral("/fake tools; $x 'q' `y`"); }
    QString logDir() const { return home + QStringLiteral("/launched"); }

    QString home;
    QByteArray savedPath;
    int rowCount = 0;
};

void TestBluetoothSettings::initTestCase()
{
    REQUIRE_OWN_TEST_HOME();
    home = qEnvironmentVariable("VORN_TEST_HOME");
    savedPath = qgetenv("PATH");
}

void TestBluetoothSettings::init()
{
    QDir(toolDir()).removeRecursively();
    QDir(logDir()).removeRecursively();
    QVERIFY(QDir().mkpath(toolDir()));
    QVERIFY(QDir().mkpath(logDir()));
    qputenv("VORN_LAUNCH_LOG", logDir().toUtf8());
    qputenv("PATH", toolDir().toUtf8());
}

void TestBluetoothSettings::cleanup() { qputenv("PATH", savedPath); }

void TestBluetoothSettings::startsTheFirstToolThatExists_data()
{
    QTest::addColumn<QStringList>("executable");
    QTest::addColumn<QStringList>("notExecutable");
    QTest::addColumn<QStringList>("expected"); // tool, then its arguments

    const QString gnome = kTools[0], kde = kTools[1], blueman = kTools[2];
    QTest::newRow("all three") << kTools << QStringList() << QStringList { gnome, QStringLiteral("bluetooth") };
    QTest::newRow("KDE and Blueman") << QStringList { kde, blueman } << QStringList()
                                     << QStringList { kde, QStringLiteral("kcm_bluetooth") };
    QTest::newRow("Blueman alone") << QStringList { blueman } << QStringList() << QStringList { blueman };
    QTest::newRow("a non-executable file is no tool")
        << QStringList { blueman } << QStringList { gnome } << QStringList { blueman };
}

void TestBluetoothSettings::startsTheFirstToolThatExists()
{
    QFETCH(QStringList, executable);
    QFETCH(QStringList, notExecutable);
    QFETCH(QStringList, expected);
    for (const QString& tool : executable)
        writeTool(toolDir() + QLatin1Char('/') + tool, true);
    for (const QString& tool : notExecutable)
        writeTool(toolDir() + QLatin1Char('/') + tool, false);

    openBluetoothSettings();

    const QString log = logDir() + QLatin1Char('/') + expected.first();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 20000);
    QStringList argv = expected;
    argv.first() = toolDir() + QLatin1Char('/') + expected.first();
    QCOMPARE(readLog(log), argv);
    // Started alone. (A second start would most likely have logged by now.)
    for (const QString& tool : kTools) {
        if (tool != expected.first())
            QVERIFY2(!QFileInfo::exists(logDir() + QLatin1Char('/') + tool), qPrintable(tool));
    }
}

void TestBluetoothSettings::noToolStartsNothing_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("toolInWorkingDirectory");
    QTest::newRow("empty PATH directory") << QByteArray("EMPTY") << false;
    QTest::newRow("PATH empty, tool in the working directory") << QByteArray() << true;
    QTest::newRow("PATH unset, tool in the working directory") << QByteArray("UNSET") << true;
}

void TestBluetoothSettings::noToolStartsNothing()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, toolInWorkingDirectory);
    if (path == "UNSET")
        qunsetenv("PATH");
    else if (path != "EMPTY")
        qputenv("PATH", path);
    QDir work(home + QStringLiteral("/work"));
    work.removeRecursively();
    QVERIFY(work.mkpath(QStringLiteral(".")));
    if (toolInWorkingDirectory)
        writeTool(work.filePath(kTools[0]), true);
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));

    const bool started = launchBluetoothSettings();
    openBluetoothSettings();

    QDir::setCurrent(cwd);
    QVERIFY(!started);
    QVERIFY(QDir(logDir()).isEmpty());
}

QTEST_GUILESS_MAIN(TestBluetoothSettings)
#include "TestBluetoothSettings.moc"
