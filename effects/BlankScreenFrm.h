#pragma once

#include <QPointer>

#include "effects/LightTypeBase.h"

class QScreen;

// The blank screen: opaque black over the presentation screen (effects/PresentationScreen.h),
// which leaves the primary uncovered when there are two screens or more. It hides at once
// when switched off, without a pending step, and leaves the system pointer alone. While it
// shows it follows the presentation screen, and goes when the screen it covers goes.
class BlankScreenFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit BlankScreenFrm(QWidget* parent = nullptr);
    ~BlankScreenFrm() override;

public slots:
    void slotRunImageTool(bool on) override;
    void slotPresentationScreenChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToTargetScreen();

    QPointer<QScreen> screen; // the screen it was last placed on
};
