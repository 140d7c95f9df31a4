#pragma once

#include <QString>

class QDBusConnection;

// The desktop portal's requests (org.freedesktop.portal.Request): a method that may wait on
// the user answers with a Request object at once and sends that object's Response signal
// later.
namespace PortalRequest {

// The Request object's path the portal makes for a handle_token given by the caller on bus:
// known before the call, so the response cannot come before it is listened for.
QString pathFor(const QDBusConnection& bus, const QString& token);

} // namespace PortalRequest
