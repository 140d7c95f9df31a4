#pragma once

#include "effects/PointerEffectFrm.h"

struct SpotLightFrmPrivate;

// The spotlight on the primary screen: the screen dimmed with translucent black but for a
// circle around the pointer. It repaints the whole overlay on every pointer move.
// Switching on hides the system pointer and carries the twins along.
class SpotLightFrm : public PointerEffectFrm
{
    Q_OBJECT

public:
    explicit SpotLightFrm(QWidget* parent = nullptr);
    ~SpotLightFrm() override;

    static constexpr int kMinSpotSize = 60;

    SpotLightFrmPrivate* record() const { return spot; }

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Copies the spotlight's settings.
    void loadSettings() override;
    int& sizeSetting() const override;
    int minimumSize() const override { return kMinSpotSize; }
    void showMovingPart(const QPoint& global) override { updateSpot(global); }
    // What the hole leaves is dimmed again.
    void removeMovingPart() override;
    void announce(bool on) override;

    SpotLightFrmPrivate* const spot;

private:
    void drawSpot(QPainter& painter);
    // The hole's centre in overlay coordinates, for the last reported pointer position.
    QPoint spotCentre() const;
    // What a paint of the hole centred there touches: the circle and the arrow.
    QRect spotArea(const QPoint& centre) const;
    // Records the pointer's global position and repaints what the hole leaves and enters.
    void updateSpot(const QPoint& global);
};
