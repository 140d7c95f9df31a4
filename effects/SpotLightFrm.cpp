#include "effects/SpotLightFrm.h"

SpotLightFrm::SpotLightFrm(QWidget* parent)
    : LightTypeBase(parent)
{
}

SpotLightFrm::~SpotLightFrm() = default;

void SpotLightFrm::slotRunImageTool(bool on)
{
    // Not yet built: pointer, settings and dimming; the twin follows through the signal.
    if (on ? switchOn() : switchOff())
        emit sigRunImageTool(on);
    repaint();
}
