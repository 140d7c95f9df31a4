#include "settings/SettingsStore.h"

#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsFileGuard.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <limits>

namespace {

// The one list of every persistent key with its default. Reading and writing both walk
// it, so a key cannot be loaded under one name and saved under another. The record is
// const when writing; Io is a KeyReader or a KeyWriter.
template <class Io, class Key>
void visitKeyGroup(Io& io, Key& key)
{
    io.integer("Single_Click", key.singleClick, 0);
    io.integer("Long_Press", key.longPress, 0);
    io.text("Single_Input", key.singleInput);
    io.text("Long_Input", key.longInput);
}

template <class Io, class Light>
void visitLightGroup(Io& io, Light& light, int defaultSize, int defaultAngle)
{
    io.flag("Cursor", light.cursor, 0);
    io.flag("RetentionEffect", light.retentionEffect, 0);
    io.integer("Size", light.size, defaultSize);
    io.integer("Angle", light.angle, defaultAngle);
}

template <class Record, class Io>
void visitGroup(SettingsGroup group, Record& r, Io& io)
{
    switch (group) {
    case SettingsGroup::Running: io.flag("Run", r.autoRun, 1); break;
    case SettingsGroup::AntiLost: io.flag("Run", r.antiLost, 1); break;
    case SettingsGroup::MarkKey: visitKeyGroup(io, r.markKey); break;
    case SettingsGroup::EraseKey: visitKeyGroup(io, r.eraseKey); break;
    case SettingsGroup::DigitalLaser: visitLightGroup(io, r.digitalLaser, 40, 180); break;
    case SettingsGroup::SpotLight: visitLightGroup(io, r.spotLight, 410, 145); break;
    case SettingsGroup::MagnifyingGlass: visitLightGroup(io, r.magnifyingGlass, 416, 90); break;
    case SettingsGroup::Tutorials: io.integer("Count", r.tutorialCount, 0); break;
    case SettingsGroup::MouseSpeed: io.integer("Speed", r.mouseSpeed, 8); break;
    case SettingsGroup::Language: io.text("Language", r.language); break;
    case SettingsGroup::PresentationScreen:
        io.text("Name", r.presentationScreen.name);
        io.integer("Left", r.presentationScreen.left, 0);
        io.integer("Top", r.presentationScreen.top, 0);
        io.integer("Width", r.presentationScreen.width, 0);
        io.integer("Height", r.presentationScreen.height, 0);
        break;
    }
}

constexpr SettingsGroup kLoadOrder[] = {
    SettingsGroup::Running,         SettingsGroup::AntiLost,           SettingsGroup::MarkKey,
    SettingsGroup::EraseKey,        SettingsGroup::DigitalLaser,       SettingsGroup::SpotLight,
    SettingsGroup::MagnifyingGlass, SettingsGroup::Tutorials,          SettingsGroup::MouseSpeed,
    SettingsGroup::Language,        SettingsGroup::PresentationScreen,
};

// Lenient like QVariant::toInt, except that a number outside 32 bits counts as not an
// integer: toInt would silently wrap "4294967336" to 40.
int integerOf(const QVariant& value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return 0;
    return int(n);
}

// The INI parser splits an unquoted value at its commas, so a hand-written key-code list
// "162,65" arrives as a list; join it back instead of losing it.
QString textOf(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

struct KeyReader
{
    const GuardedSettings& store;

    void integer(const char* key, int& field, int fallback)
    {
        field = integerOf(store.value(QLatin1String(key), fallback));
    }
    void flag(const char* key, bool& field, int fallback)
    {
        field = integerOf(store.value(QLatin1String(key), fallback)) != 0;
    }
    void text(const char* key, QString& field) { field = textOf(store.value(QLatin1String(key), QString())); }
};

struct KeyWriter
{
    QSettings& store;

    void integer(const char* key, const int& field, int) { store.setValue(QLatin1String(key), field); }
    void flag(const char* key, const bool& field, int) { store.setValue(QLatin1String(key), field ? 1 : 0); }
    void text(const char* key, const QString& field) { store.setValue(QLatin1String(key), field); }
};

} // namespace

QString settingsGroupName(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::Running: return QStringLiteral("RUNNING");
    case SettingsGroup::AntiLost: return QStringLiteral("ANTI_LOST");
    case SettingsGroup::MarkKey: return QStringLiteral("MARK_KEY");
    case SettingsGroup::EraseKey: return QStringLiteral("ERAS_KEY");
    case SettingsGroup::DigitalLaser: return QStringLiteral("DIGITAL_LASER");
    case SettingsGroup::SpotLight: return QStringLiteral("SPOT_LIGHT");
    case SettingsGroup::MagnifyingGlass: return QStringLiteral("MAGNIFYING_GLASS");
    case SettingsGroup::Tutorials: return QStringLiteral("TUTORIALS");
    case SettingsGroup::MouseSpeed: return QStringLiteral("MOUSE_SPEED");
    case SettingsGroup::Language: return QStringLiteral("LANGUAGE");
    case SettingsGroup::PresentationScreen: return QStringLiteral("PRESENTATION_SCREEN");
    }
    return QString();
}

void readSettings(ReadConfigPrivate& record)
{
    GuardedSettings store;
    KeyReader reader { store };
    for (SettingsGroup group : kLoadOrder) {
        store.beginGroup(settingsGroupName(group));
        visitGroup(group, record, reader);
        store.endGroup();
    }
}

void writeSettingsGroup(const ReadConfigPrivate& record, SettingsGroup group)
{
    // The user's file alone: the toolkit parses it whole first, and a value it cannot
    // read, or a file it cannot parse, must not reach the save (settings/SettingsFileGuard.h).
    const SettingsSave save = prepareSettingsSave(true);
    if (!save.allowed)
        return;
    QSettings store(save.path, QSettings::IniFormat);
    KeyWriter writer { store };
    // A new file after a damaged one was moved aside: everything, or the other groups'
    // values would go back to their defaults at the next start.
    for (SettingsGroup written : kLoadOrder) {
        if (!save.fresh && written != group)
            continue;
        store.beginGroup(settingsGroupName(written));
        visitGroup(written, record, writer);
        store.endGroup();
    }
}

void writeApplicationPath(const QString& nativeDirPath)
{
    const SettingsSave save = prepareSettingsSave(false);
    if (!save.allowed)
        return;
    QSettings store(save.path, QSettings::IniFormat);
    store.beginGroup(QStringLiteral("AppPath"));
    store.setValue(QStringLiteral("Path"), nativeDirPath);
    store.endGroup();
}
