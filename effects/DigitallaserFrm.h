#pragma once

#include "effects/LightTypeBase.h"

// The digital laser on the primary screen: a coloured dot in place of the pointer.
//
// Not yet built: the dot, its view and the settings; only the shared show/hide rules
// and the twin signal work.
class DigitallaserFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit DigitallaserFrm(QWidget* parent = nullptr);
    ~DigitallaserFrm() override;

    virtual void resizeView();

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on) override;
};
