// The sound effects' library, loaded from the directory it is looked for in: a real effect
// from the build's library, and nothing (the program silent, not stopped) where the
// library is missing or is no library.

#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include "platform/SoundEffectLoader.h"
#include "tests/testlib/TestPaths.h"

class TestSoundEffectLoader : public QObject
{
    Q_OBJECT

private slots:
    void noLibraryGivesNoSound_data();
    void noLibraryGivesNoSound();
    void theBuildsLibraryMakesASoundEffect();
};

void TestSoundEffectLoader::noLibraryGivesNoSound_data()
{
    QTest::addColumn<QByteArray>("fileContents"); // empty: no file
    QTest::newRow("no library") << QByteArray();
    QTest::newRow("a file that is no library") << QByteArray("not a library\n");
}

void TestSoundEffectLoader::noLibraryGivesNoSound()
{
    QFETCH(QByteArray, fileContents);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!fileContents.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("libVornSound.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContents);
    }
    setSoundLibraryDirectory(dir.path());
    QCOMPARE(newSoundEffect(), nullptr);
    QCOMPARE(newSoundEffect(), nullptr); // asked again: still nothing, no crash
}

void TestSoundEffectLoader::theBuildsLibraryMakesASoundEffect()
{
    setSoundLibraryDirectory(binDir());
    const std::unique_ptr<QObject> made(newSoundEffect());
    auto* sound = qobject_cast<QSoundEffect*>(made.get());
    QVERIFY(sound);
    // Driven through its properties, as the application drives it.
    QVERIFY(sound->setProperty("volume", 0.5));
    QCOMPARE(sound->volume(), 0.5);
    QVERIFY(sound->setProperty("source", QUrl(QStringLiteral("file:///nonexistent.wav"))));
    QCOMPARE(sound->source(), QUrl(QStringLiteral("file:///nonexistent.wav")));
    QCOMPARE(sound->property("playing").toBool(), false);
    const std::unique_ptr<QObject> second(newSoundEffect());
    QVERIFY(second && second != made);
}

QTEST_GUILESS_MAIN(TestSoundEffectLoader)
#include "TestSoundEffectLoader.moc"
