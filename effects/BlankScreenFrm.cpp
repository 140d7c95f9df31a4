#include "effects/BlankScreenFrm.h"

BlankScreenFrm::BlankScreenFrm(QWidget* parent)
    : LightTypeBase(parent)
{
}

BlankScreenFrm::~BlankScreenFrm() = default;

void BlankScreenFrm::slotRunImageTool(bool on)
{
    // Not yet built: placement and painting. The blank screen hides at once, without
    // the pending step of the other overlays.
    if (on)
        switchOn();
    else if (isVisible())
        hide();
    repaint();
}
