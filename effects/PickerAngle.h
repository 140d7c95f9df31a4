#pragma once

#include <QColor>
#include <QString>

#include <vector>

// What an angle of the appearance picker's half ring (0 its left end, 180 its right end)
// means to each effect. The settings page, its preview and the effects all read it here;
// each use keeps the rounding it has always had.

// The laser colours under the knob, one per whole degree: index 0 is the ring's right end
// (180 degrees, crimson), index 180 its left end (0 degrees, coral); 181 to 186 repeat the
// last colour for the few degrees a stored angle may lie left of the ring.
const std::vector<QString>& laserRingColourNames();

// The colour under the knob at an angle: 0 is the ring's left end (coral), 180 its right
// end (crimson); angles beyond either end give that end's colour.
QColor laserRingColourAt(int angle);

// The spotlight's background darkness: angle x 255 / 180, unrounded (the overlay's fill).
double spotlightAlpha(double angle);
// The same rounded to a whole alpha, halves up: what the picker reports and the preview shows.
int ringAlpha(double angle);

// The magnifier's zoom: 1 + angle / 90, unrounded (the picker and the preview).
double ringZoom(double angle);
// The zoom the magnifier draws with: ringZoom rounded to one decimal (100 gives 2.1, not
// 2.111...), then limited to 1.0..3.0.
double zoomForAngle(int angle);
