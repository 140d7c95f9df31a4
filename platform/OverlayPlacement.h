#pragma once

#include <Qt>

class QScreen;
class QWindow;

// How the desktop keeps an overlay above every other window and over the whole of its
// screen. On X11 an overlay is an override-redirect window: the window manager leaves it
// alone (no frame, no focus, no place in its lists) and it lies where its geometry says.
// A native Wayland client can neither place nor raise its windows: where the compositor
// has the layer shell (wlroots desktops, KDE Plasma) each overlay is a layer surface on
// the overlay layer of its output instead, without the keyboard.
class OverlayPlacement
{
public:
    virtual ~OverlayPlacement();

    // The flags an overlay's window is made with.
    virtual Qt::WindowFlags windowFlags() const = 0;
    // Before every show of an overlay: its window (created, not yet shown) is to cover
    // screen, above everything.
    virtual void prepareShow(QWindow* window, QScreen* screen) = 0;

    // The session's placement, chosen once from the desktop session (GUI thread).
    static OverlayPlacement& instance();

    // Before the application object exists: when the toolkit is to start on its Wayland
    // platform, lets the overlays' windows become layer surfaces while every other window
    // stays an ordinary one. Where the compositor has no layer shell, no platform is named
    // and XWayland is there, chooses the toolkit's X11 platform instead.
    static void prepareToolkit();
};
