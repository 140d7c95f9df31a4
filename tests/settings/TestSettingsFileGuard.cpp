// Serialised values in a damaged or hostile settings file: made plain text before the
// toolkit reads them, everything else left byte for byte.
#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsFileGuard.h"
#include "settings/SettingsStore.h"
#include "tests/faults/FileSystemFaults.h"
#include "tests/settings/SettingsKeyTable.h"
#include "tests/settings/TestHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A list of 2^31 - 1 elements: reading it as a value throws std::bad_alloc.
const QByteArray HugeList = QByteArrayLiteral("(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString testHome() { return qEnvironmentVariable("VORN_TEST_HOME"); }

// The organisation's file, read for keys the application's file lacks.
QString organisationFile()
{
    return QFileInfo(QFileInfo(settings_test::storePath()).absolutePath()).absolutePath()
        + QStringLiteral("/VornApp.conf");
}

// Two system folders, as XDG_CONFIG_DIRS names them.
QString systemFolder(int n) { return testHome() + QStringLiteral("/xdg%1").arg(n); }

// Where each file of a placement lies, in the toolkit's order of lookup.
QString placedFile(const QString& place)
{
    if (place == QLatin1String("user app"))
        return settings_test::storePath();
    if (place == QLatin1String("user org"))
        return organisationFile();
    const QString folder = systemFolder(place.at(3).digitValue());
    return place.endsWith(QLatin1String("app")) ? folder + QStringLiteral("/VornApp/VornApp.conf")
                                                : folder + QStringLiteral("/VornApp.conf");
}

const char* const kPlaces[] = { "user app", "user org", "sys1 app", "sys2 app", "sys1 org", "sys2 org" };

void removePlacedFiles()
{
    for (const char* place : kPlaces)
        QFile::remove(placedFile(QLatin1String(place)));
}

bool setMode(const QString& path, int mode) { return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0; }

} // namespace

class TestSettingsFileGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defusedText_data();
    void defusedText();
    void hostileFileStartsWithTheGoodValues_data();
    void hostileFileStartsWithTheGoodValues();
    void hostileFileReadBeforeTheRewrite_data();
    void hostileFileReadBeforeTheRewrite();
    void savesReachAHostileFile();
    void readsWhatTheToolkitReads_data();
    void readsWhatTheToolkitReads();
    void unwritableHostileFile_data();
    void unwritableHostileFile();
    void otherReadersRewriteNothing();

private:
    QString sharedTemp;
};

void TestSettingsFileGuard::initTestCase()
{
    REQUIRE_OWN_TEST_HOME();
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemFolder(1) + QLatin1Char(':') + systemFolder(2)));
    // Copies are made where the other user may write (the test's own TMPDIR is root's).
    sharedTemp = testHome() + QStringLiteral("/shared-tmp");
    QVERIFY(QDir().mkpath(sharedTemp));
    QVERIFY(setMode(sharedTemp, 01777));
    qputenv("TMPDIR", QFile::encodeName(sharedTemp));
    // Worked out without reading the file, the same as the toolkit's.
    QCOMPARE(userSettingsFile(), QSettings().fileName());
}

void TestSettingsFileGuard::init() { removePlacedFiles(); }

