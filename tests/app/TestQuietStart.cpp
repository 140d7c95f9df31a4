// What a user sees on the terminal when the program starts: the real program on a virtual
// pen, its error output read after it was asked to quit. Routine messages stay out of it at
// the default log level, and come back when their category is switched on.

#include <QProcess>
#include <QTest>

#include "device/CommandFrames.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

namespace {

const QStringList routineLines {
    QStringLiteral("Could not create pixmap from :"),
    QStringLiteral("pairing page"),
    QStringLiteral("valueX"),
};

} // namespace

class TestQuietStart : public QObject
{
    Q_OBJECT

private slots:
    void routineMessages_data();
    void routineMessages();
};

void TestQuietStart::routineMessages_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("shown");
    QTest::newRow("default log level") << QString() << false;
    QTest::newRow("routine category on") << QStringLiteral("vorn.routine.debug=true") << true;
}

void TestQuietStart::routineMessages()
{
    QFETCH(QString, rules);
    QFETCH(bool, shown);
    const QString socket =
        homeDir() + QStringLiteral("/run/quiet-%1.sock").arg(QTest::currentDataTag()).replace(' ', '-');
    qputenv("VORNPEN_SOCKET", QFile::encodeName(socket));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(binDir() + QStringLiteral("/vornpen"),
              { QStringLiteral("run"), QStringLiteral("--receiver"), QStringLiteral("--"),
                binDir() + QStringLiteral("/vornapp") });
    QVERIFY(app.waitForStarted());

    // Started: the receiver is open and greeted, and the main window (no tray host here)
    // is on the screen, drawn with the style sheet.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
    const QString online = QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper());
    QTRY_VERIFY_WITH_TIMEOUT(VirtualPen::frames().contains(online), 20000);
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += app.readAllStandardError()).contains("no system tray"), 20000);
    endProcess(app);
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    errors += app.readAllStandardError();
    const QString text = QString::fromUtf8(errors);

    QStringList found;
    for (const QString& line : routineLines) {
        if (text.contains(line))
            found << line;
    }
    if (shown) {
        // A start draws the style sheet's empty pictures: the message is kept, only quiet.
        QVERIFY2(found.contains(routineLines.first()), qPrintable(text));
    } else {
        QVERIFY2(found.isEmpty(), qPrintable(found.join(", ") + QStringLiteral("\n---\n") + text));
    }
}

QTEST_GUILESS_MAIN(TestQuietStart)
#include "TestQuietStart.moc"
