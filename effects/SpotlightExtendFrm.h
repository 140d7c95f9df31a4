#pragma once

#include "effects/SpotLightFrm.h"

// The spotlight's twin on the second screen. It emits the inherited signal when it was
// switched off itself and never touches the system pointer. With fewer than two screens
// it does nothing at all.
class SpotlightExtendFrm : public SpotLightFrm
{
    Q_OBJECT

public:
    explicit SpotlightExtendFrm(QWidget* parent = nullptr);
    ~SpotlightExtendFrm() override;

public slots:
    void slotRunImageTool(bool on) override;
};
