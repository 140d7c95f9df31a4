#pragma once

#include "effects/MagnifyingGlassFrm.h"

// The magnifier's twin on the second screen. It follows the primary through the
// overload that carries the desktop picture and tells the primary when it was switched
// off itself.
class MagnifyingGlassExtendFrm : public MagnifyingGlassFrm
{
    Q_OBJECT

public:
    explicit MagnifyingGlassExtendFrm(QWidget* parent = nullptr);
    ~MagnifyingGlassExtendFrm() override;

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on, QPixmap image);
};
