#include "platform/PortalRequest.h"

#include <QDBusConnection>

namespace PortalRequest {

QString pathFor(const QDBusConnection& bus, const QString& token)
{
    // Named after the caller's unique name, ":1.42" as "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace PortalRequest
