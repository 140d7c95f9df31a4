#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

// The stand-in GlobalShortcuts portal (tests/platform/FakeShortcutsPortal.cpp) in one of its
// behaviours, on the bus at busAddress (empty: the session bus of the environment; a test's
// own is a PrivateSessionBus, tests/testlib/FakeScreenshotPortal.h).
class StandInPortal
{
public:
    StandInPortal(const QString& behaviour, const QString& busAddress = QString());
    ~StandInPortal();

    // Whether it came up owning the portal's name.
    bool isReady() const { return ready; }
    // What it printed so far ("bind ...", "close ..."), after waiting until a line starting
    // with `until` came (or 5 s passed) when one is given.
    QStringList lines(const QString& until = QString());
    // Presses a bound shortcut, in the session the portal opened or in another one.
    bool activate(const QString& id, bool elsewhere = false);

private:
    QDBusConnection bus() const;
    QProcess process;
    QString address;
    QStringList printed;
    bool ready = false;
};
