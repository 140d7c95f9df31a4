#include "effects/OverlayShown.h"

#include "app/Registry.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/SpotLightFrm.h"

bool isMagnifyingGlassShown() { return !magnifyingGlassFrm()->isHidden(); }
bool isDigitallaserShown() { return !digitallaserFrm()->isHidden(); }
bool isSpotLightShown() { return !spotLightFrm()->isHidden(); }
bool isDrawCalloutLineShown() { return !drawCalloutLineFrm()->isHidden(); }
bool isBlankScreenShown() { return !blankScreenFrm()->isHidden(); }
