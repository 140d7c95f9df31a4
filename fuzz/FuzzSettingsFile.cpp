// The settings file as anyone may have left it: any bytes. Loading must keep every value
// that is good, give the default for every key that is missing and 0 for every value
// that is not a 32-bit integer, and leave the run-time values alone; saving every group
// of what was loaded and loading again must give the same record back, so a damaged file
// loses nothing the application saves into it. A file the toolkit cannot parse is kept
// aside, as it was, by the first save.
#include <algorithm>
#include <cstdint>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "fuzz/FuzzCheck.h"
#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsFileGuard.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsKeyTable.h"

using namespace settings_test;

namespace {

// A text is a good integer when, but for surrounding white space, it is an optional
// sign and decimal digits whose value fits in 32 bits.
bool goodInteger(const QString& text, int* value)
{
    const QString t = text.trimmed();
    int at = 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        at = 1;
    if (at == t.size())
        return false;
    qint64 n = 0;
    for (; at < t.size(); ++at) {
        const QChar c = t[at];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
        if (n > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    n = negative ? -n : n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    *value = int(n);
    return true;
}

// What a present value loads as. Values of other types than text (the file's
// "@Variant(...)" and "@ByteArray(...)" forms, lists from unquoted commas) go through the
// toolkit's conversion, as the store documents.
int integerValue(const QVariant& raw)
{
    int value = 0;
    if (raw.userType() == QMetaType::QString)
        return goodInteger(raw.toString(), &value) ? value : 0;
    if (raw.userType() == QMetaType::QStringList)
        return 0;
    bool ok = false;
    const qlonglong n = raw.toLongLong(&ok);
    return ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}

// What the store must load for one key of the file.
QVariant expectedValue(const KeyRow& row, const QSettings& file)
{
    const QString key = rowName(row);
    switch (row.kind) {
    case Kind::Flag:
        return file.contains(key) ? QVariant::fromValue(integerValue(file.value(key)) != 0) : row.defaultValue;
    case Kind::Integer:
        return file.contains(key) ? QVariant::fromValue(integerValue(file.value(key))) : row.defaultValue;
    case Kind::Text: {
        const QVariant raw = file.value(key);
        return raw.userType() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char(',')) : raw.toString();
    }
    }
    return QVariant();
}

// Control characters as escapes, so that a message shows the whole value.
QString show(const QVariant& v)
{
    QString text;
    for (const QChar c : v.toString())
        text += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return text;
}

// Run-time values that loading must leave as they are.
constexpr int PenModelMark = 77;
constexpr int LightTypeMark = 5;

ReadConfigPrivate load()
{
    ReadConfigPrivate record;
    record.penModel = PenModelMark;
    record.penConnected = true;
    record.lightType = LightTypeMark;
    record.digitalLaser.colorName = QStringLiteral("#123456");
    readSettings(record);
    FUZZ_CHECK(record.penModel == PenModelMark && record.penConnected && record.lightType == LightTypeMark
                   && record.digitalLaser.colorName == QLatin1String("#123456"),
               "loading changed a run-time value");
    return record;
}

QTemporaryDir* home = nullptr;
unsigned serial = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    silenceQtMessages();
    // Settings of its own, and a system folder of its own to fall back on; in memory where it
    // can be, as every save syncs its file to disk.
    // Static, so that it is removed when the run ends.
    const QString memory = QStringLiteral("/dev/shm");
    static QTemporaryDir dir(QFileInfo(memory).isWritable() ? memory + QStringLiteral("/vorn-fuzz-XXXXXX")
                                                            : QDir::tempPath() + QStringLiteral("/vorn-fuzz-XXXXXX"));
    home = &dir;
    FUZZ_CHECK(home->isValid(), "no temporary directory");
    qputenv("XDG_CONFIG_HOME", home->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home->filePath(QStringLiteral("system")).toLocal8Bit());
    new QCoreApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QDir().mkpath(home->filePath(QStringLiteral("config/VornApp")));
    QDir().mkpath(home->filePath(QStringLiteral("system/VornApp")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A file of its own each time: the toolkit keeps parsed files by name and would
    // otherwise trust a file of the same size and time stamp.
    const QString name = QStringLiteral("VornApp-%1").arg(++serial);
    QCoreApplication::setApplicationName(name);
    const QString path = home->filePath(QStringLiteral("config/VornApp/%1.conf").arg(name));
    // The organisation's file, read for keys the application's file lacks, and the
    // system folder's file, read after both, hold the same: a key missing from one is
    // missing from all, so the expected values stay. The system file is never rewritten:
    // holding a serialised value, it is read from a private copy.
    const QString organisationPath = home->filePath(QStringLiteral("config/VornApp.conf"));
    const QString systemPath = home->filePath(QStringLiteral("system/VornApp/%1.conf").arg(name));
    for (const QString& p : { path, organisationPath, systemPath }) {
        QFile file(p);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), "cannot write %s", qPrintable(p));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // Made plain once, the text stays as it is.
    const QByteArray original(reinterpret_cast<const char*>(data), int(size));
    const QByteArray defused = defusedSettingsText(original);
    FUZZ_CHECK(defusedSettingsText(defused) == defused, "defusing twice changes the text again");

    const ReadConfigPrivate loaded = load();
    {
        const QSettings file(path, QSettings::IniFormat);
        for (const KeyRow& row : keyTable()) {
            const QVariant expected = expectedValue(row, file);
            FUZZ_CHECK(row.get(loaded) == expected, "%s loaded as \"%s\", expected \"%s\" (stored \"%s\")",
                       qPrintable(rowName(row)), qPrintable(show(row.get(loaded))), qPrintable(show(expected)),
                       qPrintable(show(file.value(rowName(row)))));
        }
    }

    // Parsed as the toolkit parses it, from a name its cache has not seen.
    const QString probe = home->filePath(QStringLiteral("probe-%1.conf").arg(serial));
    {
        QFile file(probe);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), "cannot write %s", qPrintable(probe));
        file.write(defused);
    }
    const bool damaged = [&] {
        QSettings reader(probe, QSettings::IniFormat);
        reader.allKeys();
        return reader.status() == QSettings::FormatError;
    }();
    QFile::remove(probe);

