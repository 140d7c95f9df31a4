#include "platform/BluetoothSettingsLauncher.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct Launcher
{
    const char* program;
    const char* argument; // nullptr: none
};

// In order of preference; the desktop that is running usually has only its own.
constexpr Launcher kLaunchers[] = {
    { "gnome-control-center", "bluetooth" },
    { "systemsettings", "kcm_bluetooth" },
    { "blueman-manager", nullptr },
};

// The search path's absolute folders only: a relative entry ("." or "bin") would find a
// program of that name in whatever folder the application was started from.
QStringList absoluteSearchPath()
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    return folders;
}

} // namespace

bool launchBluetoothSettings()
{
    const QStringList folders = absoluteSearchPath();
    if (folders.isEmpty())
        return false; // an empty list would make the toolkit search the whole PATH again
    for (const Launcher& launcher : kLaunchers) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(launcher.program), folders);
        if (path.isEmpty())
            continue;
        QStringList arguments;
        if (launcher.argument)
            arguments << QLatin1String(launcher.argument);
        return QProcess::startDetached(path, arguments);
    }
    return false;
}
