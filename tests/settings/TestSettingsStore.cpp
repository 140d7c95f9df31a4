// The persistent side of the settings record: keys, defaults, damaged values, writes.
#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsKeyTable.h"
#include "tests/settings/TestHomeGuard.h"

#include <QDir>
#include <QSet>
#include <QtTest>

using namespace settings_test;

namespace {

ReadConfigPrivate freshRead()
{
    ReadConfigPrivate record;
    readSettings(record);
    return record;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void storeLivesInTheUsersConfigDirectory();
    void freshStoreGivesDefaults_data();
    void freshStoreGivesDefaults();
    void damagedValue_data();
    void damagedValue();
    void readingWritesNothing_data();
    void readingWritesNothing();
    void eachGroupWritesExactlyItsKeys_data();
    void eachGroupWritesExactlyItsKeys();
    void flagsAreStoredAsZeroOrOne();
    void everyKeyRoundTrips();
    void valueRoundTrips_data();
    void valueRoundTrips();
    void applicationPathIsWrittenAsText();
    void languageIsReadAndNeverWritten();
};

void TestSettingsStore::initTestCase()
{
    REQUIRE_OWN_TEST_HOME();
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
}

void TestSettingsStore::init() { removeStore(); }

void TestSettingsStore::storeLivesInTheUsersConfigDirectory()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!configHome.isEmpty());
    QCOMPARE(storePath(), QDir(configHome).filePath(QStringLiteral("VornApp/VornApp.conf")));
}

void TestSettingsStore::freshStoreGivesDefaults_data()
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < keyTable().size(); ++i)
        QTest::newRow(qPrintable(rowName(keyTable()[i]))) << int(i);
}

void TestSettingsStore::freshStoreGivesDefaults()
{
    QFETCH(int, row);
    const KeyRow& key = keyTable()[size_t(row)];
    QCOMPARE(key.get(freshRead()), key.defaultValue);
}

// What a hand-edited or damaged file reads as. Every other key keeps its default.
void TestSettingsStore::damagedValue_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("expected");

    const QString size = QStringLiteral("Size");
    const QString laser = QStringLiteral("DIGITAL_LASER");
    const struct
    {
        const char* name;
        const char* stored;
        int expected;
    } integers[] = {
        { "text", "abc", 0 },
        { "empty", "", 0 },
        { "negative", "-5", -5 },
        { "plus sign", "+7", 7 },
        { "quoted number", "\"77\"", 77 },
        { "padded", "  12  ", 12 },
        { "digits then text", "12abc", 0 },
        { "decimal fraction", "3.5", 0 },
        { "hexadecimal", "0x10", 0 },
        { "comma list", "1,2", 0 },
        { "largest", "2147483647", 2147483647 },
        { "smallest", "-2147483648", -2147483647 - 1 },
        { "one past largest", "2147483648", 0 },
        { "wraps to the default in 32 bits", "4294967336", 0 },
        { "beyond 64 bits", "99999999999999999999", 0 },
        { "bad variant", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QRect)", 0 },
    };
    for (const auto& row : integers) {
        QTest::newRow(qPrintable(QStringLiteral("size, ") + QLatin1String(row.name)))
            << laser << size << QByteArray(row.stored) << QVariant(row.expected);
    }

    const QString running = QStringLiteral("RUNNING");
    const QString run = QStringLiteral("Run");
    const struct
    {
        const char* name;
        const char* stored;
        bool expected;
    } flags[] = {
        { "zero", "0", false },         { "two", "2", true },   { "minus one", "-1", true },
        { "word true", "true", false }, { "empty", "", false }, { "wraps to one in 32 bits", "4294967297", false },
    };
    for (const auto& row : flags) {
        QTest::newRow(qPrintable(QStringLiteral("flag, ") + QLatin1String(row.name)))
            << running << run << QByteArray(row.stored) << QVariant(row.expected);
    }

    const QString markKey = QStringLiteral("MARK_KEY");
    const QString input = QStringLiteral("Single_Input");
    QTest::newRow("key list, quoted") << markKey << input << QByteArray("\"162,65\"")
                                      << QVariant(QStringLiteral("162,65"));
    QTest::newRow("key list, unquoted") << markKey << input << QByteArray("162,65")
                                        << QVariant(QStringLiteral("162,65"));
    QTest::newRow("key list, one code") << markKey << input << QByteArray("112") << QVariant(QStringLiteral("112"));
    QTest::newRow("key list, empty") << markKey << input << QByteArray("") << QVariant(QString());
    QTest::newRow("action id as text") << markKey << QStringLiteral("Single_Click") << QByteArray("Custom")
                                       << QVariant(0);
}

void TestSettingsStore::damagedValue()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, expected);

    writeStore("[" + group.toLatin1() + "]\n" + key.toLatin1() + "=" + stored + "\n");
    const ReadConfigPrivate record = freshRead();
    for (const KeyRow& row : keyTable()) {
        const bool damaged = group == QLatin1String(row.group) && key == QLatin1String(row.key);
        QCOMPARE(row.get(record), damaged ? expected : row.defaultValue);
    }
}

void TestSettingsStore::readingWritesNothing_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << false << QByteArray();
    QTest::newRow("partial file") << true << QByteArray("[SPOT_LIGHT]\nSize=300\n");
    QTest::newRow("damaged file") << true << QByteArray("[RUNNING]\nRun=yes\n[MARK_KEY\n=\n");
}

