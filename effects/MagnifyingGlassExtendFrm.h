#pragma once

#include "effects/MagnifyingGlassFrm.h"

// The magnifier's twin on a screen other than the primary. It follows the primary through
// the overload that carries the desktop picture, tells the primary when it was switched off
// itself and never touches the system pointer. Without a screen to cover it does nothing at
// all.
class MagnifyingGlassExtendFrm : public MagnifyingGlassFrm
{
    Q_OBJECT

public:
    explicit MagnifyingGlassExtendFrm(QWidget* parent = nullptr);
    ~MagnifyingGlassExtendFrm() override;

signals:
    void sigRunImageTool(bool on);

public slots:
    // The primary's link; the inherited slotRunImageTool(bool), which a right click calls,
    // switches the twin the same way without a picture.
    void slotRunImageTool(bool on, const QPixmap& image);

protected:
    bool isTwin() const override { return true; }
    void announce(bool on) override;
};
