#include "effects/PointerEffectFrm.h"

#include <QScreen>

#include "effects/LightTypeBasePrivate.h"
#include "effects/ScreenLayout.h"
#include "effects/SystemCursor.h"

PointerEffectFrm::PointerEffectFrm(QWidget* parent)
    : LightTypeBase(parent)
{ }

PointerEffectFrm::~PointerEffectFrm() = default;

void PointerEffectFrm::setCoveredScreen(QScreen* covered)
{
    screen = covered;
    screenGiven = true;
}

QScreen* PointerEffectFrm::coveredScreen() const
{
    if (!isTwin())
        return ScreenLayout::primary();
    if (screenGiven)
        return screen;
    return ScreenLayout::others().value(0);
}

QList<PointerEffectFrm*> PointerEffectFrm::extraTwins() const
{
    QList<PointerEffectFrm*> list;
    for (const QPointer<PointerEffectFrm>& twin : extras)
        if (twin)
            list.append(twin);
    return list;
}

void PointerEffectFrm::setExtraTwins(const QList<PointerEffectFrm*>& twins)
{
    extras.clear();
    for (PointerEffectFrm* twin : twins)
        extras.append(twin);
}

QRect PointerEffectFrm::coveredGeometry() const
{
    const QScreen* covered = coveredScreen();
    return covered ? covered->geometry() : QRect();
}

void PointerEffectFrm::adjustAperture(int grow)
{
    base->effectSize = nextAperture(grow, minimumSize());
    const std::optional<QPoint> pointer = pointerPosition();
    if (base->cursorInside && pointer)
        showMovingPart(*pointer);
}

namespace {

// The primary's picture of the desktop while its twins switch on with it: one capture for
// the overlays of every screen (each would otherwise take the whole desktop again, a picture
// the size of all screens apiece, and might see the primary's overlay already mapped).
const QPixmap* handedBackdrop = nullptr;

} // namespace

void PointerEffectFrm::switchEffect(bool on, const QPixmap& desktop)
{
    const bool twin = isTwin();
    // A twin with no screen to cover does nothing, unless it still shows because its screen
    // has just gone: then it can still be switched off.
    if (twin && !coveredScreen() && !maySwitchOff())
        return;
    if (on && maySwitchOn()) {
        if (!twin)
            hideSystemCursor();
        loadSettings();
        base->hidePending = false;
        if (twin ? placeOn(coveredGeometry()) : placeOnPrimary())
            placed();
        // Taken while the overlay is still hidden, so that it never shows itself.
        const QPixmap picture = takeDesktop(desktop);
        // Decided now, before the window system reports the pointer entering.
        const std::optional<QPoint> pointer = pointerPosition();
        base->cursorInside = pointer && isOnMyScreen(*pointer);
        if (base->cursorInside)
            showMovingPart(*pointer);
        showOverlay(twin && picture.isNull() && handedBackdrop ? *handedBackdrop : picture);
        if (!twin) {
            handedBackdrop = &base->backdrop;
            announce(true);
            handedBackdrop = nullptr;
        }
    } else if (!on && maySwitchOff()) {
        if (!twin)
            saveSize();
        dropDesktop();
        removeMovingPart();
        base->hidePending = true;
        if (!twin)
            restoreSystemCursor();
        announce(false);
    }
    finishSwitch();
}

void PointerEffectFrm::saveSize()
{
    int& stored = sizeSetting();
    if (stored != base->effectSize)
        stored = base->effectSize;
}

QPoint PointerEffectFrm::toOverlay(const QPoint& global) const { return global - geometry().topLeft(); }

bool PointerEffectFrm::isOnMyScreen(const QPoint& global) const
{
    const QScreen* covered = coveredScreen();
    return covered && ScreenLayout::screenAt(global) == covered;
}

void PointerEffectFrm::enterEvent(QEvent* event)
{
    base->cursorInside = true;
    // On Wayland the enter event's own position, recorded by event().
    if (const std::optional<QPoint> pointer = pointerPosition())
        showMovingPart(*pointer);
    LightTypeBase::enterEvent(event);
}

void PointerEffectFrm::leaveEvent(QEvent* event)
{
    base->cursorInside = false;
    removeMovingPart();
    LightTypeBase::leaveEvent(event);
}
