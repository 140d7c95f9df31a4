#include "platform/BluetoothSettingsLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct Launcher
{
    const char* program;
    const char* argument;  // nullptr: none
};

// In order of preference; the desktop that is running usually has only its own.
constexpr Launcher kLaunchers[] = {
    {"gnome-control-center", "bluetooth"},
    {"systemsettings", "kcm_bluetooth"},
    {"blueman-manager", nullptr},
};

} // namespace

bool launchBluetoothSettings()
{
    for (const Launcher& launcher : kLaunchers) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(launcher.program));
        if (path.isEmpty())
            continue;
        QStringList arguments;
        if (launcher.argument)
            arguments << QLatin1String(launcher.argument);
        return QProcess::startDetached(path, arguments);
    }
    return false;
}
