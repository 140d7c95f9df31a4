#include "effects/DigitallaserExtendFrm.h"

DigitallaserExtendFrm::DigitallaserExtendFrm(QWidget* parent)
    : DigitallaserFrm(parent)
{ }

DigitallaserExtendFrm::~DigitallaserExtendFrm() = default;

void DigitallaserExtendFrm::slotRunImageTool(bool on) { switchEffect(on); }

void DigitallaserExtendFrm::announce(bool on) { emit sigRunImageTool(on); }
