#pragma once

#include <QString>
#include <QStringList>

// The per-user login start of the desktop: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when the variable is unset).

QString autostartEntryPath(const QString& name);

// Creates or replaces the entry so that login starts program with arguments; its TryExec
// names the program, so that a desktop skips the entry once the program is gone.
bool writeAutostartEntry(const QString& name, const QString& program, const QStringList& arguments);

// Removes the entry; true also when there was none.
bool removeAutostartEntry(const QString& name);
