#pragma once

#include "effects/MagnifyingGlassFrm.h"

// The magnifier's twin on the second screen. It follows the primary through the overload
// that carries the desktop picture, tells the primary when it was switched off itself and
// never touches the system pointer. With fewer than two screens it does nothing at all.
class MagnifyingGlassExtendFrm : public MagnifyingGlassFrm
{
    Q_OBJECT

public:
    explicit MagnifyingGlassExtendFrm(QWidget* parent = nullptr);
    ~MagnifyingGlassExtendFrm() override;

signals:
    void sigRunImageTool(bool on);

public slots:
    // Not an override: the inherited slotRunImageTool(bool) is the primary's and nothing
    // calls it on the twin; the right click below uses this one.
    void slotRunImageTool(bool on, const QPixmap& image);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
