#pragma once

#include "effects/DigitallaserFrm.h"

// The digital laser's twin on a screen other than the primary. It follows the primary and
// tells it when it was switched off itself; it never touches the system pointer. Without a
// screen to cover it does nothing at all.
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

protected:
    bool isTwin() const override { return true; }
    void announce(bool on) override;
};