    for (SettingsGroup group : kSavedGroups)
        writeSettingsGroup(loaded, group);
    // Kept aside by the first save when the file the toolkit read fails to parse, as it
    // was read; a later save may keep aside what the toolkit itself wrote back from junk
    // (a key it writes in a form it then cannot read), its values saved anew all the same.
    QStringList aside = QDir(QFileInfo(path).absolutePath())
                            .entryList({ QFileInfo(path).fileName() + QStringLiteral(".damaged-*") }, QDir::Files);
    std::sort(aside.begin(), aside.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b; // "-2" after the unnumbered one
    });
    FUZZ_CHECK(!damaged || !aside.isEmpty(), "a file the toolkit cannot parse was not kept aside");
    for (int i = 0; i < aside.size(); ++i) {
        QFile kept(QFileInfo(path).absoluteDir().filePath(aside[i]));
        FUZZ_CHECK(kept.open(QIODevice::ReadOnly), "cannot read %s", qPrintable(aside[i]));
        FUZZ_CHECK(!damaged || i > 0 || kept.readAll() == defused, "the file kept aside is not the file read");
        kept.remove();
    }
    const ReadConfigPrivate reloaded = load();
    for (const KeyRow& row : keyTable())
        FUZZ_CHECK(row.get(reloaded) == row.get(loaded), "%s saved as \"%s\", loaded again as \"%s\"; the file:\n%s",
                   qPrintable(rowName(row)), qPrintable(show(row.get(loaded))), qPrintable(show(row.get(reloaded))),
                   [&] {
                       QFile file(path);
                       file.open(QIODevice::ReadOnly);
                       return file.readAll();
                   }()
                       .constData());

    QFile::remove(path);
    QFile::remove(organisationPath);
    QFile::remove(systemPath);
    return 0;
}
