#pragma once

#include "effects/LightTypeBase.h"

// The spotlight on the primary screen: everything dimmed but a circle at the pointer.
//
// Not yet built: the dimming, the circle and the settings; only the shared show/hide
// rules and the twin signal work.
class SpotLightFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit SpotLightFrm(QWidget* parent = nullptr);
    ~SpotLightFrm() override;

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on) override;
};
