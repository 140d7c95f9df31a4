#include "platform/AutostartEntry.h"

#include "platform/DesktopEntryExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString autostartEntryPath(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + name + QStringLiteral(".desktop");
}

bool writeAutostartEntry(const QString& name, const QString& program, const QStringList& arguments)
{
    const QString path = autostartEntryPath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "TryExec=%3\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(name, desktopEntryExecValue(program, arguments), desktopEntryStringValue(program));
    // Written whole or not at all: a half-written entry would start nothing at login.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry.toUtf8());
    return file.commit();
}

bool removeAutostartEntry(const QString& name)
{
    const QString path = autostartEntryPath(name);
    return !QFileInfo::exists(path) || QFile::remove(path);
}
