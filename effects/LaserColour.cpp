#include "effects/LaserColour.h"

#include "effects/PickerAngle.h"
#include "settings/ConfigTypes.h"

QColor laserColourOf(const LaserConfig& settings)
{
    const QColor named(settings.colorName);
    return named.isValid() ? named : laserRingColourAt(settings.angle);
}