void TestSettingsFileGuard::defusedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("defused");
    const QByteArray v = "@Variant(x)";
    const QByteArray d = "@@Variant(x)";
    QTest::newRow("value") << "[A]\nk=" + v + "\n"
                           << "[A]\nk=" + d + "\n";
    QTest::newRow("blanks before") << "k= \t" + v << "k= \t" + d;
    QTest::newRow("hex escape") << QByteArray("k=\\x40Variant(x)") << "k=" + d;
    QTest::newRow("hex escape beyond 16 bits") << QByteArray("k=\\x10040Variant(x)") << "k=" + d;
    QTest::newRow("octal escape") << QByteArray("k=\\100Variant(x)") << "k=" + d;
    QTest::newRow("quoted") << "k=\"" + v + "\""
                            << "k=\"" + d + "\"";
    QTest::newRow("after empty quotes") << "k=\"\" " + v << "k=\"\" " + d;
    QTest::newRow("continued line") << QByteArray("k=@Var\\\niant(x)") << QByteArray("k=@@Var\\\niant(x)");
    QTest::newRow("list element") << "k=1, " + v + ",2"
                                  << "k=1, " + d + ",2";
    QTest::newRow("date form, read as any value") << QByteArray("k=\\100DateTime(x)") << QByteArray("k=@@DateTime(x)");
    QTest::newRow("CRLF lines") << "k=1\r\nj=" + v + "\r\n"
                                << "k=1\r\nj=" + d + "\r\n";
    // In a file that starts with a byte-order mark the reader drops one at a run's start.
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("after a byte-order mark") << bom + "k=" + bom + v << bom + "k=" + bom + d;
    QTest::newRow("quoted, after a byte-order mark") << "k=\"" + bom + v + "\""
                                                     << "k=\"" + bom + d + "\"";
    QTest::newRow("after quotes and a byte-order mark") << "k=\"\"" + bom + v << "k=\"\"" + bom + d;
    // What the reader takes as text already, or never reads as a value, stays.
    QTest::newRow("already plain") << "k=" + d << "k=" + d;
    QTest::newRow("inside a string form") << "k=@String(" + v + ")"
                                          << "k=@String(" + v + ")";
    QTest::newRow("not at the start") << "k=a" + v << "k=a" + v;
    QTest::newRow("comma inside quotes") << "k=\"a," + v + "\""
                                         << "k=\"a," + v + "\"";
    QTest::newRow("escaped blank before") << "k=\\x20" + v << "k=\\x20" + v;
    QTest::newRow("comment line") << "; k=" + v << "; k=" + v;
    QTest::newRow("after a comment mark") << "k=1;" + v << "k=1;" + v;
    QTest::newRow("section name") << "[" + v + "]"
                                  << "[" + v + "]";
    QTest::newRow("key") << v + "=1" << v + "=1";
    QTest::newRow("no equals sign") << v << v;
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestSettingsFileGuard::defusedText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, defused);
    QCOMPARE(defusedSettingsText(text), defused);
    QCOMPARE(defusedSettingsText(defused), defused);
}

void TestSettingsFileGuard::hostileFileStartsWithTheGoodValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << "[MOUSE_SPEED]\nSpeed=@Variant" + HugeList + "\n[TUTORIALS]\nCount=4\n";
    QTest::newRow("escaped") << "[MOUSE_SPEED]\nSpeed=\\x40Variant" + HugeList + "\n[TUTORIALS]\nCount=4\n";
    // The date form reads a value of any type, in a stream with a null flag before the data.
    QTest::newRow("date form") << QByteArray(
        "[MOUSE_SPEED]\nSpeed=@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n[TUTORIALS]\nCount=4\n");
    QTest::newRow("after a byte-order mark")
        << "\xEF\xBB\xBF[MOUSE_SPEED]\nSpeed=\xEF\xBB\xBF@Variant" + HugeList + "\n[TUTORIALS]\nCount=4\n";
    QTest::newRow("beside the good value")
        << "[TUTORIALS]\nCount=4\nOther=@Variant" + HugeList + "\n[MOUSE_SPEED]\nSpeed=@Variant" + HugeList + "\n";
}

void TestSettingsFileGuard::hostileFileStartsWithTheGoodValues()
{
    QFETCH(QByteArray, text);
    settings_test::writeStore(text);
    ReadConfigPrivate record;
    readSettings(record);
    QCOMPARE(record.tutorialCount, 4);      // kept
    QCOMPARE(record.mouseSpeed, 0);         // not a number
    QCOMPARE(record.digitalLaser.size, 40); // missing: the default
}

void TestSettingsFileGuard::hostileFileReadBeforeTheRewrite_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray tail = "\n[TUTORIALS]\nCount=4\nA=@Variant" + HugeList + "\nB=@Variant" + HugeList + "\n";
    QTest::newRow("defused text longer") << "[MOUSE_SPEED]\nSpeed=@Variant" + HugeList + tail;
    // "\100" made "@@" is two bytes shorter: the two other values make up for it.
    QTest::newRow("defused text as long") << "[MOUSE_SPEED]\nSpeed=\\100Variant" + HugeList + tail;
}

