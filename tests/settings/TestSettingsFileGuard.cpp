// Serialised values in a damaged or hostile settings file: made plain text before the
// toolkit reads them, everything else left byte for byte.
#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsFileGuard.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsKeyTable.h"
#include "tests/settings/TestHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {

// A list of 2^31 - 1 elements: reading it as a value throws std::bad_alloc.
const QByteArray HugeList = QByteArrayLiteral("(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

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
    void savesReachAHostileFile();
};

void TestSettingsFileGuard::initTestCase()
{
    REQUIRE_OWN_TEST_HOME();
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
}

void TestSettingsFileGuard::init()
{
    settings_test::removeStore();
}

void TestSettingsFileGuard::defusedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("defused");
    const QByteArray v = "@Variant(x)";
    const QByteArray d = "@@Variant(x)";
    QTest::newRow("value") << "[A]\nk=" + v + "\n" << "[A]\nk=" + d + "\n";
    QTest::newRow("blanks before") << "k= \t" + v << "k= \t" + d;
    QTest::newRow("hex escape") << QByteArray("k=\\x40Variant(x)") << "k=" + d;
    QTest::newRow("hex escape beyond 16 bits") << QByteArray("k=\\x10040Variant(x)") << "k=" + d;
    QTest::newRow("octal escape") << QByteArray("k=\\100Variant(x)") << "k=" + d;
    QTest::newRow("quoted") << "k=\"" + v + "\"" << "k=\"" + d + "\"";
    QTest::newRow("after empty quotes") << "k=\"\" " + v << "k=\"\" " + d;
    QTest::newRow("continued line") << QByteArray("k=@Var\\\niant(x)") << QByteArray("k=@@Var\\\niant(x)");
    QTest::newRow("list element") << "k=1, " + v + ",2" << "k=1, " + d + ",2";
    QTest::newRow("CRLF lines") << "k=1\r\nj=" + v + "\r\n" << "k=1\r\nj=" + d + "\r\n";
    // What the reader takes as text already, or never reads as a value, stays.
    QTest::newRow("already plain") << "k=" + d << "k=" + d;
    QTest::newRow("inside a string form") << "k=@String(" + v + ")" << "k=@String(" + v + ")";
    QTest::newRow("not at the start") << "k=a" + v << "k=a" + v;
    QTest::newRow("comma inside quotes") << "k=\"a," + v + "\"" << "k=\"a," + v + "\"";
    QTest::newRow("escaped blank before") << "k=\\x20" + v << "k=\\x20" + v;
    QTest::newRow("comment line") << "; k=" + v << "; k=" + v;
    QTest::newRow("after a comment mark") << "k=1;" + v << "k=1;" + v;
    QTest::newRow("section name") << "[" + v + "]" << "[" + v + "]";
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
    QTest::newRow("beside the good value")
        << "[TUTORIALS]\nCount=4\nOther=@Variant" + HugeList + "\n[MOUSE_SPEED]\nSpeed=@Variant" + HugeList + "\n";
}

void TestSettingsFileGuard::hostileFileStartsWithTheGoodValues()
{
    QFETCH(QByteArray, text);
    settings_test::writeStore(text);
    ReadConfigPrivate record;
    readSettings(record);
    QCOMPARE(record.tutorialCount, 4); // kept
    QCOMPARE(record.mouseSpeed, 0);    // not a number
    QCOMPARE(record.digitalLaser.size, 40); // missing: the default
}

void TestSettingsFileGuard::savesReachAHostileFile()
{
    // The organisation's file is read for keys the application's file lacks.
    const QString organisationFile =
        QFileInfo(settings_test::storePath()).absolutePath() + QStringLiteral("/../VornApp.conf");
    writeFile(organisationFile, "[MARK_KEY]\nLong_Input=@Variant" + HugeList + "\n");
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
    QVERIFY(QFile::remove(organisationFile));
}

QTEST_GUILESS_MAIN(TestSettingsFileGuard)
#include "TestSettingsFileGuard.moc"
