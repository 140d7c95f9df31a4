#include "effects/MagnifyingGlassExtendFrm.h"

MagnifyingGlassExtendFrm::MagnifyingGlassExtendFrm(QWidget* parent)
    : MagnifyingGlassFrm(parent)
{
}

MagnifyingGlassExtendFrm::~MagnifyingGlassExtendFrm() = default;

void MagnifyingGlassExtendFrm::slotRunImageTool(bool on, QPixmap)
{
    if (!hasSecondScreen())
        return;
    // Not yet built: settings, the handed-over picture and the lens.
    if (on) {
        if (isHidden() && placeOnSecondScreen())
            resizeView();
        switchOn();
    } else if (switchOff()) {
        emit sigRunImageTool(false);
    }
    repaint();
}
