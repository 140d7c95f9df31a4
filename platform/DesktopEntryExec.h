#pragma once

#include <QString>
#include <QStringList>

// The value of a desktop entry's "Exec" key that starts program with arguments, quoted and
// escaped by the Desktop Entry rules so that launchers see exactly these arguments,
// whatever characters the path holds. The program is always quoted; an argument only when
// it needs it.
QString desktopEntryExecValue(const QString& program, const QStringList& arguments);

// A desktop entry's string value (such as "TryExec"): backslashes, newlines, tabs and
// carriage returns escaped, nothing quoted.
QString desktopEntryStringValue(const QString& value);
