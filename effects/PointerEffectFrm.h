#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>

#include "effects/LightTypeBase.h"

class QScreen;

// What the laser, the spotlight and the magnifier share: one overlay per screen, each drawing
// the effect's moving part (the dot, the lit circle, the lens) while the pointer is on its
// screen. The primary overlay covers the primary screen, hides the system pointer and carries
// its twins along through sigRunImageTool; a twin covers one other screen, follows the primary
// and tells it only when it was switched off itself. Each effect adds its settings, its moving
// part and (the magnifier) the desktop picture it draws from; the steps around them are here.
class PointerEffectFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit PointerEffectFrm(QWidget* parent = nullptr);
    ~PointerEffectFrm() override;

    // The screen a twin covers. Each twin is given its own as the screens come and go; a twin
    // never given one covers the first screen other than the primary. The primary overlay
    // always covers the primary screen.
    void setCoveredScreen(QScreen* screen);
    QScreen* coveredScreen() const;

    // A primary's twins beyond the application's own, one for each further screen; they
    // follow it as the application's twin does.
    QList<PointerEffectFrm*> extraTwins() const;
    void setExtraTwins(const QList<PointerEffectFrm*>& twins);

    // Non-zero grows, zero shrinks the effect by one step; the stored size changes only when
    // the effect is switched off.
    virtual void adjustAperture(int grow);

protected:
    // The twins: follow a primary, never touch the system pointer.
    virtual bool isTwin() const { return false; }

    // slotRunImageTool's steps: a hidden twin without a screen does nothing at all; on, it places the
    // overlay on its screen, takes the effect's settings and desktop picture (`desktop`: what
    // a primary hands its twins), shows the moving part when the pointer is on that screen and
    // shows the overlay; off, it keeps a resized effect's size, drops the moving part and the
    // picture and hides; a primary hides and restores the pointer and tells its twins.
    void switchEffect(bool on, const QPixmap& desktop = QPixmap());

    // What each effect adds.
    // Copies the effect's settings into the overlay's record.
    virtual void loadSettings() = 0;
    // The in-memory settings record's size of the effect.
    virtual int& sizeSetting() const = 0;
    virtual int minimumSize() const = 0;
    // Shows the moving part for the pointer at that global position, or takes it away.
    virtual void showMovingPart(const QPoint& global) = 0;
    virtual void removeMovingPart() = 0;
    // Tells the partners the effect went on or off (a twin is only ever asked to tell "off").
    virtual void announce(bool on) = 0;
    // The overlay moved or changed size (the laser and the magnifier fit their view to it).
    virtual void placed() { }
    // The picture of the desktop the effect is drawn from, taken before the overlay shows:
    // none unless the effect needs one. dropDesktop() lets it go.
    virtual QPixmap takeDesktop(const QPixmap& given) { return given; }
    virtual void dropDesktop() { }

    // Writes a changed effect size back into the in-memory settings record.
    void saveSize();
    // A global point in this overlay's coordinates.
    QPoint toOverlay(const QPoint& global) const;
    // Whether the point lies on the screen this overlay covers (the screen under it, or the
    // nearest one for a point between screens).
    bool isOnMyScreen(const QPoint& global) const;

    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect coveredGeometry() const;

    QPointer<QScreen> screen;
    bool screenGiven = false;
    QList<QPointer<PointerEffectFrm>> extras;
};
