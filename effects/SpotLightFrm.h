#pragma once

#include "effects/LightTypeBase.h"

struct SpotLightFrmPrivate;

// The spotlight on the primary screen: the screen dimmed with translucent black but for a
// circle around the pointer. It repaints the whole overlay on every pointer move.
// Switching on hides the system pointer and carries the twin along.
class SpotLightFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit SpotLightFrm(QWidget* parent = nullptr);
    ~SpotLightFrm() override;

    static constexpr int kMinSpotSize = 60;

    SpotLightFrmPrivate* record() const { return spot; }

    // Non-zero grows, zero shrinks the circle by one step.
    virtual void adjustAperture(int grow);

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Copies the spotlight's settings; also clears hidePending.
    void loadSettings();
    // Writes a changed circle size back into the in-memory settings record.
    void saveSize();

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
