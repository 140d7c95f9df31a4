#pragma once

#include "effects/LightTypeBase.h"

// The blank screen: opaque black over the second screen of a two-screen desktop, else
// over the only one. It hides at once when switched off, without a pending step, and
// leaves the system pointer alone.
class BlankScreenFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit BlankScreenFrm(QWidget* parent = nullptr);
    ~BlankScreenFrm() override;

public slots:
    void slotRunImageTool(bool on) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToTargetScreen();
};
