// Programs the application asks the desktop for: a program planted where a relative
// search-path entry points (the working directory) is never started, and a desktop
// without any document opener leaves the manual unopened, quietly.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

#include "platform/BluetoothSettingsLauncher.h"
#include "platform/DocumentOpener.h"

namespace {

// A program that leaves a mark when started.
void plantProgram(const QString& path, const QString& mark)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QString home() { return qEnvironmentVariable("VORN_TEST_HOME"); }

} // namespace

class TestDesktopFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void relativeSearchPathFindsNoSettingsTool_data();
    void relativeSearchPathFindsNoSettingsTool();
    void noDocumentOpener();

private:
    QByteArray path;
    QString planted;
};

void TestDesktopFaults::init()
{
    path = qgetenv("PATH");
    planted = home() + QStringLiteral("/planted");
    QDir(planted).removeRecursively();
    QVERIFY(QDir().mkpath(planted + QStringLiteral("/bin")));
    QVERIFY(QDir::setCurrent(planted));
}

void TestDesktopFaults::cleanup()
{
    qputenv("PATH", path);
    QDir::setCurrent(home());
}

void TestDesktopFaults::relativeSearchPathFindsNoSettingsTool_data()
{
    QTest::addColumn<QByteArray>("searchPath");
    QTest::addColumn<QString>("where"); // the planted program, under the working directory
    QTest::newRow(". on the path") << QByteArray(".") << QString("blueman-manager");
    QTest::newRow("a relative folder") << QByteArray("bin") << QString("bin/blueman-manager");
    QTest::newRow("an empty entry") << QByteArray("::") << QString("blueman-manager");
}

void TestDesktopFaults::relativeSearchPathFindsNoSettingsTool()
{
    QFETCH(QByteArray, searchPath);
    QFETCH(QString, where);
    const QString mark = planted + QStringLiteral("/started");
    plantProgram(planted + QLatin1Char('/') + where, mark);
    // The empty folder stands for a system without any of the tools.
    const QString none = home() + QStringLiteral("/no-tools");
    QVERIFY(QDir().mkpath(none));
    qputenv("PATH", searchPath + ':' + QFile::encodeName(none));

    QVERIFY(!launchBluetoothSettings());
    QVERIFY(!QFile::exists(mark));
}

// No opener on the path: the request fails at once and nothing else happens.
void TestDesktopFaults::noDocumentOpener()
{
    const QString none = home() + QStringLiteral("/no-tools");
    QVERIFY(QDir().mkpath(none));
    qputenv("PATH", QFile::encodeName(none));
    QFile manual(planted + QStringLiteral("/73420说明书.pdf"));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to detect a launcher")));
    QVERIFY(!openDocument(manual.fileName()));
}

QTEST_MAIN(TestDesktopFaults)

#include "TestDesktopFaults.moc"
