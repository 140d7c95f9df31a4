#pragma once

#include <QPixmap>

#include "effects/PointerEffectFrm.h"

struct MagnifyingGlassFrmPrivate;

// The magnifying glass on the primary screen: a lens under the pointer that enlarges one
// still picture of the desktop, taken at switch-on and handed to the twins. Switching on
// hides the system pointer and carries the twins along.
class MagnifyingGlassFrm : public PointerEffectFrm
{
    Q_OBJECT

public:
    explicit MagnifyingGlassFrm(QWidget* parent = nullptr);
    ~MagnifyingGlassFrm() override;

    static constexpr int kMinLensSize = 60;

    MagnifyingGlassFrmPrivate* record() const { return magnifier; }

    // The enlarged, circular lens picture for a pointer at that global position, cut from
    // the picture taken at switch-on, at the current size, zoom and cursor setting.
    QPixmap lensImage(const QPoint& global) const;

    // Switched on, waiting for the desktop's picture from the desktop portal before showing.
    bool isAwaitingCapture() const;

    // Call after every change of the overlay's size.
    virtual void resizeView();

signals:
    void sigRunImageTool(bool on, QPixmap image);

public slots:
    void slotRunImageTool(bool on) override;

private slots:
    void slotDesktopCaptured(const QPixmap& desktop);
    void slotCaptureFailed();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Copies the magnifier's settings.
    void loadSettings() override;
    int& sizeSetting() const override;
    int minimumSize() const override { return kMinLensSize; }
    void showMovingPart(const QPoint& global) override { updateLens(toOverlay(global)); }
    void removeMovingPart() override { removeLens(); }
    void announce(bool on) override;
    void placed() override { resizeView(); }
    // The primary captures the desktop, a twin takes the primary's picture.
    QPixmap takeDesktop(const QPixmap& given) override;
    void dropDesktop() override { setScreenImage(QPixmap()); }
    // Shows the lens for the pointer's current position, centred at the overlay point.
    void updateLens(const QPoint& point);
    void removeLens();
    // The desktop picture the lens enlarges; an empty one drops it.
    void setScreenImage(const QPixmap& image);

    MagnifyingGlassFrmPrivate* const magnifier;
};
