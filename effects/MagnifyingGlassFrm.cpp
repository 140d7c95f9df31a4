#include "effects/MagnifyingGlassFrm.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

namespace {

constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 3.0;

// Appearance-picker angle 0..180 to zoom 1.0..3.0, rounded to one decimal.
double zoomForAngle(int angle)
{
    const double zoom = QString::number(angle * (1.0 / 90) + 1, 'f', 1).toDouble();
    return qBound(kMinZoom, zoom, kMaxZoom);
}

} // namespace

MagnifyingGlassFrm::MagnifyingGlassFrm(QWidget* parent)
    : LightTypeBase(parent)
    , magnifier(new MagnifyingGlassFrmPrivate)
{
    magnifier->picture.build(this);
}

MagnifyingGlassFrm::~MagnifyingGlassFrm()
{
    delete magnifier;
}

void MagnifyingGlassFrm::resizeView()
{
    magnifier->picture.fitTo(this);
}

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
        // Stand-in until desktop capture is built: no picture, so the lens is plain.
        magnifier->screenImage = QPixmap();
        const QPoint pointer = QCursor::pos();
        if (!onSecondScreen(pointer))
            updateLens(pointer);
        showOverlay();
        emit sigRunImageTool(true, magnifier->screenImage);
    } else if (!on && maySwitchOff()) {
        saveSize();
        magnifier->screenImage = QPixmap();
        removeLens();
        base->hidePending = true;
        restoreSystemCursor();
        emit sigRunImageTool(false, magnifier->screenImage);
    }
    finishSwitch();
}

void MagnifyingGlassFrm::mouseMoveEvent(QMouseEvent* event)
{
    updateLens(event->localPos().toPoint());
}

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

void MagnifyingGlassFrm::removeLens()
{
    magnifier->picture.clear();
}

QPixmap MagnifyingGlassFrm::lensImage(const QPoint&) const
{
    // Stand-in until the magnifier's own drawing is built: an empty ring of the lens's
    // size, with the arrow when asked for; nothing is enlarged yet.
    const int a = base->effectSize;
    QPixmap lens(a, a);
    lens.fill(Qt::transparent);
    QPainter painter(&lens);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(catchingWhite());
    painter.drawEllipse(0, 0, a - 1, a - 1);
    if (base->showCursor)
        drawCursorPicture(painter, QPoint(a / 2, a / 2));
    return lens;
}
