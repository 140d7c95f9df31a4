#include "platform/PortalRegistry.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QVariantMap>

#include <atomic>

namespace {

QMutex registeredLock;
QSet<QString> registered; // the connections' names, under registeredLock

// A portal that does not know the interface (or no portal at all): the id stays unregistered,
// as such a portal expects.
bool missingInterface(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
    case QDBusError::ServiceUnknown: return true;
    default: return false;
    }
}

} // namespace

namespace PortalRegistry {

void registerOnce(const QDBusConnection& bus)
{
    const QString appId = QGuiApplication::desktopFileName();
    if (appId.isEmpty() || !bus.isConnected())
        return;
    {
        QMutexLocker lock(&registeredLock);
        if (registered.contains(bus.name()))
            return;
        registered.insert(bus.name());
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    call << appId << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [appId](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        if (!answer->isError() || missingInterface(answer->error()))
            return;
        static std::atomic<bool> said { false };
        if (said.exchange(true))
            return;
        qInfo("the desktop portal did not register the program as %s: %s", qPrintable(appId),
              qPrintable(answer->error().message()));
    });
}

} // namespace PortalRegistry
