#pragma once

class QDBusConnection;

// The program's app id for the desktop portal. A program outside a sandbox is known to newer
// portals (xdg-desktop-portal 1.19 and later) by the id it registers, through
// org.freedesktop.host.portal.Registry.Register, as its connection's first call to the
// portal; the permissions the portal keeps (a screenshot allowed, shortcuts bound) are filed
// under that id. Older portals, Debian 12's among them, have no such interface and guess
// the id themselves.
namespace PortalRegistry {

// Registers the application's desktop file id (QGuiApplication::desktopFileName()) with the
// portal on bus, the first time it is called for that connection; later calls do nothing.
// Every portal client calls it before its own first call. Asynchronous: the bus keeps the
// order of a connection's calls. A portal without the interface, or no portal, is not an
// error; another refusal is logged once. Without a desktop file id nothing is registered.
// Thread-safe.
void registerOnce(const QDBusConnection& bus);

} // namespace PortalRegistry
