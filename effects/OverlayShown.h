#pragma once

// Shown state of the overlays the registry holds: the widget's explicit hidden state is
// cleared (whether the window is on screen yet does not count).
bool isMagnifyingGlassShown();
bool isDigitallaserShown();
bool isSpotLightShown();
bool isDrawCalloutLineShown();
bool isBlankScreenShown();
