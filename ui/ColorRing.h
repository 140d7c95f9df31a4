#pragma once

#include <QConicalGradient>

// How the appearance picker's half ring is painted; what its angles mean is
// effects/PickerAngle.h.

// The ring's paint for a picker mode (0 laser colour, 1 background darkness, 2 zoom),
// centred on the origin. Unknown modes get the laser colours.
QConicalGradient ringGradient(int mode);
