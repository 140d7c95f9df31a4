#include "effects/LaserColour.h"

#include <QtGlobal>

#include "settings/ConfigTypes.h"
#include "ui/ColorRing.h"

QColor laserRingColourAt(int angle)
{
    // The picker's table: index 0 is the right end (180), 180 the left end (0), and its
    // last entries the few degrees left of the ring; further out keeps to the last one.
    const std::vector<QString>& names = laserRingColourNames();
    const int index = qBound(0, 180 - angle, static_cast<int>(names.size()) - 1);
    return QColor(names[static_cast<size_t>(index)]);
}

QColor laserColourOf(const LaserConfig& settings)
{
    const QColor named(settings.colorName);
    return named.isValid() ? named : laserRingColourAt(settings.angle);
}