void TestSettingsStore::readingWritesNothing()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    if (present)
        writeStore(content);
    const QDateTime stamp = QFileInfo(storePath()).lastModified();

    freshRead();

    QCOMPARE(QFileInfo::exists(storePath()), present);
    if (present) {
        QCOMPARE(storeBytes(), content);
        QCOMPARE(QFileInfo(storePath()).lastModified(), stamp);
    }
}

void TestSettingsStore::eachGroupWritesExactlyItsKeys_data()
{
    QTest::addColumn<int>("group");
    for (SettingsGroup group : kSavedGroups)
        QTest::newRow(qPrintable(settingsGroupName(group))) << int(group);
}

// Reading and writing share one key list in the store's code; this catches a key that
// both sides spell wrong.
void TestSettingsStore::eachGroupWritesExactlyItsKeys()
{
    QFETCH(int, group);
    const QString name = settingsGroupName(SettingsGroup(group));
    QSet<QString> expected;
    for (const KeyRow& row : keyTable()) {
        if (name == QLatin1String(row.group))
            expected << rowName(row);
    }
    QVERIFY(!expected.isEmpty());

    writeSettingsGroup(ReadConfigPrivate(), SettingsGroup(group));

    const QStringList written = QSettings().allKeys();
    QCOMPARE(QSet<QString>(written.begin(), written.end()), expected);
}

void TestSettingsStore::flagsAreStoredAsZeroOrOne()
{
    ReadConfigPrivate record;
    record.autoRun = true;
    record.antiLost = false;
    writeSettingsGroup(record, SettingsGroup::Running);
    writeSettingsGroup(record, SettingsGroup::AntiLost);
    const QByteArray bytes = storeBytes();
    QVERIFY2(bytes.contains("[RUNNING]\nRun=1\n"), bytes.constData());
    QVERIFY2(bytes.contains("[ANTI_LOST]\nRun=0\n"), bytes.constData());
}

void TestSettingsStore::everyKeyRoundTrips()
{
    ReadConfigPrivate saved;
    for (const KeyRow& row : keyTable())
        row.set(saved, row.sample);
    for (SettingsGroup group : kSavedGroups)
        writeSettingsGroup(saved, group);

    const ReadConfigPrivate loaded = freshRead();
    for (const KeyRow& row : keyTable()) {
        QVERIFY2(row.get(loaded) == row.sample, qPrintable(rowName(row)));
    }
}

// Values at the edges of what a field holds, and texts with the characters the file
// format treats specially.
void TestSettingsStore::valueRoundTrips_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    const QString laser = QStringLiteral("DIGITAL_LASER");
    const QString size = QStringLiteral("Size");
    QTest::newRow("largest") << laser << size << QVariant(2147483647);
    QTest::newRow("smallest") << laser << size << QVariant(-2147483647 - 1);
    QTest::newRow("negative") << laser << size << QVariant(-1);
    QTest::newRow("zero over a non-zero default") << laser << size << QVariant(0);

    const QString group = QStringLiteral("ERAS_KEY");
    const QString key = QStringLiteral("Long_Input");
    const char* texts[] = {
        "162,65",
        "162,",
        ",",
        "@162",
        "@@",
        "a;b#c=d",
        "[GROUP]",
        "back\\slash",
        "\"quoted\"",
        " padded ",
        "line\nbreak",
        "tab\there",
        "\xe4\xb8\xad\xe6\x96\x87",
    };
    for (const char* text : texts)
        QTest::newRow(text) << group << key << QVariant(QString::fromUtf8(text));
}

void TestSettingsStore::valueRoundTrips()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const KeyRow* row = findKey(group, key);
    QVERIFY(row);
    ReadConfigPrivate saved;
    row->set(saved, value);
    for (SettingsGroup g : kSavedGroups) {
        if (settingsGroupName(g) == group)
            writeSettingsGroup(saved, g);
    }
    QCOMPARE(row->get(freshRead()), value);
}

void TestSettingsStore::applicationPathIsWrittenAsText()
{
    const QString path = QStringLiteral("/opt/Vorn App/bin");
    writeApplicationPath(path);
    QSettings store;
    QCOMPARE(store.allKeys(), QStringList { QStringLiteral("AppPath/Path") });
    QCOMPARE(store.value(QStringLiteral("AppPath/Path")), QVariant(path));
}

// The user's choice of interface language is the user's alone: read with the rest, kept
// as written through every save, and never added by one.
void TestSettingsStore::languageIsReadAndNeverWritten()
{
    QCOMPARE(freshRead().language, QString());
    writeStore("[LANGUAGE]\nLanguage=en_GB\n[MOUSE_SPEED]\nSpeed=3\n");
    ReadConfigPrivate record = freshRead();
    QCOMPARE(record.language, QStringLiteral("en_GB"));
    QCOMPARE(record.mouseSpeed, 3);
    record.language = QStringLiteral("zh");
    for (SettingsGroup group : kSavedGroups)
        writeSettingsGroup(record, group);
    QVERIFY2(storeBytes().contains("[LANGUAGE]\nLanguage=en_GB\n"), storeBytes().constData());

    removeStore();
    for (SettingsGroup group : kSavedGroups)
        writeSettingsGroup(record, group);
    QVERIFY2(!storeBytes().contains("LANGUAGE"), storeBytes().constData());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
