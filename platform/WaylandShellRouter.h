#pragma once

class QWindow;

// The toolkit's Wayland platform gives every window of a process the one shell that
// QT_WAYLAND_SHELL_INTEGRATION names. This one, built in, hands the windows marked as
// layer surfaces to LayerShellQt's layer shell when the compositor has it, and every
// other window (and every window when it has not) to the desktop's ordinary shell
// (xdg-shell), so that the main window and the dialogs stay ordinary windows.
namespace WaylandShellRouter {

// The name QT_WAYLAND_SHELL_INTEGRATION takes to choose it.
const char* name();

// The window becomes a layer surface from its next show on, configured through
// LayerShellQt::Window::get(window) (on a compositor without the layer shell it stays an
// ordinary window).
void markAsLayerSurface(QWindow* window);

} // namespace WaylandShellRouter
