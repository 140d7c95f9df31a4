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
        const bool wayland = DesktopSession::current() == DesktopSession::Kind::Wayland;
        // The toolkit chose another platform: the programs this one starts must not look
        // for the router.
        if (setByUs && !wayland)
            qunsetenv("QT_WAYLAND_SHELL_INTEGRATION");
        if (!wayland)
            return new X11OverlayPlacement;
        if (!setByUs) {
            const QByteArray shell = qgetenv("QT_WAYLAND_SHELL_INTEGRATION");
            qWarning("Wayland: the shell %s was chosen, not the overlays' layer shell: the overlays are ordinary "
                     "windows, which the compositor may put under others",
                     shell.isEmpty() ? "of the toolkit" : shell.constData());
        }
        return new LayerShellPlacement;
    }();
    return *placement;
}

void OverlayPlacement::prepareToolkit()
{
    // Also when no platform is named: "-platform wayland" may choose it, and the toolkit
    // reads the shell only on its Wayland platform. A shell the user chose is left alone.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((!platform.isEmpty() && !platform.startsWith("wayland")) || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_WAYLAND_SHELL_INTEGRATION"))
        return;
    qputenv("QT_WAYLAND_SHELL_INTEGRATION", WaylandShellRouter::name());
    setByUs = true;
}
