#include "effects/DigitallaserFrm.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "effects/DigitallaserFrmPrivate.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

DigitallaserFrm::DigitallaserFrm(QWidget* parent)
    : LightTypeBase(parent)
    , laser(new DigitallaserFrmPrivate)
{
    laser->picture.build(this);
}

DigitallaserFrm::~DigitallaserFrm()
{
    delete laser;
}

void DigitallaserFrm::resizeView()
{
    laser->picture.fitTo(this);
}

void DigitallaserFrm::adjustAperture(int grow)
{
    base->effectSize = nextAperture(grow, kMinDotSize);
    if (base->cursorInside)
        showDotAt(toOverlay(QCursor::pos()));
}

void DigitallaserFrm::slotRunImageTool(bool on)
{
    if (on && maySwitchOn()) {
        hideSystemCursor();
        loadSettings();
        // The primary overlay's coordinates are global coordinates.
        const QPoint pointer = QCursor::pos();
        if (!onSecondScreen(pointer))
            showDotAt(pointer);
        showOverlay();
        emit sigRunImageTool(true);
    } else if (!on && maySwitchOff()) {
        saveSize();
        removeDot();
        base->hidePending = true;
        restoreSystemCursor();
        emit sigRunImageTool(false);
    }
    finishSwitch();
}

void DigitallaserFrm::mouseMoveEvent(QMouseEvent* event)
{
    laser->picture.moveTo(event->localPos().toPoint(), base->effectSize);
}

void DigitallaserFrm::enterEvent(QEvent* event)
{
    base->cursorInside = true;
    showDotAt(toOverlay(QCursor::pos()));
    update();
    LightTypeBase::enterEvent(event);
}

void DigitallaserFrm::leaveEvent(QEvent* event)
{
    base->cursorInside = false;
    removeDot();
    update();
    LightTypeBase::leaveEvent(event);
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
    laser->laserColor = QColor(settings.colorName);
    base->hidePending = false;
    base->cursorInside = false;
}

void DigitallaserFrm::saveSize()
{
    int& stored = ReadConfig::instance()->digitalLaser().size;
    if (stored != base->effectSize)
        stored = base->effectSize;
}

void DigitallaserFrm::showDotAt(const QPoint& point)
{
    laser->picture.showAt(makeDotPixmap(), point, base->effectSize);
}

void DigitallaserFrm::removeDot()
{
    laser->picture.clear();
}

QPixmap DigitallaserFrm::makeDotPixmap() const
{
    // Stand-in until the laser's own drawing is built: a plain disc of the dot's size in
    // the laser colour (red while the colour is unset), with the arrow when asked for.
    const int a = base->effectSize;
    QPixmap dot(a + 10, a + 10);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = laser->laserColor.isValid() ? laser->laserColor : QColor(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(5, 5, a, a);
    if (base->showCursor)
        drawCursorPicture(painter, QPoint(a / 2 + 3, a / 2 + 2));
    return dot;
}
