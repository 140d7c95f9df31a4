#include "effects/BlankScreenFrm.h"

#include <QPainter>

#include "effects/LightTypeBasePrivate.h"

BlankScreenFrm::BlankScreenFrm(QWidget* parent)
    : LightTypeBase(parent)
{
    base->opaque = true;
}

BlankScreenFrm::~BlankScreenFrm() = default;

void BlankScreenFrm::slotRunImageTool(bool on)
{
    if (on && maySwitchOn()) {
        fitToTargetScreen();
        showOverlay();
    } else if (!on && isVisible()) {
        hide();
    }
    finishSwitch();
}

void BlankScreenFrm::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
    LightTypeBase::paintEvent(event);
}

void BlankScreenFrm::fitToTargetScreen() { placeOn(targetScreenGeometry()); }
