#pragma once

#include <QColor>

struct LaserConfig;

// The colour the laser draws: the stored colour name, or, while that names no colour (it
// is empty until the settings page first writes one), the colour the stored knob angle
// gives on the colour ring. Never an invalid colour.
QColor laserColourOf(const LaserConfig& settings);

// The colour ring under the knob at an angle, as the appearance picker shows it: 0 is the
// ring's left end (coral), 180 its right end (crimson); angles beyond either end give that
// end's colour.
QColor laserRingColourAt(int angle);
