#pragma once

#include <QPixmap>

#include "effects/EffectPictureView.h"

// The magnifier's own state; MagnifyingGlassFrm creates it and deletes it.
struct MagnifyingGlassFrmPrivate
{
    // The desktop as it was at switch-on, with a white border; empty while off.
    QPixmap screenImage;
    EffectPictureView picture; // the lens, or nothing
};