void TestSettingsFileGuard::hostileFileReadBeforeTheRewrite()
{
    QFETCH(QByteArray, text);
    settings_test::writeStore(text);
    const QFileInfo before(settings_test::storePath());
    const qint64 sizeBefore = before.size();
    const QDateTime modifiedBefore = before.lastModified();
    const QSettings earlier; // the toolkit now holds the hostile text
    QCOMPARE(earlier.fileName(), before.absoluteFilePath());
    ReadConfigPrivate record;
    readSettings(record);
    QCOMPARE(record.tutorialCount, 4);
    QCOMPARE(record.mouseSpeed, 0);
    // Rewritten, and told apart from what the toolkit read before.
    const QFileInfo after(settings_test::storePath());
    QVERIFY(fileBytes(after.filePath()) != text);
    QVERIFY(after.size() != sizeBefore || after.lastModified() != modifiedBefore);
}

void TestSettingsFileGuard::savesReachAHostileFile()
{
    // The organisation's file is read for keys the application's file lacks.
    settings_test::writeSettingsFile(organisationFile(), "[MARK_KEY]\nLong_Input=@Variant" + HugeList + "\n");
    settings_test::writeStore("[MARK_KEY]\nSingle_Input=@Variant" + HugeList + "\n");

    ReadConfigPrivate record;
    readSettings(record);
    // Read as the text it spells.
    const ushort spelt[] = { '@', 'V', 'a', 'r', 'i', 'a', 'n', 't', '(', 0, 0, 0, '\t', 0x7F, 0xFF, 0xFF, 0xFF, ')' };
    QCOMPARE(record.markKey.longInput, QString::fromUtf16(spelt, int(sizeof spelt / sizeof spelt[0])));
    record.markKey.singleInput = QStringLiteral("162,65");
    writeSettingsGroup(record, SettingsGroup::MarkKey);

    ReadConfigPrivate again;
    readSettings(again);
    QCOMPARE(again.markKey.singleInput, QStringLiteral("162,65"));
}

void TestSettingsFileGuard::readsWhatTheToolkitReads_data()
{
    QTest::addColumn<QStringList>("places"); // files holding TUTORIALS/Count: its place in kPlaces + 1
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("hostileSystemFile");
    const QList<QPair<QStringList, int>> placements = {
        { { "user app", "user org", "sys1 app", "sys2 app", "sys1 org", "sys2 org" }, 1 },
        { { "user org", "sys1 app", "sys2 org" }, 2 },
        // Every system folder's application file comes before any organisation file.
        { { "sys2 app", "sys1 org" }, 4 },
        { { "sys1 org", "sys2 org" }, 5 },
        { { "sys2 org" }, 6 },
        { {}, 0 },
    };
    for (const auto& placement : placements) {
        const QString name =
            placement.first.isEmpty() ? QStringLiteral("nowhere") : placement.first.join(QLatin1Char('+'));
        QTest::newRow(qPrintable(name)) << placement.first << placement.second << false;
        QTest::newRow(qPrintable(name + QStringLiteral(", a hostile system file")))
            << placement.first << placement.second << true;
    }
}

// Files read one by one give what the toolkit's own lookup gives.
void TestSettingsFileGuard::readsWhatTheToolkitReads()
{
    QFETCH(QStringList, places);
    QFETCH(int, count);
    QFETCH(bool, hostileSystemFile);
    for (int i = 0; i < int(sizeof kPlaces / sizeof kPlaces[0]); ++i) {
        QByteArray text;
        if (places.contains(QLatin1String(kPlaces[i])))
            text += "[TUTORIALS]\nCount=" + QByteArray::number(i + 1) + "\n";
        if (hostileSystemFile && i == 2)
            text += "[MOUSE_SPEED]\nSpeed=@Variant" + HugeList + "\n";
        if (!text.isEmpty())
            settings_test::writeSettingsFile(placedFile(QLatin1String(kPlaces[i])), text);
    }
    const QByteArray systemBytes = fileBytes(placedFile(QStringLiteral("sys1 app")));
    if (!hostileSystemFile)
        QCOMPARE(QSettings().value(QStringLiteral("TUTORIALS/Count"), 0).toInt(), count);

    ReadConfigPrivate record;
    readSettings(record);
    QCOMPARE(record.tutorialCount, count);
    QCOMPARE(record.mouseSpeed, hostileSystemFile ? 0 : 8);
    QCOMPARE(fileBytes(placedFile(QStringLiteral("sys1 app"))), systemBytes); // never rewritten
}

