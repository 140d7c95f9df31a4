#pragma once

#include "effects/LightTypeBase.h"

// The blank screen: opaque black over a screen.
//
// Not yet built: placement and painting; it shows and hides.
class BlankScreenFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit BlankScreenFrm(QWidget* parent = nullptr);
    ~BlankScreenFrm() override;

public slots:
    void slotRunImageTool(bool on) override;
};
