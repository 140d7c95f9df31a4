#include "app/Registry.h"

#include <atomic>

#include "app/VornAppPrivate.h"

// Depends on nothing but the record: every layer reaches the central objects through
// these accessors, and the layers' tests link them without the application.
namespace {
// Worker threads still run while the process ends, after the application object has
// gone: the record they reach the objects through stays for the whole process.
std::atomic<VornAppPrivate*> g_record { nullptr };

VornAppPrivate* registry() { return g_record.load(std::memory_order_acquire); }
} // namespace

void keepRegistryRecord(VornAppPrivate* record) { g_record.store(record, std::memory_order_release); }

VornMainFrm* mainFrm() { return registry()->mainFrm; }
FunctionNavigationFrm* functionNavigationFrm() { return registry()->functionNavigationFrm; }
MagnifyingGlassFrm* magnifyingGlassFrm() { return registry()->magnifyingGlassFrm; }
MagnifyingGlassExtendFrm* magnifyingGlassExtendFrm() { return registry()->magnifyingGlassExtendFrm; }
SpotLightFrm* spotLightFrm() { return registry()->spotLightFrm; }
SpotlightExtendFrm* spotlightExtendFrm() { return registry()->spotlightExtendFrm; }
DigitallaserFrm* digitallaserFrm() { return registry()->digitallaserFrm; }
DigitallaserExtendFrm* digitallaserExtendFrm() { return registry()->digitallaserExtendFrm; }
DrawCalloutLineFrm* drawCalloutLineFrm() { return registry()->drawCalloutLineFrm; }
BlankScreenFrm* blankScreenFrm() { return registry()->blankScreenFrm; }
CommandEngine* commandEngine() { return registry()->commandEngine; }
DeviceDataResolverEngine* deviceDataResolverEngine() { return registry()->deviceDataResolverEngine; }
VornUSBThread* usbThread() { return registry()->usbThread; }
