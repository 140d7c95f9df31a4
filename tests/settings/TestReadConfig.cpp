// The one settings record of the process: first access, changes in memory, saves, and
// what a restart sees. Test functions run in order and share the one instance.
#include "settings/ReadConfig.h"
#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsStore.h"
#include "support/SystemUtilities.h"
#include "tests/settings/SettingsKeyTable.h"
#include "tests/settings/TestHomeGuard.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace settings_test;

namespace {

// The persisted part of the instance, as a record the key table can read.
ReadConfigPrivate persistedCopy(ReadConfig* config)
{
    ReadConfigPrivate r;
    r.autoRun = config->autoRun();
    r.antiLost = config->antiLost();
    r.markKey = config->markKey();
    r.eraseKey = config->eraseKey();
    r.digitalLaser = config->digitalLaser();
    r.spotLight = config->spotLight();
    r.magnifyingGlass = config->magnifyingGlass();
    r.mouseSpeed = config->mouseSpeed();
    r.tutorialCount = config->tutorialCount();
    return r;
}

QStringList storeGroups()
{
    QStringList groups = QSettings().childGroups();
    groups.sort();
    return groups;
}

// Plain functions rather than pointers to members: GCC 12's sanitizer build called the
// first member for every row.
const struct
{
    const char* group;
    void (*save)(ReadConfig*);
} kSaves[] = {
    { "RUNNING", [](ReadConfig* c) { c->saveRunning(); } },
    { "ANTI_LOST", [](ReadConfig* c) { c->saveAntiLost(); } },
    { "MARK_KEY", [](ReadConfig* c) { c->saveMarkKey(); } },
    { "ERAS_KEY", [](ReadConfig* c) { c->saveEraseKey(); } },
    { "DIGITAL_LASER", [](ReadConfig* c) { c->saveDigitalLaser(); } },
    { "SPOT_LIGHT", [](ReadConfig* c) { c->saveSpotLight(); } },
    { "MAGNIFYING_GLASS", [](ReadConfig* c) { c->saveMagnifyingGlass(); } },
    { "MOUSE_SPEED", [](ReadConfig* c) { c->saveMouseSpeed(); } },
    { "PRESENTATION_SCREEN", [](ReadConfig* c) { c->savePresentationScreen(); } },
};

// Runs a fresh process on the same store; its "name=value" lines.
QMap<QString, QString> runProbe(const QStringList& steps)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ReadConfigProbe"), steps);
    QMap<QString, QString> values;
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        qWarning() << "probe failed:" << probe.readAllStandardError();
        return values;
    }
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

} // namespace

class TestReadConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firstAccessFromManyThreadsBuildsOne();
    void firstStartHasDefaultsAndWritesOnlyAppPath();
    void changesStayInMemoryUntilSaved();
    void eachSaveWritesItsOwnGroup_data();
    void eachSaveWritesItsOwnGroup();
    void saveAllWritesEverythingButTheTourCount();
    void saveTutorialsCountsEachClose();
    void restartStartsWithTheLaserAndForgetsRunTimeValues();
    void tourCountFromTheStore_data();
    void tourCountFromTheStore();
};

void TestReadConfig::initTestCase()
{
    REQUIRE_OWN_TEST_HOME();
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    removeStore();
}

void TestReadConfig::firstAccessFromManyThreadsBuildsOne()
{
    constexpr int kThreads = 8;
    std::atomic<bool> go { false };
    std::vector<ReadConfig*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            seen[size_t(i)] = ReadConfig::instance();
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();

    ReadConfig* config = ReadConfig::instance();
    QVERIFY(config);
    for (ReadConfig* p : seen)
        QCOMPARE(p, config);
    QCOMPARE(config->thread(), QCoreApplication::instance()->thread());
    QVERIFY(!config->parent());
}

void TestReadConfig::firstStartHasDefaultsAndWritesOnlyAppPath()
{
    ReadConfig* config = ReadConfig::instance();
    const ReadConfigPrivate record = persistedCopy(config);
    for (const KeyRow& row : keyTable())
        QVERIFY2(row.get(record) == row.defaultValue, qPrintable(rowName(row)));
    QCOMPARE(config->penModel(), 1);
    QCOMPARE(config->penConnected(), false);
    QCOMPARE(config->lightType(), int(DigitalLaser));
    QVERIFY(config->digitalLaser().colorName.isEmpty());

    QSettings store;
    QCOMPARE(store.allKeys(), QStringList { QStringLiteral("AppPath/Path") });
    QCOMPARE(store.value(QStringLiteral("AppPath/Path")).toString(), applicationDirPathNative());
}

