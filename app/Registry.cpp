#include "app/Registry.h"

#include <atomic>

#include "app/VornApp.h"
#include "app/VornAppPrivate.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/SpotLightFrm.h"

// Kept free of any dependency but the class declarations: every domain library links
// these accessors, and the domains' tests link them without the application. The
// shown-state queries need the overlays' declarations only (isHidden is QWidget's).
namespace {
// Worker threads still run while the process ends, after the application object has
// gone: the record they reach the objects through stays for the whole process.
std::atomic<VornAppPrivate*> g_record { nullptr };

VornAppPrivate* registry()
{
    if (VornAppPrivate* record = g_record.load(std::memory_order_acquire))
        return record;
    return static_cast<VornApp*>(QCoreApplication::instance())->registry();
}
} // namespace

void keepRegistryRecord(VornAppPrivate* record)
{
    g_record.store(record, std::memory_order_release);
}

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

bool isMagnifyingGlassShown() { return !magnifyingGlassFrm()->isHidden(); }
bool isDigitallaserShown() { return !digitallaserFrm()->isHidden(); }
bool isSpotLightShown() { return !spotLightFrm()->isHidden(); }
bool isDrawCalloutLineShown() { return !drawCalloutLineFrm()->isHidden(); }
bool isBlankScreenShown() { return !blankScreenFrm()->isHidden(); }
