// The settings file in trouble: unreadable, read-only, damaged, or on a full disk. The
// program starts with defaults where it cannot read, keeps what it can, and a save that
// cannot be made leaves the saved file as it was.
#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsFileGuard.h"
#include "settings/SettingsStore.h"
#include "tests/faults/FileSystemFaults.h"
#include "tests/settings/SettingsKeyTable.h"
#include "tests/settings/TestHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Not asked of a QSettings: that would open the file, and block on a FIFO there.
QString storeFile() { return userSettingsFile(); }

QString storeFolder() { return QFileInfo(storeFile()).absolutePath(); }

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record unlike the defaults in every key; seed tells two such records apart.
ReadConfigPrivate sampleRecord(int seed)
{
    ReadConfigPrivate r;
    for (const settings_test::KeyRow& row : settings_test::keyTable()) {
        QVariant value = row.sample;
        if (row.kind == settings_test::Kind::Integer)
            value = row.sample.toInt() + seed;
        else if (row.kind == settings_test::Kind::Text && seed)
            value = row.sample.toString() + QStringLiteral(",%1").arg(seed);
        row.set(r, value);
    }
    return r;
}

void writeAll(const ReadConfigPrivate& record)
{
    for (SettingsGroup group : settings_test::kSavedGroups)
        writeSettingsGroup(record, group);
}

ReadConfigPrivate readAll()
{
    ReadConfigPrivate record;
    readSettings(record);
    return record;
}

// Every persistent key with its value, as one comparable text.
QString persisted(const ReadConfigPrivate& r)
{
    QStringList keys;
    for (const settings_test::KeyRow& row : settings_test::keyTable())
        keys.append(settings_test::rowName(row) + QLatin1Char('=') + row.get(r).toString());
    return keys.join(QLatin1Char(' '));
}

// Each read and save runs in a process of its own, as the program reads once at start
// and saves at exit: the toolkit's in-process cache of the file would hide what is on
// disk. "read" prints the persisted fields; "write SEED" saves every group of
// sampleRecord(SEED) and the application path. otherUser: as a user without rights to
// root's files.
QString store(const QStringList& args, bool otherUser = false)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList all { QStringLiteral("--store") };
    if (otherUser)
        all << QStringLiteral("--other-user");
    child.start(QCoreApplication::applicationFilePath(), all + args);
    if (!child.waitForFinished(20000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("<store process failed>");
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

// One start and exit in a process of its own, whatever is at the settings path: "cycle"
// reads, saves every group of sampleRecord(1) and the application path, reads again
// and prints that; the process's messages go to errors. Empty when the process hung or
// failed.
QString cycleStore(QString* errors)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--store"), QStringLiteral("cycle") });
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished();
        return QString();
    }
    *errors = QString::fromLocal8Bit(child.readAllStandardError());
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        ? QString::fromUtf8(child.readAllStandardOutput()).trimmed()
        : QString();
}

// Lines of errors that contain part.
int linesWith(const QString& errors, const QString& part)
{
    return errors.split(QLatin1Char('\n')).filter(part).size();
}

struct stat statusOf(const QString& path, bool followLink)
{
    struct stat status
    { };
    const QByteArray name = QFile::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        status.st_mode = 0;
    return status;
}

// The files a damaged settings file was moved aside as.
QStringList keptAside()
{
    return QDir(storeFolder())
        .entryList({ QFileInfo(storeFile()).fileName() + QStringLiteral(".damaged-*") }, QDir::Files | QDir::System);
}

QString readStore(bool otherUser = false) { return store({ QStringLiteral("read") }, otherUser); }

void writeStore(int seed, bool otherUser = false)
{
    store({ QStringLiteral("write"), QString::number(seed) }, otherUser);
}

int runStoreMode(const QStringList& args)
{
    if (args.contains(QStringLiteral("--other-user")))
        new FileSystemFaults::AsOtherUser; // for the rest of this short process
    if (args.last() == QStringLiteral("cycle")) {
        readAll();
        writeAll(sampleRecord(1));
        writeApplicationPath(QStringLiteral("/opt/vornapp"));
        printf("%s\n", qPrintable(persisted(readAll())));
        return 0;
    }
    if (args.last() == QStringLiteral("read")) {
        printf("%s\n", qPrintable(persisted(readAll())));
        return 0;
    }
    writeAll(sampleRecord(args.last().toInt()));
    writeApplicationPath(QStringLiteral("/opt/vornapp"));
    return 0;
}

} // namespace

class TestSettingsFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unreadable_data();
    void unreadable();
    void readOnly();
    void damagedContent_data();
    void damagedContent();
    void cutAtAnyByte();
    void diskFullKeepsWhatWasSaved();
    void diskFullHostileFileLeftWhole();
    void notARegularFile_data();
    void notARegularFile();
    void savedThroughALink_data();
    void savedThroughALink();
    void tooLargeKeptAside();
    void unparsableKeptAside();

private:
    QString defaultText;
    bool mounted = false;
};

void TestSettingsFaults::initTestCase()
{
    REQUIRE_OWN_TEST_HOME();
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    QVERIFY(QDir().mkpath(storeFolder()));
    QFile::remove(storeFile());
    defaultText = readStore();
    QVERIFY(defaultText != persisted(sampleRecord(0)));
}

void TestSettingsFaults::init()
{
    for (const QString& aside : keptAside())
        QFile::remove(QDir(storeFolder()).filePath(aside));
    QFile::setPermissions(storeFolder(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
    QFile::remove(storeFile());
}

void TestSettingsFaults::cleanup()
{
    if (mounted)
        FileSystemFaults::unmount(storeFolder());
    mounted = false;
}

void TestSettingsFaults::unreadable_data()
{
    QTest::addColumn<bool>("folder"); // the folder unreadable, else the file
    QTest::newRow("file") << false;
    QTest::newRow("folder") << true;
}

// A start gives defaults for the run, and its save changes nothing on disk: writing
// the groups into a file that could not be read would throw the unread keys away.
void TestSettingsFaults::unreadable()
{
    QFETCH(bool, folder);
    writeStore(0);
    const QByteArray saved = fileBytes(storeFile());
    QVERIFY(!saved.isEmpty());
    const QString target = folder ? storeFolder() : storeFile();
    const QFile::Permissions before = QFile::permissions(target);
    QVERIFY(QFile::setPermissions(target, QFile::Permissions()));
    QCOMPARE(readStore(true), defaultText);
    writeStore(1, true);
    QVERIFY(QFile::setPermissions(target, before));
    QCOMPARE(fileBytes(storeFile()), saved);
    QCOMPARE(readStore(), persisted(sampleRecord(0)));
}

// The file reads as saved; saves fail quietly and leave it as it was.
void TestSettingsFaults::readOnly()
{
    writeStore(0);
    const QByteArray saved = fileBytes(storeFile());
    if (FileSystemFaults::mountsAvailable()) {
        QVERIFY(FileSystemFaults::bindReadOnly(storeFolder()));
        mounted = true;
    } else {
        QVERIFY(QFile::setPermissions(storeFile(), QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(storeFolder(), QFile::ReadOwner | QFile::ExeOwner));
    }
    QCOMPARE(readStore(), persisted(sampleRecord(0)));
    writeStore(1);
    QCOMPARE(fileBytes(storeFile()), saved);
    QCOMPARE(readStore(), persisted(sampleRecord(0)));
    if (mounted) {
        QVERIFY(FileSystemFaults::unmount(storeFolder()));
        mounted = false;
    } else {
        QVERIFY(QFile::setPermissions(storeFile(), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(storeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    writeStore(1); // writable again: saves go through
    QCOMPARE(readStore(), persisted(sampleRecord(1)));
}

void TestSettingsFaults::damagedContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mouseSpeed");    // MOUSE_SPEED/Speed as read
    QTest::addColumn<QString>("markInput"); // MARK_KEY/Single_Input
    QTest::addColumn<int>("spotSize");      // SPOT_LIGHT/Size

    const QByteArray good = "[MOUSE_SPEED]\nSpeed=12\n[MARK_KEY]\nSingle_Input=\"162,65\"\n[SPOT_LIGHT]\nSize=333\n";
    QTest::newRow("intact") << good << 12 << "162,65" << 333;
    QTest::newRow("binary noise only") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16) << 8 << "" << 410;
    // The noise's line swallows the section header after it; later groups still count.
    QTest::newRow("binary noise in front")
        << QByteArray("\x00\xff\xfe\x01garbage\x00\n", 14) + good << 8 << "162,65" << 333;
    QTest::newRow("section never closed")
        << QByteArray("[MOUSE_SPEED\nSpeed=12\n[SPOT_LIGHT]\nSize=333\n") << 12 << "" << 333;
    QTest::newRow("lines without a value")
        << QByteArray("[MOUSE_SPEED]\nSpeed\n=\n==\n[SPOT_LIGHT]\nSize=333\n") << 8 << "" << 333;
    QTest::newRow("value of another type") << QByteArray("[MOUSE_SPEED]\nSpeed=@Variant(\\0\\0\\0\\x7f)\n"
                                                         "[SPOT_LIGHT]\nSize=@Rect(1 2 3 4)\n")
                                           << 0 << "" << 0;
    QTest::newRow("unterminated quote: to the end")
        << QByteArray("[SPOT_LIGHT]\nSize=333\n[MARK_KEY]\nSingle_Input=\"162,65\n[MOUSE_SPEED]\nSpeed=12\n") << 8
        << "162,65\n[MOUSE_SPEED]\nSpeed=12\n"
        << 333;
    // Just within what a settings file may hold (tooLargeKeptAside: beyond it).
    QTest::newRow("one enormous line") << QByteArray("[MOUSE_SPEED]\nSpeed=") + QByteArray((1 << 20) - 4096, '9')
            + "\n[SPOT_LIGHT]\nSize=333\n"
                                       << 0 << "" << 333;
    QTest::newRow("key repeated: the last counts")
        << QByteArray("[MOUSE_SPEED]\nSpeed=3\nSpeed=12\n") << 12 << "" << 410;
}

// Whatever the file holds, a start reads a value for every key (the good lines' own,
// defaults elsewhere), and a save afterwards keeps the good keys of the other groups.
void TestSettingsFaults::damagedContent()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mouseSpeed);
    QFETCH(QString, markInput);
    QFETCH(int, spotSize);
    {
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ReadConfigPrivate record = readAll();
    QCOMPARE(record.mouseSpeed, mouseSpeed);
    QCOMPARE(record.markKey.singleInput, markInput);
    QCOMPARE(record.spotLight.size, spotSize);

    record.tutorialCount = 5;
    writeSettingsGroup(record, SettingsGroup::Tutorials);
    QCOMPARE(readStore(), persisted(record).trimmed());
}

// A file cut short, as by a crash of whatever wrote it: whatever the cut, every line
// that is whole reads as saved and no key reads a value that was never saved (a cut
// value reads as its beginning). A format error that the toolkit reports for a cut
// section header does not stop later saves: they rewrite the file with the good keys.
void TestSettingsFaults::cutAtAnyByte()
{
    writeAll(sampleRecord(0));
    const QByteArray saved = fileBytes(storeFile());
    struct Line
    {
        QString key;
        QString value;
        int end;
    }; // end: just past the value
    QList<Line> lines;
    QString section;
    for (int pos = 0; pos < saved.size();) {
        int next = saved.indexOf('\n', pos);
        next = next < 0 ? saved.size() : next;
        const QString text = QString::fromUtf8(saved.mid(pos, next - pos));
        if (text.startsWith(QLatin1Char('[')))
            section = text.mid(1, text.size() - 2);
        else if (text.contains(QLatin1Char('=')))
            lines.append({ section + QLatin1Char('/') + text.section(QLatin1Char('='), 0, 0),
                           text.section(QLatin1Char('='), 1).remove(QLatin1Char('"')), next });
        pos = next + 1;
    }
    QCOMPARE(lines.size(), 29); // every key of the ten groups

    for (int cut = 0; cut <= saved.size(); ++cut) {
        // A name of its own: a file the toolkit's cache has not seen.
        const QString copy = QStringLiteral("%1/cut-%2.conf").arg(QDir::tempPath()).arg(cut);
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(saved.left(cut));
        }
        {
            QSettings cutStore(copy, QSettings::IniFormat);
            const QSettings::Status status = cutStore.status();
            QVERIFY(status == QSettings::NoError || status == QSettings::FormatError);
            for (const Line& line : qAsConst(lines)) {
                const QVariant value = cutStore.value(line.key);
                const QString text = value.userType() == QMetaType::QStringList
                    ? value.toStringList().join(QLatin1Char(','))
                    : value.toString();
                if (cut >= line.end)
                    QVERIFY2(text == line.value, qPrintable(QStringLiteral("cut %1: %2").arg(cut).arg(line.key)));
                else
                    QVERIFY2(line.value.startsWith(text),
                             qPrintable(QStringLiteral("cut %1: %2").arg(cut).arg(line.key)));
            }
        }
        QFile::remove(copy);
    }
}

// A full disk refuses the save; the file keeps everything saved before, and once space
// is back the next save goes through.
void TestSettingsFaults::diskFullKeepsWhatWasSaved()
{
    if (!FileSystemFaults::mountsAvailable())
        QSKIP("needs a mount name space of its own (root)");
    QVERIFY(FileSystemFaults::mountSmall(storeFolder(), 16));
    mounted = true;
    writeStore(0);
    const QByteArray saved = fileBytes(storeFile());
    QVERIFY(!saved.isEmpty());
    const QString filler = FileSystemFaults::fill(storeFolder());

    writeStore(1);
    QCOMPARE(fileBytes(storeFile()), saved);
    QCOMPARE(readStore(), persisted(sampleRecord(0)));

    QVERIFY(QFile::remove(filler));
    writeStore(1);
    QCOMPARE(readStore(), persisted(sampleRecord(1)));
}

// A value that must be defused, on a full disk: no new file can be written beside the
// old one, and the old one is never rewritten in place (that cut it at the first full
// block, the keys after the cut lost). It is read from a private copy, left whole.
void TestSettingsFaults::diskFullHostileFileLeftWhole()
{
    if (!FileSystemFaults::mountsAvailable())
        QSKIP("needs a mount name space of its own (root)");
    QVERIFY(FileSystemFaults::mountSmall(storeFolder(), 32));
    mounted = true;
    QByteArray hostile =
        "[TUTORIALS]\nCount=4\n[MOUSE_SPEED]\nSpeed=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n[PADDING]\n";
    for (int i = 0; hostile.size() < 3 * 4096; ++i)
        hostile += "Key" + QByteArray::number(i) + "=" + QByteArray(60, 'x') + "\n";
    hostile += "[SPOT_LIGHT]\nSize=333\n";
    {
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(hostile), qint64(hostile.size()));
    }
    const QString filler = FileSystemFaults::fill(storeFolder());

    const ReadConfigPrivate record = readAll();
    QCOMPARE(record.tutorialCount, 4);
    QCOMPARE(record.mouseSpeed, 0); // the value's text, not a number
    QCOMPARE(record.spotLight.size, 333);
    writeSettingsGroup(record, SettingsGroup::MouseSpeed);
    QCOMPARE(fileBytes(storeFile()), hostile);
    QVERIFY(QFile::remove(filler));
}

void TestSettingsFaults::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a device of endless zeros") << QStringLiteral("zero");
    QTest::newRow("link to a device of endless random bytes") << QStringLiteral("random");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
}

// A device or a FIFO at the settings path: the start neither blocks nor reads it, runs on
// defaults, saves nothing, replaces nothing, and says so once.
void TestSettingsFaults::notARegularFile()
{
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(storeFile());
    // A device node of the test's own, as root: a save going wrong must not replace the
    // system's.
    const QString device = QDir::tempPath() + QStringLiteral("/device-") + kind;
    QFile::remove(device);
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else {
        const QString system =
            kind == QLatin1String("zero") ? QStringLiteral("/dev/zero") : QStringLiteral("/dev/urandom");
        const dev_t number = statusOf(system, true).st_rdev;
        const bool own =
            ::geteuid() == 0 && ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0644, number) == 0;
        if (::geteuid() == 0 && !own)
            QSKIP("root without a device node of its own: a wrong save could replace the system's");
        QVERIFY(QFile::link(own ? device : system, storeFile()));
    }
    const struct stat before = statusOf(storeFile(), false);

    QString errors;
    QCOMPARE(cycleStore(&errors), defaultText);
    const struct stat after = statusOf(storeFile(), false);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (kind != QLatin1String("fifo"))
        QVERIFY(S_ISCHR(statusOf(storeFile(), true).st_mode));
    QCOMPARE(linesWith(errors, QStringLiteral("is not a regular file; its settings are not read")), 1);
    QCOMPARE(linesWith(errors, QStringLiteral("settings are not saved")), 1);
    QFile::remove(storeFile());
    QFile::remove(device);
}

