#include "effects/DrawCalloutLineFrm.h"

DrawCalloutLineFrm::DrawCalloutLineFrm(QWidget* parent)
    : LightTypeBase(parent)
{
}

DrawCalloutLineFrm::~DrawCalloutLineFrm() = default;

void DrawCalloutLineFrm::slotRunImageTool(bool on)
{
    // Not yet built: placement and canvas.
    if (on)
        switchOn();
    else
        switchOff();
    repaint();
}
