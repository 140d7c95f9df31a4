#include "platform/WaylandShellRouter.h"

#include <QWindow>
#include <QtWaylandClient/private/qwaylanddisplay_p.h>
#include <QtWaylandClient/private/qwaylandshellintegration_p.h>
#include <QtWaylandClient/private/qwaylandshellintegrationfactory_p.h>
#include <QtWaylandClient/private/qwaylandshellintegrationplugin_p.h>
#include <QtWaylandClient/private/qwaylandwindow_p.h>

#include <memory>

using QtWaylandClient::QWaylandDisplay;
using QtWaylandClient::QWaylandShellIntegration;
using QtWaylandClient::QWaylandShellIntegrationFactory;
using QtWaylandClient::QWaylandShellSurface;
using QtWaylandClient::QWaylandWindow;

namespace {

const char* const kLayerSurfaceProperty = "vornLayerSurface";

class ShellRouter : public QWaylandShellIntegration
{
public:
    bool initialize(QWaylandDisplay* display) override
    {
        QWaylandShellIntegration::initialize(display);
        // The toolkit's own order of preference.
        for (const char* shell : { "xdg-shell", "xdg-shell-v6", "wl-shell" }) {
            ordinary.reset(QWaylandShellIntegrationFactory::create(QString::fromLatin1(shell), display));
            if (ordinary)
                break;
        }
        if (!ordinary) {
            qWarning("Wayland: the compositor offers no shell for ordinary windows");
            return false;
        }
        // Asked only when the compositor has it: the layer shell's integration, failing,
        // would leave its registry listener behind.
        if (display->hasRegistryGlobal(QStringLiteral("zwlr_layer_shell_v1")))
            layers.reset(QWaylandShellIntegrationFactory::create(QStringLiteral("layer-shell"), display));
        if (layers)
            qInfo("Wayland: the overlays are layer surfaces on the overlay layer of their output");
        else if (display->hasRegistryGlobal(QStringLiteral("zwlr_layer_shell_v1")))
            qWarning("Wayland: the layer shell's toolkit plug-in (layer-shell-qt) is missing: the overlays are "
                     "ordinary windows, which the compositor may put under others");
        else
            qWarning("Wayland: the compositor has no layer shell (zwlr_layer_shell_v1): the overlays are "
                     "ordinary windows, which it may put under others");
        return true;
    }

    QWaylandShellSurface* createShellSurface(QWaylandWindow* window) override
    {
        if (layers && window->window()->property(kLayerSurfaceProperty).toBool())
            return layers->createShellSurface(window);
        return ordinary->createShellSurface(window);
    }

    void handleKeyboardFocusChanged(QWaylandWindow* newFocus, QWaylandWindow* oldFocus) override
    {
        ordinary->handleKeyboardFocusChanged(newFocus, oldFocus);
    }

    void* nativeResourceForWindow(const QByteArray& resource, QWindow* window) override
    {
        return ordinary->nativeResourceForWindow(resource, window);
    }

private:
    std::unique_ptr<QWaylandShellIntegration> ordinary;
    std::unique_ptr<QWaylandShellIntegration> layers;
};

} // namespace

class VornShellRouterPlugin : public QtWaylandClient::QWaylandShellIntegrationPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QWaylandShellIntegrationFactoryInterface_iid FILE "WaylandShellRouter.json")

public:
    QWaylandShellIntegration* create(const QString& key, const QStringList&) override
    {
        if (key != QLatin1String(WaylandShellRouter::name()))
            return nullptr;
        // Read once by this process's toolkit: the programs it starts choose their own.
        if (qgetenv("QT_WAYLAND_SHELL_INTEGRATION") == WaylandShellRouter::name())
            qunsetenv("QT_WAYLAND_SHELL_INTEGRATION");
        return new ShellRouter;
    }
};

namespace WaylandShellRouter {

const char* name() { return "vorn-shell"; }

void markAsLayerSurface(QWindow* window) { window->setProperty(kLayerSurfaceProperty, true); }

} // namespace WaylandShellRouter

#include "WaylandShellRouter.moc"
