#pragma once

class VornApp;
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
    VornApp* app = nullptr;
    bool isReady = false;

    void initialize(VornApp* application);
};
