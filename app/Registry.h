#pragma once
// Free accessors to the central objects that VornApp creates at start-up. They may be
// used once the VornApp constructor has begun (an object not yet created reads as
// nullptr); every object they return lives until the process ends. Declarations only:
// every layer above the device link may include this header, and its library depends on
// nothing (ARCHITECTURE.md).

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

// The overlays' shown state is asked of effects/OverlayShown.h.

// VornApp hands over its record once it is filled; it is never freed (see VornApp).
void keepRegistryRecord(VornAppPrivate* record);
