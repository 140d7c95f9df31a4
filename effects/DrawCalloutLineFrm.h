#pragma once

#include "effects/LightTypeBase.h"

// The annotation layer: freehand red lines drawn with the mouse over a screen.
//
// Not yet built: placement, canvas and strokes; only the shared show/hide rules work.
class DrawCalloutLineFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit DrawCalloutLineFrm(QWidget* parent = nullptr);
    ~DrawCalloutLineFrm() override;

public slots:
    void slotRunImageTool(bool on) override;
};
