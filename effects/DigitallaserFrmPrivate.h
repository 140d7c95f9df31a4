#pragma once

#include <QColor>

#include "effects/EffectPictureView.h"

// The laser's own state; DigitallaserFrm creates it and deletes it.
struct DigitallaserFrmPrivate
{
    QColor laserColor;         // invalid until the first loadSettings()
    EffectPictureView picture; // the dot, or nothing while no dot is shown
};
