#include "effects/MagnifyingGlassExtendFrm.h"

MagnifyingGlassExtendFrm::MagnifyingGlassExtendFrm(QWidget* parent)
    : MagnifyingGlassFrm(parent)
{ }

MagnifyingGlassExtendFrm::~MagnifyingGlassExtendFrm() = default;

void MagnifyingGlassExtendFrm::slotRunImageTool(bool on, const QPixmap& image) { switchEffect(on, image); }

void MagnifyingGlassExtendFrm::announce(bool on) { emit sigRunImageTool(on); }