void TestReadConfig::changesStayInMemoryUntilSaved()
{
    ReadConfig* config = ReadConfig::instance();
    const QByteArray before = storeBytes();

    ReadConfigPrivate wanted = persistedCopy(config);
    for (const KeyRow& row : keyTable()) {
        if (QLatin1String(row.group) != QLatin1String("TUTORIALS")) // only saveTutorials changes it
            row.set(wanted, row.sample);
    }
    config->autoRun() = wanted.autoRun;
    config->antiLost() = wanted.antiLost;
    config->markKey() = wanted.markKey;
    config->eraseKey() = wanted.eraseKey;
    static_cast<LightConfig&>(config->digitalLaser()) = wanted.digitalLaser;
    config->spotLight() = wanted.spotLight;
    config->magnifyingGlass() = wanted.magnifyingGlass;
    config->mouseSpeed() = wanted.mouseSpeed;
    config->digitalLaser().colorName = QStringLiteral("#ff0000");
    config->setLightType(MagnifyingGlass);
    config->setPenModel(4);
    config->setPenConnected(true);

    // The references reach the one record: a second look sees the changes.
    ReadConfig* again = ReadConfig::instance();
    QCOMPARE(again->markKey().singleInput, QStringLiteral("162,65"));
    QCOMPARE(again->spotLight().size, 222);
    QCOMPARE(again->autoRun(), false);
    QCOMPARE(again->lightType(), int(MagnifyingGlass));
    QCOMPARE(again->penModel(), 4);
    QVERIFY(again->penConnected());

    QCOMPARE(storeBytes(), before);
}

void TestReadConfig::eachSaveWritesItsOwnGroup_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < sizeof kSaves / sizeof kSaves[0]; ++i)
        QTest::newRow(kSaves[i].group) << int(i);
}

void TestReadConfig::eachSaveWritesItsOwnGroup()
{
    QFETCH(int, index);
    removeStore();
    ReadConfig* config = ReadConfig::instance();
    kSaves[index].save(config);
    QCOMPARE(storeGroups(), QStringList { QLatin1String(kSaves[index].group) });
}

void TestReadConfig::saveAllWritesEverythingButTheTourCount()
{
    removeStore();
    ReadConfig* config = ReadConfig::instance();
    config->saveAll();

    QStringList expected;
    for (const auto& save : kSaves)
        expected << QLatin1String(save.group);
    expected.sort();
    QCOMPARE(storeGroups(), expected);

    // A new load reads back exactly what is in memory, key by key.
    ReadConfigPrivate loaded;
    readSettings(loaded);
    const ReadConfigPrivate inMemory = persistedCopy(config);
    for (const KeyRow& row : keyTable())
        QVERIFY2(row.get(loaded) == row.get(inMemory), qPrintable(rowName(row)));
}

void TestReadConfig::saveTutorialsCountsEachClose()
{
    ReadConfig* config = ReadConfig::instance();
    QCOMPARE(config->tutorialCount(), 0);
    config->saveTutorials();
    config->saveTutorials();
    QCOMPARE(config->tutorialCount(), 2);
    QCOMPARE(QSettings().value(QStringLiteral("TUTORIALS/Count")).toInt(), 2);
}

// The store now holds everything saved above, with the magnifier selected and model 4
// set in memory; none of the run-time values may come back.
void TestReadConfig::restartStartsWithTheLaserAndForgetsRunTimeValues()
{
    const QMap<QString, QString> values = runProbe({});
    QCOMPARE(values.value(QStringLiteral("tutorialCount")), QStringLiteral("2"));
    QCOMPARE(values.value(QStringLiteral("lightType")), QStringLiteral("0"));
    QCOMPARE(values.value(QStringLiteral("penModel")), QStringLiteral("1"));
    QCOMPARE(values.value(QStringLiteral("penConnected")), QStringLiteral("0"));
    QCOMPARE(values.value(QStringLiteral("colorName")), QString());
}

void TestReadConfig::tourCountFromTheStore_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("afterTwoCloses");
    QTest::newRow("missing") << QByteArray() << 2;
    QTest::newRow("counted before") << QByteArray("5") << 7;
    QTest::newRow("damaged") << QByteArray("many") << 2;
    QTest::newRow("negative") << QByteArray("-1") << 1;
    QTest::newRow("near the largest") << QByteArray("2147483646") << 2147483647;
    QTest::newRow("the largest stays") << QByteArray("2147483647") << 2147483647;
}

void TestReadConfig::tourCountFromTheStore()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, afterTwoCloses);
    writeStore(stored.isNull() ? QByteArray() : "[TUTORIALS]\nCount=" + stored + "\n");

    const QMap<QString, QString> values =
        runProbe({ QStringLiteral("saveTutorials"), QStringLiteral("saveTutorials") });
    QCOMPARE(values.value(QStringLiteral("tutorialCount")), QString::number(afterTwoCloses));
    QCOMPARE(QSettings().value(QStringLiteral("TUTORIALS/Count")).toInt(), afterTwoCloses);
}

QTEST_GUILESS_MAIN(TestReadConfig)
#include "TestReadConfig.moc"
