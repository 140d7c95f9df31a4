#pragma once

class LightTypeBase;
class QSize;

// Sizes an overlay as start-up does, once after its construction: fixed to the primary
// screen's size, which it also keeps (primaryWidth, primaryHeight).
void sizeToPrimary(LightTypeBase* overlay, const QSize& primary);
