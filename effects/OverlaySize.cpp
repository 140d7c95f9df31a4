#include "effects/OverlaySize.h"

#include "effects/LightTypeBase.h"

void sizeToPrimary(LightTypeBase* overlay, const QSize& primary)
{
    overlay->primaryWidth = primary.width();
    overlay->primaryHeight = primary.height();
    overlay->setFixedSize(primary);
}
