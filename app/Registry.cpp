#include "app/Registry.h"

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
VornAppPrivate* registry()
{
    return static_cast<VornApp*>(QCoreApplication::instance())->registry();
}
} // namespace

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
