#include "effects/MagnifyingGlassExtendFrm.h"

#include <QCursor>
#include <QMouseEvent>

#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrmPrivate.h"

MagnifyingGlassExtendFrm::MagnifyingGlassExtendFrm(QWidget* parent)
    : MagnifyingGlassFrm(parent)
{ }

MagnifyingGlassExtendFrm::~MagnifyingGlassExtendFrm() = default;

void MagnifyingGlassExtendFrm::slotRunImageTool(bool on, const QPixmap& image)
{
    if (!hasSecondScreen())
        return;
    if (on && maySwitchOn()) {
        loadSettings();
        if (placeOn(targetScreenGeometry()))
            resizeView();
        setScreenImage(image);
        const QPoint pointer = QCursor::pos();
        if (onSecondScreen(pointer))
            updateLens(toOverlay(pointer));
        showOverlay(image);
    } else if (!on && maySwitchOff()) {
        setScreenImage(image);
        removeLens();
        base->hidePending = true;
        emit sigRunImageTool(false);
    }
    finishSwitch();
}

void MagnifyingGlassExtendFrm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        slotRunImageTool(false, QPixmap());
        return;
    }
    MagnifyingGlassFrm::mouseReleaseEvent(event);
}
