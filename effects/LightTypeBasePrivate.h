#pragma once

#include <QPixmap>
#include <QPoint>

#include <memory>

#include "platform/PagesMapped.h"

// The effect state every overlay shares. LightTypeBase creates it and deletes it; the
// effect classes read and change it through their base.
struct LightTypeBasePrivate
{
    // Last pointer position an overlay recorded for drawing (spotlight, annotation).
    QPoint cursorPos;
    // Set when the effect is switched off; the hide completes before the switching call
    // returns (normally in the paint that call forces).
    bool hidePending = false;
    // Draw the arrow picture on top of the effect (the effect group's Cursor setting).
    bool showCursor = false;
    // Diameter in pixels of the dot, the lit circle or the lens.
    int effectSize = 400;
    // Spotlight: alpha 0..255 of the dimmed background; magnifier: zoom 1.0..3.0.
    float strength = 1.5f;
    // The pointer is over this overlay: the moving part is drawn only while it is set.
    bool cursorInside = false;
    // Without a compositing manager translucent pixels show raw, black where they are
    // clear: the desktop as it was at switch-on (captureDesktop(), border included) is
    // then painted under the effect. Empty while hidden, or when the desktop blends.
    QPixmap backdrop;
    // The overlay shows only pixels it paints opaque (the blank screen, an annotation layer
    // cut down to its strokes): it needs no backdrop.
    bool opaque = false;
    // The backing store's pages being mapped for the first paint while the overlay is
    // being shown; none otherwise.
    std::unique_ptr<PixelsMapped> firstPaintPages;
};
