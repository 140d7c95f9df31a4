#pragma once

#include <QProcess>
#include <QString>

// A system-tray host (trayer, at the top right) that a test starts on the display in
// DISPLAY: the way a desktop gains a tray when its user enables one, or a nested server
// gets one at all. It runs until the object goes. The application object must exist.
// The toolkit follows a tray host appearing, but may not notice one that goes (its watch
// on the vanished tray window can fail), hence no stop.
class TrayHost
{
public:
    TrayHost() = default;
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // Started, or already running; true once the toolkit sees a tray host. *error gets
    // the reason otherwise.
    bool start(QString* error);

private:
    QProcess process;
};
