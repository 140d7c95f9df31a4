#pragma once

#include <QString>

struct ReadConfigPrivate;

// The persistent groups of the settings record, in the order they are loaded. Each read
// and write uses a fresh default-constructed QSettings, so the location follows from the
// organisation and application names set at start-up.
enum class SettingsGroup {
    Running,
    AntiLost,
    MarkKey,
    EraseKey,
    DigitalLaser,
    SpotLight,
    MagnifyingGlass,
    Tutorials,
    MouseSpeed,
    Language,
    PresentationScreen,
};

// The group's name in the store ("RUNNING", "MARK_KEY", ...).
QString settingsGroupName(SettingsGroup group);

// Reads every persistent group into record. Missing keys take their defaults; a value
// that is not a 32-bit integer reads as 0; key-code lists are taken as they are. Run-time
// values of the record are left alone. Nothing is written, except that a serialised
// "@Variant(...)" value in the user's files is first made plain text; one in a file that
// cannot be rewritten is read as that text all the same (settings/SettingsFileGuard.h).
void readSettings(ReadConfigPrivate& record);

// Writes every key of one group from record: flags as 0 or 1, numbers as integers,
// key-code lists as text. Nothing is written where the file may not be replaced; after
// a damaged file was moved aside, every group is written (prepareSettingsSave).
void writeSettingsGroup(const ReadConfigPrivate& record, SettingsGroup group);

// Records where the application lives ("AppPath"/"Path"); never read back.
void writeApplicationPath(const QString& nativeDirPath);
