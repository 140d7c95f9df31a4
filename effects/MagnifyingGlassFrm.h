#pragma once

#include <QPixmap>

#include "effects/LightTypeBase.h"

// The magnifying glass on the primary screen: a lens that enlarges a still picture of
// the desktop, which it hands to its twin.
//
// Not yet built: the desktop picture, the lens and the settings; only the shared
// show/hide rules and the twin signal work.
class MagnifyingGlassFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit MagnifyingGlassFrm(QWidget* parent = nullptr);
    ~MagnifyingGlassFrm() override;

    virtual void resizeView();

signals:
    void sigRunImageTool(bool on, QPixmap image);

public slots:
    void slotRunImageTool(bool on) override;
};
