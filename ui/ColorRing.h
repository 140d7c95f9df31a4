#pragma once

#include <QConicalGradient>
#include <QString>

#include <vector>

// What the appearance picker's half ring shows and means, kept apart from the widget so the
// same numbers serve the painting, the colour lookup and the tests.

// The laser colours under the knob, one per whole degree: index 0 is the ring's right end
// (180 degrees, crimson), index 180 its left end (0 degrees, coral); 181 to 186 repeat the
// last colour for the few degrees a stored angle may lie left of the ring.
const std::vector<QString>& laserRingColourNames();

// The ring's paint for a picker mode (0 laser colour, 1 background darkness, 2 zoom),
// centred on the origin. Unknown modes get the laser colours.
QConicalGradient ringGradient(int mode);

// What a knob angle means in the background and zoom modes: the spotlight's background
// alpha (angle x 255 / 180, halves rounded up) and the magnifier's zoom (1 + angle / 90).
int ringAlpha(double angle);
double ringZoom(double angle);
