#include "net/UpdateEndpoint.h"

#include "settings/SettingsFileGuard.h"

#include <QString>

#include <cstdlib>

std::string configuredUpdateEndpoint()
{
    if (const char* fromEnvironment = std::getenv("VORNAPP_UPDATE_URL"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    // Named explicitly: the library must not depend on the names the program gave its
    // application object.
    const GuardedSettings settings(QStringLiteral("VornApp"), QStringLiteral("VornApp"));
    return settings.value(QStringLiteral("UPDATE/Url"), QVariant()).toString().trimmed().toStdString();
}
