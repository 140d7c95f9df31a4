// Reading text files, the application directory and the event-processing wait.
#include "support/MonotonicClock.h"
#include "support/SystemUtilities.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

constexpr qint64 kNsPerMs = 1000 * 1000;

// Moves one millisecond at every reading, so a wait's length is counted in readings.
class SteppingClock final : public MonotonicClock
{
public:
    explicit SteppingClock(qint64 startMs)
        : now(startMs * kNsPerMs)
    { }
    qint64 nowNs() override
    {
        const qint64 reading = now;
        now += kNsPerMs;
        return reading;
    }

    qint64 now; // the next reading
};

} // namespace

class TestSystemUtilities : public QObject
{
    Q_OBJECT

private slots:
    void readTextFile_data();
    void readTextFile();
    void readTextFileFromResource();
    void readTextFileThatCannotBeRead_data();
    void readTextFileThatCannotBeRead();
    void applicationDirPathIsTheProgramsDirectory();
    void waitOfNoTimeProcessesNothing_data();
    void waitOfNoTimeProcessesNothing();
    void waitProcessesEventsUntilTheTimeHasPassed();
    void waitOnTheSystemClock();

private:
    QTemporaryDir dir;
};

void TestSystemUtilities::readTextFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("a { b: c; }\n") << QStringLiteral("a { b: c; }\n");
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("utf-8") << QByteArray("\xe6\xa0\xb7\xe5\xbc\x8f") << QStringLiteral("样式");
    QTest::newRow("zero byte inside") << QByteArray("abc\0def", 7) << QStringLiteral("abc");
    QTest::newRow("zero byte first") << QByteArray("\0abc", 4) << QString();
    QTest::newRow("zero byte last") << QByteArray("abc\0", 4) << QStringLiteral("abc");
    QTest::newRow("two zero bytes") << QByteArray("a\0b\0c", 5) << QStringLiteral("a");
    QTest::newRow("invalid utf-8") << QByteArray("a\xff"
                                                 "b")
                                   << QStringLiteral("a\uFFFDb");
}

void TestSystemUtilities::readTextFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString path = dir.filePath(QStringLiteral("style.css"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QCOMPARE(::readTextFile(path), expected);
}

void TestSystemUtilities::readTextFileFromResource()
{
    QCOMPARE(::readTextFile(QStringLiteral(":/test/sample.css")),
             QStringLiteral("/* 样式 */\nQWidget { color: #112233; }\n"));
}

void TestSystemUtilities::readTextFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << dir.filePath(QStringLiteral("missing.css"));
    QTest::newRow("missing resource") << QStringLiteral(":/test/missing.css");
    QTest::newRow("directory") << dir.path();
    QTest::newRow("empty path") << QString();
}

void TestSystemUtilities::readTextFileThatCannotBeRead()
{
    QFETCH(QString, path);
    QCOMPARE(::readTextFile(path), QString());
}

void TestSystemUtilities::applicationDirPathIsTheProgramsDirectory()
{
    const QString native = applicationDirPathNative();
    QCOMPARE(native, QDir::toNativeSeparators(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath()));
    QVERIFY(!native.endsWith(QDir::separator()));
}

void TestSystemUtilities::waitOfNoTimeProcessesNothing_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void TestSystemUtilities::waitOfNoTimeProcessesNothing()
{
    QFETCH(int, ms);
    bool ran = false;
    QTimer::singleShot(0, this, [&] { ran = true; });
    SteppingClock clock(0);
    waitProcessingEvents(ms, clock);
    waitProcessingEvents(ms);
    QVERIFY(!ran);
    QTRY_VERIFY(ran); // the event was pending all along
}

// The clock starts where a time of day would be 400 ms before midnight: a wait measured
// on elapsed time does not care.
void TestSystemUtilities::waitProcessesEventsUntilTheTimeHasPassed()
{
    bool ran = false;
    QMetaObject::invokeMethod(
        this, [&] { ran = true; }, Qt::QueuedConnection);
    const qint64 start = 24 * 3600 * 1000 - 400;
    SteppingClock clock(start);
    waitProcessingEvents(400, clock);
    QVERIFY(ran);
    QCOMPARE(clock.now, (start + 401) * kNsPerMs); // stopped at the first reading 400 ms on
}

void TestSystemUtilities::waitOnTheSystemClock()
{
    int fired = 0;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [&] { ++fired; });
    timer.start();
    QElapsedTimer elapsed;
    elapsed.start();
    waitProcessingEvents(20);
    QVERIFY(elapsed.nsecsElapsed() >= 20 * kNsPerMs); // never shorter; how much longer is not asserted
    QVERIFY(fired > 0);
}

QTEST_GUILESS_MAIN(TestSystemUtilities)
#include "TestSystemUtilities.moc"
