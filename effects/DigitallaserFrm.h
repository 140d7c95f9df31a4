#pragma once

#include "effects/PointerEffectFrm.h"

struct DigitallaserFrmPrivate;

// The digital laser on the primary screen: a coloured dot in place of the pointer, on an
// embedded view so that following the pointer only moves the dot. Switching on hides the
// system pointer and carries the twins along through sigRunImageTool.
class DigitallaserFrm : public PointerEffectFrm
{
    Q_OBJECT

public:
    explicit DigitallaserFrm(QWidget* parent = nullptr);
    ~DigitallaserFrm() override;

    static constexpr int kMinDotSize = 10;
    // Dots of this diameter and more are drawn as a ring of kRingWidth pixels.
    static constexpr int kRingFromSize = 50;
    static constexpr int kRingWidth = 5;

    // Side of the square dot picture for a dot diameter, with or without the arrow.
    static int dotPictureSide(int size, bool withCursor);

    DigitallaserFrmPrivate* record() const { return laser; }

    // Call after every change of the overlay's size.
    virtual void resizeView();

signals:
    void sigRunImageTool(bool on);

public slots:
    void slotRunImageTool(bool on) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Copies the laser's settings.
    void loadSettings() override;
    int& sizeSetting() const override;
    int minimumSize() const override { return kMinDotSize; }
    void showMovingPart(const QPoint& global) override { showDotAt(toOverlay(global)); }
    void removeMovingPart() override { removeDot(); }
    void announce(bool on) override;
    void placed() override { resizeView(); }
    // Shows the dot centred at the point, in this overlay's coordinates.
    void showDotAt(const QPoint& point);
    void removeDot();

    // The dot picture for the current size, colour and cursor setting.
    QPixmap makeDotPixmap() const;

private:
    // The dot's square starts this far into its picture, on both axes.
    static constexpr int kDotMargin = 5;
    static constexpr int kSmallDotWithCursorSide = 65;

    DigitallaserFrmPrivate* const laser;
};
