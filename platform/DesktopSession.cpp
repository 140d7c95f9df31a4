#include "platform/DesktopSession.h"

#include <QGuiApplication>

namespace DesktopSession {

Kind detect(const QString& platformName, const QByteArray& waylandDisplay)
{
    if (platformName.startsWith(QLatin1String("wayland")))
        return waylandDisplay.isEmpty() ? Kind::Other : Kind::Wayland;
    if (platformName == QLatin1String("xcb"))
        return waylandDisplay.isEmpty() ? Kind::X11 : Kind::XWayland;
    return Kind::Other;
}

Kind current() { return detect(QGuiApplication::platformName(), qgetenv("WAYLAND_DISPLAY")); }

QString describe(Kind kind)
{
    switch (kind) {
    case Kind::X11: return QStringLiteral("X11 session: keys and clicks through XTest");
    case Kind::XWayland:
        return QStringLiteral("Wayland session, running under XWayland: the overlays are override-redirect windows, "
                              "the desktop's picture through the desktop portal");
    case Kind::Wayland:
        return QStringLiteral("Wayland session: keys and clicks through uinput; the hotkeys through the desktop "
                              "portal's global shortcuts where it has them; keys typed for the key pages only "
                              "while the page has the focus");
    case Kind::Other: break;
    }
    return QStringLiteral("no desktop session (platform %1): keys and clicks are not sent")
        .arg(QGuiApplication::platformName());
}

} // namespace DesktopSession
