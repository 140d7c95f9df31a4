#include "effects/MagnifyingGlassFrm.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "effects/LensPicture.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/PickerAngle.h"
#include "effects/ScreenCapture.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

MagnifyingGlassFrm::MagnifyingGlassFrm(QWidget* parent)
    : LightTypeBase(parent)
    , magnifier(new MagnifyingGlassFrmPrivate)
{
    magnifier->picture.build(this);
}

MagnifyingGlassFrm::~MagnifyingGlassFrm() { delete magnifier; }

void MagnifyingGlassFrm::resizeView() { magnifier->picture.fitTo(this); }

void MagnifyingGlassFrm::adjustAperture(int grow)
{
    base->effectSize = nextAperture(grow, kMinLensSize);
    if (base->cursorInside)
        updateLens(toOverlay(QCursor::pos()));
}

void MagnifyingGlassFrm::slotRunImageTool(bool on)
{
    if (on && maySwitchOn()) {
        hideSystemCursor();
        loadSettings();
        placeOnPrimary();
        // Taken while the overlay is still hidden, so the lens never shows itself.
        setScreenImage(captureDesktop());
        const QPoint pointer = QCursor::pos();
        if (!onSecondScreen(pointer))
            updateLens(toOverlay(pointer));
        showOverlay(magnifier->screenImage);
        emit sigRunImageTool(true, magnifier->screenImage);
    } else if (!on && maySwitchOff()) {
        saveSize();
        setScreenImage(QPixmap());
        removeLens();
        base->hidePending = true;
        restoreSystemCursor();
        emit sigRunImageTool(false, magnifier->screenImage);
    }
    finishSwitch();
}

void MagnifyingGlassFrm::mouseMoveEvent(QMouseEvent* event) { updateLens(event->localPos().toPoint()); }

void MagnifyingGlassFrm::enterEvent(QEvent* event)
{
    base->cursorInside = true;
    updateLens(toOverlay(QCursor::pos()));
    update();
    LightTypeBase::enterEvent(event);
}

void MagnifyingGlassFrm::leaveEvent(QEvent* event)
{
    base->cursorInside = false;
    removeLens();
    update();
    LightTypeBase::leaveEvent(event);
}

void MagnifyingGlassFrm::paintEvent(QPaintEvent* event)
{
    // The lens is drawn by the view, not here.
    if (paintCatchingFill(catchingWhite()))
        LightTypeBase::paintEvent(event);
}

void MagnifyingGlassFrm::loadSettings()
{
    const LightConfig& settings = ReadConfig::instance()->magnifyingGlass();
    base->hidePending = false;
    base->effectSize = qBound(kMinLensSize, settings.size, kMaxEffectSize);
    base->showCursor = settings.cursor;
    base->strength = static_cast<float>(zoomForAngle(settings.angle));
}

void MagnifyingGlassFrm::saveSize()
{
    int& stored = ReadConfig::instance()->magnifyingGlass().size;
    if (stored != base->effectSize)
        stored = base->effectSize;
}

void MagnifyingGlassFrm::updateLens(const QPoint& point)
{
    magnifier->picture.showAt(lensImage(QCursor::pos()), point, base->effectSize);
}

void MagnifyingGlassFrm::removeLens() { magnifier->picture.clear(); }

void MagnifyingGlassFrm::setScreenImage(const QPixmap& image)
{
    magnifier->screenImage = image;
    magnifier->desktop = image.isNull() ? QImage() : image.toImage();
    if (image.isNull())
        magnifier->lenses.clear();
}

QPixmap MagnifyingGlassFrm::lensImage(const QPoint& global) const
{
    return QPixmap::fromImage(magnifier->lenses.picture(magnifier->desktop, global - desktopOrigin(), base->effectSize,
                                                        base->strength, base->showCursor));
}
