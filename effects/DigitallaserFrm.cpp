#include "effects/DigitallaserFrm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "effects/DeviceScale.h"
#include "effects/DigitallaserFrmPrivate.h"
#include "effects/LaserColour.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

DigitallaserFrm::DigitallaserFrm(QWidget* parent)
    : PointerEffectFrm(parent)
    , laser(new DigitallaserFrmPrivate)
{
    laser->picture.build(this);
}

DigitallaserFrm::~DigitallaserFrm() { delete laser; }

void DigitallaserFrm::resizeView() { laser->picture.fitTo(this); }

void DigitallaserFrm::slotRunImageTool(bool on) { switchEffect(on); }

void DigitallaserFrm::announce(bool on) { emit sigRunImageTool(on); }

void DigitallaserFrm::mouseMoveEvent(QMouseEvent* event)
{
    laser->picture.moveTo(event->localPos().toPoint(), base->effectSize);
}

void DigitallaserFrm::paintEvent(QPaintEvent* event)
{
    // The dot is drawn by the view, not here.
    if (paintCatchingFill(catchingWhite()))
        LightTypeBase::paintEvent(event);
}

void DigitallaserFrm::loadSettings()
{
    const LaserConfig& settings = ReadConfig::instance()->digitalLaser();
    base->effectSize = qBound(kMinDotSize, settings.size, kMaxEffectSize);
    base->showCursor = settings.cursor;
    laser->laserColor = laserColourOf(settings);
}

int& DigitallaserFrm::sizeSetting() const { return ReadConfig::instance()->digitalLaser().size; }

void DigitallaserFrm::showDotAt(const QPoint& point)
{
    laser->picture.showAt(makeDotPixmap(), point, base->effectSize);
}

void DigitallaserFrm::removeDot() { laser->picture.clear(); }

QPixmap DigitallaserFrm::makeDotPixmap() const
{
    const int a = base->effectSize;
    const int side = dotPictureSide(a, base->showCursor);
    QPixmap dot = devicePixmap(QSize(side, side), deviceScaleOf(this));
    QPainter painter(&dot);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QColor& colour = laser->laserColor;
    if (a < kRingFromSize) {
        painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(colour);
    } else {
        // Large dots would hide the slide: from this size on only a ring is drawn.
        painter.setPen(QPen(colour, kRingWidth));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(kDotMargin, kDotMargin, a, a);
    if (base->showCursor)
        drawCursorPicture(painter, QPoint(a / 2 + 3, a / 2 + 2));
    return dot;
}

int DigitallaserFrm::dotPictureSide(int size, bool withCursor)
{
    // Small dots get a picture large enough for the whole arrow beside their centre. The
    // dot's own square never shrinks below size + 2 margins: a ring of 56 to 60 pixels
    // would otherwise lose the outer half of its stroke on the right and at the bottom.
    const int own = size + 2 * kDotMargin;
    return withCursor ? qMax(own, kSmallDotWithCursorSide) : own;
}
