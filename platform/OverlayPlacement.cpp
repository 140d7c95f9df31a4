#include "platform/OverlayPlacement.h"

#include <QGuiApplication>
#include <QtPlugin>

#include "platform/DesktopSession.h"
#include "platform/LayerShellPlacement.h"
#include "platform/WaylandShellRouter.h"

Q_IMPORT_PLUGIN(VornShellRouterPlugin)

namespace {

// X11: override-redirect (the window manager's hint bypass), on top, never focused; the
// X server puts it where its geometry says.
class X11OverlayPlacement : public OverlayPlacement
{
public:
    Qt::WindowFlags windowFlags() const override
    {
        return Qt::Tool | Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    }
    void prepareShow(QWindow*, QScreen*) override { }
};

bool setByUs = false;

} // namespace

OverlayPlacement::~OverlayPlacement() = default;

OverlayPlacement& OverlayPlacement::instance()
{
    static OverlayPlacement* const placement = []() -> OverlayPlacement* {
        // The toolkit fell back to another platform: the programs this one starts must not
        // look for the router.
        if (setByUs && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            qunsetenv("QT_WAYLAND_SHELL_INTEGRATION");
        if (DesktopSession::current() == DesktopSession::Kind::Wayland)
            return new LayerShellPlacement;
        return new X11OverlayPlacement;
    }();
    return *placement;
}

void OverlayPlacement::prepareToolkit()
{
    // A shell the user chose is left alone (the overlays are then ordinary windows).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("wayland") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_WAYLAND_SHELL_INTEGRATION"))
        return;
    qputenv("QT_WAYLAND_SHELL_INTEGRATION", WaylandShellRouter::name());
    setByUs = true;
}
