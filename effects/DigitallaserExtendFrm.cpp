#include "effects/DigitallaserExtendFrm.h"

#include <QCursor>

#include "effects/LightTypeBasePrivate.h"

DigitallaserExtendFrm::DigitallaserExtendFrm(QWidget* parent)
    : DigitallaserFrm(parent)
{ }

DigitallaserExtendFrm::~DigitallaserExtendFrm() = default;

void DigitallaserExtendFrm::slotRunImageTool(bool on)
{
    if (!hasSecondScreen())
        return;
    if (on && maySwitchOn()) {
        loadSettings();
        if (placeOn(targetScreenGeometry()))
            resizeView();
        const QPoint pointer = QCursor::pos();
        if (onSecondScreen(pointer))
            showDotAt(toOverlay(pointer));
        showOverlay();
    } else if (!on && maySwitchOff()) {
        removeDot();
        base->hidePending = true;
        emit sigRunImageTool(false);
    }
    finishSwitch();
}
