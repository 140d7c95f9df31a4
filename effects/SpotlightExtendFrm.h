#pragma once

#include "effects/SpotLightFrm.h"

// The spotlight's twin on the second screen; it emits the inherited signal when it was
// switched off itself.
class SpotlightExtendFrm : public SpotLightFrm
{
    Q_OBJECT

public:
    explicit SpotlightExtendFrm(QWidget* parent = nullptr);
    ~SpotlightExtendFrm() override;

public slots:
    void slotRunImageTool(bool on) override;
};