void TestSettingsFaults::savedThroughALink_data()
{
    QTest::addColumn<bool>("othersFile"); // the link names another user's file, else the user's own
    QTest::newRow("to the user's own file") << false;
    QTest::newRow("to another user's file") << true;
}

// A settings path that is a link: saves go to the file it names when that is the user's
// own; another user's file is left as it was (root's saves included), said once.
void TestSettingsFaults::savedThroughALink()
{
    QFETCH(bool, othersFile);
    if (othersFile && ::geteuid() != 0)
        QSKIP("only root can make another user's file");
    const QString target = QDir::tempPath() + QStringLiteral("/linked.conf");
    const QByteArray theirs = "[THEIRS]\nLine=kept\n";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(theirs);
    }
    if (othersFile)
        QVERIFY(::chown(QFile::encodeName(target).constData(), 4321, 4321) == 0);
    QVERIFY(QFile::link(target, storeFile()));

    QString errors;
    const QString read = cycleStore(&errors);
    QVERIFY(QFileInfo(storeFile()).isSymLink());
    if (othersFile) {
        QCOMPARE(read, defaultText);
        QCOMPARE(fileBytes(target), theirs);
        QCOMPARE(statusOf(target, false).st_uid, uid_t(4321));
        QCOMPARE(linesWith(errors, QStringLiteral("settings are not saved")), 1);
    } else {
        QCOMPARE(read, persisted(sampleRecord(1)));
        QVERIFY(fileBytes(target).contains("[THEIRS]"));
        QCOMPARE(readStore(), persisted(sampleRecord(1)));
    }
    QFile::remove(storeFile());
    QFile::remove(target);
}

