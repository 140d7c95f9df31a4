#pragma once

#include <QMap>
#include <QString>

// A settings file's keys, group by group, read as text rather than through QSettings,
// whose per-process cache would hide whether the file was written. Empty when there is
// no file.
using SettingsGroups = QMap<QString, QMap<QString, QString>>;
SettingsGroups readSettingsGroups(const QString& path);
