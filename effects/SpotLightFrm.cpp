#include "effects/SpotLightFrm.h"

#include <QCursor>
#include <QPainter>

#include "effects/LightTypeBasePrivate.h"
#include "effects/SpotLightFrmPrivate.h"
#include "effects/SystemCursor.h"
#include "settings/ReadConfig.h"

namespace {
// Appearance-picker angle 0..180 to background alpha 0..255.
constexpr double kAlphaPerDegree = 1.4166666666666667;
} // namespace

SpotLightFrm::SpotLightFrm(QWidget* parent)
    : LightTypeBase(parent)
    , spot(new SpotLightFrmPrivate)
{
}

SpotLightFrm::~SpotLightFrm()
{
    delete spot;
}

void SpotLightFrm::adjustAperture(int grow)
{
    base->effectSize = nextAperture(grow, kMinSpotSize);
    update();
}

void SpotLightFrm::slotRunImageTool(bool on)
{
    if (on && maySwitchOn()) {
        hideSystemCursor();
        loadSettings();
        base->cursorInside = !onSecondScreen(QCursor::pos());
        spot->offsetByPrimary = false;
        showOverlay();
        emit sigRunImageTool(true);
    } else if (!on && maySwitchOff()) {
        saveSize();
        base->hidePending = true;
        restoreSystemCursor();
        emit sigRunImageTool(false);
    }
    finishSwitch();
}

void SpotLightFrm::enterEvent(QEvent* event)
{
    base->cursorInside = true;
    update();
    LightTypeBase::enterEvent(event);
}

void SpotLightFrm::leaveEvent(QEvent* event)
{
    base->cursorInside = false;
    update();
    LightTypeBase::leaveEvent(event);
}

void SpotLightFrm::paintEvent(QPaintEvent* event)
{
    // A stored angle outside 0..180 must not give an invalid colour.
    const int alpha = qBound(0, static_cast<int>(base->strength), 255);
    if (!paintCatchingFill(QColor(0, 0, 0, alpha)))
        return;
    if (base->cursorInside) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSpot(painter);
    }
    LightTypeBase::paintEvent(event);
}

void SpotLightFrm::loadSettings()
{
    const LightConfig& settings = ReadConfig::instance()->spotLight();
    base->effectSize = qBound(kMinSpotSize, settings.size, kMaxEffectSize);
    base->showCursor = settings.cursor;
    base->strength = static_cast<float>(settings.angle * kAlphaPerDegree);
    base->hidePending = false;
}

void SpotLightFrm::saveSize()
{
    int& stored = ReadConfig::instance()->spotLight().size;
    if (stored != base->effectSize)
        stored = base->effectSize;
}

void SpotLightFrm::drawSpot(QPainter& painter)
{
    // Stand-in until the spotlight's own drawing is built: a plain clear circle at the
    // pointer that still catches the mouse, with the arrow when asked for.
    QPoint at = QCursor::pos();
    if (spot->offsetByPrimary)
        at.rx() -= primaryWidth;
    base->cursorPos = at;
    const int d = base->effectSize;
    const QRect circle(at.x() - d / 2, at.y() - d / 2, d, d);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(circle);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(catchingWhite());
    painter.drawEllipse(circle);
    if (base->showCursor)
        drawCursorPicture(painter, at);
    painter.restore();
}
