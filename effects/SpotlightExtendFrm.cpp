#include "effects/SpotlightExtendFrm.h"

#include <QCursor>

#include "effects/LightTypeBasePrivate.h"
#include "effects/SpotLightFrmPrivate.h"

SpotlightExtendFrm::SpotlightExtendFrm(QWidget* parent)
    : SpotLightFrm(parent)
{ }

SpotlightExtendFrm::~SpotlightExtendFrm() = default;

void SpotlightExtendFrm::slotRunImageTool(bool on)
{
    if (!hasSecondScreen())
        return;
    if (on && maySwitchOn()) {
        loadSettings();
        placeOn(targetScreenGeometry());
        spot->pointer = QCursor::pos();
        base->cursorInside = onSecondScreen(spot->pointer);
        spot->offsetByPrimary = true;
        showOverlay();
    } else if (!on && maySwitchOff()) {
        base->hidePending = true;
        emit sigRunImageTool(false);
    }
    finishSwitch();
}
