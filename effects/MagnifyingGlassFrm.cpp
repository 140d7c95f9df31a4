#include "effects/MagnifyingGlassFrm.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "effects/DesktopCapture.h"
#include "effects/LensPicture.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/PickerAngle.h"
#include "effects/ScreenCapture.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

MagnifyingGlassFrm::MagnifyingGlassFrm(QWidget* parent)
    : PointerEffectFrm(parent)
    , magnifier(new MagnifyingGlassFrmPrivate)
{
    magnifier->picture.build(this);
    connect(DesktopCapture::instance(), &DesktopCapture::sigCaptured, this, &MagnifyingGlassFrm::slotDesktopCaptured);
    connect(DesktopCapture::instance(), &DesktopCapture::sigFailed, this, &MagnifyingGlassFrm::slotCaptureFailed);
}

MagnifyingGlassFrm::~MagnifyingGlassFrm() { delete magnifier; }

void MagnifyingGlassFrm::resizeView() { magnifier->picture.fitTo(this); }

void MagnifyingGlassFrm::slotRunImageTool(bool on)
{
    // From the desktop portal the picture comes later: the overlay shows once it has come.
    if (!isTwin() && DesktopCapture::instance()->isAsynchronous()) {
        if (on && maySwitchOn()) {
            if (!magnifier->awaitingCapture) {
                magnifier->awaitingCapture = true;
                DesktopCapture::instance()->request();
            }
            return;
        }
        if (!on && magnifier->awaitingCapture) {
            magnifier->awaitingCapture = false;
            DesktopCapture::instance()->cancel();
            return;
        }
    }
    switchEffect(on);
}

void MagnifyingGlassFrm::slotDesktopCaptured(const QPixmap& desktop)
{
    if (!magnifier->awaitingCapture)
        return;
    magnifier->awaitingCapture = false;
    magnifier->captured = desktop;
    switchEffect(true);
    magnifier->captured = QPixmap();
}

void MagnifyingGlassFrm::slotCaptureFailed()
{
    // Without the desktop's picture the lens would enlarge nothing: the magnifier stays off
    // (the capture has told the log and the user why).
    magnifier->awaitingCapture = false;
}

bool MagnifyingGlassFrm::isAwaitingCapture() const { return magnifier->awaitingCapture; }

void MagnifyingGlassFrm::announce(bool on) { emit sigRunImageTool(on, magnifier->screenImage); }

QPixmap MagnifyingGlassFrm::takeDesktop(const QPixmap& given)
{
    if (isTwin())
        setScreenImage(given);
    else
        setScreenImage(DesktopCapture::instance()->isAsynchronous() ? magnifier->captured : captureDesktop());
    return magnifier->screenImage;
}

void MagnifyingGlassFrm::mouseMoveEvent(QMouseEvent* event) { updateLens(event->localPos().toPoint()); }

void MagnifyingGlassFrm::paintEvent(QPaintEvent* event)
{
    // The lens is drawn by the view, not here, over the same region: under its opaque
    // middle nothing of this overlay would show.
    QRegion area = event->region();
    const QGraphicsPixmapItem* item = magnifier->picture.pixmapItem;
    if (magnifier->picture.isShowing() && item->isVisible()) {
        const QPixmap& lens = item->pixmap();
        const QSizeF shown = QSizeF(lens.size()) / lens.devicePixelRatio();
        const int size = int(std::floor(std::min(shown.width(), shown.height())));
        if (magnifier->opaqueSize != size) {
            magnifier->opaqueSize = size;
            magnifier->opaque = lensOpaqueArea(size);
        }
        const QGraphicsView* view = magnifier->picture.view;
        area -= magnifier->opaque.translated(
            view->viewport()->mapTo(this, view->mapFromScene(item->mapToScene(item->offset()))));
    }
    if (paintCatchingFill(catchingWhite(), area))
        LightTypeBase::paintEvent(event);
}

void MagnifyingGlassFrm::loadSettings()
{
    const LightConfig& settings = ReadConfig::instance()->magnifyingGlass();
    base->effectSize = qBound(kMinLensSize, settings.size, kMaxEffectSize);
    base->showCursor = settings.cursor;
    base->strength = static_cast<float>(zoomForAngle(settings.angle));
}

int& MagnifyingGlassFrm::sizeSetting() const { return ReadConfig::instance()->magnifyingGlass().size; }

void MagnifyingGlassFrm::updateLens(const QPoint& point)
{
    magnifier->picture.showAt(lensImage(pointerPosition().value_or(geometry().topLeft() + point)), point,
                              base->effectSize);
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
    const qreal ratio = magnifier->desktop.devicePixelRatio();
    if (qFuzzyCompare(ratio, 1.0))
        return QPixmap::fromImage(magnifier->lenses.picture(magnifier->desktop, global - desktopOrigin(),
                                                            base->effectSize, base->strength, base->showCursor));
    // A capture at device pixels: the lens is cut and enlarged there, the pointer's place
    // and the lens's size in those pixels (the capture's border included), and shown at
    // the lens's size in the toolkit's pixels, the arrow too.
    const QPointF inCapture = QPointF(global - desktopOrigin() + QPoint(captureMargin, captureMargin)) * ratio;
    const QPoint centre = inCapture.toPoint() - QPoint(captureMargin, captureMargin);
    QImage lens =
        magnifier->lenses.picture(magnifier->desktop, centre, qRound(base->effectSize * ratio), base->strength, false);
    lens.setDevicePixelRatio(ratio);
    if (base->showCursor) {
        QPainter painter(&lens);
        drawCursorPicture(painter, QPoint(base->effectSize / 2, base->effectSize / 2));
    }
    return QPixmap::fromImage(lens);
}
