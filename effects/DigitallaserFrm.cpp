#include "effects/DigitallaserFrm.h"

DigitallaserFrm::DigitallaserFrm(QWidget* parent)
    : LightTypeBase(parent)
{
}

DigitallaserFrm::~DigitallaserFrm() = default;

void DigitallaserFrm::resizeView()
{
    // Not yet built: the view that carries the dot.
}

void DigitallaserFrm::slotRunImageTool(bool on)
{
    // Not yet built: pointer, settings and dot; the twin follows through the signal.
    if (on ? switchOn() : switchOff())
        emit sigRunImageTool(on);
    repaint();
}
