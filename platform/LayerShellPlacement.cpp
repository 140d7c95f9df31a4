#include "platform/LayerShellPlacement.h"

#include <QScreen>
#include <QWindow>
#include <LayerShellQt/Window>

#include "platform/WaylandShellRouter.h"

Qt::WindowFlags LayerShellPlacement::windowFlags() const
{
    // What a compositor without the layer shell still honours.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
}

void LayerShellPlacement::prepareShow(QWindow* window, QScreen* screen)
{
    WaylandShellRouter::markAsLayerSurface(window);
    using Surface = LayerShellQt::Window;
    Surface* surface = Surface::get(window);
    surface->setScope(QStringLiteral("vornapp-overlay"));
    surface->setLayer(Surface::LayerOverlay);
    surface->setAnchors(
        Surface::Anchors(Surface::AnchorTop | Surface::AnchorBottom | Surface::AnchorLeft | Surface::AnchorRight));
    // -1: laid over panels and docks too, not beside what they reserve.
    surface->setExclusiveZone(-1);
    surface->setKeyboardInteractivity(Surface::KeyboardInteractivityNone);
    if (screen)
        surface->setDesiredOutput(screen);
}
