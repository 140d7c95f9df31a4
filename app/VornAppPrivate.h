#pragma once

// The classes of the central objects, declared with their accessors.
#include "app/Registry.h"

class OverlayScreens;
class VornApp;

// The registry of central objects. They are created without a parent and live until
// the process ends; the record only holds them.
struct VornAppPrivate
{
    VornMainFrm* mainFrm = nullptr;
    FunctionNavigationFrm* functionNavigationFrm = nullptr;
    MagnifyingGlassFrm* magnifyingGlassFrm = nullptr;
    MagnifyingGlassExtendFrm* magnifyingGlassExtendFrm = nullptr;
    SpotLightFrm* spotLightFrm = nullptr;
    SpotlightExtendFrm* spotlightExtendFrm = nullptr;
    DigitallaserFrm* digitallaserFrm = nullptr;
    DigitallaserExtendFrm* digitallaserExtendFrm = nullptr;
    DrawCalloutLineFrm* drawCalloutLineFrm = nullptr;
    BlankScreenFrm* blankScreenFrm = nullptr;
    CommandEngine* commandEngine = nullptr;
    DeviceDataResolverEngine* deviceDataResolverEngine = nullptr;
    VornUSBThread* usbThread = nullptr;
    // Not in the registry: only start-up reaches it.
    OverlayScreens* overlayScreens = nullptr;
    VornApp* app = nullptr;
    bool isReady = false;

    void initialize(VornApp* application);
};