void TestSettingsFileGuard::unwritableHostileFile_data()
{
    QTest::addColumn<bool>("organisation"); // the hostile file is the organisation's, else the application's
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("copyPossible");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<int>("count");      // TUTORIALS/Count, 4 in the file
    QTest::addColumn<int>("mouseSpeed"); // MOUSE_SPEED/Speed, serialised in the file
    QTest::newRow("file and folder read-only") << false << 0444 << 0555 << true << false << 4 << 0;
    QTest::newRow("organisation's file and folder read-only") << true << 0444 << 0555 << true << false << 4 << 0;
    // Never rewritten in place: on a full disk that would cut the file short.
    QTest::newRow("folder read-only, file writable") << false << 0666 << 0555 << true << false << 4 << 0;
    // Without a private copy the file is not read at all: defaults.
    QTest::newRow("no copy can be made") << false << 0444 << 0555 << false << false << 0 << 8;
}

// A file that cannot be made safe on disk is read from a safe copy; saves into it fail
// quietly, as saves into a read-only file do, and leave it as it was.
void TestSettingsFileGuard::unwritableHostileFile()
{
    QFETCH(bool, organisation);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, copyPossible);
    QFETCH(bool, rewritten);
    QFETCH(int, count);
    QFETCH(int, mouseSpeed);
    const QString path = organisation ? organisationFile() : settings_test::storePath();
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray hostile = "[TUTORIALS]\nCount=4\n[MOUSE_SPEED]\nSpeed=@Variant" + HugeList + "\n";
    settings_test::writeSettingsFile(path, hostile);
    QVERIFY(setMode(path, fileMode));
    QVERIFY(setMode(folder, folderMode));
    if (!copyPossible) {
        qputenv("TMPDIR", QFile::encodeName(testHome() + QStringLiteral("/no-such-folder")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot make a safe copy of .*VornApp.conf")));
    }

    ReadConfigPrivate record;
    ReadConfigPrivate again;
    {
        // Root may write anywhere: be a user the modes bind.
        FileSystemFaults::AsOtherUser otherUser;
        readSettings(record);
        record.mouseSpeed = 5;
        writeSettingsGroup(record, SettingsGroup::MouseSpeed);
        readSettings(again);
    }
    qputenv("TMPDIR", QFile::encodeName(sharedTemp));
    const QByteArray after = fileBytes(path);
    // The failed save stays pending in the toolkit's cache of the file; gone, it cannot
    // make a later read of the file, writable again, deserialise the value.
    QFile::remove(path);
    QVERIFY(setMode(folder, 0755));

    QCOMPARE(record.tutorialCount, count);
    QCOMPARE(record.digitalLaser.size, 40);
    QCOMPARE(again.mouseSpeed, rewritten ? 5 : mouseSpeed);
    if (rewritten)
        QVERIFY(!after.contains("=@Variant"));
    else
        QCOMPARE(after, hostile);
    QCOMPARE(QDir(sharedTemp).entryList(QDir::Files), QStringList()); // no copy left behind
}

// As the update library reads its address: by names of its own, from every file.
void TestSettingsFileGuard::otherReadersRewriteNothing()
{
    const QByteArray hostile = "[UPDATE]\nOther=@Variant" + HugeList + "\n";
    settings_test::writeStore(hostile);
    settings_test::writeSettingsFile(placedFile(QStringLiteral("sys1 org")),
                                     "[UPDATE]\nUrl=https://updates.example/check\nOther=@Variant" + HugeList + "\n");
    const GuardedSettings settings(QStringLiteral("VornApp"), QStringLiteral("VornApp"));
    QCOMPARE(settings.value(QStringLiteral("UPDATE/Url"), QVariant()).toString(),
             QStringLiteral("https://updates.example/check"));
    QVERIFY(
        settings.value(QStringLiteral("UPDATE/Other"), QVariant()).toString().startsWith(QLatin1String("@Variant(")));
    QCOMPARE(settings.value(QStringLiteral("UPDATE/Missing"), 7).toInt(), 7);
    QCOMPARE(settings_test::storeBytes(), hostile);
}

QTEST_GUILESS_MAIN(TestSettingsFileGuard)
#include "TestSettingsFileGuard.moc"
