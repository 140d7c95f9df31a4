#pragma once
// Every persistent key of the settings store as users and other programs see it: group,
// key, default, how it is stored, and the record field it fills. Written out here rather
// than taken from the store's code, so the tests check the code against it.

#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <functional>
#include <vector>

namespace settings_test {

// The groups the program saves: all but the interface language, which is the user's alone.
inline constexpr SettingsGroup kSavedGroups[] = {
    SettingsGroup::Running,         SettingsGroup::AntiLost,
    SettingsGroup::MarkKey,         SettingsGroup::EraseKey,
    SettingsGroup::DigitalLaser,    SettingsGroup::SpotLight,
    SettingsGroup::MagnifyingGlass, SettingsGroup::Tutorials,
    SettingsGroup::MouseSpeed,      SettingsGroup::PresentationScreen,
};

enum class Kind { Flag, Integer, Text };

struct KeyRow
{
    const char* group;
    const char* key;
    Kind kind;
    QVariant defaultValue; // bool for flags, int for integers, QString for texts
    QVariant sample;       // a value unlike the default, for round trips
    std::function<QVariant(const ReadConfigPrivate&)> get;
    std::function<void(ReadConfigPrivate&, const QVariant&)> set;
};

#define SETTINGS_FIELD(field)                                                                                          \
    [](const ReadConfigPrivate& r) { return QVariant::fromValue(r.field); },                                           \
        [](ReadConfigPrivate& r, const QVariant& v) { r.field = v.value<std::decay_t<decltype(r.field)>>(); }

inline const std::vector<KeyRow>& keyTable()
{
    static const std::vector<KeyRow> rows = {
        { "RUNNING", "Run", Kind::Flag, true, false, SETTINGS_FIELD(autoRun) },
        { "ANTI_LOST", "Run", Kind::Flag, true, false, SETTINGS_FIELD(antiLost) },
        { "MARK_KEY", "Single_Click", Kind::Integer, 0, 3, SETTINGS_FIELD(markKey.singleClick) },
        { "MARK_KEY", "Long_Press", Kind::Integer, 0, 5, SETTINGS_FIELD(markKey.longPress) },
        { "MARK_KEY", "Single_Input", Kind::Text, QString(), QStringLiteral("162,65"),
          SETTINGS_FIELD(markKey.singleInput) },
        { "MARK_KEY", "Long_Input", Kind::Text, QString(), QStringLiteral("17,16,83"),
          SETTINGS_FIELD(markKey.longInput) },
        { "ERAS_KEY", "Single_Click", Kind::Integer, 0, 4, SETTINGS_FIELD(eraseKey.singleClick) },
        { "ERAS_KEY", "Long_Press", Kind::Integer, 0, 2, SETTINGS_FIELD(eraseKey.longPress) },
        { "ERAS_KEY", "Single_Input", Kind::Text, QString(), QStringLiteral("112"),
          SETTINGS_FIELD(eraseKey.singleInput) },
        { "ERAS_KEY", "Long_Input", Kind::Text, QString(), QStringLiteral("91,68"),
          SETTINGS_FIELD(eraseKey.longInput) },
        { "DIGITAL_LASER", "Cursor", Kind::Flag, false, true, SETTINGS_FIELD(digitalLaser.cursor) },
        { "DIGITAL_LASER", "RetentionEffect", Kind::Flag, false, true, SETTINGS_FIELD(digitalLaser.retentionEffect) },
        { "DIGITAL_LASER", "Size", Kind::Integer, 40, 75, SETTINGS_FIELD(digitalLaser.size) },
        { "DIGITAL_LASER", "Angle", Kind::Integer, 180, 30, SETTINGS_FIELD(digitalLaser.angle) },
        { "SPOT_LIGHT", "Cursor", Kind::Flag, false, true, SETTINGS_FIELD(spotLight.cursor) },
        { "SPOT_LIGHT", "RetentionEffect", Kind::Flag, false, true, SETTINGS_FIELD(spotLight.retentionEffect) },
        { "SPOT_LIGHT", "Size", Kind::Integer, 410, 222, SETTINGS_FIELD(spotLight.size) },
        { "SPOT_LIGHT", "Angle", Kind::Integer, 145, 12, SETTINGS_FIELD(spotLight.angle) },
        { "MAGNIFYING_GLASS", "Cursor", Kind::Flag, false, true, SETTINGS_FIELD(magnifyingGlass.cursor) },
        { "MAGNIFYING_GLASS", "RetentionEffect", Kind::Flag, false, true,
          SETTINGS_FIELD(magnifyingGlass.retentionEffect) },
        { "MAGNIFYING_GLASS", "Size", Kind::Integer, 416, 600, SETTINGS_FIELD(magnifyingGlass.size) },
        { "MAGNIFYING_GLASS", "Angle", Kind::Integer, 90, 177, SETTINGS_FIELD(magnifyingGlass.angle) },
        { "TUTORIALS", "Count", Kind::Integer, 0, 9, SETTINGS_FIELD(tutorialCount) },
        { "MOUSE_SPEED", "Speed", Kind::Integer, 8, 3, SETTINGS_FIELD(mouseSpeed) },
        { "PRESENTATION_SCREEN", "Name", Kind::Text, QString(), QStringLiteral("HDMI-1"),
          SETTINGS_FIELD(presentationScreen.name) },
        { "PRESENTATION_SCREEN", "Left", Kind::Integer, 0, -1280, SETTINGS_FIELD(presentationScreen.left) },
        { "PRESENTATION_SCREEN", "Top", Kind::Integer, 0, 1080, SETTINGS_FIELD(presentationScreen.top) },
        { "PRESENTATION_SCREEN", "Width", Kind::Integer, 0, 1280, SETTINGS_FIELD(presentationScreen.width) },
        { "PRESENTATION_SCREEN", "Height", Kind::Integer, 0, 1024, SETTINGS_FIELD(presentationScreen.height) },
    };
    return rows;
}

#undef SETTINGS_FIELD

inline const KeyRow* findKey(const QString& group, const QString& key)
{
    for (const KeyRow& row : keyTable()) {
        if (group == QLatin1String(row.group) && key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

inline QString rowName(const KeyRow& row)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(row.group), QLatin1String(row.key));
}

// The store's file, where QSettings puts it for the organisation and application names.
inline QString storePath() { return QSettings().fileName(); }

inline QByteArray storeBytes()
{
    QFile file(storePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces a settings file. QSettings re-reads a file only when its size or time stamp
// changed, so every write gets a time stamp of its own.
inline void writeSettingsFile(const QString& path, const QByteArray& content)
{
    static QDateTime stamp = QDateTime::currentDateTimeUtc().addDays(-1);
    stamp = stamp.addSecs(1);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// Replaces the store's file.
inline void writeStore(const QByteArray& content) { writeSettingsFile(storePath(), content); }

inline void removeStore() { QFile::remove(storePath()); }

} // namespace settings_test
