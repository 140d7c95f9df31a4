#include "effects/SpotlightExtendFrm.h"

SpotlightExtendFrm::SpotlightExtendFrm(QWidget* parent)
    : SpotLightFrm(parent)
{ }

SpotlightExtendFrm::~SpotlightExtendFrm() = default;

void SpotlightExtendFrm::slotRunImageTool(bool on) { switchEffect(on); }
