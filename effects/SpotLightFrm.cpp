#include "effects/SpotLightFrm.h"

#include <QMouseEvent>
#include <QPainter>

#include "effects/CursorPictureSize.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/PickerAngle.h"
#include "effects/SpotLightFrmPrivate.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

SpotLightFrm::SpotLightFrm(QWidget* parent)
    : PointerEffectFrm(parent)
    , spot(new SpotLightFrmPrivate)
{ }

SpotLightFrm::~SpotLightFrm() { delete spot; }

void SpotLightFrm::slotRunImageTool(bool on) { switchEffect(on); }

void SpotLightFrm::announce(bool on) { emit sigRunImageTool(on); }

void SpotLightFrm::removeMovingPart() { updateSpot(spot->pointer); }

void SpotLightFrm::mouseMoveEvent(QMouseEvent* event) { updateSpot(event->globalPos()); }

QPoint SpotLightFrm::spotCentre() const { return toOverlay(spot->pointer); }

QRect SpotLightFrm::spotArea(const QPoint& centre) const
{
    const int d = base->effectSize;
    // One pixel around the circle for its antialiased edge.
    QRect area = QRect(centre.x() - d / 2, centre.y() - d / 2, d, d).adjusted(-1, -1, 1, 1);
    if (base->showCursor)
        area |= QRect(centre, cursorPictureSize());
    return area;
}

void SpotLightFrm::updateSpot(const QPoint& global)
{
    // The dimmed fill outside both holes is unchanged, so only the old hole (to darken
    // it) and the new one (to light it) are painted again.
    spot->pointer = global;
    QRect area = spot->litArea;
    if (base->cursorInside)
        area |= spotArea(spotCentre());
    if (!area.isEmpty())
        update(area);
}

void SpotLightFrm::paintEvent(QPaintEvent* event)
{
    // A stored angle outside 0..180 must not give an invalid colour.
    const int alpha = qBound(0, static_cast<int>(base->strength), 255);
    spot->litArea = QRect();
    if (!paintCatchingFill(QColor(0, 0, 0, alpha)))
        return;
    if (base->cursorInside) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSpot(painter);
        spot->litArea = spotArea(base->cursorPos);
    }
    LightTypeBase::paintEvent(event);
}

void SpotLightFrm::loadSettings()
{
    const LightConfig& settings = ReadConfig::instance()->spotLight();
    base->effectSize = qBound(kMinSpotSize, settings.size, kMaxEffectSize);
    base->showCursor = settings.cursor;
    base->strength = static_cast<float>(spotlightAlpha(settings.angle));
}

int& SpotLightFrm::sizeSetting() const { return ReadConfig::instance()->spotLight().size; }

void SpotLightFrm::drawSpot(QPainter& painter)
{
    const QPoint at = spotCentre();
    base->cursorPos = at;
    const int d = base->effectSize;
    const QRect circle(at.x() - d / 2, at.y() - d / 2, d, d);
    painter.save();
    painter.setPen(Qt::NoPen);
    if (hasBackdrop()) {
        // Opaque: the lit desktop itself, its rim blended into the dimmed fill.
        painter.setBrush(backdropBrush());
        painter.drawEllipse(circle);
        if (base->showCursor)
            drawCursorPicture(painter, at);
        painter.restore();
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(circle);
    // Fully transparent pixels would let the mouse through to the desktop.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(catchingWhite());
    painter.drawEllipse(circle);
    if (base->showCursor)
        drawCursorPicture(painter, at);
    painter.restore();
}
