#pragma once

#include "effects/DigitallaserFrm.h"

// The digital laser's twin on the second screen. It follows the primary and tells it when
// it was switched off itself; it never touches the system pointer. With fewer than two
// screens it does nothing at all.
class DigitallaserExtendFrm : public DigitallaserFrm
{
    Q_OBJECT

public:
    explicit DigitallaserExtendFrm(QWidget* parent = nullptr);
    ~DigitallaserExtendFrm() override;

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on) override;
};
