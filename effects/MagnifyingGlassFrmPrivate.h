#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>

#include "effects/EffectPictureView.h"
#include "effects/LensPicture.h"

// The magnifier's own state; MagnifyingGlassFrm creates it and deletes it.
struct MagnifyingGlassFrmPrivate
{
    // The desktop as it was at switch-on, with a white border; empty while off.
    QPixmap screenImage;
    // The same pixels as screenImage, as the lens reads them on every move: converted once
    // per switch-on, not once per move (on the raster back end they share one buffer).
    QImage desktop;
    EffectPictureView picture; // the lens, or nothing
    // The lens's opaque middle for a lens of opaqueSize, where the overlay paints nothing.
    QRegion opaque;
    int opaqueSize = -1;
    // The enlarged desktop the lens is cut from, kept while the lens is shown.
    LensPictureCache lenses;
    // Switched on, waiting for the desktop portal's picture before showing.
    bool awaitingCapture = false;
    // The portal's picture while the switch-on it came for runs.
    QPixmap captured;
};
