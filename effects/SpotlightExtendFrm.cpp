#include "effects/SpotlightExtendFrm.h"

SpotlightExtendFrm::SpotlightExtendFrm(QWidget* parent)
    : SpotLightFrm(parent)
{
}

SpotlightExtendFrm::~SpotlightExtendFrm() = default;

void SpotlightExtendFrm::slotRunImageTool(bool on)
{
    if (!hasSecondScreen())
        return;
    // Not yet built: settings and dimming.
    if (on) {
        if (isHidden())
            placeOnSecondScreen();
        switchOn();
    } else if (switchOff()) {
        emit sigRunImageTool(false);
    }
    repaint();
}
