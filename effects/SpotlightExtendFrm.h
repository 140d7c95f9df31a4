#pragma once

#include "effects/SpotLightFrm.h"

// The spotlight's twin on a screen other than the primary. It emits the inherited signal
// when it was switched off itself and never touches the system pointer. Without a screen to
// cover it does nothing at all.
class SpotlightExtendFrm : public SpotLightFrm
{
    Q_OBJECT

public:
    explicit SpotlightExtendFrm(QWidget* parent = nullptr);
    ~SpotlightExtendFrm() override;

public slots:
    void slotRunImageTool(bool on) override;

protected:
    bool isTwin() const override { return true; }
};
