#include "platform/OverlayPlacement.h"

#include <QFile>
#include <QGuiApplication>
#include <QtPlugin>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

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
bool platformSetByUs = false;

// Whether the Wayland compositor offers the layer shell, asked on a connection of its own
// before the toolkit makes its. Unreachable, it counts as having one: the toolkit then
// finds out for itself.
// A platform named on the command line, which the toolkit takes before its variable: read
// from the process itself, as the application object, which holds the arguments, is not
// made yet.
bool platformOnCommandLine()
{
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const QByteArray& argument) { return argument == "-platform" || argument == "--platform"; });
}

bool compositorHasLayerShell()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return true;
    bool found = false;
    static const wl_registry_listener listener {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &found);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found || !answered;
}

} // namespace

OverlayPlacement::~OverlayPlacement() = default;

OverlayPlacement& OverlayPlacement::instance()
{
    static OverlayPlacement* const placement = []() -> OverlayPlacement* {
        const bool wayland = DesktopSession::current() == DesktopSession::Kind::Wayland;
        // The toolkit chose another platform: the programs this one starts must not look
        // for the router. Nor keep the platform chosen for this one.
        if (setByUs && !wayland)
            qunsetenv("QT_WAYLAND_SHELL_INTEGRATION");
        if (platformSetByUs)
            qunsetenv("QT_QPA_PLATFORM");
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
    if ((!platform.isEmpty() && !platform.startsWith("wayland")) || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    // Without the layer shell (GNOME) a native window can neither stay above a full-screen
    // one nor refuse the focus, which would take the pen's keys from the presentation; an
    // override-redirect window of XWayland does both. So where no platform is named and
    // XWayland is there, the whole program runs under it (its keys through uinput).
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("DISPLAY") && !platformOnCommandLine()
        && !compositorHasLayerShell()) {
        qInfo("Wayland: the compositor has no layer shell (zwlr_layer_shell_v1): running under XWayland, whose "
              "override-redirect overlays stay above every window");
        qputenv("QT_QPA_PLATFORM", "xcb");
        platformSetByUs = true;
        return;
    }
    if (qEnvironmentVariableIsSet("QT_WAYLAND_SHELL_INTEGRATION"))
        return;
    qputenv("QT_WAYLAND_SHELL_INTEGRATION", WaylandShellRouter::name());
    setByUs = true;
}
