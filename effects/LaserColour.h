#pragma once

#include <QColor>

struct LaserConfig;

// The colour the laser draws: the stored colour name, or, while that names no colour (it
// is empty until the settings page first writes one), the colour the stored knob angle
// gives on the colour ring. Never an invalid colour.
QColor laserColourOf(const LaserConfig& settings);