// Far larger than any settings file: damaged. Kept aside as it was, never read; the
// start runs on defaults and says so once; the saves make a new file.
void TestSettingsFaults::tooLargeKeptAside()
{
    QByteArray huge = "[TUTORIALS]\nCount=4\n";
    huge += QByteArray(2 << 20, ';');
    {
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(huge);
    }
    QString errors;
    QCOMPARE(cycleStore(&errors), persisted(sampleRecord(1)));
    QCOMPARE(linesWith(errors, QStringLiteral("is larger than a settings file can be")), 1);
    const QStringList aside = keptAside();
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(QDir(storeFolder()).filePath(aside[0])), huge);
    QCOMPARE(readStore(), persisted(sampleRecord(1)));
}

// Binary junk with a quote left open before the settings: the toolkit's reader swallows
// the rest and reports a format error. The file is kept aside as it was before the save
// writes what was read; the new file holds every value, so nothing returns to its
// default at the next start but what the junk had hidden.
void TestSettingsFaults::unparsableKeptAside()
{
    const QByteArray damaged =
        QByteArray("\x01\x02\"\xfe\xff junk\n", 12) + "[TUTORIALS]\nCount=4\n[MOUSE_SPEED]\nSpeed=12\n";
    {
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    ReadConfigPrivate record = readAll();
    record.tutorialCount = 1;
    record.mouseSpeed = 3;
    writeSettingsGroup(record, SettingsGroup::Tutorials);
    const QStringList aside = keptAside();
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(QDir(storeFolder()).filePath(aside[0])), damaged);
    QCOMPARE(readStore(), persisted(record));
    QSettings saved(storeFile(), QSettings::IniFormat);
    saved.allKeys();
    QCOMPARE(saved.status(), QSettings::NoError);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--store") == 0) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
        QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
        return runStoreMode(app.arguments());
    }
    FileSystemFaults::isolateMounts();
    QCoreApplication app(argc, argv);
    TestSettingsFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSettingsFaults.moc"
