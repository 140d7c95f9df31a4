#include "effects/DigitallaserExtendFrm.h"

DigitallaserExtendFrm::DigitallaserExtendFrm(QWidget* parent)
    : DigitallaserFrm(parent)
{
}

DigitallaserExtendFrm::~DigitallaserExtendFrm() = default;

void DigitallaserExtendFrm::slotRunImageTool(bool on)
{
    if (!hasSecondScreen())
        return;
    // Not yet built: settings and dot.
    if (on) {
        if (isHidden() && placeOnSecondScreen())
            resizeView();
        switchOn();
    } else if (switchOff()) {
        emit sigRunImageTool(false);
    }
    repaint();
}
