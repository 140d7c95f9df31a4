#include "effects/BlankScreenFrm.h"

#include <QPainter>
#include <QScreen>

#include "effects/LightTypeBasePrivate.h"
#include "effects/PresentationScreen.h"
#include "effects/ScreenLayout.h"

BlankScreenFrm::BlankScreenFrm(QWidget* parent)
    : LightTypeBase(parent)
{
    base->opaque = true;
    connect(PresentationScreenWatch::instance(), &PresentationScreenWatch::sigPresentationScreenChanged, this,
            &BlankScreenFrm::slotPresentationScreenChanged);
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

void BlankScreenFrm::slotPresentationScreenChanged()
{
    if (isHidden())
        return;
    // Its screen going away would leave it on another, covering what the presenter sees.
    if (!ScreenLayout::screens().contains(screen))
        slotRunImageTool(false);
    else
        fitToTargetScreen();
}

void BlankScreenFrm::fitToTargetScreen()
{
    screen = presentationScreen();
    if (screen)
        placeOn(screen->geometry());
}
