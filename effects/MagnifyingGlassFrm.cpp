#include "effects/MagnifyingGlassFrm.h"

MagnifyingGlassFrm::MagnifyingGlassFrm(QWidget* parent)
    : LightTypeBase(parent)
{
}

MagnifyingGlassFrm::~MagnifyingGlassFrm() = default;

void MagnifyingGlassFrm::resizeView()
{
    // Not yet built: the view that carries the lens.
}

void MagnifyingGlassFrm::slotRunImageTool(bool on)
{
    // Not yet built: pointer, settings, desktop picture and lens; the twin follows
    // through the signal (with an empty picture for now).
    if (on ? switchOn() : switchOff())
        emit sigRunImageTool(on, QPixmap());
    repaint();
}
