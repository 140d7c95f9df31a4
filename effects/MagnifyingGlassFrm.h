#pragma once

#include <QPixmap>

#include "effects/LightTypeBase.h"

struct MagnifyingGlassFrmPrivate;

// The magnifying glass on the primary screen: a lens under the pointer that enlarges one
// still picture of the desktop, taken at switch-on and handed to the twin. Switching on
// hides the system pointer and carries the twin along.
class MagnifyingGlassFrm : public LightTypeBase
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

    // Call after every change of the overlay's size.
    virtual void resizeView();
    // Non-zero grows, zero shrinks the lens by one step.
    virtual void adjustAperture(int grow);

signals:
    void sigRunImageTool(bool on, QPixmap image);

public slots:
    void slotRunImageTool(bool on) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Copies the magnifier's settings; also clears hidePending.
    void loadSettings();
    // Writes a changed lens size back into the in-memory settings record.
    void saveSize();
    // Shows the lens for the pointer's current position, centred at the overlay point.
    void updateLens(const QPoint& point);
    void removeLens();
    // The desktop picture the lens enlarges; an empty one drops it.
    void setScreenImage(const QPixmap& image);

    MagnifyingGlassFrmPrivate* const magnifier;
};
