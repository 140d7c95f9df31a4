#pragma once
// Free accessors to the central objects that VornApp creates at start-up. They may be
// used once the VornApp constructor has stored its private object; every object they
// return lives until the process ends.

struct VornAppPrivate;
class VornMainFrm;
class FunctionNavigationFrm;
class MagnifyingGlassFrm;
class MagnifyingGlassExtendFrm;
class SpotLightFrm;
class SpotlightExtendFrm;
class DigitallaserFrm;
class DigitallaserExtendFrm;
class DrawCalloutLineFrm;
class BlankScreenFrm;
class CommandEngine;
class DeviceDataResolverEngine;
class VornUSBThread;

VornMainFrm* mainFrm();
FunctionNavigationFrm* functionNavigationFrm();
MagnifyingGlassFrm* magnifyingGlassFrm();
MagnifyingGlassExtendFrm* magnifyingGlassExtendFrm();
SpotLightFrm* spotLightFrm();
SpotlightExtendFrm* spotlightExtendFrm();
DigitallaserFrm* digitallaserFrm();
DigitallaserExtendFrm* digitallaserExtendFrm();
DrawCalloutLineFrm* drawCalloutLineFrm();
BlankScreenFrm* blankScreenFrm();
CommandEngine* commandEngine();
DeviceDataResolverEngine* deviceDataResolverEngine();
VornUSBThread* usbThread();

// Shown state of the overlays: the widget's explicit hidden state is cleared.
bool isMagnifyingGlassShown();
bool isDigitallaserShown();
bool isSpotLightShown();
bool isDrawCalloutLineShown();
bool isBlankScreenShown();

// VornApp hands over its record once it is filled; it is never freed (see VornApp).
void keepRegistryRecord(VornAppPrivate* record);
